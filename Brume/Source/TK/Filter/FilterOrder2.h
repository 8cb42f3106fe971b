#pragma once

namespace Orn::Brume::TK::Filter
{
// Second-order IIR section in transposed direct form II, single precision. Starts as the
// identity filter. Any thread, one at a time; no allocation; Process is real-time safe.
class FilterOrder2
{
public:
    FilterOrder2() noexcept = default;

    // Copies the coefficients of H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²);
    // the state is kept.
    void SetCoeffsZ(const float (&b)[3], const float (&a)[2]) noexcept;

    // Filters numSamples samples; input and output may be the same buffer. Nothing happens for
    // numSamples ≤ 0. The state carries over to the next call.
    void Process(const float* input, float* output, int numSamples) noexcept;

    // Sets state values below 1e-15 in magnitude (about −300 dB) to 0, so that a filter left
    // decaying on silence never runs on subnormal numbers. Meant for block boundaries.
    void FlushSmallState() noexcept;

    void GetCoeffsZ(float (&b)[3], float (&a)[2]) const noexcept;

    // One sample through the section. Block loops run it on a local copy, so that coefficients
    // and state stay in registers.
    float Step(float x) noexcept
    {
        const float y = mB0 * x + mS1;
        mS1 = mB1 * x - mA1 * y + mS2;
        mS2 = mB2 * x - mA2 * y;
        return y;
    }

private:
    float mB0 = 1.0f;
    float mB1 = 0.0f;
    float mB2 = 0.0f;
    float mA1 = 0.0f;
    float mA2 = 0.0f;
    float mS1 = 0.0f;
    float mS2 = 0.0f;
};

} // namespace Orn::Brume::TK::Filter
