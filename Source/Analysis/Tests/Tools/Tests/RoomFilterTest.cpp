// The end-to-end run's room: steady sines through it come out at the preamp's −20 dB, 6 dB
// higher at the room's mode, and the two monitors add.
#include "RoomFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Tone
{
    double hz;
    bool left;
    bool right;
    double expectedDb;
    double toleranceDb;
};

// The output level of a unit sine on the chosen monitors, in dB, after it settled.
double LevelDb(double rate, const Tone& tone)
{
    Orn::Test::RoomFilter room(rate);
    const double pi = 3.14159265358979323846;
    const int settle = static_cast<int>(rate);
    const int length = static_cast<int>(rate);
    double in = 0.0;
    double out = 0.0;
    for (int n = 0; n < settle + length; ++n)
    {
        const auto x = static_cast<float>(std::sin(2.0 * pi * tone.hz * n / rate));
        const float y = room.Process(tone.left ? x : 0.0f, tone.right ? x : 0.0f);
        if (n >= settle)
        {
            in += static_cast<double>(x) * x;
            out += static_cast<double>(y) * y;
        }
    }
    return 10.0 * std::log10(out / in);
}

class RoomFilterLevels : public ::testing::TestWithParam<double>
{
};

TEST_P(RoomFilterLevels, PreampGainWithThePeakOfTheRoomsMode)
{
    const Tone tones[] = {
        {120.0, true, false, -14.0, 0.05},       // the peak
        {120.0, false, true, -14.0, 0.05},       // either monitor
        {120.0, true, true, -14.0 + 6.02, 0.05}, // both in phase: twice the pressure
        {1000.0, true, false, -20.0, 0.2},       // three octaves above, the preamp alone
        {10.0, true, false, -20.0, 0.2},         // and far below
        // An octave either side the analogue peak with Q 2 lifts by 0.64 dB.
        {60.0, true, false, -19.36, 0.1},
        {240.0, true, false, -19.36, 0.1},
    };
    for (const auto& tone : tones)
        EXPECT_NEAR(LevelDb(GetParam(), tone), tone.expectedDb, tone.toleranceDb)
            << tone.hz << " Hz, left " << tone.left << ", right " << tone.right;
}

INSTANTIATE_TEST_SUITE_P(Rates, RoomFilterLevels, ::testing::Values(44100.0, 48000.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(RoomFilter, SilenceAfterASoundDecaysToExactZero)
{
    Orn::Test::RoomFilter room(48000.0);
    room.Process(1.0f, 1.0f);
    float last = 1.0f;
    for (int n = 0; n < 48000 && last != 0.0f; ++n)
        last = room.Process(0.0f, 0.0f);
    EXPECT_EQ(last, 0.0f);
}
} // namespace
