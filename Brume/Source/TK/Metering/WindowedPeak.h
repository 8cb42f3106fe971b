#pragma once

#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>

namespace Orn::Brume::TK::Metering
{
// Largest magnitude over a sliding window of the last W samples. The window's magnitudes are
// kept in a ring and grouped into segments (up to 256 samples each when fed small blocks) that
// know their maximum, so the peak costs one pass over the segments per block.
// SetWindowSize and the destructor allocate or free (not on the audio thread); Process does
// not allocate. One thread at a time (the metering timer).
class WindowedPeak
{
public:
    // A run of consecutive window samples with their maximum; −1 in every field once removed.
    struct Segment
    {
        std::int32_t count; // samples it covers
        std::int32_t start; // ring position of its oldest sample
        float max;          // largest magnitude among them, never below 0
    };

    WindowedPeak() noexcept = default;

    WindowedPeak(const WindowedPeak&) = delete;
    WindowedPeak& operator=(const WindowedPeak&) = delete;

    // Reallocates both buffers for a window of W samples and empties the window. W ≤ 0 (or a
    // failed allocation) leaves no buffers: Process then does nothing.
    void SetWindowSize(int windowSize) noexcept;

    void Initialize() noexcept { mInitialized = true; }
    // Empties the window; the buffers stay.
    void Deinitialize() noexcept;

    // Adds a block; of a block longer than the window only its last W samples count. A NaN or
    // infinite sample counts as 0.
    void Process(const float* samples, int numSamples) noexcept;

    // Largest |x| over the window after the last block.
    float Peak() const noexcept { return mPeak; }

    int WindowSize() const noexcept { return mWindowSize; }
    int Count() const noexcept { return mCount; }
    int SegmentCount() const noexcept { return mSegmentCount; }

private:
    // Appends m (1 … W) samples after the newest one.
    void AddToWindow(const float* samples, int m) noexcept;
    // Removes the k (≤ count) oldest samples.
    void RemoveFromWindow(int k) noexcept;

    float MaxOfRing(int start, int count) const noexcept;
    void ClearWindow() noexcept;

    bool mInitialized = false;
    std::int32_t mWindowSize = 0;
    std::int32_t mSegmentCapacity = 0;
    std::int32_t mReadIndex = 0;
    std::int32_t mWriteIndex = 0;
    std::int32_t mCount = 0;
    AlignedBuffer<float> mSamples; // magnitudes
    std::int32_t mSegmentHead = 0;
    std::int32_t mSegmentTail = 0;
    std::int32_t mSegmentCount = 0;
    AlignedBuffer<Segment> mSegments;
    float mPeak = 0.0f;
};

} // namespace Orn::Brume::TK::Metering
