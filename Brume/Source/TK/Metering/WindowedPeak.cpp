/*
 * Keeps the last W magnitudes in a ring, plus a second ring of segments, each covering consecutive
 * ring samples and storing their maximum. The segments tile the window in order from mSegmentHead,
 * and their counts sum to mCount. Process drops the oldest samples the block would push past W,
 * then appends the block. It then takes the largest segment maximum. RemoveFromWindow rescans only
 * a partly trimmed segment. AddToWindow tops up the newest segment and puts the rest into one new
 * segment.
 */
#include "TK/Metering/WindowedPeak.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
namespace
{
// This is the cap only for topping up the newest segment. One block longer than this still becomes
// one segment of its full length.
constexpr std::int32_t kSegmentLength = 256;

// |x|, with NaN and ±inf as 0.
inline float Magnitude(float x) noexcept
{
    const float a = std::fabs(x);
    // The comparison is false for NaN and for infinity, so both become 0.
    return a <= std::numeric_limits<float>::max() ? a : 0.0f;
}

inline float MaxOf(const float* values, int count, float m) noexcept
{
    for (int i = 0; i < count; ++i)
        m = values[i] > m ? values[i] : m;
    return m;
}
} // namespace

void WindowedPeak::ClearWindow() noexcept
{
    mReadIndex = 0;
    mWriteIndex = 0;
    mCount = 0;
    mSegmentHead = 0;
    mSegmentTail = 0;
    mSegmentCount = 0;
    mPeak = 0.0f;
}

void WindowedPeak::SetWindowSize(int windowSize) noexcept
{
    ClearWindow();
    // A W equal to the int32 maximum is refused because the segment capacity, W + 1, would
    // overflow.
    if (windowSize <= 0 || windowSize == std::numeric_limits<std::int32_t>::max()
        || !mSamples.Allocate(static_cast<std::uint32_t>(windowSize))
        || !mSegments.Allocate(static_cast<std::uint32_t>(windowSize) + 1u))
    {
        mSamples.Free();
        mSegments.Free();
        mWindowSize = 0;
        mSegmentCapacity = 0;
        return;
    }
    mWindowSize = windowSize;
    // Each segment covers at least one sample, so at most W segments exist at once.
    mSegmentCapacity = windowSize + 1;
}

void WindowedPeak::Deinitialize() noexcept
{
    mInitialized = false;
    ClearWindow();
}

float WindowedPeak::MaxOfRing(int start, int count) const noexcept
{
    const float* ring = mSamples.Data();
    // Splits the scan at the ring's end. For example, W = 10, start 8 and count 5 scan positions
    // 8–9 and then 0–2.
    const int first = std::min(count, mWindowSize - start);
    const float m = MaxOf(ring + start, first, 0.0f);
    return MaxOf(ring, count - first, m);
}

void WindowedPeak::AddToWindow(const float* samples, int m) noexcept
{
    const std::int32_t W = mWindowSize;
    float* ring = mSamples.Data();
    const std::int32_t start = mWriteIndex;

    const int first = std::min(m, W - start);
    for (int i = 0; i < first; ++i)
        ring[start + i] = Magnitude(samples[i]);
    for (int i = first; i < m; ++i)
        ring[i - first] = Magnitude(samples[i]);
    // start < W and m ≤ W, so a single subtraction wraps the index.
    mWriteIndex = start + m >= W ? start + m - W : start + m;
    mCount += m;

    // The newest segment takes new samples while it covers fewer than 256.
    int taken = 0;
    if (mSegmentCount > 0)
    {
        const std::int32_t newest = mSegmentTail == 0 ? mSegmentCapacity - 1 : mSegmentTail - 1;
        Segment& segment = mSegments[static_cast<std::size_t>(newest)];
        if (segment.count < kSegmentLength)
        {
            taken = std::min(m, kSegmentLength - segment.count);
            segment.count += taken;
            // The new samples begin at start, right after the newest segment's last sample, so
            // they extend it in order.
            segment.max = std::max(segment.max, MaxOfRing(start, taken));
        }
    }

    // The rest forms one new segment.
    if (taken < m)
    {
        std::int32_t segmentStart = start + taken;
        if (segmentStart >= W)
            segmentStart -= W;
        Segment& segment = mSegments[static_cast<std::size_t>(mSegmentTail)];
        segment.count = m - taken;
        segment.start = segmentStart;
        segment.max = MaxOfRing(segmentStart, m - taken);
        mSegmentTail = mSegmentTail + 1 == mSegmentCapacity ? 0 : mSegmentTail + 1;
        ++mSegmentCount;
    }
}

void WindowedPeak::RemoveFromWindow(int k) noexcept
{
    const std::int32_t W = mWindowSize;
    mReadIndex = static_cast<std::int32_t>((static_cast<std::int64_t>(mReadIndex) + k) % W);
    mCount -= k;

    while (k > 0 && mSegmentCount > 0)
    {
        Segment& segment = mSegments[static_cast<std::size_t>(mSegmentHead)];
        const int t = std::min(segment.count, k);
        segment.count -= t;
        segment.start = static_cast<std::int32_t>((static_cast<std::int64_t>(segment.start) + t) % W);
        if (segment.count == 0)
        {
            segment = Segment{-1, -1, -1.0f};
            mSegmentHead = mSegmentHead + 1 == mSegmentCapacity ? 0 : mSegmentHead + 1;
            --mSegmentCount;
        }
        else
        {
            // The dropped samples may have held the maximum, so the remaining part is rescanned.
            // Only this one segment is partly trimmed per call.
            segment.max = MaxOfRing(segment.start, segment.count);
        }
        k -= t;
    }
}

void WindowedPeak::Process(const float* samples, int numSamples) noexcept
{
    const std::int32_t W = mWindowSize;
    if (W < 1 || mSamples.Count() != static_cast<std::uint32_t>(W) || numSamples < 0
        || (numSamples > 0 && samples == nullptr))
        return;

    // For example, W = 100, mCount = 90 and a block of 30 give an excess of 20, so the 20 oldest
    // samples go before 30 are added. A block of 250 removes the whole window, and only its last
    // 100 samples are added.
    const int excess = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(mCount) + numSamples - W, std::numeric_limits<int>::max()));
    if (excess > 0 && mCount > 0)
        RemoveFromWindow(std::min(excess, static_cast<int>(mCount)));

    const int m = std::min(static_cast<int>(W), numSamples);
    if (m > 0)
        AddToWindow(samples + (numSamples - m), m);

    // There are no segments only when both the window and the block are empty, and then mPeak is
    // kept.
    if (mSegmentCount > 0)
    {
        float peak = 0.0f;
        const Segment* segments = mSegments.Data();
        const int first = std::min(static_cast<int>(mSegmentCount), mSegmentCapacity - mSegmentHead);
        for (int i = 0; i < first; ++i)
            peak = std::max(peak, segments[mSegmentHead + i].max);
        for (int i = 0; i < mSegmentCount - first; ++i)
            peak = std::max(peak, segments[i].max);
        mPeak = peak;
    }
}

} // namespace Orn::Brume::TK::Metering
