#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Resampler
{
// Fractional-delay interpolator that raises the rate of a stream by D/S, 1 ≤ D/S ≤ 2, with the
// kernel Filter (Filter::scTaps taps). Output n is the input at position n·S/D − Filter::scDelay.
// With a coefficient store from the owner, SetRatio tabulates the weights of all D phases when
// they fit (the same values as computed per output, at a fraction of the cost).
// No allocation; real-time safe; one thread at a time.
template <typename Filter>
class Interpolator
{
public:
    static constexpr int scTaps = Filter::scTaps;

    Interpolator() noexcept { Reset(); }

    // Storage for maxPhases·scTaps floats, owned by the caller (null: no table). Takes effect
    // at the next SetRatio.
    void SetCoefficientStore(float* store, int maxPhases) noexcept
    {
        mStore = store;
        mStorePhases = store != nullptr && maxPhases > 0 ? maxPhases : 0;
        mTabulated = false;
    }

    // Output rate D and input rate S in the same units, S ≤ D ≤ 2·S; clears the state.
    // Other values leave the interpolator writing zeros.
    void SetRatio(std::int64_t denominator, std::int64_t step) noexcept
    {
        const bool valid = step > 0 && denominator >= step && denominator <= 2 * step;
        mDenominator = valid ? denominator : 0;
        mStep = valid ? step : 0;
        mInvDenominator = valid ? 1.0f / static_cast<float>(denominator) : 0.0f;
        mTabulated = valid && denominator <= mStorePhases;
        if (mTabulated)
            for (std::int64_t p = 0; p < denominator; ++p)
                Filter::Coefficients(static_cast<float>(p) * mInvDenominator, mStore + p * scTaps);
        Reset();
    }

    // Phase 0, history zero.
    void Reset() noexcept
    {
        mPhase = 0;
        std::memset(mHistory, 0, sizeof(mHistory));
        mEnd = scTaps;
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
        if (mDenominator == 0 || count <= 0)
        {
            for (int i = 0; i < count; ++i)
                out[i] = 0.0f;
            return 0;
        }
        // The inputs are copied into the history ahead of use, so that the window is read from
        // memory written well before.
        const auto total = static_cast<int>(InputsFor(count));
        const std::int64_t step = mStep;
        const std::int64_t denominator = mDenominator;
        const float invDenominator = mInvDenominator;
        std::int64_t phase = mPhase;
        int read = mEnd;  // end of the window
        int write = mEnd; // end of the copied inputs
        int taken = 0;
        const auto refill = [&]() noexcept {
            if (scCapacity - write < scRefill)
            {
                std::memmove(mHistory, mHistory + write - scTaps, sizeof(float) * scTaps);
                read -= write - scTaps;
                write = scTaps;
            }
            const int n = std::min(total - taken, scCapacity - write);
            const int real = std::max(0, std::min(n, inCount - taken));
            if (real > 0)
                std::memcpy(mHistory + write, in + taken, sizeof(float) * static_cast<std::size_t>(real));
            for (int k = real; k < n; ++k)
                mHistory[write + k] = 0.0f;
            write += n;
            taken += n;
        };

        for (int i = 0; i < count; ++i)
        {
            if (read > write)
                refill();
            const float* h = mHistory + read - scTaps;
            if (mTabulated)
                out[i] = Filter::Dot(h, mStore + phase * scTaps);
            else
                out[i] = Filter::Apply(h, static_cast<float>(phase) * invDenominator);
            phase += step;
            if (phase >= denominator)
            {
                phase -= denominator;
                ++read;
            }
        }
        if (read > write)
            refill();
        mPhase = phase;
        mEnd = read;
        return taken;
    }

    bool IsTabulated() const noexcept { return mTabulated; }

private:
    // The history is a linear buffer: the window is the scTaps samples before mEnd; the
    // newest scTaps samples move to the front when fewer than scRefill places are left.
    static constexpr int scCapacity = scTaps + 480;
    static constexpr int scRefill = 64;

    std::int64_t mDenominator = 0;
    std::int64_t mStep = 0;
    std::int64_t mPhase = 0; // 0 ≤ phase < D
    float mInvDenominator = 0.0f;
    float* mStore = nullptr;
    int mStorePhases = 0;
    bool mTabulated = false;
    float mHistory[scCapacity];
    int mEnd = scTaps;
};

} // namespace Orn::Brume::TK::Resampler
