/*
 * Smooths squared samples with the follower, so its envelope is a running mean square. Initialize
 * hands the follower the stored times, and Value takes the root of the last block's result.
 */
#include "TK/Metering/RMS.h"

#include "TK/Metering/MeterSample.h"

#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
RMS::~RMS()
{
    if (mInitialized)
        Deinitialize();
}

void RMS::Initialize() noexcept
{
    mFollower.Initialize();
    // These calls use the follower's current rate, so a rate set earlier applies at once.
    mFollower.AttackTime(mAttackTime);
    mFollower.ReleaseTime(mReleaseTime);
    mInitialized = true;
}

void RMS::Deinitialize() noexcept
{
    mFollower.Deinitialize();
    mInitialized = false;
}

void RMS::SetSampleRate(float sampleRate) noexcept
{
    mSampleRate = sampleRate;
    mFollower.SetSampleRate(sampleRate);
}

void RMS::Process(const float* samples, int numSamples) noexcept
{
    // An empty or null block keeps mValue from the previous block.
    if (numSamples <= 0 || samples == nullptr)
        return;

    const float attack = mFollower.mAttackCoeff;
    const float release = mFollower.mReleaseCoeff;
    float envelope = mFollower.mEnvelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = CleanSample(samples[i]);
        const float q = x * x;
        const float c = q >= envelope ? attack : release;
        envelope = (envelope - q) * c + q;
    }

    // mValue is taken before the floor zeroes the envelope, so a tiny nonzero mean square still
    // reaches Value's own test.
    mValue = mFollower.mGain * envelope;
    if (envelope < kEnvelopeFloor)
        envelope = 0.0f;
    mFollower.mEnvelope = envelope;
}

float RMS::Value() const noexcept
{
    // Also 0 for a negative value (a negative gain), which has no root.
    if (!(mValue >= std::numeric_limits<float>::min()))
        return 0.0f;
    return std::sqrt(mValue);
}

} // namespace Orn::Brume::TK::Metering
