/*
 * Checks ConvolverAutoResampling2, which loads an impulse response at one of two rates and
 * convolves audio at a host rate, reporting latency, stage count and resampler delay. Each Rig
 * calls Initialize, SetMaxBufferSize and SetSampleRate in that order, and the tests then load a
 * response with SetIR and stream blocks through Process. Reported latencies are compared with
 * closed-form numbers, and the real delay is measured from a fitted sine or an output peak.
 * Decimation modes and block patterns are compared with each other, and bad arguments must leave
 * the previous state in place. SwapIR takes a response prepared in a second object set up the same
 * way, and an AllocationCounter checks that SwapIR, SetIR, Process and Update allocate nothing
 * after set-up.
 */
#include "TK/Convolver/ConvolverAutoResampling2.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"
#include "ResamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using BrumeTest::Noise;
using BrumeTest::Impulse;
using Orn::Brume::TK::Convolver::ConvolverAutoResampling2;

// Block length given to SetMaxBufferSize and used as the default chunk in Run; several tests also
// call Process with exactly kBlock samples, so no call exceeds the declared size.
constexpr int kBlock = 64;

// A convolver set up as the correction module does (32768 samples, 44.1 to 48 kHz), with the
// given decimation mode and latency, at a host rate, for blocks of kBlock.
struct Rig
{
    // mode selects the decimation mode (0, 1 or 2 here; 3 is refused by Initialize), and latency
    // is an extra convolver latency in samples that GetLatency adds to the resampler delay.
    explicit Rig(float hostRate, int mode = 0, int latency = 0, int maxLength = 32768)
    {
        // The order matters: BadSetUpIsRefused shows that SetSampleRate fails on an object whose
        // Initialize did not succeed.
        EXPECT_TRUE(convolver.Initialize(maxLength, 44100.0f, 48000.0f, mode, latency));
        EXPECT_TRUE(convolver.SetMaxBufferSize(kBlock));
        EXPECT_TRUE(convolver.SetSampleRate(hostRate));
    }

    // Runs x through in blocks of `block` (the last one shorter), in place when asked.
    std::vector<float> Run(const std::vector<float>& x, int block = kBlock, bool inPlace = false)
    {
        // Output has the input's length and starts as zeros, so the in-place path can copy each
        // chunk into y and process it there.
        std::vector<float> y(x.size());
        for (std::size_t done = 0; done < x.size(); done += static_cast<std::size_t>(block))
        {
            // The last chunk takes what remains: 6000 samples in blocks of 64 give 93 full blocks
            // and a final one of 48.
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), x.size() - done));
            if (inPlace)
            {
                // For in-place runs the chunk is first copied into y and Process gets the same
                // pointer as input and output; InPlaceAndBlockSizesGiveTheSameStream compares this
                // path with the out-of-place one.
                std::copy(x.begin() + static_cast<std::ptrdiff_t>(done),
                          x.begin() + static_cast<std::ptrdiff_t>(done) + n,
                          y.begin() + static_cast<std::ptrdiff_t>(done));
                convolver.Process(y.data() + done, y.data() + done, n);
            }
            else
            {
                convolver.Process(x.data() + done, y.data() + done, n);
            }
        }
        return y;
    }

    ConvolverAutoResampling2 convolver;
};

// ---------------------------------------------------------------------------------------------
// Latency and plan for response and host rates.

struct LatencyCase
{
    // Used as the instance suffix by the name generator below and by operator<< in failure
    // messages.
    const char* name;
    float hostRate;
    float irRate;
    int mode;
    // Number of stages GetStageCount must report for this mode and rate pair.
    int stages;
    // Whether resampling is expected: false requires GetResamplerDelay to be exactly zero, true
    // only that it is positive, since the exact figure is checked through latency.
    bool resampled;
    // Expected GetLatency in host samples, checked to within 2e-3.
    double latency;
};

// Lets gtest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const LatencyCase& c)
{
    return os << c.name;
}

class ConvolverAutoResampling2Latency : public testing::TestWithParam<LatencyCase>
{
};

TEST_P(ConvolverAutoResampling2Latency, ReportsTheDelayOfStagesAndResampler)
{
    const LatencyCase& c = GetParam();
    Rig rig(c.hostRate, c.mode);
    const auto h = Impulse(1000, 0);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 1000, c.irRate, false));
    EXPECT_EQ(rig.convolver.GetStageCount(), c.stages);
    EXPECT_NEAR(rig.convolver.GetLatency(), c.latency, 2e-3);
    if (!c.resampled)
        EXPECT_EQ(rig.convolver.GetResamplerDelay(), 0.0f);
    else
        EXPECT_GT(rig.convolver.GetResamplerDelay(), 0.0f);
}

// Worked values in host samples: 44.1 kHz on 48 kHz gives 160·17/147 ≈ 18.503; 48 kHz on 176.4 kHz
// in mode 0 gives 147·47/80 ≈ 86.363. With one FIR stage the bracket, in samples at 88.2 kHz, is
// doubled to host samples: 2·(8.5 + 31.2375) + 17 = 96.475; with one IIR stage 2·(1.2047673 +
// 31.2375) + 2.4095347 ≈ 67.294.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvolverAutoResampling2Latency,
    testing::Values(LatencyCase{"SameRateNoResampling", 48000.0f, 48000.0f, 0, 0, false, 0.0},
                    LatencyCase{"From441On48", 48000.0f, 44100.0f, 0, 0, true, 160.0 * 17.0 / 147.0},
                    LatencyCase{"From48On96Resampled", 96000.0f, 48000.0f, 0, 0, true, 30.0},
                    LatencyCase{"From48On96OneFIRStage", 96000.0f, 48000.0f, 1, 1, false, 34.0},
                    LatencyCase{"From48On96OneIIRStage", 96000.0f, 48000.0f, 2, 1, false, 2.0 * 1.2047673 + 2.4095347},
                    LatencyCase{"From441On1764TwoIIRStages", 176400.0f, 44100.0f, 2, 2, false, 14.457},
                    LatencyCase{"From48On1764Mode0", 176400.0f, 48000.0f, 0, 0, true, 147.0 * 47.0 / 80.0},
                    // The processing rate is 88.2 kHz: 80 to 147 by the interpolator.
                    LatencyCase{"From48On1764OneFIRStage", 176400.0f, 48000.0f, 1, 1, true,
                                2.0 * (8.5 + 147.0 * 17.0 / 80.0) + 17.0},
                    LatencyCase{"From48On1764OneIIRStage", 176400.0f, 48000.0f, 2, 1, true,
                                2.0 * (1.2047673 + 147.0 * 17.0 / 80.0) + 2.4095347},
                    // Below the response rate decimation has nothing to do.
                    LatencyCase{"From48On441Mode1", 44100.0f, 48000.0f, 1, 0, true, 30.11875}),
    [](const testing::TestParamInfo<LatencyCase>& info) { return std::string(info.param.name); });

TEST(ConvolverAutoResampling2, LatencyBeforeAnyResponseIsTheConvolverLatency)
{
    Rig zero(96000.0f, 1);
    EXPECT_EQ(zero.convolver.GetLatency(), 0.0f);
    Rig late(96000.0f, 0, 512);
    EXPECT_EQ(late.convolver.GetLatency(), 512.0f);
    // Before any host rate too.
    ConvolverAutoResampling2 unset;
    ASSERT_TRUE(unset.Initialize(32768, 44100.0f, 48000.0f, 0, 512));
    EXPECT_EQ(unset.GetLatency(), 512.0f);
}

TEST(ConvolverAutoResampling2, ConvolverLatencyAddsToTheResamplerDelay)
{
    Rig rig(48000.0f, 0, 512);
    const auto h = Impulse(100, 0);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 100, 44100.0f, false));
    // 512 + 160·17/147 ≈ 530.503: the convolver's latency and the resampler's delay simply add.
    EXPECT_NEAR(rig.convolver.GetLatency(), 512.0 + 160.0 * 17.0 / 147.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Output: the response at the host rate.

TEST(ConvolverAutoResampling2, SameRateConvolvesWithTheResponseItself)
{
    Rig rig(48000.0f);
    const auto h = Noise(3000, 1);
    const auto x = Noise(6000, 2);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 3000, 48000.0f, false));
    const auto y = rig.Run(x);
    // Every 97th output is checked against a direct convolution summed in double; 97 shares no
    // factor with the block of 64, so the checked samples fall at every position within a block.
    for (std::size_t t = 0; t < x.size(); t += 97)
    {
        double expected = 0.0;
        // k ≤ t keeps x[t − k] in range, so early outputs use only the taps that already have
        // input behind them.
        for (std::size_t k = 0; k <= t && k < h.size(); ++k)
            expected += static_cast<double>(h[k]) * x[t - k];
        ASSERT_NEAR(y[t], expected, 2e-4) << t;
    }
}

// The length of a converted response is ⌈length·160/147⌉ at 48 kHz, plus room for the
// resampler's delay and ringing: the last tap of a response of the module's full length still
// sounds (with the convolver planned for 35666 + 1024 taps).
TEST(ConvolverAutoResampling2, FullLengthResponseFitsAtTheProcessingRate)
{
    Rig rig(48000.0f);
    // 32768·160/147 ≈ 35665.85, rounded up to 35666, plus 1024 of room.
    EXPECT_EQ(rig.convolver.GetMaxProcessingLength(), 35666 + 1024);
    const auto h = Impulse(32768, 32700);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 32768, 44100.0f, false));
    const auto y = rig.Run(Impulse(36000, 0));
    const auto peak = std::max_element(y.begin(), y.end()) - y.begin();
    // 32700·160/147 = 35591.8, plus 18.5 of delay.
    EXPECT_NEAR(static_cast<double>(peak), 32700.0 * 160.0 / 147.0 + 160.0 * 17.0 / 147.0, 1.0);
    // Gain 147/160, spread over the neighbours of a point between samples.
    EXPECT_GT(y[static_cast<std::size_t>(peak)], 0.5f);

    Rig fast(192000.0f);
    // At 192 kHz the ratio is 640/147: 32768·640/147 ≈ 142663.4, rounded up to 142664.
    EXPECT_EQ(fast.convolver.GetMaxProcessingLength(), 142664 + 1024);
    Rig halved(192000.0f, 1);
    // In mode 1 the length is exactly 2·32768 = 65536, with no fractional ratio to round.
    EXPECT_EQ(halved.convolver.GetMaxProcessingLength(), 65536 + 1024);
}

// A short response at a low host rate: the resampler's delay (28 samples at 8 kHz) exceeds the
// converted length (24 samples), yet the whole response sounds.
TEST(ConvolverAutoResampling2, ShortResponseAtALowHostRateIsNotCut)
{
    // 8 kHz lies below the 44.1 kHz response rate, so the response shrinks: 128·8000/44100 ≈ 23.2,
    // the 24 samples named above.
    Rig rig(8000.0f);
    const auto h = Impulse(128, 0);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 128, 44100.0f, false));
    // The reported latency must exceed the converted length, which is the situation this case
    // exercises.
    EXPECT_GT(rig.convolver.GetLatency(), 24.0f);
    // 100 Hz at 8 kHz is 0.0125 cycles per sample; a unit impulse passes it at unit gain, so the
    // fitted amplitude must be 1.
    constexpr double f = 100.0 / 8000.0;
    const int n = 4000;
    const auto y = rig.Run(ResamplerTest::Sine(n, f));
    const auto fit = ResamplerTest::FitSine(y, f, 1000, n);
    EXPECT_NEAR(fit.amplitude, 1.0, 1e-3);
    // The delay of the fitted sine must match GetLatency to within 0.02 samples.
    EXPECT_NEAR(ResamplerTest::DelayDifference(fit.delay, rig.convolver.GetLatency(), f), 0.0, 0.02);
}

// An impulse at sample 480 of a 48 kHz response (10 ms) at a 176.4 kHz host emerges 1764 host
// samples plus the reported latency later, in every decimation mode. The delay is measured as
// the phase of a low sine (where the half-band filters' delays are the stated ones).
class ConvolverAutoResampling2Delay : public testing::TestWithParam<int>
{
};

TEST_P(ConvolverAutoResampling2Delay, ImpulseAt480Of48kHzEmergesAfter1764PlusLatency)
{
    const int mode = GetParam();
    Rig rig(176400.0f, mode);
    const auto h = Impulse(1000, 480);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 1000, 48000.0f, false));
    // Mode 0 uses no stage and modes 1 and 2 one, as in the latency cases for 48 kHz on 176.4 kHz.
    EXPECT_EQ(rig.convolver.GetStageCount(), mode == 0 ? 0 : 1);

    // 20 Hz at 176.4 kHz has a period of 8820 host samples, so 4·8820 spans four whole periods.
    constexpr double f = 20.0 / 176400.0;
    // 8192 samples come before the fitted window, which covers only the last four periods.
    const int n = 4 * 8820 + 8192;
    const auto y = rig.Run(ResamplerTest::Sine(n, f));
    const auto fit = ResamplerTest::FitSine(y, f, n - 4 * 8820, n);
    const double expected = 1764.0 + rig.convolver.GetLatency();
    EXPECT_NEAR(ResamplerTest::DelayDifference(fit.delay, expected, f), 0.0, 0.02) << "delay " << fit.delay;
    EXPECT_NEAR(fit.amplitude, 1.0, 1e-3);

    // The impulse itself: the output's peak lies at the same place (to a sample).
    Rig impulse(176400.0f, mode);
    ASSERT_TRUE(impulse.convolver.SetIR(h.data(), 1000, 48000.0f, false));
    const auto r = impulse.Run(Impulse(4096, 0));
    const auto peak = std::max_element(r.begin(), r.end()) - r.begin();
    // The peak index must land within one sample of the delay found from the sine.
    EXPECT_NEAR(static_cast<double>(peak), expected, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConvolverAutoResampling2Delay, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

// Decimation modes run the convolution at a lower rate; what passes below the response's band
// is the response itself.
TEST(ConvolverAutoResampling2, DecimatedConvolutionMatchesFullRateInTheBand)
{
    const auto h = Noise(300, 3);
    // A 1 kHz sine through a response at 48 kHz on a 192 kHz host, in all three modes.
    constexpr double f = 1000.0 / 192000.0;
    const int n = 40000;
    const auto x = ResamplerTest::Sine(n, f);
    ResamplerTest::SineFit fits[3];
    for (int mode = 0; mode < 3; ++mode)
    {
        Rig rig(192000.0f, mode);
        ASSERT_TRUE(rig.convolver.SetIR(h.data(), 300, 48000.0f, false));
        // At 192 kHz, four times the 48 kHz response rate, both decimation modes use two stages.
        EXPECT_EQ(rig.convolver.GetStageCount(), mode == 0 ? 0 : 2);
        const auto y = rig.Run(x);
        fits[mode] = ResamplerTest::FitSine(y, f, 8000, n);
        // Removing each mode's latency leaves only the phase of the response itself, so the modes
        // can be compared directly.
        fits[mode].delay -= rig.convolver.GetLatency();
    }
    for (int mode = 1; mode < 3; ++mode)
    {
        // Amplitude must agree with mode 0 within 0.1% and delay within 0.05 samples.
        EXPECT_NEAR(fits[mode].amplitude / fits[0].amplitude, 1.0, 1e-3) << mode;
        EXPECT_NEAR(ResamplerTest::DelayDifference(fits[mode].delay, fits[0].delay, f), 0.0, 0.05) << mode;
    }
}

TEST(ConvolverAutoResampling2, InPlaceAndBlockSizesGiveTheSameStream)
{
    const auto h = Noise(2000, 4);
    const auto x = Noise(20000, 5);
    for (int mode = 0; mode < 3; ++mode)
    {
        Rig a(96000.0f, mode);
        Rig b(96000.0f, mode);
        ASSERT_TRUE(a.convolver.SetIR(h.data(), 2000, 44100.0f, false));
        ASSERT_TRUE(b.convolver.SetIR(h.data(), 2000, 44100.0f, false));
        // Blocks of 64 out of place and 16 in place must give the same stream to within 1e-5 in
        // every mode, so the output must not depend on how the input is cut.
        const auto ya = a.Run(x, 64, false);
        const auto yb = b.Run(x, 16, true);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(ya[i], yb[i], 1e-5f) << "mode " << mode << " sample " << i;
    }
}

// In a decimation mode the block must hold whole groups of 2^k samples; a block that does not
// gets zeros past its last group, and nothing is written beyond it.
TEST(ConvolverAutoResampling2, DecimatedBlockRemainderIsSilentAndBounded)
{
    // Mode 1 with a 48 kHz response on a 96 kHz host has one stage, so blocks are taken in groups
    // of two samples.
    Rig rig(96000.0f, 1);
    const auto h = Impulse(10, 0);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 10, 48000.0f, false));
    std::vector<float> x(64, 1.0f);
    // y is longer than any block and filled with 7, so any write past the block would show.
    std::vector<float> y(70, 7.0f);
    // Ten full blocks of ones through a one-tap response settle the output at 1.
    for (int i = 0; i < 10; ++i)
        rig.convolver.Process(x.data(), y.data(), 64);
    // y[63] keeps the previous block's value; the 63-sample block below must leave it alone.
    const float before = y[63];
    // 63 samples are 31 whole pairs plus one: the pairs fill y[0] to y[61], and y[62], the odd
    // sample, gets zero.
    rig.convolver.Process(x.data(), y.data(), 63);
    EXPECT_NEAR(y[61], 1.0f, 1e-3f);
    EXPECT_EQ(y[62], 0.0f);
    EXPECT_EQ(y[63], before); // beyond the block: untouched
    EXPECT_EQ(y[64], 7.0f);
}

// ---------------------------------------------------------------------------------------------
// Responses and host rates that are not taken.

TEST(ConvolverAutoResampling2, RejectedResponsesKeepThePreviousOne)
{
    Rig rig(48000.0f);
    const auto h = Noise(500, 6);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 500, 44100.0f, false));
    const float latency = rig.convolver.GetLatency();

    const auto other = Noise(40000, 7);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Refused are rates other than the two given to Initialize, non-finite and non-positive rates,
    // lengths of zero, below zero or above the 32768 maximum, and a null pointer.
    struct Bad
    {
        const float* ir;
        int length;
        float rate;
    } bad[] = {
        {other.data(), 500, 0.0f},   {other.data(), 500, 22050.0f}, {other.data(), 500, 96000.0f},
        {other.data(), 500, nan},    {other.data(), 500, -1.0f},    {other.data(), 500, inf},
        {other.data(), 0, 48000.0f}, {other.data(), -5, 48000.0f},  {other.data(), 40000, 48000.0f},
        {nullptr, 500, 48000.0f},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(rig.convolver.SetIR(b.ir, b.length, b.rate, false)) << b.length << " " << b.rate;
    // None of the refusals may change the stored length, its rate or the latency.
    EXPECT_EQ(rig.convolver.GetIRLength(), 500);
    EXPECT_EQ(rig.convolver.GetIRRate(), 44100.0f);
    EXPECT_EQ(rig.convolver.GetLatency(), latency);

    Rig reference(48000.0f);
    ASSERT_TRUE(reference.convolver.SetIR(h.data(), 500, 44100.0f, false));
    const auto x = Noise(4000, 8);
    // Output must match, bit for bit, a fresh rig that only ever received h.
    EXPECT_EQ(rig.Run(x), reference.Run(x));
}

TEST(ConvolverAutoResampling2, HostRatesBeyondThreeStagesAreRefused)
{
    ConvolverAutoResampling2 c;
    ASSERT_TRUE(c.Initialize(32768, 44100.0f, 48000.0f, 0, 0));
    // 6000 and 705599 Hz are accepted while 5999 and 705600 Hz are not, so the accepted range
    // starts at 6000 and stays below 705600.
    EXPECT_TRUE(c.IsHostRateSupported(6000.0f));
    EXPECT_FALSE(c.IsHostRateSupported(5999.0f));
    EXPECT_TRUE(c.IsHostRateSupported(705599.0f));
    EXPECT_FALSE(c.IsHostRateSupported(705600.0f));
    EXPECT_FALSE(c.IsHostRateSupported(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(c.IsHostRateSupported(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(c.IsHostRateSupported(-48000.0f));
    EXPECT_FALSE(c.IsHostRateSupported(0.0f));

    // A refused rate unloads the convolver (silence) and keeps the response for the next rate.
    ASSERT_TRUE(c.SetMaxBufferSize(kBlock));
    ASSERT_TRUE(c.SetSampleRate(48000.0f));
    const auto h = Impulse(10, 0);
    ASSERT_TRUE(c.SetIR(h.data(), 10, 48000.0f, false));
    EXPECT_FALSE(c.SetSampleRate(800000.0f));
    // GetHostRate reading 0 marks the unloaded state in which Process writes silence.
    EXPECT_EQ(c.GetHostRate(), 0.0f);
    std::vector<float> x(kBlock, 1.0f);
    std::vector<float> y(kBlock, 5.0f);
    c.Process(x.data(), y.data(), kBlock);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 0.0f; }));
    // Going back to 48 kHz reloads the kept 48 kHz impulse, so the ones pass through unchanged.
    ASSERT_TRUE(c.SetSampleRate(48000.0f));
    c.Process(x.data(), y.data(), kBlock);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::abs(v - 1.0f) < 1e-6f; }));
}

TEST(ConvolverAutoResampling2, BadSetUpIsRefused)
{
    ConvolverAutoResampling2 c;
    // Each call breaks one rule: zero length, a first rate above the second, a zero or infinite
    // rate, mode 3, a negative latency.
    EXPECT_FALSE(c.Initialize(0, 44100.0f, 48000.0f, 0, 0));
    EXPECT_FALSE(c.Initialize(100, 48000.0f, 44100.0f, 0, 0));
    EXPECT_FALSE(c.Initialize(100, 0.0f, 48000.0f, 0, 0));
    EXPECT_FALSE(c.Initialize(100, 44100.0f, std::numeric_limits<float>::infinity(), 0, 0));
    EXPECT_FALSE(c.Initialize(100, 44100.0f, 48000.0f, 3, 0));
    EXPECT_FALSE(c.Initialize(100, 44100.0f, 48000.0f, 0, -1));
    EXPECT_FALSE(c.IsInitialized());
    // Uninitialised: everything is refused or silent.
    EXPECT_FALSE(c.SetSampleRate(48000.0f));
    const auto h = Impulse(10, 0);
    EXPECT_FALSE(c.SetIR(h.data(), 10, 48000.0f, false));
    std::vector<float> y(16, 3.0f);
    // Process on an uninitialised object still writes zeros over the samples asked for; only those
    // 10 are checked, not the rest of y.
    c.Process(h.data(), y.data(), 10);
    EXPECT_TRUE(std::all_of(y.begin(), y.begin() + 10, [](float v) { return v == 0.0f; }));
}

// ---------------------------------------------------------------------------------------------
// Host rate changes and the stored response.

TEST(ConvolverAutoResampling2, NewHostRateReloadsTheStoredResponse)
{
    const auto h = Noise(3000, 9);
    const auto x = Noise(12000, 10);
    Rig rig(48000.0f);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 3000, 44100.0f, false));
    // Changing the host rate after SetIR reconverts the stored response with no new SetIR call;
    // the expected latency is 320·47/294 ≈ 51.156.
    ASSERT_TRUE(rig.convolver.SetSampleRate(96000.0f));
    // 147 to 320: one doubling stage (29 + 1 of pre-roll), then the interpolator from 294 to 320.
    EXPECT_NEAR(rig.convolver.GetLatency(), 320.0 * (30.0 + 17.0) / 294.0, 1e-3);

    Rig fresh(96000.0f);
    ASSERT_TRUE(fresh.convolver.SetIR(h.data(), 3000, 44100.0f, false));
    // Output must equal, exactly, that of a rig that started at 96 kHz.
    EXPECT_EQ(rig.Run(x), fresh.Run(x));
}

// ---------------------------------------------------------------------------------------------
// Exchange of a response loaded elsewhere.

TEST(ConvolverAutoResampling2, SwapIRGivesTheOutputOfSetIR)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        const auto first = Noise(4000, 11);
        const auto second = Noise(6000, 12);
        const auto x = Noise(64 * 470, 13);
        Rig viaSet(192000.0f, mode);
        Rig viaSwap(192000.0f, mode);
        ASSERT_TRUE(viaSet.convolver.SetIR(first.data(), 4000, 48000.0f, false));
        ASSERT_TRUE(viaSwap.convolver.SetIR(first.data(), 4000, 48000.0f, false));

        // Prepared without a block size, as on another thread.
        ConvolverAutoResampling2 prepared;
        ASSERT_TRUE(prepared.Initialize(32768, 44100.0f, 48000.0f, mode, 0));
        ASSERT_TRUE(prepared.SetSampleRate(192000.0f));
        ASSERT_TRUE(prepared.SetIR(second.data(), 6000, 44100.0f, false));
        // IsSetUpLike must hold for SwapIR to succeed; SwapIRRefusesAnotherSetUp shows that a
        // different host rate, maximum length, mode or latency makes both fail.
        ASSERT_TRUE(viaSwap.convolver.IsSetUpLike(prepared));

        std::vector<float> a(x.size());
        std::vector<float> b(x.size());
        // 16000 is 250 blocks of 64, so the exchange happens between blocks; x holds 470 blocks in
        // all.
        const std::size_t half = 16000;
        for (std::size_t t = 0; t < x.size(); t += kBlock)
        {
            if (t == half)
            {
                ASSERT_TRUE(viaSet.convolver.SetIR(second.data(), 6000, 44100.0f, false));
                // The counter is created after the SetIR on viaSet, so only SwapIR and the checks
                // after it are counted.
                Orn::Test::AllocationCounter counter;
                ASSERT_TRUE(viaSwap.convolver.SwapIR(prepared));
                EXPECT_EQ(counter.GetAllocations(), 0u);
                EXPECT_EQ(counter.GetDeallocations(), 0u);
            }
            viaSet.convolver.Process(x.data() + t, a.data() + t, kBlock);
            viaSwap.convolver.Process(x.data() + t, b.data() + t, kBlock);
        }
        // Exact equality: swapping in the prepared response must give the same samples as loading
        // it with SetIR at the same point.
        EXPECT_EQ(a, b) << "mode " << mode;
        EXPECT_EQ(viaSwap.convolver.GetLatency(), viaSet.convolver.GetLatency());
        EXPECT_EQ(viaSwap.convolver.GetStageCount(), viaSet.convolver.GetStageCount());
        // The prepared object now holds the replaced response.
        EXPECT_EQ(prepared.GetIRLength(), 4000);
        EXPECT_EQ(prepared.GetIRRate(), 48000.0f);
    }
}

TEST(ConvolverAutoResampling2, SwapIRRefusesAnotherSetUp)
{
    Rig rig(48000.0f);
    const auto h = Impulse(10, 0);
    ASSERT_TRUE(rig.convolver.SetIR(h.data(), 10, 48000.0f, false));
    struct Other
    {
        int maxLength;
        int mode;
        int latency;
        float host;
    } others[] = {{32768, 0, 0, 96000.0f}, {16384, 0, 0, 48000.0f}, {32768, 1, 0, 48000.0f}, {32768, 0, 64, 48000.0f}};
    for (const auto& o : others)
    {
        ConvolverAutoResampling2 prepared;
        ASSERT_TRUE(prepared.Initialize(o.maxLength, 44100.0f, 48000.0f, o.mode, o.latency));
        ASSERT_TRUE(prepared.SetSampleRate(o.host));
        const auto g = Impulse(10, 5);
        ASSERT_TRUE(prepared.SetIR(g.data(), 10, 44100.0f, false));
        EXPECT_FALSE(rig.convolver.IsSetUpLike(prepared));
        EXPECT_FALSE(rig.convolver.SwapIR(prepared));
        // A refused swap leaves both responses in place: rig keeps its 48 kHz one, prepared its
        // 44.1 kHz one.
        EXPECT_EQ(rig.convolver.GetIRRate(), 48000.0f);
        EXPECT_EQ(prepared.GetIRRate(), 44100.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Real time: nothing allocates after set-up.

TEST(ConvolverAutoResampling2, SetIRAndProcessDoNotAllocate)
{
    // A response of the full 32768 samples given to Initialize, the longest SetIR accepts here.
    const auto h = Noise(32768, 14);
    const auto x = Noise(4096, 15);
    std::vector<float> y(x.size());
    for (int mode = 0; mode < 3; ++mode)
    {
        // Host rates below, at and above the response rates, up to 384 kHz.
        for (float host : {44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f})
        {
            Rig rig(host, mode);
            // Counting starts after the Rig's set-up, so only SetIR, Process and Update are
            // measured, with each response rate loaded in turn.
            Orn::Test::AllocationCounter counter;
            for (float rate : {44100.0f, 48000.0f})
            {
                ASSERT_TRUE(rig.convolver.SetIR(h.data(), 32768, rate, false));
                for (std::size_t t = 0; t < x.size(); t += kBlock)
                    rig.convolver.Process(x.data() + t, y.data() + t, kBlock);
                rig.convolver.Update();
            }
            EXPECT_EQ(counter.GetAllocations(), 0u) << "mode " << mode << " host " << host;
            EXPECT_EQ(counter.GetDeallocations(), 0u) << "mode " << mode << " host " << host;
        }
    }
}

} // namespace
