#pragma once

namespace Orn::Brume::TK::Resampler
{
// Half-band low-pass of order 9 as two polyphase allpass branches: halves (Decimate) or doubles
// (Interpolate) the rate of a stream with a delay of 1.2047673 low-rate samples (2.4095347 at
// the high rate) at low frequencies; the phase is not linear. DC gain 1.
// One object serves one direction of one stream. Any thread; no allocation; real-time safe.
class HalfBandIIROrder9
{
public:
    static constexpr float scLowRateDelay = 1.2047673f;
    static constexpr float scHighRateDelay = 2.4095347f;

    HalfBandIIROrder9() noexcept = default;

    // Reads n input samples (n even), writes n/2 and sets n to n/2. An odd last sample is
    // ignored. in and out may be the same array.
    void Decimate(const float* in, float* out, int& n) noexcept;

    // Reads n samples, writes 2n and sets n to 2n. in and out must not overlap.
    void Interpolate(const float* in, float* out, int& n) noexcept;

    // Clears the state.
    void Reset() noexcept;

private:
    // Second-order allpass at the low rate:
    // y[n] = c2·(x[n] − y[n−2]) + c1·(x[n−1] − y[n−1]) + x[n−2].
    struct Branch
    {
        float x1 = 0.0f;
        float x2 = 0.0f;
        float y1 = 0.0f;
        float y2 = 0.0f;

        float Step(float x, float c1, float c2) noexcept
        {
            const float y = c2 * (x - y2) + c1 * (x1 - y1) + x2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    Branch mBranch0;
    Branch mBranch1;
};

} // namespace Orn::Brume::TK::Resampler
