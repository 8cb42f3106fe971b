/*
 * Turns the stored times and rate into the follower's two coefficients. Each setter recomputes the
 * coefficient it affects, so after any setter call the coefficients match the stored values.
 */
#include "TK/Metering/EnvelopeFollower.h"

#include "TK/Utils/Utils.h"

#include <cmath>

namespace Orn::Brume::TK
{
float EnvelopeFollower::Coefficient(float ms, float sampleRate) noexcept
{
    // −20 dB: the part of a step still to be covered after the given time.
    static const float sBase = Utils::dB2Linear(-20.0f);

    if (!(ms > 0.0f) || !(sampleRate > 0.0f))
        return 0.0f;
    // For example, 250 ms at 48000 Hz gives an exponent of 1/12000, so after 12000 samples 0.1 of
    // a step remains.
    return std::pow(sBase, 1000.0f / (ms * sampleRate));
}

void EnvelopeFollower::SetSampleRate(float sampleRate) noexcept
{
    mSampleRate = sampleRate;
    mAttackCoeff = Coefficient(mAttackTime, mSampleRate);
    mReleaseCoeff = Coefficient(mReleaseTime, mSampleRate);
}

void EnvelopeFollower::AttackTime(float ms) noexcept
{
    mAttackTime = ms;
    mAttackCoeff = Coefficient(mAttackTime, mSampleRate);
}

void EnvelopeFollower::ReleaseTime(float ms) noexcept
{
    mReleaseTime = ms;
    mReleaseCoeff = Coefficient(mReleaseTime, mSampleRate);
}

} // namespace Orn::Brume::TK
