#include "TK/Utils/Utils.h"

namespace Orn::Brume::TK::Utils
{
float PreWarpFreq(float f, float fs) noexcept
{
    // A non-positive rate has no valid corner; 0 rather than a division by zero.
    if (!(f > 0.0f) || !(fs > 0.0f))
        return 0.0f;

    const float limit = 0.45f * fs;
    if (f > limit)
        f = limit;

    constexpr float kPi = 3.14159265f;
    constexpr float kInvPi = 0.31830987f;
    return std::tan(kPi * f / fs) * fs * kInvPi;
}

} // namespace Orn::Brume::TK::Utils
