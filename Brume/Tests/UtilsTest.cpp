/*
 * Tests the Utils helpers: PreWarpFreq against the bilinear pre-warp formula, including its limit
 * near the top of the band and its zero result for non-positive input, and the round trip between
 * linear gain and decibels with Linear2dB and dB2Linear.
 */
#include "TK/Utils/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Orn::Brume::TK;

// Bilinear pre-warp in double: f = 1000 at 48000 gives tan(π/48)·48000/π ≈ 1001.4 Hz.
double ReferencePreWarp(double f, double fs)
{
    const double pi = 3.14159265358979323846;
    return std::tan(pi * f / fs) * fs / pi;
}

TEST(Utils, PreWarpFreqMatchesTheBilinearMapping)
{
    struct Case
    {
        float f;
        float fs;
    };
    // 21600 Hz is 0.45 of 48000, the highest frequency that is not clamped.
    for (const Case c : {Case{20.0f, 44100.0f}, Case{1000.0f, 48000.0f}, Case{10000.0f, 44100.0f},
                         Case{21600.0f, 48000.0f}, Case{38.0f, 96000.0f}})
    {
        const double expected = ReferencePreWarp(c.f, c.fs);
        // A relative tolerance of 2e-6 lets the float result differ from the double reference by a
        // few ulps.
        EXPECT_NEAR(Utils::PreWarpFreq(c.f, c.fs), expected, expected * 2e-6) << c.f << " at " << c.fs;
    }
    // Low frequencies hardly move; high ones are pushed up.
    EXPECT_NEAR(Utils::PreWarpFreq(20.0f, 48000.0f), 20.0f, 0.001f);
    EXPECT_GT(Utils::PreWarpFreq(15000.0f, 48000.0f), 15000.0f);
}

TEST(Utils, PreWarpFreqLimitsToPointFourFiveOfTheRate)
{
    // 30000 and 24000 Hz exceed 0.45·48000 = 21600 Hz, so both must return exactly the clamped
    // value.
    EXPECT_EQ(Utils::PreWarpFreq(30000.0f, 48000.0f), Utils::PreWarpFreq(21600.0f, 48000.0f));
    EXPECT_EQ(Utils::PreWarpFreq(24000.0f, 48000.0f), Utils::PreWarpFreq(21600.0f, 48000.0f));
    EXPECT_NEAR(Utils::PreWarpFreq(30000.0f, 48000.0f), ReferencePreWarp(21600.0, 48000.0), 0.5);
    // Even a huge input stays finite, since the clamp keeps tan away from its pole at fs/2.
    EXPECT_TRUE(std::isfinite(Utils::PreWarpFreq(1.0e9f, 44100.0f)));
}

TEST(Utils, PreWarpFreqOfNonPositiveInputIsZero)
{
    EXPECT_EQ(Utils::PreWarpFreq(0.0f, 48000.0f), 0.0f);
    EXPECT_EQ(Utils::PreWarpFreq(-100.0f, 48000.0f), 0.0f);
    // A zero or negative rate also yields 0 rather than a division or a negative frequency.
    EXPECT_EQ(Utils::PreWarpFreq(1000.0f, 0.0f), 0.0f);
    EXPECT_EQ(Utils::PreWarpFreq(1000.0f, -48000.0f), 0.0f);
}

TEST(Utils, LevelConversions)
{
    EXPECT_EQ(Utils::Linear2dB(1.0f), 0.0f);
    // Silence maps to −∞ dB, not to a large negative finite number.
    EXPECT_EQ(Utils::Linear2dB(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_NEAR(Utils::Linear2dB(0.5f), -6.0206f, 1e-4f);
    EXPECT_NEAR(Utils::Linear2dB(10.0f), 20.0f, 1e-5f);
    EXPECT_NEAR(Utils::Linear2dB(0.001f), -60.0f, 1e-4f);

    EXPECT_EQ(Utils::dB2Linear(0.0f), 1.0f);
    EXPECT_NEAR(Utils::dB2Linear(-6.0206f), 0.5f, 1e-6f);
    EXPECT_NEAR(Utils::dB2Linear(20.0f), 10.0f, 1e-5f);
    EXPECT_NEAR(Utils::dB2Linear(-20.0f), 0.1f, 1e-7f);
    EXPECT_NEAR(Utils::dB2Linear(12.0f), 3.981072f, 1e-5f);

    // Round trip over −120 to +24 dB in half-dB steps, within 1e-4 dB.
    for (float db = -120.0f; db <= 24.0f; db += 0.5f)
        ASSERT_NEAR(Utils::Linear2dB(Utils::dB2Linear(db)), db, 1e-4f) << db;
}

} // namespace
