#include "FX/VOR4/MeasurementTools/IRCalc.h"

#include "FX/VOR4/MeasurementTools/MeasurementThresholds.h"

#include <cmath>

namespace Orn::Brume::FX::VOR4
{
bool IRCalc::AddSweep(const float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return true;

    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const float square = samples[i] * samples[i];
        sum += static_cast<double>(square);
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    // A NaN fails the comparison below, so it is tested first.
    return std::isnan(rms) || rms < static_cast<double>(gcMinRMSLevelForSweep);
}

} // namespace Orn::Brume::FX::VOR4
