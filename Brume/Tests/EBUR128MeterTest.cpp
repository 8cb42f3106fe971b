#include "TK/Metering/EBUR128Meter.h"
#include "TK/Filter/Bilinear.h"
#include "TK/Filter/FilterKWeighting.h"
#include "TK/Filter/FilterOrder4.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using Orn::Brume::TK::Metering::EBUR128Meter;

constexpr double kTwoPi = 6.283185307179586;
constexpr float kFloor = -144.0f;

// A meter ready for blocks of up to maxBlock frames.
std::unique_ptr<EBUR128Meter> MakeMeter(double sampleRate, std::uint32_t maxBlock = 8192)
{
    auto meter = std::make_unique<EBUR128Meter>();
    meter->Initialize();
    meter->SetSampleRate(sampleRate);
    meter->SetMaxBufferSize(maxBlock);
    return meter;
}

// Sine generator with the phase computed in double for every sample.
struct Sine
{
    double frequency;
    double sampleRate;
    float amplitude;
    std::int64_t t = 0;
    void Fill(float* out, int n)
    {
        for (int i = 0; i < n; ++i, ++t)
            out[i] = amplitude * static_cast<float>(std::sin(kTwoPi * frequency * static_cast<double>(t) / sampleRate));
    }
};

// Feeds `seconds` of the generator to `channels` channels (the same signal on each) in blocks.
template <typename Generator>
void Feed(EBUR128Meter& meter, Generator& gen, double seconds, int channels, int block)
{
    std::vector<float> data(static_cast<std::size_t>(block));
    const float* ptrs[2] = {data.data(), data.data()};
    auto remaining = static_cast<std::int64_t>(std::llround(seconds * gen.sampleRate));
    while (remaining > 0)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(block, remaining));
        gen.Fill(data.data(), n);
        meter.Process(ptrs, static_cast<std::uint32_t>(channels), static_cast<std::uint32_t>(n));
        remaining -= n;
    }
}

struct WindowCase
{
    double sampleRate;
    int momentary;
    int shortTerm;
    bool lowPass;
};

TEST(EBUR128Meter, WindowLengthsAndLowPassByRate)
{
    const WindowCase cases[] = {
        {44100.0, 17641, 132300, false},
        {48000.0, 19201, 144000, false},
        {88200.0, 35281, 264600, true},
        {96000.0, 38401, 288000, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        auto meter = MakeMeter(c.sampleRate);
        EXPECT_EQ(meter->MomentaryWindow(), c.momentary);
        EXPECT_EQ(meter->ShortTermWindow(), c.shortTerm);
        EXPECT_EQ(meter->IsLowPassActive(), c.lowPass);
    }
}

TEST(EBUR128Meter, BinBoundariesSpanMinus70To10dB)
{
    EBUR128Meter meter;
    EXPECT_NEAR(10.0 * std::log10(meter.BinBoundary(0)), -70.0 + 0.5 * 80.0 / 799.0, 1e-9);
    EXPECT_NEAR(10.0 * std::log10(meter.BinBoundary(799)), -70.0 + 799.5 * 80.0 / 799.0, 1e-9);
    for (int i = 1; i < EBUR128Meter::scNumBins; ++i)
        ASSERT_NEAR(10.0 * std::log10(meter.BinBoundary(i) / meter.BinBoundary(i - 1)), 80.0 / 799.0, 1e-9);
}

// The reference levels of the standard: a 997 Hz sine at −20 dBFS reads −23.01 LUFS on one
// channel and −20.00 on two (channels are summed with weight 1).
TEST(EBUR128Meter, SineAtMinus20dBFSReadsTheReferenceLoudness)
{
    struct Case
    {
        int channels;
        float expected;
    };
    for (const auto& c : {Case{1, -23.01f}, Case{2, -20.00f}})
    {
        SCOPED_TRACE(c.channels);
        auto meter = MakeMeter(48000.0);
        Sine sine{997.0, 48000.0, 0.1f};
        Feed(*meter, sine, 3.0, c.channels, 1200);
        EXPECT_NEAR(meter->ShortTerm(kFloor), c.expected, 0.005f);
        EXPECT_NEAR(meter->Momentary(kFloor), c.expected, 0.005f);

        Feed(*meter, sine, 2.0, c.channels, 1200);
        EXPECT_NEAR(meter->ShortTerm(kFloor), c.expected, 0.005f);
        // A bin stands for its lower boundary: up to one bin (0.1 dB) below.
        EXPECT_LE(meter->Integrated(kFloor), c.expected + 0.005f);
        EXPECT_GE(meter->Integrated(kFloor), c.expected - 0.11f);
        // The maxima include the start, while the windows fill.
        EXPECT_NEAR(meter->MaxShortTerm(kFloor), c.expected, 0.02f);
        EXPECT_GE(meter->MaxMomentary(kFloor), c.expected - 0.005f);
    }
}

TEST(EBUR128Meter, SilenceReadsTheFloor)
{
    auto meter = MakeMeter(48000.0);
    std::vector<float> zeros(4800, 0.0f);
    const float* ptrs[2] = {zeros.data(), zeros.data()};
    for (int i = 0; i < 40; ++i)
        meter->Process(ptrs, 2, 4800);
    EXPECT_EQ(meter->ShortTerm(kFloor), kFloor);
    EXPECT_EQ(meter->Momentary(kFloor), kFloor);
    EXPECT_EQ(meter->Integrated(kFloor), kFloor);
    EXPECT_EQ(meter->ShortTermMeanSquare(), 0.0f);
    EXPECT_EQ(meter->HistogramCount(), 0u);
    // Without a floor, minus infinity.
    EXPECT_EQ(meter->ShortTerm(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
}

TEST(EBUR128Meter, LoudnessIsFloorAtOrBelowTheAbsoluteGate)
{
    EBUR128Meter meter;
    constexpr double kGate = 1.1724653045822941e-7;
    // The largest float at or below the gate, and the next one above it.
    float atOrBelow = static_cast<float>(kGate);
    if (static_cast<double>(atOrBelow) > kGate)
        atOrBelow = std::nextafter(atOrBelow, 0.0f);
    const float above = std::nextafter(atOrBelow, 1.0f);
    EXPECT_EQ(meter.Loudness(atOrBelow, kFloor), kFloor);
    EXPECT_EQ(meter.Loudness(0.0f, kFloor), kFloor);
    EXPECT_NEAR(meter.Loudness(above, kFloor), -70.0f, 1e-4f);
    EXPECT_EQ(meter.Loudness(1.0f, 5.0f), 5.0f); // the floor wins when higher
    EXPECT_NEAR(meter.Loudness(1.0f, kFloor), -0.691f, 1e-6f);
}

// Blocks whose momentary value is at or below the gate are not counted: after a loud passage
// has left the momentary window, quiet blocks change neither the histogram nor the result.
TEST(EBUR128Meter, MomentaryBelowTheGateLeavesTheIntegratedValueUnchanged)
{
    auto meter = MakeMeter(48000.0);
    Sine loud{997.0, 48000.0, 0.1f};
    Feed(*meter, loud, 5.0, 2, 1200);
    Sine quiet{997.0, 48000.0, 1e-4f}; // about −80 LUFS
    Feed(*meter, quiet, 1.0, 2, 1200);
    ASSERT_LT(meter->MomentaryMeanSquare(), 1.1724653e-7f);
    const auto count = meter->HistogramCount();
    const float integrated = meter->IntegratedMeanSquare();

    Feed(*meter, quiet, 10.0, 2, 1200);
    EXPECT_EQ(meter->HistogramCount(), count);
    EXPECT_EQ(meter->IntegratedMeanSquare(), integrated);
    // The blocks in which the loud passage left the momentary window pulled it down a little.
    EXPECT_LT(meter->Integrated(kFloor), -20.0f);
    EXPECT_GT(meter->Integrated(kFloor), -20.5f);

    // A quiet signal alone never reaches the histogram.
    auto quietOnly = MakeMeter(48000.0);
    Feed(*quietOnly, quiet, 5.0, 2, 1200);
    EXPECT_EQ(quietOnly->HistogramCount(), 0u);
    EXPECT_EQ(quietOnly->Integrated(kFloor), kFloor);
}

// Blocks more than 10 LU below the absolutely gated mean are left out of the integrated value.
TEST(EBUR128Meter, RelativeGateLeavesOutMuchQuieterPassages)
{
    auto meter = MakeMeter(48000.0);
    Sine loud{997.0, 48000.0, 0.1f};
    Sine softer{997.0, 48000.0, 0.01f}; // −20 dB: below the relative gate
    Feed(*meter, loud, 10.0, 1, 1200);
    Feed(*meter, softer, 10.0, 1, 1200);
    EXPECT_NEAR(meter->Integrated(kFloor), -23.01f, 0.15f);

    // A passage only 5 dB quieter is kept and pulls the value down.
    auto kept = MakeMeter(48000.0);
    Sine fiveDown{997.0, 48000.0, 0.1f * 0.5623413f};
    Feed(*kept, loud, 10.0, 1, 1200);
    Feed(*kept, fiveDown, 10.0, 1, 1200);
    EXPECT_LT(kept->Integrated(kFloor), -24.5f);
    EXPECT_GT(kept->Integrated(kFloor), -27.0f);
}

// Initialize restarts the integration and the maxima; a rate change keeps the histogram.
TEST(EBUR128Meter, InitializeRestartsAndARateChangeKeepsTheHistogram)
{
    auto meter = MakeMeter(48000.0);
    Sine sine{997.0, 48000.0, 0.1f};
    Feed(*meter, sine, 2.0, 2, 1200);
    const auto count = meter->HistogramCount();
    ASSERT_GT(count, 0u);

    meter->SetSampleRate(44100.0);
    EXPECT_EQ(meter->HistogramCount(), count);
    EXPECT_EQ(meter->ShortTermWindow(), 132300);

    meter->Initialize();
    EXPECT_EQ(meter->HistogramCount(), 0u);
    EXPECT_EQ(meter->ShortTerm(kFloor), kFloor);
    EXPECT_EQ(meter->MaxShortTerm(kFloor), kFloor);
    EXPECT_EQ(meter->Integrated(kFloor), kFloor);
}

// Reference: K-weighting (and the low-pass above 48 kHz) run separately, mean square of the last
// W filtered samples through the same fixed-point entries.
double ReferenceMeanSquare(const std::vector<float>& input, double sampleRate, int window)
{
    using namespace Orn::Brume::TK::Filter;
    std::vector<float> x = input;
    FilterKWeighting k;
    k.SetSampleRate(static_cast<float>(sampleRate));
    k.Process(x.data(), x.data(), static_cast<int>(x.size()));
    if (sampleRate > 48000.0)
    {
        float b[5], a[4];
        MakeButterworthLowPass(b, a, 1.0f, 23000.0f, static_cast<float>(sampleRate));
        FilterOrder4 lp;
        lp.SetCoeffsZ(b, a);
        lp.Process(x.data(), x.data(), static_cast<int>(x.size()));
    }
    std::uint64_t sum = 0;
    for (std::size_t i = x.size() - static_cast<std::size_t>(window); i < x.size(); ++i)
        sum += Orn::Brume::TK::Metering::WindowedRMS::Entry(x[i]);
    return static_cast<double>(sum) * 2.3283064370807974e-10 / window;
}

TEST(EBUR128Meter, LowPassRunsOnlyAbove48kHz)
{
    struct Case
    {
        double sampleRate;
        double frequency;
    };
    for (const auto& c :
         {Case{48000.0, 20000.0}, Case{88200.0, 30000.0}, Case{96000.0, 30000.0}, Case{96000.0, 15000.0}})
    {
        SCOPED_TRACE(c.sampleRate);
        SCOPED_TRACE(c.frequency);
        auto meter = MakeMeter(c.sampleRate);
        Sine sine{c.frequency, c.sampleRate, 0.1f};
        std::vector<float> all(static_cast<std::size_t>(4.0 * c.sampleRate));
        sine.Fill(all.data(), static_cast<int>(all.size()));
        const float* ptrs[1];
        for (std::size_t pos = 0; pos < all.size(); pos += 4000)
        {
            ptrs[0] = all.data() + pos;
            meter->Process(ptrs, 1, static_cast<std::uint32_t>(std::min<std::size_t>(4000, all.size() - pos)));
        }
        const double expected = ReferenceMeanSquare(all, c.sampleRate, meter->ShortTermWindow());
        EXPECT_NEAR(meter->ShortTermMeanSquare(), expected, expected * 1e-5);
    }

    // The 23 kHz low-pass takes 10·log10(1 + (tan(π·30/96) / tan(π·23/96))^8) = 16.4 dB off a
    // 30 kHz tone at 96 kHz, and 0.05 dB off a 15 kHz one.
    auto at30 = MakeMeter(96000.0);
    auto at15 = MakeMeter(96000.0);
    Sine s30{30000.0, 96000.0, 0.1f};
    Sine s15{15000.0, 96000.0, 0.1f};
    Feed(*at30, s30, 3.5, 1, 4000);
    Feed(*at15, s15, 3.5, 1, 4000);
    EXPECT_NEAR(at15->ShortTerm(kFloor) - at30->ShortTerm(kFloor), 16.35f, 0.3f);
}

// After a switch from 96 kHz down to 48 kHz, Initialize must not run the 96 kHz low-pass.
TEST(EBUR128Meter, InitializeAfterARateDropKeepsTheLowPassOff)
{
    auto meter = MakeMeter(96000.0);
    meter->SetSampleRate(48000.0);
    meter->Initialize();
    EXPECT_FALSE(meter->IsLowPassActive());
    Sine sine{15000.0, 48000.0, 0.1f};
    std::vector<float> all(48000 * 4);
    sine.Fill(all.data(), static_cast<int>(all.size()));
    const float* ptrs[1];
    for (std::size_t pos = 0; pos < all.size(); pos += 4800)
    {
        ptrs[0] = all.data() + pos;
        meter->Process(ptrs, 1, 4800);
    }
    const double expected = ReferenceMeanSquare(all, 48000.0, meter->ShortTermWindow());
    EXPECT_NEAR(meter->ShortTermMeanSquare(), expected, expected * 1e-5);
}

TEST(EBUR128Meter, OneChannelUsesOnlyTheFirstWindows)
{
    auto mono = MakeMeter(48000.0);
    auto mixed = MakeMeter(48000.0);
    Sine left{997.0, 48000.0, 0.1f};
    Sine right{440.0, 48000.0, 0.3f};
    std::vector<float> l(1200), r(1200);
    for (int b = 0; b < 200; ++b)
    {
        left.Fill(l.data(), 1200);
        right.Fill(r.data(), 1200);
        const float* ptrs[2] = {l.data(), r.data()};
        mono->Process(ptrs, 1, 1200);
        // The second meter hears the right channel for the first half, then only the left.
        mixed->Process(ptrs, b < 100 ? 2u : 1u, 1200);
    }
    EXPECT_EQ(mixed->ShortTermMeanSquare(), mono->ShortTermMeanSquare());
    EXPECT_EQ(mixed->MomentaryMeanSquare(), mono->MomentaryMeanSquare());
    EXPECT_NEAR(mono->ShortTerm(kFloor), -23.01f, 0.005f);

    // Channels beyond the second are ignored.
    auto three = MakeMeter(48000.0);
    auto two = MakeMeter(48000.0);
    std::vector<float> loud(1200, 0.9f);
    for (int b = 0; b < 20; ++b)
    {
        left.Fill(l.data(), 1200);
        const float* ptrs3[3] = {l.data(), l.data(), loud.data()};
        three->Process(ptrs3, 3, 1200);
        two->Process(ptrs3, 2, 1200);
    }
    EXPECT_EQ(three->ShortTermMeanSquare(), two->ShortTermMeanSquare());
}

TEST(EBUR128Meter, ProcessWaitsForARateAndABufferSize)
{
    std::vector<float> data(1000, 0.5f);
    const float* ptrs[2] = {data.data(), data.data()};

    EBUR128Meter fresh;
    fresh.Process(ptrs, 2, 1000);
    fresh.Initialize();
    fresh.Process(ptrs, 2, 1000);
    EXPECT_EQ(fresh.ShortTerm(kFloor), kFloor);

    EBUR128Meter rateOnly;
    rateOnly.Initialize();
    rateOnly.SetSampleRate(48000.0);
    rateOnly.Process(ptrs, 2, 1000);
    EXPECT_EQ(rateOnly.ShortTerm(kFloor), kFloor);

    EBUR128Meter bufferOnly;
    bufferOnly.Initialize();
    bufferOnly.SetMaxBufferSize(1000);
    bufferOnly.Process(ptrs, 2, 1000);
    EXPECT_EQ(bufferOnly.ShortTerm(kFloor), kFloor);
    bufferOnly.SetSampleRate(48000.0);
    bufferOnly.Process(ptrs, 2, 1000);
    EXPECT_GT(bufferOnly.ShortTerm(kFloor), kFloor);

    // Deinitialize needs a new rate; nonsense rates and a zero buffer size are no rate or size.
    bufferOnly.Deinitialize();
    bufferOnly.Process(ptrs, 2, 1000);
    bufferOnly.Initialize();
    bufferOnly.Process(ptrs, 2, 1000);
    EXPECT_EQ(bufferOnly.ShortTerm(kFloor), kFloor);
    for (double rate :
         {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12})
    {
        bufferOnly.SetSampleRate(rate);
        bufferOnly.Process(ptrs, 2, 1000);
        EXPECT_EQ(bufferOnly.ShortTerm(kFloor), kFloor) << rate;
    }
    auto zeroBuffer = MakeMeter(48000.0, 0);
    zeroBuffer->Process(ptrs, 2, 1000);
    EXPECT_EQ(zeroBuffer->ShortTerm(kFloor), kFloor);

    // Null channel pointers are ignored.
    auto ready = MakeMeter(48000.0);
    ready->Process(nullptr, 2, 1000);
    const float* withNull[2] = {data.data(), nullptr};
    ready->Process(withNull, 2, 1000);
    EXPECT_EQ(ready->ShortTerm(kFloor), kFloor);
}

// A block above the maximum buffer size is filtered in pieces: the same result as with room
// for it, and still one gating block.
TEST(EBUR128Meter, BlockAboveTheMaximumIsFilteredInPieces)
{
    auto small = MakeMeter(48000.0, 8192);
    auto large = MakeMeter(48000.0, 20000);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> l(20000), r(20000);
    for (int b = 0; b < 12; ++b)
    {
        for (std::size_t i = 0; i < l.size(); ++i)
        {
            l[i] = noise(rng);
            r[i] = noise(rng);
        }
        const float* ptrs[2] = {l.data(), r.data()};
        const auto before = small->HistogramCount();
        small->Process(ptrs, 2, 20000);
        large->Process(ptrs, 2, 20000);
        EXPECT_EQ(small->HistogramCount(), before + 1);
        ASSERT_EQ(small->ShortTermMeanSquare(), large->ShortTermMeanSquare()) << b;
        ASSERT_EQ(small->MomentaryMeanSquare(), large->MomentaryMeanSquare()) << b;
    }
    EXPECT_EQ(small->IntegratedMeanSquare(), large->IntegratedMeanSquare());
}

TEST(EBUR128Meter, NonFiniteSamplesCountAsZeroAndDoNotStick)
{
    auto meter = MakeMeter(96000.0);
    Sine sine{997.0, 96000.0, 0.1f};
    std::vector<float> block(4800);
    const float* ptrs[2] = {block.data(), block.data()};
    for (int b = 0; b < 80; ++b)
    {
        sine.Fill(block.data(), 4800);
        if (b == 10)
        {
            block[5] = std::numeric_limits<float>::quiet_NaN();
            block[6] = std::numeric_limits<float>::infinity();
            block[7] = -std::numeric_limits<float>::infinity();
            block[8] = std::numeric_limits<float>::max();
            block[9] = -1e30f;
        }
        meter->Process(ptrs, 2, 4800);
        ASSERT_TRUE(std::isfinite(meter->ShortTerm(kFloor))) << b;
        ASSERT_TRUE(std::isfinite(meter->Momentary(kFloor))) << b;
        ASSERT_TRUE(std::isfinite(meter->Integrated(kFloor))) << b;
    }
    // Once the damaged block has left the short-term window, the reading is the clean one.
    EXPECT_NEAR(meter->ShortTerm(kFloor), -20.0f, 0.01f);
}

TEST(EBUR128Meter, EmptyBlocksAndNoChannelsStillAddAGatingBlock)
{
    auto meter = MakeMeter(48000.0);
    Sine sine{997.0, 48000.0, 0.1f};
    Feed(*meter, sine, 1.0, 2, 1200);
    const auto count = meter->HistogramCount();
    const float* ptrs[2] = {nullptr, nullptr};
    meter->Process(ptrs, 0, 0);
    std::vector<float> data(1);
    const float* one[2] = {data.data(), data.data()};
    meter->Process(one, 2, 0);
    EXPECT_EQ(meter->HistogramCount(), count + 2);
}

// White noise at 44.1 and 48 kHz: the short-term loudness agrees with libebur128 within 0.1 LU.
TEST(EBUR128Meter, ShortTermAgreesWithLibebur128OnNoise)
{
    for (unsigned rate : {44100u, 48000u})
    {
        SCOPED_TRACE(rate);
        auto meter = MakeMeter(rate, 8192);
        ebur128_state* ref = ebur128_init(2, rate, EBUR128_MODE_S);
        ASSERT_NE(ref, nullptr);

        std::mt19937 rng(rate);
        std::normal_distribution<float> noise(0.0f, 0.05f);
        const int block = static_cast<int>(rate / 40);
        std::vector<float> l(static_cast<std::size_t>(block)), r(l.size()), interleaved(2 * l.size());
        int checked = 0;
        for (int b = 0; b < 40 * 12; ++b)
        {
            // Right channel 6 dB down, and a level step halfway.
            const float gain = b < 40 * 6 ? 1.0f : 0.3f;
            for (int i = 0; i < block; ++i)
            {
                l[static_cast<std::size_t>(i)] = gain * noise(rng);
                r[static_cast<std::size_t>(i)] = 0.5f * gain * noise(rng);
                interleaved[2 * static_cast<std::size_t>(i)] = l[static_cast<std::size_t>(i)];
                interleaved[2 * static_cast<std::size_t>(i) + 1] = r[static_cast<std::size_t>(i)];
            }
            const float* ptrs[2] = {l.data(), r.data()};
            meter->Process(ptrs, 2, static_cast<std::uint32_t>(block));
            ASSERT_EQ(ebur128_add_frames_float(ref, interleaved.data(), static_cast<std::size_t>(block)),
                      EBUR128_SUCCESS);

            if (b >= 40 * 3 && b % 20 == 0)
            {
                double refShortTerm = 0.0;
                ASSERT_EQ(ebur128_loudness_shortterm(ref, &refShortTerm), EBUR128_SUCCESS);
                EXPECT_NEAR(meter->ShortTerm(kFloor), refShortTerm, 0.1) << "block " << b;
                ++checked;
            }
        }
        EXPECT_GT(checked, 10);
        ebur128_destroy(&ref);
    }
}

} // namespace
