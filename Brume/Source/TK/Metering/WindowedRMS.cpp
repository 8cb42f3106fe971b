#include "TK/Metering/WindowedRMS.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
namespace
{
constexpr double kEntryScale = 4294967295.0;                     // 2^32 − 1
constexpr double kInverseEntryScale = 2.3283064370807974e-10;   // 1 / (2^32 − 1)

// Below this magnitude the square's entry is 0 anyway (x² × (2^32 − 1) < 0.43); testing first
// keeps tiny inputs from producing subnormal squares.
constexpr float kZeroEntryBelow = 1.0e-5f;

std::uint64_t SumEntries(const std::uint32_t* entries, int count) noexcept
{
    std::uint64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += entries[i];
    return sum;
}

std::uint64_t StoreEntries(const float* samples, std::uint32_t* entries, int count) noexcept
{
    std::uint64_t sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t entry = WindowedRMS::Entry(samples[i]);
        entries[i] = entry;
        sum += entry;
    }
    return sum;
}
} // namespace

std::uint32_t WindowedRMS::Entry(float x) noexcept
{
    const float a = std::fabs(x);
    float square = 0.0f;
    if (a >= kZeroEntryBelow && a <= std::numeric_limits<float>::max())
        square = std::min(a * a, 1.0f);
    // The product is below 2^32, so the signed 64-bit conversion is exact and cheaper.
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(static_cast<double>(square) * kEntryScale));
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
    mRing.Clear();
    ClearWindow();
}

void WindowedRMS::Deinitialize() noexcept
{
    mInitialized = false;
    mRing.Free();
    ClearWindow();
}

void WindowedRMS::Process(const float* samples, int numSamples) noexcept
{
    const std::int32_t W = mWindowSize;
    if (W < 1 || mRing.Count() != static_cast<std::uint32_t>(W) || samples == nullptr ||
        numSamples <= 0)
        return;

    std::uint32_t* ring = mRing.Data();
    int n = numSamples;
    if (n > W)
    {
        // The whole window is replaced by the block's last W samples: rebuild it from them.
        samples += n - W;
        n = W;
        ClearWindow();
    }

    // Drop the oldest entries that the block pushes out of the window.
    const int excess = mCount + n - W;
    if (excess > 0 && mCount > 0)
    {
        const int k = std::min(excess, static_cast<int>(mCount));
        const int first = std::min(k, W - mReadIndex);
        const std::uint64_t dropped =
            SumEntries(ring + mReadIndex, first) + SumEntries(ring, k - first);
        mSum -= dropped;
        mReadIndex += k;
        if (mReadIndex >= W)
            mReadIndex -= W;
        mCount -= k;
    }

    // Add the block, wrapping at the end of the ring.
    const int first = std::min(n, W - mWriteIndex);
    mSum += StoreEntries(samples, ring + mWriteIndex, first);
    mSum += StoreEntries(samples + first, ring, n - first);
    mWriteIndex += n;
    if (mWriteIndex >= W)
        mWriteIndex -= W;
    mCount += n;

    mMeanSquare = static_cast<double>(mSum) * kInverseEntryScale / static_cast<double>(mCount);
}

float WindowedRMS::RMS() const noexcept
{
    return static_cast<float>(std::sqrt(mMeanSquare));
}

} // namespace Orn::Brume::TK::Metering
