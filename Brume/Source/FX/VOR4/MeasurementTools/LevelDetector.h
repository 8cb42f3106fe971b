#pragma once

#include "TK/Metering/EnvelopeFollower.h"

#include <atomic>

namespace Orn::Brume::FX::VOR4
{
// Microphone level of the measurement: a peak envelope with instant attack and a release of
// 20 dB per 1.5 s, never reset. Tells whether the level lies inside the level-test window
// (gcCheckLevelMinThr … gcCheckLevelMaxThr, both exclusive).
// Process runs on the audio thread (real-time safe, no allocation); the set-up calls on the
// thread that prepares the device. GetLevel and IsLevelOk may be read from any thread: the level
// is one relaxed atomic value, at most one block old.
class LevelDetector
{
public:
    static constexpr float scAttackMs = 0.0f;
    static constexpr float scReleaseMs = 1500.0f;

    LevelDetector() noexcept;

    void Initialize() noexcept { mFollower.Initialize(); }
    void Deinitialize() noexcept { mFollower.Deinitialize(); }

    // The follower recomputes its coefficients for the rate; the envelope is kept.
    void SetSampleRate(float sampleRate) noexcept { mFollower.SetSampleRate(sampleRate); }

    // Follows |x| sample by sample; a NaN or infinite sample counts as silence.
    void Process(const float* samples, int numSamples) noexcept;

    bool IsLevelOk() const noexcept;

    // The level after the last block, linear or in dB (−∞ for 0).
    float GetLevel(bool inDb) const noexcept;

private:
    std::atomic<float> mLevel{0.0f};
    TK::EnvelopeFollower mFollower;
};

} // namespace Orn::Brume::FX::VOR4
