#pragma once

#include "TK/Resampler/DotProduct.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
        for (int first = 0; first < pairs; first += scChunk)
        {
            const int c = std::min(scChunk, pairs - first);
            const float* pair = in + 2 * first;
            for (int k = 0; k < c; ++k)
            {
                mEven[scRing + k] = pair[2 * k];
                mOdd[scHalfLength + k] = pair[2 * k + 1];
            }
            // Pair k: the even window ends at mEven[scRing + k]; the centre is the odd sample
            // of N pairs before, mOdd[k].
            for (int k = 0; k < c; ++k)
                out[first + k] = Dot(mEven + k + 1, scWeights.decimate) + 0.5f * mOdd[k];
            std::memmove(mEven, mEven + c, sizeof(float) * scRing);
            std::memmove(mOdd, mOdd + c, sizeof(float) * scHalfLength);
        }
        n = pairs;
    }

    // Reads n samples, writes 2n and sets n to 2n: each input gives the interpolated point
    // before it (even outputs) and itself delayed to the centre (odd outputs). in and out must
    // not overlap.
    void Interpolate(const float* in, float* out, int& n) noexcept
    {
        const int count = n > 0 ? n : 0;
        for (int first = 0; first < count; first += scChunk)
        {
            const int c = std::min(scChunk, count - first);
            std::memcpy(mEven + scRing, in + first, sizeof(float) * static_cast<std::size_t>(c));
            float* pairOut = out + 2 * first;
            for (int k = 0; k < c; ++k)
            {
                const float* window = mEven + k + 1;
                pairOut[2 * k] = Dot(window, scWeights.interpolate);
                pairOut[2 * k + 1] = window[scRing - scHalfLength];
            }
            std::memmove(mEven, mEven + c, sizeof(float) * scRing);
        }
        n = 2 * count;
    }

    // Sets the whole delay line to v (0 clears it).
    void Reset(float v) noexcept
    {
        for (float& x : mEven)
            x = v;
        for (float& x : mOdd)
            x = v;
    }

private:
    // The 2N newest samples of one phase, padded to a multiple of 8 for the dot product.
    static constexpr int scRing = (2 * scHalfLength + 7) / 8 * 8;
    // New samples are copied in chunks before use, so that each window is read from memory
    // written well before.
    static constexpr int scChunk = 256;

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

    static float Dot(const float* x, const float* w) noexcept { return DotProduct8(x, w, scRing); }

    // Linear delay lines: the history in front, then room for one chunk of new samples.
    float mEven[scRing + scChunk];      // the phase the taps work on (every input when interpolating)
    float mOdd[scHalfLength + scChunk]; // odd samples of the last N pairs (decimation)
};

} // namespace Orn::Brume::TK::Resampler
