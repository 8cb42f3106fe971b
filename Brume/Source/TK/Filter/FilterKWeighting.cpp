#include "TK/Filter/FilterKWeighting.h"

#include "TK/Filter/Bilinear.h"

namespace Orn::Brume::TK::Filter
{
void FilterKWeighting::SetSampleRate(float sampleRate) noexcept
{
    float b[3];
    float a[2];

    // High-frequency shelf (+4 dB above about 1.5 kHz). 71043610 is 71043608 in single precision.
    Bilinear(b, a, 71043610.0f, 11917.052f, 1.0f, 71043610.0f, 9467.588f, 0.63096869f, sampleRate);
    mShelf.SetCoeffsZ(b, a);

    // Second-order high-pass near 38 Hz.
    Bilinear(b, a, 0.0f, 0.0f, 1.0049949f, 57414.258f, 478.9122f, 1.0f, sampleRate);
    mHighPass.SetCoeffsZ(b, a);
}

void FilterKWeighting::Process(const float* input, float* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Both stages in one pass: the same arithmetic per sample as running them one after the
    // other, with the two recursions overlapping in the pipeline.
    const float p0 = mShelf.mB0, p1 = mShelf.mB1, p2 = mShelf.mB2;
    const float pa1 = mShelf.mA1, pa2 = mShelf.mA2;
    const float q0 = mHighPass.mB0, q1 = mHighPass.mB1, q2 = mHighPass.mB2;
    const float qa1 = mHighPass.mA1, qa2 = mHighPass.mA2;
    float p_s1 = mShelf.mS1, p_s2 = mShelf.mS2;
    float q_s1 = mHighPass.mS1, q_s2 = mHighPass.mS2;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        const float u = p0 * x + p_s1;
        p_s1 = p1 * x - pa1 * u + p_s2;
        p_s2 = p2 * x - pa2 * u;

        const float y = q0 * u + q_s1;
        q_s1 = q1 * u - qa1 * y + q_s2;
        q_s2 = q2 * u - qa2 * y;
        output[i] = y;
    }

    mShelf.mS1 = p_s1;
    mShelf.mS2 = p_s2;
    mHighPass.mS1 = q_s1;
    mHighPass.mS2 = q_s2;
}

void FilterKWeighting::Process(const float* input, float* output, int numSamples,
                               FilterOrder4& then) noexcept
{
    if (numSamples <= 0)
        return;

    const float p0 = mShelf.mB0, p1 = mShelf.mB1, p2 = mShelf.mB2;
    const float pa1 = mShelf.mA1, pa2 = mShelf.mA2;
    const float q0 = mHighPass.mB0, q1 = mHighPass.mB1, q2 = mHighPass.mB2;
    const float qa1 = mHighPass.mA1, qa2 = mHighPass.mA2;
    const float r0 = then.mB[0], r1 = then.mB[1], r2 = then.mB[2], r3 = then.mB[3], r4 = then.mB[4];
    const float ra1 = then.mA[0], ra2 = then.mA[1], ra3 = then.mA[2], ra4 = then.mA[3];
    float p_s1 = mShelf.mS1, p_s2 = mShelf.mS2;
    float q_s1 = mHighPass.mS1, q_s2 = mHighPass.mS2;
    float r_s1 = then.mS[0], r_s2 = then.mS[1], r_s3 = then.mS[2], r_s4 = then.mS[3];

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        const float u = p0 * x + p_s1;
        p_s1 = p1 * x - pa1 * u + p_s2;
        p_s2 = p2 * x - pa2 * u;

        const float v = q0 * u + q_s1;
        q_s1 = q1 * u - qa1 * v + q_s2;
        q_s2 = q2 * u - qa2 * v;

        const float y = r0 * v + r_s1;
        r_s1 = r1 * v - ra1 * y + r_s2;
        r_s2 = r2 * v - ra2 * y + r_s3;
        r_s3 = r3 * v - ra3 * y + r_s4;
        r_s4 = r4 * v - ra4 * y;
        output[i] = y;
    }

    mShelf.mS1 = p_s1;
    mShelf.mS2 = p_s2;
    mHighPass.mS1 = q_s1;
    mHighPass.mS2 = q_s2;
    then.mS[0] = r_s1;
    then.mS[1] = r_s2;
    then.mS[2] = r_s3;
    then.mS[3] = r_s4;
}

void FilterKWeighting::FlushSmallState() noexcept
{
    mShelf.FlushSmallState();
    mHighPass.FlushSmallState();
}

} // namespace Orn::Brume::TK::Filter
