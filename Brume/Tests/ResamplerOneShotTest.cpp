/*
 * Tests for OneShot, which converts a whole buffer in one call through the SSRC59 converter that
 * GetConverter exposes. Initialize takes the highest input rate and an output rate. Resample then
 * takes the actual rates and two flags: the first drops whole samples of delay, and the second
 * scales the output to unity DC gain. Resample returns the remaining delay in output samples.
 * Rates it refuses, and any call made before Initialize or after Deinitialize, write zeros and
 * return 0.
 */
#include "TK/Resampler/OneShot.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::TK::Resampler::OneShot;
using Orn::Brume::TK::Resampler::SSRC59;
using BrumeTest::Impulse;

// Accumulates in double, so float rounding in long sums stays well below the 1e-4 to 1e-5
// tolerances used below.
double Sum(const std::vector<float>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0);
}

TEST(OneShotCases, DoublingReportsThirtySamples)
{
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(48000.0f, 96000.0f));
    const auto in = Impulse(200, 50);
    std::vector<float> out(400);
    // Without compensation the full delay comes back: one doubling stage gives 29 samples and the
    // pre-roll adds 1, for 30.
    EXPECT_FLOAT_EQ(resampler.Resample(in.data(), 200, out.data(), 400, 48000.0f, 96000.0f, false, false), 30.0f);
    EXPECT_EQ(resampler.GetConverter().GetMode(), SSRC59::DoublingStages);
    EXPECT_EQ(resampler.GetConverter().GetStageCount(), 1);
    EXPECT_TRUE(resampler.GetConverter().IsInterpolatorBypassed());
    // 29 from the stage, 1 of pre-roll: the impulse at 50 comes out at 2·50 + 30.
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 130);

    std::vector<float> compensated(400);
    // With compensation all 30 whole samples are dropped, so the returned fraction is 0 and input
    // sample 50 lands at output 2·50 = 100.
    EXPECT_FLOAT_EQ(resampler.Resample(in.data(), 200, compensated.data(), 400, 48000.0f, 96000.0f, true, false), 0.0f);
    EXPECT_EQ(std::max_element(compensated.begin(), compensated.end()) - compensated.begin(), 100);
}

// 147 to 160 by the interpolator alone: 160·17/147 = 18.503 output samples; compensation drops
// 18 of them and leaves 0.503.
TEST(OneShotCases, From441To48SkipsEighteenAndReturnsTheFraction)
{
    const auto in = BrumeTest::Noise(1000, 2);

    OneShot resampler;
    // The 48000 given here is only the highest input rate, so 44100 in is allowed, and 48000 out
    // is passed to each Resample.
    ASSERT_TRUE(resampler.Initialize(48000.0f, 48000.0f));
    std::vector<float> plain(1100);
    // 1082 = 1100 − 18, so each compensated[i] can be compared with plain[i + 18] without reading
    // past plain.
    std::vector<float> compensated(1082);
    const float full = resampler.Resample(in.data(), 1000, plain.data(), 1100, 44100.0f, 48000.0f, false, false);
    EXPECT_NEAR(full, 160.0 * 17.0 / 147.0, 1e-4);
    EXPECT_NEAR(full, 18.503, 1e-3);
    EXPECT_EQ(resampler.GetConverter().GetMode(), SSRC59::InterpolatorOnly);
    EXPECT_EQ(resampler.GetConverter().GetInterpolatorInputRate(), 147);
    EXPECT_EQ(resampler.GetConverter().GetInterpolatorOutputRate(), 160);

    const float left = resampler.Resample(in.data(), 1000, compensated.data(), 1082, 44100.0f, 48000.0f, true, false);
    EXPECT_NEAR(left, 0.503, 1e-3);
    // Compensation removes floor(18.503) = 18 whole samples, so the fraction plus 18 gives back
    // the full delay.
    EXPECT_FLOAT_EQ(left + 18.0f, full);
    for (int i = 0; i < 1082; ++i)
        ASSERT_EQ(compensated[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i + 18)]) << i;
}

TEST(OneShotCases, From96To441RunsAs147To320WithTwoHalvingStages)
{
    OneShot resampler;
    // 44100/96000 reduces to 147/320. Two halvings turn 147 into 588 = 4·147, so the interpolator
    // runs 320 to 588.
    ASSERT_TRUE(resampler.Initialize(96000.0f, 44100.0f));
    const auto in = Impulse(2000, 700);
    std::vector<float> out(1000);
    const float delay = resampler.Resample(in.data(), 2000, out.data(), 1000, 96000.0f, 44100.0f, false, true);
    const auto& c = resampler.GetConverter();
    EXPECT_EQ(c.GetMode(), SSRC59::HalvingStages);
    EXPECT_EQ(c.GetStageCount(), 2);
    EXPECT_EQ(c.GetInterpolatorInputRate(), 320);
    EXPECT_EQ(c.GetInterpolatorOutputRate(), 588);
    EXPECT_EQ(c.GetPreRoll(), 1);
    // Traced: the pre-roll makes 17 + 1 = 18, and 588·18/320 = 33.075. The first halving gives
    // 33.075/2 + 14.5 = 31.0375, and the second gives 31.0375/2 + 14.5 ≈ 30.019 output samples.
    EXPECT_NEAR(delay, (588.0 * 18.0 / 320.0 / 2.0 + 14.5) / 2.0 + 14.5, 1e-3);
    EXPECT_NEAR(Sum(out), 1.0, 1e-4);
}

TEST(OneShotCases, ImpulseFrom441To882SumsToOneNormalisedAndTwoOtherwise)
{
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(44100.0f, 88200.0f));
    const auto in = Impulse(100, 40); // the whole response, 29 samples each side, stays in the output
    std::vector<float> out(300);
    resampler.Resample(in.data(), 100, out.data(), 300, 44100.0f, 88200.0f, true, true);
    // With normalisation the impulse keeps its sum of 1. Without it the sum follows the rate
    // ratio, 2 here.
    EXPECT_NEAR(Sum(out), 1.0, 1e-5);
    resampler.Resample(in.data(), 100, out.data(), 300, 44100.0f, 88200.0f, true, false);
    EXPECT_NEAR(Sum(out), 2.0, 2e-5);
}

TEST(OneShotCases, EqualRatesCopyWithoutDelay)
{
    std::vector<float> in(300);
    std::iota(in.begin(), in.end(), -150.0f);
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(48000.0f, 48000.0f));
    std::vector<float> out(320, 9.0f);
    // Equal rates return a delay of 0 even with both flags set. Output past the 300 inputs is
    // checked below to be zero, not the 9s it was filled with.
    EXPECT_EQ(resampler.Resample(in.data(), 300, out.data(), 320, 48000.0f, 48000.0f, true, true), 0.0f);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)]);
    for (int i = 300; i < 320; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.0f); // beyond the input: zeros
}

// Sample rates in Hz for one parameterised case.
struct Rates
{
    int in;
    int out;
};

std::string RatesName(const ::testing::TestParamInfo<Rates>& info)
{
    return std::to_string(info.param.in) + "to" + std::to_string(info.param.out);
}

// Pairs each of the two input rates with each of 13 output rates, 26 cases, including the two
// equal-rate pairs.
std::vector<Rates> RateMatrix()
{
    std::vector<Rates> r;
    for (int in : {44100, 48000})
        for (int out : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000})
            r.push_back({in, out});
    return r;
}

class OneShotRates : public ::testing::TestWithParam<Rates>
{
};

// A Gaussian pulse, band-limited far inside both rates' bands, comes out centred at its input
// time plus the delay that Resample reports (centroid = phase slope at DC), with the sum kept
// by the normalisation. Buffers are exact-size so that any overrun shows in the ASan build.
TEST_P(OneShotRates, MeasuredDelayEqualsReturnedDelayAndNormalisedDCGainIsOne)
{
    const auto [inRate, outRate] = GetParam();
    const double ratio = static_cast<double>(outRate) / inRate;
    // For downsampling the pulse widens to 4/ratio input samples. For 48000 to 8000 that is σ = 24
    // input samples, which is 4 output samples, so the pulse stays inside the narrower output
    // band.
    const double sigma = 4.0 * std::max(1.0, 1.0 / ratio); // input samples; ≥ 4 output samples
    // Twelve σ before the centre keeps the pulse's leading edge negligible at sample 0. The .37
    // puts the centre between samples, so sub-sample delay errors are visible.
    const double centre = 12.0 * sigma + 40.37;
    // Twice the centre makes the pulse symmetric within the input, so both tails are equally cut.
    const int inCount = static_cast<int>(2.0 * centre);
    std::vector<float> in(static_cast<std::size_t>(inCount));
    for (int i = 0; i < inCount; ++i)
        in[static_cast<std::size_t>(i)] = static_cast<float>(std::exp(-0.5 * std::pow((i - centre) / sigma, 2.0)));
    // The 300 extra outputs leave room for the delay and the filter tail after the scaled input
    // length.
    const int outCount = static_cast<int>(std::ceil(inCount * ratio)) + 300;

    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(static_cast<float>(inRate), static_cast<float>(outRate)));
    for (bool compensate : {true, false})
    {
        std::vector<float> out(static_cast<std::size_t>(outCount));
        const float delay = resampler.Resample(in.data(), inCount, out.data(), outCount, static_cast<float>(inRate),
                                               static_cast<float>(outRate), compensate, true);
        if (compensate)
        {
            // With compensation only the fraction of a sample is left, so the delay lies in [0,
            // 1).
            EXPECT_GE(delay, 0.0f);
            EXPECT_LT(delay, 1.0f);
        }
        double sum = 0.0;
        double moment = 0.0;
        for (int i = 0; i < outCount; ++i)
        {
            sum += out[static_cast<std::size_t>(i)];
            moment += static_cast<double>(i) * out[static_cast<std::size_t>(i)];
        }
        // The centroid, in output samples, minus the input centre scaled to the output rate gives
        // the delay the resampler actually applied.
        const double measured = moment / sum - centre * ratio;
        EXPECT_NEAR(measured, delay, 0.05) << (compensate ? "compensated" : "uncompensated");
        EXPECT_NEAR(sum / Sum(in), 1.0, 1e-4) << (compensate ? "compensated" : "uncompensated");

        // The peak, by parabolic interpolation, agrees as well.
        const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
        ASSERT_GT(peak, 0);
        ASSERT_LT(peak, outCount - 1);
        const double a = out[static_cast<std::size_t>(peak - 1)];
        const double b = out[static_cast<std::size_t>(peak)];
        const double c = out[static_cast<std::size_t>(peak + 1)];
        // Vertex of the parabola through the three samples around the maximum. For example, a = c
        // gives an offset of 0, so the peak is at the sample itself.
        const double peakAt = static_cast<double>(peak) + 0.5 * (a - c) / (a - 2.0 * b + c);
        EXPECT_NEAR(peakAt - centre * ratio, delay, 0.05) << "peak";
    }
}

// Resample allocates nothing after Initialize, including when the input runs out.
TEST_P(OneShotRates, ResampleAllocatesNothingAfterInitialize)
{
    const auto [inRate, outRate] = GetParam();
    OneShot resampler;
    // The highest input rate is 48000, so both 44100 and 48000 as the actual input rate are
    // allowed.
    ASSERT_TRUE(resampler.Initialize(48000.0f, static_cast<float>(outRate)));
    const auto in = Impulse(500, 100);
    std::vector<float> out(4000);

    // Counting starts here, after Initialize has done its allocating.
    Orn::Test::AllocationCounter counter;
    // 4000 outputs from 500 inputs runs well past the end of the input. The second call uses a
    // short output and the other flag settings.
    resampler.Resample(in.data(), 500, out.data(), 4000, static_cast<float>(inRate), static_cast<float>(outRate), true,
                       true);
    resampler.Resample(in.data(), 500, out.data(), 10, static_cast<float>(inRate), static_cast<float>(outRate), false,
                       false);
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Matrix, OneShotRates, ::testing::ValuesIn(RateMatrix()), RatesName);

// A conversion reads input past inCount as zeros: the same as zeros supplied explicitly.
TEST(OneShotInput, ShortInputReadsAsZeros)
{
    std::vector<float> in(50);
    // Nonzero ramp values 1..50, so a misplaced or dropped input sample would change the output.
    std::iota(in.begin(), in.end(), 1.0f);
    std::vector<float> padded(1000, 0.0f);
    std::copy(in.begin(), in.end(), padded.begin());
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(44100.0f, 192000.0f));
    std::vector<float> a(700);
    std::vector<float> b(700);
    resampler.Resample(in.data(), 50, a.data(), 700, 44100.0f, 192000.0f, true, true);
    resampler.Resample(padded.data(), 1000, b.data(), 700, 44100.0f, 192000.0f, true, true);
    EXPECT_EQ(a, b);

    std::vector<float> silent(100, 3.0f);
    // With no input and a count of 0 the whole output is read from zeros, so every sample must be
    // 0.
    resampler.Resample(nullptr, 0, silent.data(), 100, 44100.0f, 192000.0f, false, false);
    for (float v : silent)
        ASSERT_EQ(v, 0.0f);
}

// An output rate below the one given to Initialize still converts (the converter works in
// chunks of 64 outputs whatever the ratio).
TEST(OneShotInput, OtherOutputRateThanInitialised)
{
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(48000.0f, 96000.0f));
    const auto in = Impulse(4000, 1000);
    std::vector<float> out(700);
    // 8000 out against an initialised 96000: the delay is uncompensated, so it is above 0, and the
    // normalised sum stays 1.
    const float delay = resampler.Resample(in.data(), 4000, out.data(), 700, 48000.0f, 8000.0f, false, true);
    EXPECT_GT(delay, 0.0f);
    EXPECT_NEAR(Sum(out), 1.0, 1e-4);
}

// maxInRate goes to Initialize. inRate and outRate go to CanResample and Resample.
struct Refusal
{
    const char* name;
    float maxInRate;
    float inRate;
    float outRate;
};

class OneShotRefusal : public ::testing::TestWithParam<Refusal>
{
};

// Ratios beyond three stages, an input rate above the one given to Initialize, and rates that
// are zero, negative or not finite: zeros and a delay of 0, with exact-size buffers.
TEST_P(OneShotRefusal, WritesZerosAndReturnsZero)
{
    const auto& c = GetParam();
    OneShot resampler;
    ASSERT_TRUE(resampler.Initialize(c.maxInRate, 48000.0f));
    // CanResample gives the same answer as the refusal checked below.
    EXPECT_FALSE(resampler.CanResample(c.inRate, c.outRate));
    std::vector<float> in(333, 1.0f);
    // Output filled with 5s, so a refusal has to overwrite every sample with zero to pass.
    std::vector<float> out(777, 5.0f);
    EXPECT_EQ(resampler.Resample(in.data(), 333, out.data(), 777, c.inRate, c.outRate, true, true), 0.0f);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Up16 cases are exactly 16 times the input, one past the three-stage limit. 5512 is below
// 44100/8. InBelowOne is refused although its ratio is 2. 3.0e9 is above the largest int.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneShotRefusal,
    ::testing::Values(
        Refusal{"Up16From441", 48000.0f, 44100.0f, 705600.0f}, Refusal{"Up16From48", 48000.0f, 48000.0f, 768000.0f},
        Refusal{"DownBeyond8", 48000.0f, 44100.0f, 5512.0f}, Refusal{"InAboveMax", 48000.0f, 96000.0f, 48000.0f},
        Refusal{"InZero", 48000.0f, 0.0f, 48000.0f}, Refusal{"OutZero", 48000.0f, 44100.0f, 0.0f},
        Refusal{"InBelowOne", 48000.0f, 0.5f, 1.0f}, Refusal{"InNaN", 48000.0f, kNaN, 48000.0f},
        Refusal{"OutNaN", 48000.0f, 44100.0f, kNaN}, Refusal{"OutInfinite", 48000.0f, 44100.0f, kInf},
        Refusal{"InNegative", 48000.0f, -44100.0f, 48000.0f}, Refusal{"OutHuge", 48000.0f, 44100.0f, 3.0e9f}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(OneShotLifecycle, UninitialisedOrDeinitialisedWritesZeros)
{
    std::vector<float> in(64, 1.0f);
    std::vector<float> out(64, 2.0f);
    OneShot resampler;
    EXPECT_FALSE(resampler.IsInitialized());
    EXPECT_EQ(resampler.Resample(in.data(), 64, out.data(), 64, 44100.0f, 48000.0f, false, false), 0.0f);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));

    // A failed Initialize leaves the resampler uninitialised, so Resample keeps writing zeros.
    EXPECT_FALSE(resampler.Initialize(kNaN, 48000.0f));
    EXPECT_FALSE(resampler.Initialize(48000.0f, 0.0f));
    EXPECT_FALSE(resampler.IsInitialized());

    ASSERT_TRUE(resampler.Initialize(48000.0f, 48000.0f));
    // 44100 to 48000 uncompensated reports 160·17/147 ≈ 18.503, which is above 18.
    EXPECT_GT(resampler.Resample(in.data(), 64, out.data(), 64, 44100.0f, 48000.0f, false, false), 18.0f);
    resampler.Deinitialize();
    std::fill(out.begin(), out.end(), 2.0f);
    EXPECT_EQ(resampler.Resample(in.data(), 64, out.data(), 64, 44100.0f, 48000.0f, false, false), 0.0f);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));

    // No output buffer or count: nothing is written, the delay is still reported.
    ASSERT_TRUE(resampler.Initialize(48000.0f, 48000.0f));
    // A null output still reports the delay, here the uncompensated ≈ 18.503.
    EXPECT_NEAR(resampler.Resample(in.data(), 64, nullptr, 64, 44100.0f, 48000.0f, false, false), 18.503, 1e-3);
    // Zero outputs with compensation still report what is left after dropping 18 samples, ≈ 0.503.
    EXPECT_NEAR(resampler.Resample(in.data(), 64, out.data(), 0, 44100.0f, 48000.0f, true, false), 0.503, 1e-3);
}

} // namespace
