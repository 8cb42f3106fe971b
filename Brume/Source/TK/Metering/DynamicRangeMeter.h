#pragma once

#include "TK/Metering/WindowedPeak.h"
#include "TK/Metering/WindowedRMS.h"

namespace Orn::Brume::TK::Metering
{
// Peak and RMS pair of the dynamic-range display, over one sliding window (1200 ms by
// default). The RMS is scaled by √2 so that a sine shows equal peak and RMS; the peak glides
// toward the window's peak with a half-life of 6919 samples and never sits below the RMS.
// SetSampleRate and SetWindowLength allocate (not on the audio thread); Process does not.
// One thread at a time (the metering timer). NaN or infinite samples count as 0.
class DynamicRangeMeter
{
public:
    DynamicRangeMeter() noexcept = default;

    DynamicRangeMeter(const DynamicRangeMeter&) = delete;
    DynamicRangeMeter& operator=(const DynamicRangeMeter&) = delete;

    void Initialize() noexcept;
    void Deinitialize() noexcept;

    // Both size the windows: W = ceilf(fs × 0.001 × ms), in single precision.
    void SetSampleRate(float sampleRate) noexcept;
    void SetWindowLength(float ms) noexcept;

    // Feeds one (mono) block. Does nothing while the window holds no sample (W < 1).
    void Process(const float* samples, int numSamples) noexcept;

    float Peak() const noexcept { return mPeak; }
    float RMS() const noexcept { return mRMS; }

    int WindowSize() const noexcept { return mWindowedRMS.WindowSize(); }

private:
    void UpdateWindowSize() noexcept;

    bool mInitialized = false;
    float mSampleRate = 0.0f;
    float mWindowLength = 1200.0f; // ms
    WindowedPeak mWindowedPeak;
    WindowedRMS mWindowedRMS;
    float mWindowPeak = 0.0f;
    float mPeak = 0.0f;
    float mRMS = 0.0f;
};

} // namespace Orn::Brume::TK::Metering
