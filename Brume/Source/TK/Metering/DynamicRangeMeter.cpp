/*
 * Runs each block through a sliding peak window and a sliding RMS window of equal length, then
 * derives the displayed RMS and a gliding peak from their current values. Sample rate and window
 * length both go through UpdateWindowSize, which resizes the two windows together so they never
 * differ.
 */
#include "TK/Metering/DynamicRangeMeter.h"

#include <cmath>

namespace Orn::Brume::TK::Metering
{
void DynamicRangeMeter::Initialize() noexcept
{
    mWindowedPeak.Initialize();
    mWindowedRMS.Initialize();
    mInitialized = true;
}

void DynamicRangeMeter::Deinitialize() noexcept
{
    mWindowedPeak.Deinitialize();
    mWindowedRMS.Deinitialize();
    mInitialized = false;
}

void DynamicRangeMeter::SetSampleRate(float sampleRate) noexcept
{
    mSampleRate = sampleRate;
    UpdateWindowSize();
}

void DynamicRangeMeter::SetWindowLength(float ms) noexcept
{
    mWindowLength = ms;
    UpdateWindowSize();
}

void DynamicRangeMeter::UpdateWindowSize() noexcept
{
    // At 48000 Hz and 1200 ms this is 57600 samples.
    const float samples = std::ceil(mSampleRate * 0.001f * mWindowLength);
    // Not positive, NaN or beyond the int range: no window.
    const int windowSize = samples >= 1.0f && samples < 2147483520.0f ? static_cast<int>(samples) : 0;
    mWindowedPeak.SetWindowSize(windowSize);
    mWindowedRMS.SetWindowSize(windowSize);
}

void DynamicRangeMeter::Process(const float* samples, int numSamples) noexcept
{
    if (mWindowedRMS.WindowSize() < 1 || mWindowedPeak.WindowSize() < 1 || samples == nullptr || numSamples < 0)
        return;

    mWindowedPeak.Process(samples, numSamples);
    mWindowedRMS.Process(samples, numSamples);

    mRMS = mWindowedRMS.RMS() * 1.4142135f;

    const float p = mWindowedPeak.Peak();
    mWindowPeak = p;
    if (p != 0.0f)
    {
        // Half-life of 6919 samples, whatever the block size.
        const float c = std::exp2(-0.00014453242f * static_cast<float>(numSamples));
        // Exponential glide from the previous peak toward p. With numSamples = 6919, c = 0.5, so a
        // held peak of 1.0 and p = 0.2 give 0.6. A silent window drops the peak to 0 at once.
        mPeak = (mPeak - p) * c + p;
    }
    else
    {
        mPeak = 0.0f;
    }

    if (mRMS > mPeak)
        mPeak = mRMS;
}

} // namespace Orn::Brume::TK::Metering
