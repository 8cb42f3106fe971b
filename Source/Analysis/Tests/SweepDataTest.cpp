// One capture's timeline and buffers at the measurable rates and at a rate without a sweep.
#include "Analysis/Engine/SweepData.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Orn::Products::VOR4::Analysis::Engine::SweepData;
namespace Brume = Orn::Brume::FX::VOR4;

// Where each stage of one capture's timeline ends, in samples. recorded is the length of one
// recording buffer and total the length of the whole capture.
struct TimelineCase
{
    double rate;
    bool withNoise;
    int leadInEnd, noiseEnd, sweepEnd, slotEnd, tailEnd, recorded, total;
};

TEST(SweepData, TimelineAtBothRates)
{
    // At 44100 Hz with noise, the lead-in is 22050 samples and the noise runs 88200 samples to
    // 110250. The sweep then runs 22050 samples to 132300. Without noise, noiseEnd equals
    // leadInEnd, and every later position moves 88200 samples earlier, for example 132300 to 44100
    // and 551250 to 463050.
    const TimelineCase cases[] = {
        {44100.0, true, 22050, 110250, 132300, 154350, 198450, 44100, 551250},
        {44100.0, false, 22050, 22050, 44100, 66150, 110250, 44100, 463050},
        {48000.0, true, 24000, 120000, 144000, 168000, 216000, 48000, 600000},
        {48000.0, false, 24000, 24000, 48000, 72000, 120000, 48000, 504000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << (c.withNoise ? " with noise" : " without noise"));
        const SweepData d(c.withNoise, c.rate);
        EXPECT_EQ(d.mSampleRate, c.rate);
        EXPECT_EQ(d.mSweepCount, 4);
        EXPECT_EQ(d.mChannelCount, 2);
        EXPECT_EQ(d.mGain, 0.70794570f);
        EXPECT_EQ(d.mSweepTable, Brume::GetMeasurementSweep(c.rate).samples);
        // The sweep length is the span from the end of the noise to the end of the sweep: 22050
        // samples at 44100 Hz and 24000 at 48000 Hz.
        EXPECT_EQ(d.mSweepLength, c.sweepEnd - c.noiseEnd);
        EXPECT_EQ(d.mLeadInEnd, c.leadInEnd);
        EXPECT_EQ(d.mNoiseEnd, c.noiseEnd);
        EXPECT_EQ(d.mSweepEnd, c.sweepEnd);
        EXPECT_EQ(d.mSlotEnd, c.slotEnd);
        EXPECT_EQ(d.mTailEnd, c.tailEnd);
        // This is the sweep plus half a second. At 44100 Hz with noise: int(22050 + 132300) −
        // 110250 = 44100.
        EXPECT_EQ(d.GetRecordedSweepLength(), c.recorded);
        EXPECT_EQ(d.mTotal, c.total);
        EXPECT_EQ(d.mCurrentChannel, 0);
        EXPECT_EQ(d.mCurrentSweep, 0);
        EXPECT_EQ(d.mPosition, 0);
        EXPECT_EQ(d.mElapsed, 0);

        // Noise starts silent, sweeps and tails at 1.0 (what a capture never reached keeps).
        EXPECT_EQ(d.mNoise.size(), static_cast<std::size_t>(c.noiseEnd - c.leadInEnd));
        EXPECT_TRUE(std::all_of(d.mNoise.begin(), d.mNoise.end(), [](float x) { return x == 0.0f; }));
        for (const auto& sweep : d.mSweeps)
            for (const auto& recording : sweep)
            {
                ASSERT_EQ(recording.size(), static_cast<std::size_t>(c.recorded));
                EXPECT_TRUE(std::all_of(recording.begin(), recording.end(), [](float x) { return x == 1.0f; }));
            }
        for (const auto& tail : d.mTails)
        {
            // Each tail holds one second, as many samples as the rate.
            ASSERT_EQ(tail.size(), static_cast<std::size_t>(c.rate));
            EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](float x) { return x == 1.0f; }));
        }
    }
}

TEST(SweepData, RatesWithoutStoredSweep)
{
    // None of these rates has a stored sweep, including the non-integer one, so the sweep table is
    // null.
    for (double rate : {96000.0, 44100.5, 22050.0})
    {
        SCOPED_TRACE(rate);
        const SweepData d(true, rate);
        EXPECT_EQ(d.mSweepTable, nullptr);
        EXPECT_EQ(d.mSweepLength, 0);
        // The timeline follows the rate with an empty sweep.
        EXPECT_EQ(d.mLeadInEnd, static_cast<int>(0.5 * rate));
        EXPECT_EQ(d.mSweepEnd, d.mNoiseEnd);
        // With an empty sweep, sweepEnd equals noiseEnd, so the recorded length is half the rate
        // truncated; 96000 gives 48000.
        EXPECT_EQ(d.GetRecordedSweepLength(), static_cast<int>(0.5 * rate + d.mSweepEnd) - d.mNoiseEnd);
    }

    // Nothing sensible to measure: empty buffers, no crash.
    for (double rate : {0.0, -48000.0, 1e300})
    {
        // A zero, negative or huge rate gives a total of 0 and empty buffers. The last sweep's
        // second channel and the second tail still exist and can be indexed; they just hold
        // nothing.
        const SweepData d(true, rate);
        EXPECT_EQ(d.mSweepTable, nullptr);
        EXPECT_EQ(d.mTotal, 0);
        EXPECT_TRUE(d.mNoise.empty());
        EXPECT_TRUE(d.mSweeps[3][1].empty());
        EXPECT_TRUE(d.mTails[1].empty());
    }
}

} // namespace
