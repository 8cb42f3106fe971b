/*
 * Runs the peak meter one sample at a time. The follower's envelope of |x|, scaled by its gain,
 * feeds three things: a running maximum that Value reads and restarts, a held peak that falls back
 * to that maximum after the hold length, and a clip flag with its own hold counter. Millisecond
 * hold times become sample counts whenever the rate or a hold time changes, and both lengths are 0
 * while no rate is set. Process copies the state into locals, loops over the block, and then
 * writes the state back once.
 */
#include "TK/Metering/Meter.h"

#include "TK/Metering/MeterSample.h"

#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
namespace
{
// Milliseconds to whole samples (truncated), safe for any float: NaN or negative gives 0,
// beyond the int32 range gives its maximum.
std::int32_t ToSamples(float ms, float samplesPerMs) noexcept
{
    const float samples = ms * samplesPerMs;
    if (!(samples > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31, so the cast below cannot overflow. For example,
    // 10 ms at 48 samples/ms gives 480.
    if (samples >= 2147483520.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(samples);
}
} // namespace

Meter::~Meter()
{
    if (mInitialized)
        Deinitialize();
}

void Meter::Initialize() noexcept
{
    mFollower.Initialize();
    mInitialized = true;
}

void Meter::Deinitialize() noexcept
{
    mFollower.Deinitialize();
    mInitialized = false;
}

void Meter::SetSampleRate(float sampleRate) noexcept
{
    mSampleRate = sampleRate;
    mFollower.SetSampleRate(sampleRate);
    UpdateLengths();
}

void Meter::SetAttackTime(float ms) noexcept
{
    mFollower.AttackTime(ms);
}

void Meter::SetReleaseTime(float ms) noexcept
{
    mFollower.ReleaseTime(ms);
}

void Meter::SetPeakHoldTime(float ms) noexcept
{
    mPeakHoldTime = ms;
    UpdateLengths();
}

void Meter::SetClipHoldTime(float ms) noexcept
{
    mClipHoldTime = ms;
    UpdateLengths();
}

void Meter::UpdateLengths() noexcept
{
    const float samplesPerMs = mSampleRate * 0.001f;
    mPeakHoldLength = ToSamples(mPeakHoldTime, samplesPerMs);
    mClipHoldLength = ToSamples(mClipHoldTime, samplesPerMs);
}

float Meter::Value() noexcept
{
    // The maximum is cleared at the start of the next Process, not here, so a second Value call
    // before that returns the same number.
    mRestartMax = true;
    return mMax;
}

void Meter::Process(const float* samples, int numSamples) noexcept
{
    // After a read the maximum restarts from 0 even for an empty or null block, which then leaves
    // mMax at 0.
    float m = mRestartMax ? 0.0f : mMax;
    mRestartMax = false;

    if (numSamples > 0 && samples != nullptr)
    {
        const float attack = mFollower.mAttackCoeff;
        const float release = mFollower.mReleaseCoeff;
        const float gain = mFollower.mGain;
        float envelope = mFollower.mEnvelope;

        float hold = mHold;
        std::int32_t holdCounter = mHoldCounter;
        bool clip = mClip;
        std::int32_t fullScaleRun = mFullScaleRun;
        std::int32_t clipHoldCounter = mClipHoldCounter;
        const std::int32_t peakHoldLength = mPeakHoldLength;
        const std::int32_t clipHoldLength = mClipHoldLength;
        // A run counter beyond the int32 range never reaches such a threshold.
        const std::int64_t clipThreshold = mClipThreshold;

        for (int i = 0; i < numSamples; ++i)
        {
            const float d = std::fabs(CleanSample(samples[i]));
            const float c = d >= envelope ? attack : release;
            envelope = (envelope - d) * c + d;
            const float e = gain * envelope;
            if (e > m)
                m = e;

            // The hold follows m, the maximum since the last read, not e. With a peak hold length
            // of 0 it only ever rises. With a length of 3 it stays through three samples without a
            // new high and drops to m on the fourth.
            if (m > hold)
            {
                hold = m;
                holdCounter = 0;
            }
            else if (peakHoldLength > 0)
            {
                if (holdCounter >= peakHoldLength)
                {
                    hold = m;
                    holdCounter = 0;
                }
                else
                {
                    ++holdCounter;
                }
            }

            // A level above 1 clips at once and leaves the full-scale run unchanged; only a level
            // below 1 resets the run. With a threshold of 3, the third consecutive sample at
            // exactly 1 sets the clip.
            if (e > 1.0f)
            {
                clip = true;
                clipHoldCounter = 0;
            }
            else if (e == 1.0f)
            {
                if (fullScaleRun < std::numeric_limits<std::int32_t>::max())
                    ++fullScaleRun;
                if (fullScaleRun >= clipThreshold)
                {
                    clip = true;
                    clipHoldCounter = 0;
                }
            }
            else
            {
                fullScaleRun = 0;
            }

            // The counter advances on every sample, clip or not. With a clip hold length of 3, a
            // clip set on one sample clears on the third sample after it unless it is renewed.
            if (clipHoldLength > 0)
            {
                if (clipHoldCounter < clipHoldLength)
                {
                    ++clipHoldCounter;
                }
                else
                {
                    clip = false;
                    clipHoldCounter = 0;
                }
            }
        }

        if (envelope < kEnvelopeFloor)
            envelope = 0.0f;

        mFollower.mEnvelope = envelope;
        mHold = hold;
        mHoldCounter = holdCounter;
        mClip = clip;
        mFullScaleRun = fullScaleRun;
        mClipHoldCounter = clipHoldCounter;
    }

    mMax = m;
}

} // namespace Orn::Brume::TK::Metering
