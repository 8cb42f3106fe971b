#pragma once

#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Resampler
{
// Fractional-delay interpolator that raises the rate of a stream by D/S, 1 ≤ D/S ≤ 2, with the
// kernel Filter (Filter::scTaps taps). Output n is the input at position n·S/D − Filter::scDelay.
// SetRatio any thread; Process on one thread at a time, no allocation, real-time safe.
template <typename Filter>
class Interpolator
{
public:
    static constexpr int scTaps = Filter::scTaps;

    Interpolator() noexcept { Reset(); }

    // Output rate D and input rate S in the same units, S ≤ D ≤ 2·S; clears the state.
    // Other values leave the interpolator writing zeros.
    void SetRatio(std::int64_t denominator, std::int64_t step) noexcept
    {
        const bool valid = step > 0 && denominator >= step && denominator <= 2 * step;
        mDenominator = valid ? denominator : 0;
        mStep = valid ? step : 0;
        mInvDenominator = valid ? 1.0f / static_cast<float>(denominator) : 0.0f;
        Reset();
    }

    // Phase 0, history zero.
    void Reset() noexcept
    {
        mPhase = 0;
        std::memset(mHistory, 0, sizeof(mHistory));
        mWrite = scTaps;
    }

    // Number of input samples that the next count outputs take.
    std::int64_t InputsFor(std::int64_t count) const noexcept
    {
        if (mDenominator == 0 || count <= 0)
            return 0;
        return (mPhase + count * mStep) / mDenominator;
    }

    // Writes count outputs, reading inputs from in as the phase requires; inputs beyond
    // inCount are read as zeros. Returns the number of inputs taken (InputsFor(count)).
    int Process(const float* in, int inCount, float* out, int count) noexcept
    {
        if (mDenominator == 0)
        {
            for (int i = 0; i < count; ++i)
                out[i] = 0.0f;
            return 0;
        }
        int taken = 0;
        for (int i = 0; i < count; ++i)
        {
            const float phi = static_cast<float>(mPhase) * mInvDenominator;
            out[i] = Filter::Apply(mHistory + mWrite - scTaps, phi);
            mPhase += mStep;
            if (mPhase >= mDenominator)
            {
                mPhase -= mDenominator;
                Push(taken < inCount ? in[taken] : 0.0f);
                ++taken;
            }
        }
        return taken;
    }

    std::int64_t GetDenominator() const noexcept { return mDenominator; }
    std::int64_t GetStep() const noexcept { return mStep; }
    std::int64_t GetPhase() const noexcept { return mPhase; }

private:
    // The history is a linear buffer: the window is the scTaps samples before mWrite, and the
    // newest scTaps samples move to the front when the buffer is full.
    static constexpr int scCapacity = scTaps + 224;

    void Push(float x) noexcept
    {
        if (mWrite == scCapacity)
        {
            std::memmove(mHistory, mHistory + scCapacity - scTaps, sizeof(float) * scTaps);
            mWrite = scTaps;
        }
        mHistory[mWrite++] = x;
    }

    std::int64_t mDenominator = 0;
    std::int64_t mStep = 0;
    std::int64_t mPhase = 0; // 0 ≤ phase < D
    float mInvDenominator = 0.0f;
    float mHistory[scCapacity];
    int mWrite = scTaps;
};

} // namespace Orn::Brume::TK::Resampler
