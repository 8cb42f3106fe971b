#pragma once

#include <cmath>

// Input conditioning shared by the meters. Any thread; real-time safe; no allocation.
namespace Orn::Brume::TK::Metering
{
// Beyond any real signal (+300 dBFS); small enough that no square or filter state overflows.
constexpr float kMeterInputLimit = 1.0e15f;

// Below any measurable level (−360 dBFS); large enough that squares stay normal numbers.
constexpr float kMeterInputFloor = 1.0e-18f;

// A sample as the meters take it: a NaN or infinity counts as 0 (it would otherwise stay in
// envelopes and filter states for ever), magnitudes below kMeterInputFloor count as 0 and
// magnitudes above kMeterInputLimit are limited to it.
inline float CleanSample(float x) noexcept
{
    const float a = std::fabs(x);
    if (a >= kMeterInputFloor && a <= kMeterInputLimit)
        return x;
    if (a > kMeterInputLimit && std::isfinite(a))
        return std::copysign(kMeterInputLimit, x);
    return 0.0f;
}

// Envelopes below this are set to 0 after each block: a one-pole decay in single precision
// otherwise ends on a subnormal value that it never leaves.
constexpr float kEnvelopeFloor = 1.0e-30f;

} // namespace Orn::Brume::TK::Metering
