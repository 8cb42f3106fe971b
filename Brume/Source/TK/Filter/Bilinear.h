#pragma once

// Bilinear transform of analog prototypes into digital section coefficients, and a
// fourth-order Butterworth low-pass maker. Any thread; no allocation; single precision.
//
// Analog prototype: H(s) = (B0 + B1·s + B2·s² …) / (A0 + A1·s + A2·s² …), s in rad/s.
// Digital result:   H(z) = (b0 + b1·z⁻¹ + b2·z⁻² …) / (1 + a1·z⁻¹ + a2·z⁻² …).
namespace Orn::Brume::TK::Filter
{
// Second-order transform with K = 2·sampleRate, no pre-warping.
void Bilinear(float (&b)[3], float (&a)[2], float B0, float B1, float B2, float A0, float A1, float A2,
              float sampleRate) noexcept;

// Fourth-order transform with K = 2·sampleRate, no pre-warping.
void Bilinear(float (&b)[5], float (&a)[4], float B0, float B1, float B2, float B3, float B4, float A0, float A1,
              float A2, float A3, float A4, float sampleRate) noexcept;

// Fourth-order Butterworth low-pass with its −3 dB corner at frequency (pre-warped, so the
// digital filter has the corner exactly there) and the given gain. The corner is limited to
// 0.45·sampleRate. A frequency or rate that is not positive gives a plain gain.
void MakeButterworthLowPass(float (&b)[5], float (&a)[4], float gain, float frequency, float sampleRate) noexcept;

} // namespace Orn::Brume::TK::Filter
