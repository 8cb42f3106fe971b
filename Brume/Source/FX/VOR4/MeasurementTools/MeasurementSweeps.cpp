/*
 * Maps an exact 44100 or 48000 Hz rate to its stored sweep. Any other rate, 44099.9 included,
 * gives null and 0.
 */
#include "FX/VOR4/MeasurementTools/MeasurementSweeps.h"

namespace Orn::Brume::FX::VOR4
{
MeasurementSweep GetMeasurementSweep(double sampleRate) noexcept
{
    if (sampleRate == 44100.0)
        return {gcMeasurementSweep44100, gcMeasurementSweepLength44100};
    if (sampleRate == 48000.0)
        return {gcMeasurementSweep48000, gcMeasurementSweepLength48000};
    return {};
}

} // namespace Orn::Brume::FX::VOR4
