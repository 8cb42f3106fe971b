/*
 * Keeps a sliding window of quantised squares. Each sample's square, clamped to 1, becomes a
 * 32-bit integer entry stored in a ring of W entries. A 64-bit running sum is updated by the
 * entries that enter and leave. Process converts samples as it goes, ProcessEntries takes
 * ready-made entries, and both go through Advance. Advance then derives mMeanSquare from the sum
 * and the current count. Integer sums add and subtract exactly, so the sum stays equal to the
 * ring's contents however long the meter runs.
 */
#include "TK/Metering/WindowedRMS.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
namespace
{
constexpr double kEntryScale = 4294967295.0;                  // 2^32 − 1
constexpr double kInverseEntryScale = 2.3283064370807974e-10; // 1 / (2^32 − 1)

// Below this magnitude the square's entry is 0 anyway (x² × (2^32 − 1) < 0.43); testing first
// keeps tiny inputs from producing subnormal squares.
constexpr float kZeroEntryBelow = 1.0e-5f;

std::uint64_t SumEntries(const std::uint32_t* entries, int count) noexcept
{
    std::uint64_t sum = 0;
    // Even the largest int count of 32-bit entries stays below 2^63, so the sum cannot overflow.
    for (int i = 0; i < count; ++i)
        sum += entries[i];
    return sum;
}
} // namespace

std::uint32_t WindowedRMS::Entry(float x) noexcept
{
    const float a = std::fabs(x);
    float square = 0.0f;
    // Squares above full scale are clamped to 1 so that entries fit in 32 bits, and NaN or
    // infinity fail the range test and give 0. For example, x = 0.5 gives a square of 0.25 and the
    // entry 1073741823.
    if (a >= kZeroEntryBelow && a <= std::numeric_limits<float>::max())
        square = std::min(a * a, 1.0f);
    // The product is below 2^32, so the signed 64-bit conversion is exact and cheaper.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(square) * kEntryScale));
}

void WindowedRMS::ComputeEntries(const float* samples, std::uint32_t* entries, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        entries[i] = Entry(samples[i]);
}

void WindowedRMS::ClearWindow() noexcept
{
    mReadIndex = 0;
    mWriteIndex = 0;
    mCount = 0;
    mSum = 0;
    mMeanSquare = 0.0;
}

void WindowedRMS::SetWindowSize(int windowSize) noexcept
{
    ClearWindow();
    // After a failed allocation no ring is left, so Advance returns at once.
    if (windowSize <= 0 || !mRing.Allocate(static_cast<std::uint32_t>(windowSize)))
    {
        mRing.Free();
        mWindowSize = 0;
        return;
    }
    mWindowSize = windowSize;
}

void WindowedRMS::Reset() noexcept
{
    // Reset keeps the buffer and zeroes its entries, whereas Deinitialize frees it, so
    // SetWindowSize is needed again after Deinitialize.
    mRing.Clear();
    ClearWindow();
}

void WindowedRMS::Deinitialize() noexcept
{
    mInitialized = false;
    mRing.Free();
    ClearWindow();
}

template <typename EntryAt>
void WindowedRMS::Advance(EntryAt entryAt, int numSamples) noexcept
{
    const std::int32_t W = mWindowSize;
    if (W < 1 || mRing.Count() != static_cast<std::uint32_t>(W) || numSamples <= 0)
        return;

    std::uint32_t* ring = mRing.Data();
    int n = numSamples;
    int skip = 0;
    // For example, W = 100 and a block of 250 give skip 150, so only entries 150–249 form the new
    // window.
    if (n > W)
    {
        // The whole window is replaced by the block's last W samples: rebuild it from them.
        skip = n - W;
        n = W;
        ClearWindow();
    }

    std::uint64_t added = 0;
    std::uint64_t dropped = 0;
    // In a full window the oldest entry sits in the slot being written, so each slot is read into
    // dropped just before it is overwritten.
    if (mCount == W)
    {
        // Full window (read and write positions coincide): each new entry replaces the oldest.
        auto replace = [&](std::uint32_t* slots, int from, int count) {
            for (int i = 0; i < count; ++i)
            {
                const std::uint32_t entry = entryAt(from + i);
                dropped += slots[i];
                slots[i] = entry;
                added += entry;
            }
        };
        const int first = std::min(n, W - mWriteIndex);
        replace(ring + mWriteIndex, skip, first);
        replace(ring, skip + first, n - first);
        mWriteIndex += n;
        if (mWriteIndex >= W)
            mWriteIndex -= W;
        mReadIndex = mWriteIndex;
    }
    else
    {
        // Drop the oldest entries that the block pushes out of the window.
        const int excess = mCount + n - W;
        if (excess > 0 && mCount > 0)
        {
            const int k = std::min(excess, static_cast<int>(mCount));
            const int first = std::min(k, W - mReadIndex);
            dropped = SumEntries(ring + mReadIndex, first) + SumEntries(ring, k - first);
            mReadIndex += k;
            if (mReadIndex >= W)
                mReadIndex -= W;
            mCount -= k;
        }

        // Add the block, wrapping at the end of the ring.
        auto store = [&](std::uint32_t* slots, int from, int count) {
            for (int i = 0; i < count; ++i)
            {
                const std::uint32_t entry = entryAt(from + i);
                slots[i] = entry;
                added += entry;
            }
        };
        const int first = std::min(n, W - mWriteIndex);
        store(ring + mWriteIndex, skip, first);
        store(ring, skip + first, n - first);
        mWriteIndex += n;
        if (mWriteIndex >= W)
            mWriteIndex -= W;
        mCount += n;
    }

    // mSum + added is formed first, and the dropped entries were part of mSum, so the unsigned
    // result never goes below zero.
    mSum = mSum + added - dropped;
    // mCount is at least 1 here because n ≥ 1 entries were just stored. For example, four entries
    // of 1073741823 give a mean square of about 0.25.
    mMeanSquare = static_cast<double>(mSum) * kInverseEntryScale / static_cast<double>(mCount);
}

void WindowedRMS::Process(const float* samples, int numSamples) noexcept
{
    if (samples == nullptr)
        return;
    Advance([samples](int i) noexcept { return Entry(samples[i]); }, numSamples);
}

void WindowedRMS::ProcessEntries(const std::uint32_t* entries, int numEntries) noexcept
{
    if (entries == nullptr)
        return;
    Advance([entries](int i) noexcept { return entries[i]; }, numEntries);
}

float WindowedRMS::RMS() const noexcept
{
    // An empty window reads 0, because ClearWindow zeroes mMeanSquare.
    return static_cast<float>(std::sqrt(mMeanSquare));
}

} // namespace Orn::Brume::TK::Metering
