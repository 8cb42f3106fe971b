#pragma once

namespace Orn::Brume::TK::Resampler
{
// Symmetric linear-phase half-band low-pass FIR of 4N − 1 taps that halves (Decimate) or
// doubles (Interpolate) the rate of a stream. Design supplies N and the coefficients c_d of the
// odd distances d = 1, 3, ..., 2N − 1 from the centre tap: the tap at ±d is 0.5·c_d, the centre
// tap is 0.5 and the other even distances are 0. The delay is 2N − 1 high-rate samples
// (N − 0.5 low-rate samples); the DC gain is 1 in both directions.
// One object serves one direction of one stream. Any thread; no allocation; real-time safe.
template <typename Design>
class HalfBandFIRLP
{
public:
    static constexpr int scHalfLength = Design::scHalfLength;
    static constexpr int scTaps = 4 * scHalfLength - 1;
    static constexpr int scHighRateDelay = 2 * scHalfLength - 1;
    static constexpr float scLowRateDelay = 0.5f * static_cast<float>(scHighRateDelay);

    HalfBandFIRLP() noexcept { Reset(0.0f); }

    // Reads n input samples (n even), writes n/2 and sets n to n/2: the filter output at every
    // second input sample, where the centre tap falls on an odd sample. An odd last sample is
    // ignored. in and out may be the same array.
    void Decimate(const float* in, float* out, int& n) noexcept
    {
        const int pairs = n > 0 ? n / 2 : 0;
        for (int m = 0; m < pairs; ++m)
        {
            const float* window = Push(in[2 * m]);
            const float centre = mOdd[mOddPos];
            mOdd[mOddPos] = in[2 * m + 1];
            mOddPos = mOddPos + 1 == scHalfLength ? 0 : mOddPos + 1;
            out[m] = Dot(window, scWeights.decimate) + 0.5f * centre;
        }
        n = pairs;
    }

    // Reads n samples, writes 2n and sets n to 2n: each input gives the interpolated point
    // before it (even outputs) and itself delayed to the centre (odd outputs). in and out must
    // not overlap.
    void Interpolate(const float* in, float* out, int& n) noexcept
    {
        const int count = n > 0 ? n : 0;
        for (int m = 0; m < count; ++m)
        {
            const float* window = Push(in[m]);
            out[2 * m] = Dot(window, scWeights.interpolate);
            out[2 * m + 1] = window[scRing - scHalfLength];
        }
        n = 2 * count;
    }

    // Sets the whole delay line to v (0 clears it).
    void Reset(float v) noexcept
    {
        for (float& x : mRing)
            x = v;
        for (float& x : mOdd)
            x = v;
        mPos = 0;
        mOddPos = 0;
    }

private:
    // The 2N newest samples of one phase, padded to a multiple of 8 for the dot product.
    static constexpr int scRing = (2 * scHalfLength + 7) / 8 * 8;

    struct alignas(32) Weights
    {
        float decimate[scRing];    // 0.5·c_d, oldest sample first; zero padding in front
        float interpolate[scRing]; // c_d
    };

    static constexpr Weights MakeWeights() noexcept
    {
        Weights w{};
        for (int k = 0; k < scRing; ++k)
        {
            const int age = scRing - 1 - k; // 0 = newest
            float c = 0.0f;
            if (age < 2 * scHalfLength)
            {
                int d = 2 * scHalfLength - 1 - 2 * age;
                d = d < 0 ? -d : d;
                c = Design::scCoefficients[(d - 1) / 2];
            }
            w.decimate[k] = 0.5f * c;
            w.interpolate[k] = c;
        }
        return w;
    }

    static constexpr Weights scWeights = MakeWeights();

    // Appends x to the ring (written twice, so that the window is contiguous) and returns the
    // window of the scRing newest samples, oldest first.
    const float* Push(float x) noexcept
    {
        mRing[mPos] = x;
        mRing[mPos + scRing] = x;
        const float* window = mRing + mPos + 1;
        mPos = mPos + 1 == scRing ? 0 : mPos + 1;
        return window;
    }

    static float Dot(const float* x, const float* w) noexcept
    {
        float acc[8];
        for (int k = 0; k < 8; ++k)
            acc[k] = x[k] * w[k];
        for (int b = 8; b < scRing; b += 8)
            for (int k = 0; k < 8; ++k)
                acc[k] += x[b + k] * w[b + k];
        return ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
    }

    float mRing[2 * scRing]; // window = mRing[mPos + 1 .. mPos + scRing] after a push
    float mOdd[scHalfLength]; // odd samples of the last N pairs (decimation)
    int mPos = 0;
    int mOddPos = 0;
};

} // namespace Orn::Brume::TK::Resampler
