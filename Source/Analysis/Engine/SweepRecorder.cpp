/*
 * Runs a SweepData capture block by block. Process walks the capture's position through lead-in,
 * noise, sweep slots and tail, records the microphone into the matching buffer and plays the
 * stored sweep on the current monitor. Each finish goes through Finish, which moves the capture
 * out before telling the listener. Start checks the capture's rate against the rate given to
 * Prepare.
 */
#include "Analysis/Engine/SweepRecorder.h"

#include <FX/VOR4/MeasurementTools/MeasurementThresholds.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
void Copy(float* dest, const float* source, int n) noexcept
{
    std::memcpy(dest, source, static_cast<std::size_t>(n) * sizeof(float));
}

// Index of the first sample whose magnitude reaches the clip threshold, or n.
int FindClip(const float* samples, int n) noexcept
{
    const float threshold = Brume::FX::VOR4::gcMaxAbsoluteLevelForSweep;
    for (int i = 0; i < n; ++i)
        if (std::fabs(samples[i]) >= threshold)
            return i;
    return n;
}
} // namespace

void SweepRecorder::Start(std::unique_ptr<SweepData> data) noexcept
{
    // The previous capture gets its SweepFinished before the new one replaces it.
    Stop(scReasonAborted);
    if (data == nullptr)
        return;

    mData = std::move(data);
    mDropoutsAtStart = ReadDropouts();
    if (mListener != nullptr)
        mListener->SweepStarted(*this);

    // SweepStarted may already have ended the capture through Stop.
    if (mData == nullptr)
        return;
    if (mData->mSweepTable == nullptr)
        Stop(scReasonNoSweepForRate);
    else if (mData->mSampleRate != mSampleRate)
        Stop(scReasonRateMismatch);
}

void SweepRecorder::Stop(int reason) noexcept
{
    if (mData != nullptr)
        Finish(reason);
}

void SweepRecorder::Finish(int reason) noexcept
{
    // Moving the capture out first makes IsRunning false inside the callback. Whatever the
    // listener leaves in data is destroyed when this scope ends.
    std::unique_ptr<SweepData> data = std::move(mData);
    if (mListener != nullptr)
        mListener->SweepFinished(*this, data, reason);
}

int SweepRecorder::ReadDropouts() const noexcept
{
    return mDropoutCounter != nullptr ? mDropoutCounter->load(std::memory_order_relaxed) : -1;
}

void SweepRecorder::Prepare(int, double sampleRate) noexcept
{
    Stop(scReasonDeviceChanged);
    mSampleRate = sampleRate;
}

void SweepRecorder::Release() noexcept
{
    Stop(scReasonDeviceChanged);
}

void SweepRecorder::Process(const float* input, float* const* outputs, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    // Cleared on every call, so the monitors are silent outside sweep steps and after a finish.
    for (int ch = 0; ch < SweepData::scChannelCount; ++ch)
        std::memset(outputs[ch], 0, static_cast<std::size_t>(numSamples) * sizeof(float));
    if (mData == nullptr)
        return;

    SweepData& d = *mData;
    const int lastSweep = d.mSweepCount - 1;
    const int lastChannel = d.mChannelCount - 1;

    int i = 0;
    while (i < numSamples)
    {
        const int pos = d.mPosition;
        const int ch = d.mCurrentChannel;

        // The current step: its end, where it records, whether it plays and is clip-checked.
        int stepEnd = d.mLeadInEnd;
        float* record = nullptr;
        bool playing = false;
        bool checked = true;
        // The lead-in records and plays nothing but is still clip-checked, so clipping here ends
        // the capture too.
        if (pos < d.mLeadInEnd)
        {
        }
        else if (pos < d.mNoiseEnd)
        {
            stepEnd = d.mNoiseEnd;
            record = d.mNoise.data() + (pos - d.mLeadInEnd);
        }
        else if (pos < d.mSlotEnd)
        {
            // The gap after the sweep keeps recording into the same sweep buffer, from mSweepEnd -
            // mNoiseEnd on.
            playing = pos < d.mSweepEnd;
            stepEnd = playing ? d.mSweepEnd : d.mSlotEnd;
            record = d.mSweeps[d.mCurrentSweep][ch].data() + (pos - d.mNoiseEnd);
        }
        else
        {
            stepEnd = d.mTailEnd;
            record = d.mTails[ch].data() + (pos - d.mSlotEnd);
            // The tail is never clip-checked.
            checked = false;
        }

        const float* in = input + i;
        // Each pass ends at the block's end or the step's end. For example, at 48000 Hz, a
        // 512-sample block at position 119800 records 200 noise samples, then goes on in the first
        // sweep slot.
        const int length = std::min(numSamples - i, stepEnd - pos);
        // A clipping sample ends the capture: the samples before it are still taken.
        const int n = checked ? FindClip(in, length) : length;

        if (record != nullptr)
            Copy(record, in, n);
        if (playing)
        {
            const float* sweep = d.mSweepTable + (pos - d.mNoiseEnd);
            float* out = outputs[ch] + i;
            for (int k = 0; k < n; ++k)
                out[k] = sweep[k] * d.mGain;
        }

        i += n;
        d.mPosition += n;
        d.mElapsed += n;

        if (n < length)
        {
            Finish(scReasonClipped);
            return;
        }

        // Later sweeps, and later the right side, restart at mNoiseEnd, so the lead-in and the
        // noise happen only once per capture.
        if (d.mPosition == d.mSlotEnd && d.mCurrentSweep < lastSweep)
        {
            ++d.mCurrentSweep;
            d.mPosition = d.mNoiseEnd;
        }
        else if (d.mPosition == d.mTailEnd)
        {
            if (ch >= lastChannel)
            {
                // The rest of the block counts as elapsed, and the capture is handed over without
                // a final SweepProgress.
                d.mElapsed += numSamples - i;
                // Refused, never repaired: a lost period shifted everything recorded after it.
                const int dropouts = ReadDropouts();
                // A count below 0 at Start is taken as a device that never drops out.
                const bool dropped = mDropoutsAtStart >= 0 && dropouts > mDropoutsAtStart;
                Finish(dropped ? scReasonDropout : scReasonCompleted);
                return;
            }
            ++d.mCurrentChannel;
            d.mCurrentSweep = 0;
            d.mPosition = d.mNoiseEnd;
        }
    }

    // Reported once per call. mElapsed stays at or below mTotal, so progress runs from 0 to 1.
    if (mListener != nullptr)
        mListener->SweepProgress(*this, static_cast<float>(d.mElapsed) / static_cast<float>(d.mTotal));
}

} // namespace Orn::Products::VOR4::Analysis::Engine
