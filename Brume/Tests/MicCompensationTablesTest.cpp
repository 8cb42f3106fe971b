// The stored microphone compensation records: their shape (count, rate) and the landmark values
// each microphone's record is known by; the lookup by microphone mode.
#include "FX/VOR4/MeasurementTools/MicCompensationTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using namespace Orn::Brume::FX::VOR4;

// Smallest factor over the whole fixed-size values array, found with min_element.
float Lowest(const MicCompensationTable& t)
{
    return *std::min_element(std::begin(t.values), std::end(t.values));
}

float Highest(const MicCompensationTable& t)
{
    return *std::max_element(std::begin(t.values), std::end(t.values));
}

TEST(MicCompensationTables, EveryRecordHolds4097FactorsAt48kHz)
{
    // Modes 0 to 2 each have a record, and every factor in it must be finite and positive.
    for (int mode = 0; mode < 3; ++mode)
    {
        const auto* table = GetMicCompensationTable(mode);
        ASSERT_NE(table, nullptr) << mode;
        EXPECT_EQ(table->count, 4097);
        EXPECT_EQ(table->sampleRate, 48000.0f);
        for (const float v : table->values)
            ASSERT_TRUE(std::isfinite(v) && v > 0.0f) << mode;
    }
    // Each mode returns the address of its named global record, not a copy.
    EXPECT_EQ(GetMicCompensationTable(0), &gcMicCompensationCondenser);
    EXPECT_EQ(GetMicCompensationTable(1), &gcMicCompensationCondenserOrange);
    EXPECT_EQ(GetMicCompensationTable(2), &gcMicCompensationMEMS);
    // Any mode outside 0 to 2, negative or large, gives nullptr.
    for (const int other : {-1, 3, 4, 100})
        EXPECT_EQ(GetMicCompensationTable(other), nullptr) << other;
}

TEST(MicCompensationTables, Condenser)
{
    const auto& t = gcMicCompensationCondenser;
    EXPECT_NEAR(t.values[0], 0.99999833f, 1e-8f);
    EXPECT_NEAR(Lowest(t), 0.96675f, 5e-6f);
    EXPECT_NEAR(t.values[4096], 8.9563f, 5e-5f);
    // For the condenser record, the largest factor is the last one, at index 4096.
    EXPECT_EQ(Highest(t), t.values[4096]);
}

TEST(MicCompensationTables, CondenserOrange)
{
    const auto& t = gcMicCompensationCondenserOrange;
    // The orange record starts by alternating just below and just above 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(t.values[i], i % 2 == 0 ? 0.99999f : 1.00001f, 1e-7f) << i;
    EXPECT_NEAR(Lowest(t), 0.98380f, 5e-6f);
    EXPECT_NEAR(t.values[4096], 14.614f, 5e-4f);
    EXPECT_EQ(Highest(t), t.values[4096]);
}

TEST(MicCompensationTables, MEMS)
{
    const auto& t = gcMicCompensationMEMS;
    const float start[] = {0.96141f, 1.3167f, 2.2870f, 3.5264f, 3.5823f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(t.values[i], start[i], 5e-5f) << i;
    // The MEMS record peaks early at index 4, and its minimum lies below its last value, so the
    // minimum is not at either end.
    EXPECT_EQ(Highest(t), t.values[4]);
    EXPECT_NEAR(t.values[4096], 0.41361f, 5e-6f);
    EXPECT_NEAR(Lowest(t), 0.40534f, 5e-6f);
    EXPECT_LT(Lowest(t), t.values[4096]);
}

} // namespace
