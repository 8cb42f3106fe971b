#pragma once

#include "TK/Metering/EnvelopeFollower.h"

#include <cstdint>

namespace Orn::Brume::TK::Metering
{
// Peak meter: attack/release envelope of |x| with maximum-since-read, peak hold and clip
// detection. Used by one thread at a time (the metering timer); no allocation; Process and the
// setters are real-time safe. A NaN or infinite sample counts as 0.
class Meter
{
public:
    Meter() noexcept = default;
    ~Meter();

    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    void Initialize() noexcept;
    void Deinitialize() noexcept;

    // Sets the follower's rate and converts the hold times to samples.
    void SetSampleRate(float sampleRate) noexcept;

    // Passed to the follower at once.
    void SetAttackTime(float ms) noexcept;
    void SetReleaseTime(float ms) noexcept;

    // Store the time and convert both hold times to samples with the stored rate.
    void SetPeakHoldTime(float ms) noexcept;
    void SetClipHoldTime(float ms) noexcept;

    // Run of samples at exactly full scale that counts as clipping (0 or 1: a single one).
    void SetClipThreshold(std::uint32_t numSamples) noexcept { mClipThreshold = numSamples; }

    void Process(const float* samples, int numSamples) noexcept;

    // Maximum of the envelope since the previous Value; the next Process starts a new maximum.
    float Value() noexcept;

    // Held peak.
    float Hold() const noexcept { return mHold; }

    // Clip indication: set by a level above full scale or by a long enough run at exactly full
    // scale; released after the clip hold time (never when that is 0).
    bool Clip() const noexcept { return mClip; }

    const EnvelopeFollower& Follower() const noexcept { return mFollower; }
    std::int32_t PeakHoldLength() const noexcept { return mPeakHoldLength; }
    std::int32_t ClipHoldLength() const noexcept { return mClipHoldLength; }

private:
    void UpdateLengths() noexcept;

    bool mInitialized = false;
    float mSampleRate = 0.0f;
    EnvelopeFollower mFollower;
    float mMax = 0.0f;
    float mHold = 0.0f;
    float mPeakHoldTime = 0.0f; // ms
    std::int32_t mPeakHoldLength = 0;
    std::int32_t mHoldCounter = 0;
    bool mClip = false;
    float mClipHoldTime = 0.0f; // ms
    std::uint32_t mClipThreshold = 0;
    std::int32_t mClipHoldLength = 0;
    std::int32_t mFullScaleRun = 0;
    std::int32_t mClipHoldCounter = 0;
    bool mRestartMax = true;
};

} // namespace Orn::Brume::TK::Metering
