#pragma once

#include "TK/Metering/EnvelopeFollower.h"

namespace Orn::Brume::TK::Metering
{
// RMS meter: attack/release envelope of the squared signal. Its times are stored by the
// setters and reach the follower at the next Initialize. Used by one thread at a time (the
// metering timer); no allocation; Process is real-time safe. A NaN or infinite sample counts
// as 0.
class RMS
{
public:
    RMS() noexcept = default;
    ~RMS();

    RMS(const RMS&) = delete;
    RMS& operator=(const RMS&) = delete;

    // Initialises the follower and gives it the stored times.
    void Initialize() noexcept;
    void Deinitialize() noexcept;

    // Sets the follower's rate; it recomputes its coefficients from the times it holds.
    void SetSampleRate(float sampleRate) noexcept;

    // Store the time only; it takes effect at the next Initialize.
    void SetAttackTime(float ms) noexcept { mAttackTime = ms; }
    void SetReleaseTime(float ms) noexcept { mReleaseTime = ms; }

    void Process(const float* samples, int numSamples) noexcept;

    // Square root of the smoothed mean square; 0 when that is below the smallest normal float.
    float Value() const noexcept;

    const EnvelopeFollower& Follower() const noexcept { return mFollower; }

private:
    bool mInitialized = false;
    float mSampleRate = 0.0f;
    EnvelopeFollower mFollower;
    float mValue = 0.0f;
    float mAttackTime = 1200.0f;  // ms
    float mReleaseTime = 1200.0f; // ms
};

} // namespace Orn::Brume::TK::Metering
