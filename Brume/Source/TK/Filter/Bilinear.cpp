/*
 * Turns analog prototypes into digital section coefficients by substituting s = K·(1 − z⁻¹)/(1 +
 * z⁻¹), with K = 2·sampleRate. It then clears the powers of (1 + z⁻¹) and divides by the constant
 * term of the denominator, so a0 = 1 is implied and not stored. The fourth-order path runs
 * Transform4 on both polynomials. The Butterworth maker feeds it a prototype scaled by the
 * pre-warped corner.
 */
#include "TK/Filter/Bilinear.h"

#include "TK/Utils/Utils.h"

namespace Orn::Brume::TK::Filter
{
void Bilinear(float (&b)[3], float (&a)[2], float B0, float B1, float B2, float A0, float A1, float A2,
              float sampleRate) noexcept
{
    const float K = 2.0f * sampleRate;
    const float K2 = K * K;
    const float D = A0 + A1 * K + A2 * K2;

    // Check: B = A = (1, 0, 0) gives b = (1, 2, 1) and a = (2, 1), which is the identity filter.
    b[0] = (B0 + B1 * K + B2 * K2) / D;
    b[1] = 2.0f * (B0 - B2 * K2) / D;
    b[2] = (B0 - B1 * K + B2 * K2) / D;
    a[0] = 2.0f * (A0 - A2 * K2) / D;
    a[1] = (A0 - A1 * K + A2 * K2) / D;
}

namespace
{
// The five numerator (or denominator) terms of the fourth-order transform, before division.
void Transform4(float (&out)[5], float C0, float C1, float C2, float C3, float C4, float K) noexcept
{
    const float K2 = K * K;
    const float K3 = K2 * K;
    const float K4 = K2 * K2;

    // Row j is the z⁻ʲ coefficient: C0 spreads as (1 + z⁻¹)⁴ = 1, 4, 6, 4, 1 and C4 as (1 − z⁻¹)⁴
    // = 1, −4, 6, −4, 1.
    out[0] = C0 + C1 * K + C2 * K2 + C3 * K3 + C4 * K4;
    out[1] = 4.0f * C0 + 2.0f * C1 * K - 2.0f * C3 * K3 - 4.0f * C4 * K4;
    out[2] = 6.0f * C0 - 2.0f * C2 * K2 + 6.0f * C4 * K4;
    out[3] = 4.0f * C0 - 2.0f * C1 * K + 2.0f * C3 * K3 - 4.0f * C4 * K4;
    out[4] = C0 - C1 * K + C2 * K2 - C3 * K3 + C4 * K4;
}
} // namespace

void Bilinear(float (&b)[5], float (&a)[4], float B0, float B1, float B2, float B3, float B4, float A0, float A1,
              float A2, float A3, float A4, float sampleRate) noexcept
{
    const float K = 2.0f * sampleRate;

    float num[5];
    float den[5];
    Transform4(num, B0, B1, B2, B3, B4, K);
    Transform4(den, A0, A1, A2, A3, A4, K);

    // den[0] is the implied leading 1, so a receives only den[1] .. den[4].
    const float D = den[0];
    for (int i = 0; i < 5; ++i)
        b[i] = num[i] / D;
    for (int i = 0; i < 4; ++i)
        a[i] = den[i + 1] / D;
}

void MakeButterworthLowPass(float (&b)[5], float (&a)[4], float gain, float frequency, float sampleRate) noexcept
{
    const float corner = Utils::PreWarpFreq(frequency, sampleRate);
    if (!(corner > 0.0f))
    {
        // No corner (frequency or rate not positive): a plain gain rather than NaN coefficients.
        b[0] = gain;
        b[1] = b[2] = b[3] = b[4] = 0.0f;
        a[0] = a[1] = a[2] = a[3] = 0.0f;
        return;
    }

    // τ is the reciprocal of the pre-warped corner in rad/s (0.15915494 = 1/(2π)).
    const float tau = 0.15915494f / corner;
    const float tau2 = tau * tau;

    Bilinear(b, a, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, //
             1.0f, 2.613126f * tau, 3.4142137f * tau2, 2.613126f * tau2 * tau, tau2 * tau2, sampleRate);

    // The numerator is 1 and s = 0 maps to z = 1, so the DC gain before this loop is 1; scaling b
    // alone leaves the poles where they are.
    for (float& coeff : b)
        coeff *= gain;
}

} // namespace Orn::Brume::TK::Filter
