#pragma once

#include <cmath>

// Scalar helpers of the DSP toolkit: dB conversions and bilinear pre-warping.
// Any thread; real-time safe; no allocation.
namespace Orn::Brume::TK::Utils
{
// 20·log10(x), as ln(x) × 8.685889. 0 gives minus infinity.
inline float Linear2dB(float x) noexcept
{
    return std::log(x) * 8.685889f;
}

// 10^(x/20), as exp(x × 0.115129255).
inline float dB2Linear(float x) noexcept
{
    return std::exp(x * 0.115129255f);
}

// Analog corner frequency (Hz) that the bilinear transform at sample rate fs maps onto f.
// f ≤ 0 (or fs ≤ 0) gives 0; f is limited to 0.45·fs.
float PreWarpFreq(float f, float fs) noexcept;

} // namespace Orn::Brume::TK::Utils
