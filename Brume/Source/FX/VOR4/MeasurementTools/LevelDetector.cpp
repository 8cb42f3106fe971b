/*
 * Tracks a peak envelope of the microphone signal block by block and publishes it as one atomic
 * level. Other threads compare that level with the level-test window or read it in dB. The
 * constructor sets the attack and release times, and Process keeps the envelope in the follower
 * between blocks.
 */
#include "FX/VOR4/MeasurementTools/LevelDetector.h"

#include "FX/VOR4/MeasurementTools/MeasurementThresholds.h"
#include "TK/Metering/MeterSample.h"
#include "TK/Utils/Utils.h"

#include <cmath>

namespace Orn::Brume::FX::VOR4
{
LevelDetector::LevelDetector() noexcept
{
    mFollower.AttackTime(scAttackMs);
    mFollower.ReleaseTime(scReleaseMs);
}

void LevelDetector::Process(const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return;

    const float attack = mFollower.mAttackCoeff;
    const float release = mFollower.mReleaseCoeff;
    float envelope = mFollower.mEnvelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const float a = std::fabs(TK::Metering::CleanSample(samples[i]));
        const float k = a >= envelope ? attack : release;
        // k is the share of the previous envelope that is kept. With k = 0 the envelope jumps
        // straight to |x|, and with k near 1 it decays slowly.
        envelope = (envelope - a) * k + a;
    }

    // Without the floor a decay in silence would end on a subnormal value it never leaves.
    if (envelope < TK::Metering::kEnvelopeFloor)
        envelope = 0.0f;
    mFollower.mEnvelope = envelope;
    mLevel.store(mFollower.mGain * envelope, std::memory_order_relaxed);
}

bool LevelDetector::IsLevelOk() const noexcept
{
    const float level = mLevel.load(std::memory_order_relaxed);
    return level > gcCheckLevelMinThr && level < gcCheckLevelMaxThr;
}

float LevelDetector::GetLevel(bool inDb) const noexcept
{
    const float level = mLevel.load(std::memory_order_relaxed);
    return inDb ? TK::Utils::Linear2dB(level) : level;
}

} // namespace Orn::Brume::FX::VOR4
