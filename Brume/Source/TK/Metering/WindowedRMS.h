#pragma once

#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>

namespace Orn::Brume::TK::Metering
{
// Mean square over a sliding window of the last W samples, exact for any running time: each
// sample's square (limited to 1.0) is kept as a 32-bit fixed-point entry in a ring, and the
// window's sum of entries is an integer, so removing a sample removes exactly what adding it
// added. SetWindowSize, Deinitialize and the destructor allocate or free (not on the audio
// thread); Process and Reset do not allocate. One thread at a time (the metering timer).
class WindowedRMS
{
public:
    WindowedRMS() noexcept = default;

    WindowedRMS(const WindowedRMS&) = delete;
    WindowedRMS& operator=(const WindowedRMS&) = delete;

    // Reallocates the ring for W zeroed entries and empties the window. W ≤ 0 (or a failed
    // allocation) leaves no ring: Process then does nothing.
    void SetWindowSize(int windowSize) noexcept;

    // Empties the window; the ring is kept.
    void Reset() noexcept;

    void Initialize() noexcept { mInitialized = true; }
    // Empties the window and frees the ring.
    void Deinitialize() noexcept;

    // Adds a block. Of a block longer than the window only its last W samples count. A NaN or
    // infinite sample counts as 0; a magnitude above 1 counts as 1.
    void Process(const float* samples, int numSamples) noexcept;

    // The same for entries computed beforehand with ComputeEntries (for several windows fed the
    // same signal).
    void ProcessEntries(const std::uint32_t* entries, int numEntries) noexcept;

    // √ and value of the mean square over the samples in the window (the window may be filling).
    float RMS() const noexcept;
    float RMSSquared() const noexcept { return static_cast<float>(mMeanSquare); }
    double MeanSquare() const noexcept { return mMeanSquare; }

    int WindowSize() const noexcept { return mWindowSize; }
    int Count() const noexcept { return mCount; }

    // The fixed-point entry of one sample: truncate(min(x², 1) × (2^32 − 1)); 0 for NaN or ±inf.
    static std::uint32_t Entry(float x) noexcept;
    static void ComputeEntries(const float* samples, std::uint32_t* entries, int count) noexcept;

private:
    void ClearWindow() noexcept;
    // entryAt(i) gives the entry of the block's i-th sample.
    template <typename EntryAt>
    void Advance(EntryAt entryAt, int numSamples) noexcept;

    bool mInitialized = false;
    std::int32_t mWindowSize = 0;
    std::int32_t mReadIndex = 0;
    std::int32_t mWriteIndex = 0;
    std::int32_t mCount = 0;
    AlignedBuffer<std::uint32_t> mRing;
    std::uint64_t mSum = 0;
    double mMeanSquare = 0.0;
};

} // namespace Orn::Brume::TK::Metering
