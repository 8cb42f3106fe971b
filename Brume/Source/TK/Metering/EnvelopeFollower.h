#pragma once

namespace Orn::Brume::TK
{
// One-pole attack/release envelope follower with times in milliseconds. It holds the envelope
// and its coefficients; the meter that owns it advances the envelope:
//     c = x ≥ mEnvelope ? mAttackCoeff : mReleaseCoeff;  mEnvelope = (mEnvelope − x)·c + x;
// and outputs mGain × mEnvelope. Owners read and write the public fields directly.
// Setters run on the owner's thread; no allocation; real-time safe.
class EnvelopeFollower
{
public:
    // Stores the rate and recomputes both coefficients from the stored times. The envelope is
    // kept.
    void SetSampleRate(float sampleRate) noexcept;

    // Store the time and recompute that coefficient with the stored rate.
    void AttackTime(float ms) noexcept;
    void ReleaseTime(float ms) noexcept;

    // Set and clear mInitialized; the envelope is kept.
    void Initialize() noexcept { mInitialized = true; }
    void Deinitialize() noexcept { mInitialized = false; }

    // 0.1^(1000 / (ms × sampleRate)): ms milliseconds after a step, 10 % of it remains to be
    // covered. 0 (the envelope follows at once) when ms or the rate is not positive.
    static float Coefficient(float ms, float sampleRate) noexcept;

    float mSampleRate = 0.0f;
    bool mInitialized = false;
    float mEnvelope = 0.0f;
    float mAttackTime = 1.0f;    // ms
    float mReleaseTime = 250.0f; // ms
    float mAttackCoeff = 0.0f;
    float mReleaseCoeff = 0.0f;
    float mGain = 1.0f;
};

} // namespace Orn::Brume::TK
