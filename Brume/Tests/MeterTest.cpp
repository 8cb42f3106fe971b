/*
 * Exercises the peak Meter, its EnvelopeFollower and the RMS meter by feeding short synthetic
 * sequences and reading Value, Hold, Clip or the follower's fields after each Process call.
 * MeterEnvelope and Steps turn step inputs into per-sample envelope traces, so each table case can
 * check a single sample of its trace. Each test builds its meter the same way: Initialize, then
 * times and sample rate, then Process and the reads. The expected coefficients have the form
 * 0.1^(1000/(ms·rate)). That factor, applied once per sample for ms·rate/1000 samples, leaves 10 %
 * of a step.
 */
#include "TK/Metering/Meter.h"
#include "TK/Metering/EnvelopeFollower.h"
#include "TK/Metering/RMS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Orn::Brume::TK::EnvelopeFollower;
using Orn::Brume::TK::Metering::Meter;
using Orn::Brume::TK::Metering::RMS;

// Runs a peak meter with zero hold on a step sequence and returns the envelope after each
// sample (as Value of one-sample blocks).
std::vector<float> MeterEnvelope(Meter& meter, const std::vector<float>& input)
{
    // Reserving up front keeps the trace buffer from growing inside the loop; the result has one
    // entry per input sample.
    std::vector<float> out;
    out.reserve(input.size());
    for (float x : input)
    {
        // Value reports the maximum since the last read and restarts at each read, so a one-sample
        // block followed by a read gives the envelope at exactly that sample.
        meter.Process(&x, 1);
        out.push_back(meter.Value());
    }
    return out;
}

// Expands (level, count) runs in order. For example, {{1.0, 1}, {0.0, 24000}} gives 24001 samples
// with the 1.0 at index 0, so index 24000 is the 24000th zero.
std::vector<float> Steps(std::initializer_list<std::pair<float, int>> runs)
{
    std::vector<float> v;
    for (auto [level, count] : runs)
        v.insert(v.end(), static_cast<std::size_t>(count), level);
    return v;
}

struct FollowerCase
{
    const char* name;
    float attackMs;
    float releaseMs;
    float sampleRate; // 0: never set
    std::vector<float> input;
    // probe counts from 0 over the whole expanded input, so it must be below input.size() or at()
    // throws.
    std::size_t probe; // index of the sample whose envelope is checked
    float expected;
    float tolerance;
};

// The follower's ballistics, through the peak meter that advances it.
TEST(EnvelopeFollower, BallisticsTable)
{
    // Release 500 ms at 48 kHz is 24000 samples, so the coefficient is 0.1^(1/24000) and 24000
    // zeros after the 1.0 leave 0.1. After 23000 zeros the envelope is 0.1^(23000/24000), which
    // equals 0.1·10^(1000/24000). Attack 1 ms is 48 samples, and index 47 is the 48th sample of
    // the rise, where 90 % is reached. Without a rate the coefficients stay 0, so the envelope
    // follows rises and falls exactly.
    const FollowerCase cases[] = {
        {"attack 0 follows a rise at once", 0.0f, 500.0f, 48000.0f, Steps({{0.0f, 10}, {0.7f, 1}}), 10, 0.7f, 0.0f},
        {"release 500 ms at 48 kHz: 10 % after 24000 samples", 0.0f, 500.0f, 48000.0f,
         Steps({{1.0f, 1}, {0.0f, 24000}}), 24000, 0.1f, 2e-4f},
        {"release 500 ms at 48 kHz: not yet 10 % after 23000", 0.0f, 500.0f, 48000.0f,
         Steps({{1.0f, 1}, {0.0f, 23000}}), 23000, 0.1f * std::pow(10.0f, 1000.0f / 24000.0f), 2e-4f},
        {"attack 1 ms at 48 kHz: 90 % after 48 samples", 1.0f, 250.0f, 48000.0f, Steps({{1.0f, 48}}), 47, 0.9f, 2e-4f},
        {"rate never set: follows a rise exactly", 10.0f, 1000.0f, 0.0f, Steps({{0.25f, 1}, {0.5f, 1}}), 1, 0.5f, 0.0f},
        {"rate never set: follows a fall exactly", 10.0f, 1000.0f, 0.0f, Steps({{0.75f, 1}, {0.125f, 1}}), 1, 0.125f,
         0.0f},
        {"negative input counts by magnitude", 0.0f, 0.0f, 48000.0f, Steps({{-0.3f, 1}}), 0, 0.3f, 0.0f},
    };

    // Each case gets a fresh meter, so no envelope or since-read maximum carries from one case
    // into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Meter meter;
        meter.Initialize();
        meter.SetAttackTime(c.attackMs);
        meter.SetReleaseTime(c.releaseMs);
        if (c.sampleRate > 0.0f)
            meter.SetSampleRate(c.sampleRate);
        const auto envelope = MeterEnvelope(meter, c.input);
        EXPECT_NEAR(envelope.at(c.probe), c.expected, c.tolerance);
    }
}

// Before any rate is given, both coefficients are 0 and the gain is 1; the times only turn into
// coefficients once a rate exists.
TEST(EnvelopeFollower, CoefficientsFollowTheTimesAndTheRate)
{
    EnvelopeFollower f;
    EXPECT_EQ(f.mAttackCoeff, 0.0f);
    EXPECT_EQ(f.mReleaseCoeff, 0.0f);
    EXPECT_EQ(f.mGain, 1.0f);

    f.SetSampleRate(48000.0f);
    // The default times are 1 ms attack and 250 ms release, recovered from the expected values:
    // 1000/48000 is 1000/(1·48000).
    EXPECT_NEAR(f.mAttackCoeff, std::pow(0.1, 1000.0 / 48000.0), 1e-6);
    EXPECT_NEAR(f.mReleaseCoeff, std::pow(0.1, 1000.0 / (250.0 * 48000.0)), 1e-6);

    // A zero attack time gives a coefficient of exactly 0, while the release is recomputed at the
    // stored 48 kHz rate.
    f.AttackTime(0.0f);
    f.ReleaseTime(1500.0f);
    EXPECT_EQ(f.mAttackCoeff, 0.0f);
    EXPECT_NEAR(f.mReleaseCoeff, std::pow(0.1, 1000.0 / (1500.0 * 48000.0)), 1e-6);

    // Times are kept across rate changes; the envelope is kept too.
    f.mEnvelope = 0.5f;
    // The new rate recomputes both coefficients from the stored times, here 1500 ms release at
    // 44.1 kHz, without touching mEnvelope.
    f.SetSampleRate(44100.0f);
    EXPECT_NEAR(f.mReleaseCoeff, std::pow(0.1, 1000.0 / (1500.0 * 44100.0)), 1e-6);
    EXPECT_EQ(f.mEnvelope, 0.5f);

    // Nonsense rates and times give 0 (follow at once), never a coefficient ≥ 1.
    EXPECT_EQ(EnvelopeFollower::Coefficient(100.0f, -48000.0f), 0.0f);
    EXPECT_EQ(EnvelopeFollower::Coefficient(-5.0f, 48000.0f), 0.0f);
    EXPECT_EQ(EnvelopeFollower::Coefficient(std::nanf(""), 48000.0f), 0.0f);
    EXPECT_EQ(EnvelopeFollower::Coefficient(100.0f, std::nanf("")), 0.0f);

    // Initialize sets the flag and Deinitialize clears it; the envelope stays at the 0.5 set above
    // through both calls.
    f.Initialize();
    EXPECT_TRUE(f.mInitialized);
    f.Deinitialize();
    EXPECT_FALSE(f.mInitialized);
    EXPECT_EQ(f.mEnvelope, 0.5f);
}

// With zero attack and release, the envelope equals |x|. Value therefore becomes the largest |x|
// since the last read, across any number of blocks: -0.6 in block a wins over 0.3 in block b.
TEST(Meter, ValueIsTheMaximumSinceTheLastRead)
{
    Meter meter;
    meter.Initialize();
    meter.SetSampleRate(48000.0f);
    meter.SetAttackTime(0.0f);
    meter.SetReleaseTime(0.0f);

    const float a[] = {0.1f, -0.6f, 0.2f};
    const float b[] = {0.3f, 0.05f};
    meter.Process(a, 3);
    meter.Process(b, 2);
    EXPECT_EQ(meter.Value(), 0.6f);
    // Until the next block, the same value.
    EXPECT_EQ(meter.Value(), 0.6f);

    // The read above restarted the maximum, so only b contributes here, and its largest sample is
    // 0.3.
    meter.Process(b, 2);
    EXPECT_EQ(meter.Value(), 0.3f);

    // A read followed by an empty block: 0.
    meter.Process(b, 0);
    EXPECT_EQ(meter.Value(), 0.0f);
    // A null pointer with a count of 0 is accepted and acts like the empty block above.
    meter.Process(nullptr, 0);
    EXPECT_EQ(meter.Value(), 0.0f);
}

// The hold time of 1000 ms at 48 kHz gives a hold length of 48000 samples, checked before any
// audio is run.
TEST(Meter, PeakIsHeldForTheHoldLengthThenFallsToTheMaximumSinceRead)
{
    Meter meter;
    meter.Initialize();
    meter.SetAttackTime(0.0f);
    meter.SetReleaseTime(0.0f);
    meter.SetPeakHoldTime(1000.0f);
    meter.SetSampleRate(48000.0f);
    ASSERT_EQ(meter.PeakHoldLength(), 48000);

    const float peak = 0.9f;
    const float low = 0.1f;
    meter.Process(&peak, 1);
    EXPECT_EQ(meter.Hold(), peak);
    EXPECT_EQ(meter.Value(), peak);

    // 48000 lower samples after the peak sample: still held (48001 samples in all).
    std::vector<float> lows(48000, low);
    // The 48000 low samples are split into two blocks, so the hold count has to carry across
    // Process calls.
    meter.Process(lows.data(), 24000);
    meter.Process(lows.data() + 24000, 24000);
    EXPECT_EQ(meter.Hold(), peak);
    // The next one drops the hold to the maximum since the last read.
    meter.Process(&low, 1);
    EXPECT_EQ(meter.Hold(), low);

    // A new peak is taken at once.
    const float higher = 0.95f;
    meter.Process(&higher, 1);
    EXPECT_EQ(meter.Hold(), higher);
}

// No hold time is set here, so PeakHoldLength stays at its default. The peak then persists through
// 100000 lower samples.
TEST(Meter, WithoutHoldLengthTheHoldKeepsTheLargestMaximum)
{
    Meter meter;
    meter.Initialize();
    meter.SetAttackTime(0.0f);
    meter.SetReleaseTime(0.0f);
    meter.SetSampleRate(48000.0f);
    const float peak = 0.8f;
    const float low = 0.2f;
    meter.Process(&peak, 1);
    (void)meter.Value();
    std::vector<float> lows(100000, low);
    meter.Process(lows.data(), static_cast<int>(lows.size()));
    EXPECT_EQ(meter.Hold(), peak);
}

struct ClipCase
{
    const char* name;
    std::uint32_t threshold;
    std::vector<float> input;
    bool clip;
};

TEST(Meter, ClipDetectionTable)
{
    // The threshold counts consecutive samples with |x| of exactly 1.0; a threshold of 0 or 1
    // clips on a single such sample. A sample above 1.0 clips whatever the threshold. In the 0.999
    // case, the sample splits the run into two runs of 2, so neither reaches 3.
    const ClipCase cases[] = {
        {"one sample of exactly 1.0, threshold 0", 0, {0.5f, 1.0f, 0.5f}, true},
        {"one sample of exactly 1.0, threshold 1", 1, {1.0f}, true},
        {"above full scale clips whatever the threshold", 100, {0.2f, 1.01f, 0.2f}, true},
        {"negative full scale counts too", 1, {-1.0f}, true},
        {"run of 3 at full scale, threshold 3", 3, {1.0f, 1.0f, 1.0f}, true},
        {"run of 2 at full scale, threshold 3", 3, {1.0f, 1.0f, 0.5f}, false},
        {"0.999 resets the run", 3, {1.0f, 1.0f, 0.999f, 1.0f, 1.0f}, false},
        {"below full scale never clips", 0, {0.999f, 0.5f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Meter meter;
        meter.Initialize();
        meter.SetAttackTime(0.0f);
        meter.SetReleaseTime(0.0f);
        meter.SetSampleRate(48000.0f);
        meter.SetClipThreshold(c.threshold);
        meter.Process(c.input.data(), static_cast<int>(c.input.size()));
        EXPECT_EQ(meter.Clip(), c.clip);
    }
}

TEST(Meter, ClipIsReleasedAfterTheClipHoldTimeOrNeverWithoutOne)
{
    // 10 ms at 48 kHz is 480 samples. After the over sample, 479 quiet samples keep the clip and
    // the 480th releases it. A hold of 0 gives length 0, and the clip then stays set.
    for (float holdMs : {0.0f, 10.0f})
    {
        SCOPED_TRACE(holdMs);
        Meter meter;
        meter.Initialize();
        meter.SetAttackTime(0.0f);
        meter.SetReleaseTime(0.0f);
        meter.SetClipHoldTime(holdMs);
        meter.SetSampleRate(48000.0f);
        // 48 samples per millisecond at 48 kHz, truncated to int.
        EXPECT_EQ(meter.ClipHoldLength(), static_cast<int>(holdMs * 48.0f));
        const float over = 1.5f;
        meter.Process(&over, 1);
        ASSERT_TRUE(meter.Clip());

        std::vector<float> quiet(480, 0.1f);
        meter.Process(quiet.data(), 479);
        EXPECT_TRUE(meter.Clip());
        meter.Process(quiet.data(), 1);
        EXPECT_EQ(meter.Clip(), holdMs == 0.0f);
    }
}

// NaN and both infinities are read as 0, so 0.25 is the only level seen. The infinities do not set
// the clip, and the hold stays finite.
TEST(Meter, NonFiniteSamplesCountAsZero)
{
    Meter meter;
    meter.Initialize();
    meter.SetSampleRate(48000.0f);
    meter.SetAttackTime(0.0f);
    meter.SetReleaseTime(100.0f);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 0.25f};
    meter.Process(bad, 4);
    EXPECT_EQ(meter.Value(), 0.25f);
    EXPECT_FALSE(meter.Clip());
    EXPECT_TRUE(std::isfinite(meter.Hold()));

    // The envelope recovers: it is not stuck at NaN.
    std::vector<float> quiet(48000, 0.0f);
    meter.Process(quiet.data(), static_cast<int>(quiet.size()));
    // The 100 ms release is 4800 samples per factor of 10. Over 48000 zeros the envelope falls by
    // 1e10 from at most 0.25, far under 1e-3, which can only happen if it was never left at NaN.
    EXPECT_LT(meter.Follower().mEnvelope, 1e-3f);
}

// A released envelope ends at exactly 0 rather than a subnormal value that it never leaves.
TEST(Meter, DecayOnSilenceEndsAtZero)
{
    Meter meter;
    meter.Initialize();
    meter.SetSampleRate(48000.0f);
    meter.SetAttackTime(0.0f);
    meter.SetReleaseTime(20.0f);
    const float one = 1.0f;
    meter.Process(&one, 1);
    std::vector<float> silence(4800, 0.0f);
    for (int i = 0; i < 200; ++i)
        meter.Process(silence.data(), static_cast<int>(silence.size()));
    EXPECT_EQ(meter.Follower().mEnvelope, 0.0f);
}

// After Initialize and a rate, RMS uses 1200 ms for both coefficients. Times set afterwards are
// stored but not applied, even through another SetSampleRate, until Initialize runs again.
TEST(RMS, TimesSetAfterInitializeWaitForTheNextInitialize)
{
    RMS rms;
    rms.Initialize();
    rms.SetSampleRate(48000.0f);
    const float expected1200 = EnvelopeFollower::Coefficient(1200.0f, 48000.0f);
    EXPECT_EQ(rms.Follower().mAttackCoeff, expected1200);
    EXPECT_EQ(rms.Follower().mReleaseCoeff, expected1200);

    rms.SetAttackTime(10.0f);
    rms.SetReleaseTime(300.0f);
    rms.SetSampleRate(48000.0f);
    EXPECT_EQ(rms.Follower().mAttackCoeff, expected1200);
    EXPECT_EQ(rms.Follower().mReleaseCoeff, expected1200);

    rms.Initialize();
    EXPECT_EQ(rms.Follower().mAttackCoeff, EnvelopeFollower::Coefficient(10.0f, 48000.0f));
    EXPECT_EQ(rms.Follower().mReleaseCoeff, EnvelopeFollower::Coefficient(300.0f, 48000.0f));
}

TEST(RMS, ValueIsTheRootOfTheSmoothedMeanSquare)
{
    RMS rms;
    // These times are set before Initialize, so they take effect when Initialize and the rate
    // arrive.
    rms.SetAttackTime(0.0f);
    rms.SetReleaseTime(50.0f);
    rms.Initialize();
    rms.SetSampleRate(48000.0f);

    // Silence: exactly 0.
    std::vector<float> silence(1000, 0.0f);
    rms.Process(silence.data(), 1000);
    EXPECT_EQ(rms.Value(), 0.0f);

    // A constant ±0.5 square wave: RMS 0.5.
    std::vector<float> square(1000);
    // Every sample of the ±0.5 square squares to 0.25. The smoothed mean square is then 0.25
    // however the smoothing runs, and its root is 0.5.
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i & 1) ? 0.5f : -0.5f;
    rms.Process(square.data(), 1000);
    EXPECT_FLOAT_EQ(rms.Value(), 0.5f);

    // After a long silence it decays to exactly 0 (not a subnormal root).
    std::vector<float> longSilence(48000, 0.0f);
    // 20 × 48000 = 960000 silent samples at 50 ms release, so the mean square must end at exactly
    // 0 and its root with it.
    for (int i = 0; i < 20; ++i)
        rms.Process(longSilence.data(), 48000);
    EXPECT_EQ(rms.Value(), 0.0f);
    EXPECT_EQ(rms.Follower().mEnvelope, 0.0f);
}

TEST(RMS, SteadySineReadsItsRms)
{
    RMS rms;
    rms.Initialize();
    rms.SetSampleRate(48000.0f);
    std::vector<float> sine(48000 * 10);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(i % 48) / 48.0f);
    rms.Process(sine.data(), static_cast<int>(sine.size()));
    EXPECT_NEAR(rms.Value(), 0.5f / std::sqrt(2.0f), 2e-3f);
}

TEST(RMS, NonFiniteAndHugeSamplesLeaveAFiniteValue)
{
    RMS rms;
    rms.SetAttackTime(0.0f);
    rms.SetReleaseTime(10.0f);
    rms.Initialize();
    rms.SetSampleRate(48000.0f);
    // Squaring 1e30 or the largest float overflows float range, yet Value must stay finite. The
    // following 48000 silent samples at 10 ms release then bring it back to exactly 0.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                         -std::numeric_limits<float>::max()};
    rms.Process(bad, 4);
    EXPECT_TRUE(std::isfinite(rms.Value()));
    std::vector<float> silence(48000, 0.0f);
    rms.Process(silence.data(), 48000);
    EXPECT_EQ(rms.Value(), 0.0f);
}

} // namespace
