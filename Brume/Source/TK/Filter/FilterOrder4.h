#pragma once

namespace Orn::Brume::TK::Filter
{
// Fourth-order IIR section in transposed direct form II, single precision. Starts as the
// identity filter. Any thread, one at a time; no allocation; Process is real-time safe.
class FilterOrder4
{
public:
    FilterOrder4() noexcept = default;
    ~FilterOrder4() = default;

    // Nothing to set up or release; kept for the common life cycle of the DSP objects.
    void Initialize() noexcept {}
    void Deinitialize() noexcept {}

    // Copies the coefficients of H(z) = (b0 + … + b4·z⁻⁴) / (1 + a1·z⁻¹ + … + a4·z⁻⁴);
    // the state is kept.
    void SetCoeffsZ(const float (&b)[5], const float (&a)[4]) noexcept;

    // Filters numSamples samples; input and output may be the same buffer. Nothing happens for
    // numSamples ≤ 0. The state carries over to the next call.
    void Process(const float* input, float* output, int numSamples) noexcept;

    // Sets state values below 1e-15 in magnitude to 0 (see FilterOrder2::FlushSmallState).
    void FlushSmallState() noexcept;

    void GetCoeffsZ(float (&b)[5], float (&a)[4]) const noexcept;

    // One sample through the section (see FilterOrder2::Step).
    float Step(float x) noexcept
    {
        const float y = mB[0] * x + mS[0];
        mS[0] = mB[1] * x - mA[0] * y + mS[1];
        mS[1] = mB[2] * x - mA[1] * y + mS[2];
        mS[2] = mB[3] * x - mA[2] * y + mS[3];
        mS[3] = mB[4] * x - mA[3] * y;
        return y;
    }

private:
    float mB[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float mA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mS[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Orn::Brume::TK::Filter
