// The measurement's level detector and thresholds: window bounds, instant attack, a release of
// 20 dB per 1.5 s, decay to silence and bad samples.
#include "FX/VOR4/MeasurementTools/LevelDetector.h"
#include "FX/VOR4/MeasurementTools/MeasurementThresholds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace Orn::Brume::FX::VOR4;

// Splits count samples of one constant value into Process calls of at most block samples, reusing
// one buffer; for example count 1000 with block 64 gives fifteen calls of 64 and one of 40, while
// a count of 0 or less makes no call at all.
void Feed(LevelDetector& detector, float value, int count, int block = 64)
{
    std::vector<float> samples(static_cast<std::size_t>(block), value);
    while (count > 0)
    {
        const int n = std::min(count, block);
        detector.Process(samples.data(), n);
        count -= n;
    }
}

// Every test runs Initialize before SetSampleRate, and this helper keeps that order.
void Prepare(LevelDetector& detector, float rate)
{
    detector.Initialize();
    detector.SetSampleRate(rate);
}

TEST(MeasurementThresholds, LinearValuesOfTheirDecibels)
{
    // Each constant is the linear value of a decibel level, 10^(dB/20): -30 dB gives 0.0316228,
    // -10 dB gives 0.316228, -48 dB gives 0.00398107 and -0.5 dB gives 0.944061.
    EXPECT_NEAR(gcCheckLevelMinThr, 0.0316228f, 1e-7f);
    EXPECT_NEAR(gcCheckLevelMaxThr, 0.316228f, 1e-6f);
    EXPECT_NEAR(gcMinRMSLevelForSweep, 0.00398107f, 1e-8f);
    EXPECT_NEAR(gcMaxAbsoluteLevelForSweep, 0.944061f, 1e-6f);
}

TEST(LevelDetector, WindowIsExclusiveAtBothEnds)
{
    struct Case
    {
        const char* name;
        float level;
        bool ok;
    };
    // std::nextafter moves one float inside each threshold, so the expected results show that both
    // bounds are exclusive.
    const Case cases[] = {
        {"silence", 0.0f, false},
        {"exactly -30 dB", gcCheckLevelMinThr, false},
        {"just above -30 dB", std::nextafter(gcCheckLevelMinThr, 1.0f), true},
        {"-20 dB", 0.1f, true},
        {"just below -10 dB", std::nextafter(gcCheckLevelMaxThr, 0.0f), true},
        {"exactly -10 dB", gcCheckLevelMaxThr, false},
        {"full scale", 1.0f, false},
    };
    for (const Case& c : cases)
    {
        // Each level is fed with both signs. After 1000 constant samples the expected reading
        // equals the magnitude exactly, with no release drift.
        for (float sign : {1.0f, -1.0f})
        {
            LevelDetector detector;
            Prepare(detector, 48000.0f);
            Feed(detector, sign * c.level, 1000);
            EXPECT_EQ(detector.GetLevel(false), c.level) << c.name;
            EXPECT_EQ(detector.IsLevelOk(), c.ok) << c.name << " sign " << sign;
        }
    }
}

TEST(LevelDetector, JumpsToPeaksAndReleasesTwentyDecibelsPerOneAndAHalfSeconds)
{
    const float rate = 44100.0f;
    LevelDetector detector;
    Prepare(detector, rate);
    EXPECT_EQ(detector.GetLevel(false), 0.0f);

    const float peak = 0.5f;
    // A single sample lifts the envelope to it exactly, so the attack is instant; 20*log10(0.5) is
    // about -6.02 dB.
    detector.Process(&peak, 1);
    EXPECT_EQ(detector.GetLevel(false), peak);
    EXPECT_NEAR(detector.GetLevel(true), 20.0f * std::log10(peak), 1e-4f);

    // 1.5 s of silence: −20 dB; 3 s: −40 dB.
    Feed(detector, 0.0f, static_cast<int>(1.5f * rate) - 1);
    // With the previous call this totals 66150 samples, exactly 1.5 s at 44100, so the expected
    // level is about -26.02 dB and then about -46.02 dB after 3 s.
    Feed(detector, 0.0f, 1);
    EXPECT_NEAR(detector.GetLevel(true), 20.0f * std::log10(peak) - 20.0f, 0.05f);
    Feed(detector, 0.0f, static_cast<int>(1.5f * rate));
    EXPECT_NEAR(detector.GetLevel(true), 20.0f * std::log10(peak) - 40.0f, 0.05f);

    // A smaller sample while the envelope is above it only continues the release.
    const float before = detector.GetLevel(false);
    // Half the envelope lies below it, so the envelope must fall by release without dropping to
    // the new sample.
    const float small = before * 0.5f;
    detector.Process(&small, 1);
    EXPECT_LT(detector.GetLevel(false), before);
    EXPECT_GT(detector.GetLevel(false), small);
}

TEST(LevelDetector, SilenceEndsAtZeroAndMinusInfinity)
{
    LevelDetector detector;
    Prepare(detector, 48000.0f);
    Feed(detector, 1.0f, 64);
    // Two minutes at 48000 is 5,760,000 samples; at 20 dB per 1.5 s that is far below the smallest
    // float, so exact zero and -inf are expected.
    Feed(detector, 0.0f, 48000 * 120);
    EXPECT_EQ(detector.GetLevel(false), 0.0f);
    EXPECT_EQ(detector.GetLevel(true), -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(detector.IsLevelOk());
}

TEST(LevelDetector, KeepsItsEnvelopeAcrossRatesAndInitialisation)
{
    LevelDetector detector;
    Prepare(detector, 44100.0f);
    Feed(detector, 0.2f, 64);
    // Neither Deinitialize nor Initialize nor the new rate resets the envelope, and Feed with
    // count 0 makes no Process call. The following 72000 samples are 1.5 s at the new rate:
    // 20*log10(0.2) - 20 is about -33.98 dB.
    detector.Deinitialize();
    detector.Initialize();
    detector.SetSampleRate(48000.0f);
    Feed(detector, 0.0f, 0);
    EXPECT_EQ(detector.GetLevel(false), 0.2f);
    Feed(detector, 0.0f, 48000 * 3 / 2);
    EXPECT_NEAR(detector.GetLevel(true), 20.0f * std::log10(0.2f) - 20.0f, 0.05f);
}

TEST(LevelDetector, NonFiniteSamplesCountAsSilence)
{
    LevelDetector detector;
    Prepare(detector, 48000.0f);
    Feed(detector, 0.1f, 64);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // NaN and both infinities must leave a finite level no higher than 0.1 that is still inside
    // the window, and clean samples bring it back to exactly 0.1.
    detector.Process(bad, 3);
    EXPECT_TRUE(std::isfinite(detector.GetLevel(false)));
    EXPECT_LE(detector.GetLevel(false), 0.1f);
    EXPECT_TRUE(detector.IsLevelOk());
    Feed(detector, 0.1f, 64);
    EXPECT_EQ(detector.GetLevel(false), 0.1f);
}

TEST(LevelDetector, EmptyOrMissingBlocksChangeNothing)
{
    LevelDetector detector;
    Prepare(detector, 48000.0f);
    Feed(detector, 0.1f, 64);
    // A null pointer, a zero count and a negative count must all be ignored; had the 0.9 been
    // read, the instant attack would have raised the level.
    detector.Process(nullptr, 64);
    const float x = 0.9f;
    detector.Process(&x, 0);
    detector.Process(&x, -5);
    EXPECT_EQ(detector.GetLevel(false), 0.1f);
}

} // namespace
