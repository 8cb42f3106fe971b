#include "TK/Resampler/HalfBandFIRLPOrder35.h"
#include "TK/Resampler/HalfBandFIRLPOrder59.h"
#include "TK/Resampler/HalfBandIIROrder9.h"

#include "BrumeTestSupport.h"
#include "ResamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Brume::TK::Resampler;
using ResamplerTest::dB;
using ResamplerTest::FitSine;
using ResamplerTest::Sine;
using BrumeTest::Noise;

// Odd-distance coefficients c_d (d = 1, 3, ...) as published for the two FIR designs.
const std::vector<double> kC35 = {0.6310421,    -0.19594675, 0.10172559,   -0.058020856, 0.032866426,
                                  -0.017488046, 0.008238153, -0.003084062, 0.00067889044};
const std::vector<double> kC59 = {0.63341254,   -0.20275678,   0.112129055,  -0.07077686,    0.046559528,
                                  -0.030760912, 0.01999686,    -0.012607403, 0.0076119304,   -0.004342512,
                                  0.0023018948, -0.0011069675, 0.0004640852, -0.00015662401, 0.00003332007};

// Full-rate impulse response: centre tap 0.5, ±d (odd) 0.5·c_d, other taps 0.
std::vector<double> Taps(const std::vector<double>& c)
{
    const int n = static_cast<int>(c.size());
    const int centre = 2 * n - 1;
    std::vector<double> h(static_cast<std::size_t>(4 * n - 1), 0.0);
    h[static_cast<std::size_t>(centre)] = 0.5;
    for (int i = 0; i < n; ++i)
    {
        const int d = 2 * i + 1;
        h[static_cast<std::size_t>(centre - d)] = 0.5 * c[static_cast<std::size_t>(i)];
        h[static_cast<std::size_t>(centre + d)] = 0.5 * c[static_cast<std::size_t>(i)];
    }
    return h;
}

double Convolve(const std::vector<double>& h, const std::vector<float>& x, int n)
{
    double y = 0.0;
    for (int k = 0; k < static_cast<int>(h.size()); ++k)
        if (n - k >= 0 && n - k < static_cast<int>(x.size()))
            y += h[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(n - k)];
    return y;
}

// Runs a filter object of the given type over a whole signal, in blocks of varying length.
using Runner = std::function<std::vector<float>(const std::vector<float>&, bool decimate)>;

template <typename Filter>
std::vector<float> RunFilter(const std::vector<float>& x, bool decimate)
{
    Filter filter;
    std::vector<float> y(decimate ? x.size() / 2 : x.size() * 2);
    const int blocks[] = {2, 64, 6, 700, 30}; // 700 crosses the filters' internal chunks
    int pos = 0;
    for (int b = 0; pos < static_cast<int>(x.size()); ++b)
    {
        int n = std::min(blocks[b % 5], static_cast<int>(x.size()) - pos);
        if (decimate)
        {
            filter.Decimate(x.data() + pos, y.data() + pos / 2, n);
            pos += 2 * n;
        }
        else
        {
            filter.Interpolate(x.data() + pos, y.data() + 2 * pos, n);
            pos += n / 2;
        }
    }
    return y;
}

struct FIRCase
{
    const char* name;
    const std::vector<double>* coefficients;
    Runner run;
    int highRateDelay;
};

class HalfBandFIR : public ::testing::TestWithParam<FIRCase>
{
};

// Decimation is the full-rate filter read at even samples (centre tap on odd inputs);
// interpolation is the same filter, times 2, over the zero-stuffed input.
TEST_P(HalfBandFIR, MatchesTheFullRateFilterOfThePublishedTaps)
{
    const auto h = Taps(*GetParam().coefficients);
    ASSERT_EQ(static_cast<int>(h.size()), 2 * GetParam().highRateDelay + 1);
    const auto x = Noise(2000, 3);

    const auto decimated = GetParam().run(x, true);
    for (int m = 0; m < 1000; ++m)
        ASSERT_NEAR(decimated[static_cast<std::size_t>(m)], Convolve(h, x, 2 * m), 2e-6) << "output " << m;

    const auto interpolated = GetParam().run(x, false);
    std::vector<float> stuffed(4000, 0.0f);
    for (int m = 0; m < 2000; ++m)
        stuffed[static_cast<std::size_t>(2 * m)] = x[static_cast<std::size_t>(m)];
    for (int n = 0; n < 4000; ++n)
        ASSERT_NEAR(interpolated[static_cast<std::size_t>(n)], 2.0 * Convolve(h, stuffed, n), 2e-6) << "output " << n;
}

// A 1 kHz sine at 48 kHz comes back from Decimate then Interpolate delayed by twice the filter
// delay at unchanged amplitude.
TEST_P(HalfBandFIR, RoundTripDelaysBySumOfBothDelaysAtUnityGain)
{
    const double f = 1000.0 / 48000.0;
    const auto x = Sine(9600, f);
    const auto down = GetParam().run(x, true);
    const auto back = GetParam().run(down, false);
    ASSERT_EQ(back.size(), x.size());

    const int delay = 2 * GetParam().highRateDelay; // 34 or 58
    double maxError = 0.0;
    for (int n = 200; n < 9600; ++n)
        maxError = std::max(maxError, std::abs(back[static_cast<std::size_t>(n)]
                                               - std::sin(2.0 * ResamplerTest::kPi * f * (n - delay))));
    EXPECT_LT(maxError, 2e-4);

    const auto fit = FitSine(back, f, 200, 9600);
    EXPECT_NEAR(dB(fit.amplitude), 0.0, 0.01);
    EXPECT_NEAR(ResamplerTest::DelayDifference(fit.delay, delay, f), 0.0, 1e-3);
}

TEST_P(HalfBandFIR, DecimateInPlaceEqualsOutOfPlace)
{
    const auto x = Noise(256, 7);
    const auto expected = GetParam().run(x, true);
    auto buffer = x;
    // In place through the same block pattern.
    const auto inPlace = [&](auto filter) {
        int n = 256;
        filter.Decimate(buffer.data(), buffer.data(), n);
        EXPECT_EQ(n, 128);
    };
    if (GetParam().highRateDelay == 17)
        inPlace(HalfBandFIRLPOrder35());
    else
        inPlace(HalfBandFIRLPOrder59());
    for (int m = 0; m < 128; ++m)
        ASSERT_FLOAT_EQ(buffer[static_cast<std::size_t>(m)], expected[static_cast<std::size_t>(m)]);
}

INSTANTIATE_TEST_SUITE_P(Designs, HalfBandFIR,
                         ::testing::Values(FIRCase{"Order35", &kC35, RunFilter<HalfBandFIRLPOrder35>, 17},
                                           FIRCase{"Order59", &kC59, RunFilter<HalfBandFIRLPOrder59>, 29}),
                         [](const ::testing::TestParamInfo<FIRCase>& info) { return std::string(info.param.name); });

struct GainCase
{
    const char* name;
    Runner run;
    double stopbandRejectionDB; // at least, for a tone at 0.42 of the high rate
};

class HalfBandGain : public ::testing::TestWithParam<GainCase>
{
};

// Within the rounding of the published coefficients (their sum is 1 to 2.3e-5).
TEST_P(HalfBandGain, DCGainIsOneBothWays)
{
    const std::vector<float> ones(2000, 1.0f);
    const auto down = GetParam().run(ones, true);
    const auto up = GetParam().run(ones, false);
    for (std::size_t i = 500; i < down.size(); ++i)
        ASSERT_NEAR(down[i], 1.0, 3e-5) << i;
    for (std::size_t i = 500; i < up.size(); ++i)
        ASSERT_NEAR(up[i], 1.0, 3e-5) << i;
}

// A passband tone keeps its level; a tone above a quarter of the high rate is rejected
// before it folds into the low-rate band.
TEST_P(HalfBandGain, PassesLowTonesAndRejectsTheFoldingBand)
{
    const auto pass = GetParam().run(Sine(20000, 0.05), true);
    EXPECT_NEAR(dB(FitSine(pass, 0.1, 1000, 10000).amplitude), 0.0, 0.05);

    // 0.42 of the high rate folds to 0.16 of the low rate.
    const auto stop = GetParam().run(Sine(20000, 0.42), true);
    EXPECT_LT(dB(FitSine(stop, 0.16, 1000, 10000).amplitude), -GetParam().stopbandRejectionDB);

    // Interpolation: the image of a 0.08 (low-rate) tone at 0.46 of the high rate.
    const auto up = GetParam().run(Sine(10000, 0.08), false);
    EXPECT_NEAR(dB(FitSine(up, 0.04, 1000, 19000).amplitude), 0.0, 0.05);
    EXPECT_LT(dB(FitSine(up, 0.46, 1000, 19000).amplitude), -GetParam().stopbandRejectionDB);
}

INSTANTIATE_TEST_SUITE_P(Filters, HalfBandGain,
                         ::testing::Values(GainCase{"IIROrder9", RunFilter<HalfBandIIROrder9>, 75.0},
                                           GainCase{"FIROrder35", RunFilter<HalfBandFIRLPOrder35>, 85.0},
                                           GainCase{"FIROrder59", RunFilter<HalfBandFIRLPOrder59>, 105.0}),
                         [](const ::testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

// At low frequencies the order-9 allpass pair delays by 1.2047673 low-rate samples when
// decimating and 2.4095347 high-rate samples when interpolating.
TEST(HalfBandIIROrder9Test, DelayAtLowFrequencies)
{
    const double f = 100.0 / 48000.0;
    const auto down = RunFilter<HalfBandIIROrder9>(Sine(96000, f), true);
    // Output m sits at high-rate time 2m.
    const auto fitDown = FitSine(down, 2.0 * f, 1000, 48000);
    EXPECT_NEAR(fitDown.delay, HalfBandIIROrder9::scLowRateDelay, 2e-4);
    EXPECT_NEAR(fitDown.delay, 1.2047673, 2e-4);
    EXPECT_NEAR(fitDown.amplitude, 1.0, 1e-5);

    const auto up = RunFilter<HalfBandIIROrder9>(Sine(48000, 2.0 * f), false);
    const auto fitUp = FitSine(up, f, 2000, 96000);
    EXPECT_NEAR(fitUp.delay, 2.4095347, 4e-4);
    EXPECT_NEAR(fitUp.amplitude, 1.0, 1e-5);
}

TEST(HalfBandIIROrder9Test, RoundTripDelayIsTwiceTheHighRateDelay)
{
    const double f = 1000.0 / 48000.0;
    const auto back = RunFilter<HalfBandIIROrder9>(RunFilter<HalfBandIIROrder9>(Sine(9600, f), true), false);
    const auto fit = FitSine(back, f, 400, 9600);
    EXPECT_NEAR(dB(fit.amplitude), 0.0, 0.01);
    // The phase is not linear: at 1 kHz the delay is close to, not exactly, the low-frequency one.
    EXPECT_NEAR(ResamplerTest::DelayDifference(fit.delay, 2.0 * 2.4095347, f), 0.0, 0.02);
}

TEST(HalfBandIIROrder9Test, ResetClearsTheState)
{
    HalfBandIIROrder9 used;
    auto x = Noise(64, 1);
    std::vector<float> y(128);
    int n = 64;
    used.Interpolate(x.data(), y.data(), n);
    used.Reset();

    HalfBandIIROrder9 fresh;
    std::vector<float> a(128);
    std::vector<float> b(128);
    n = 64;
    used.Interpolate(x.data(), a.data(), n);
    n = 64;
    fresh.Interpolate(x.data(), b.data(), n);
    EXPECT_EQ(a, b);
}

// Reset(v) fills the delay line: a constant v then comes out unchanged from the first sample.
TEST(HalfBandFIRLPOrder59Test, ResetToAValueStartsSettledOnThatValue)
{
    const std::vector<float> constant(64, 0.25f);
    HalfBandFIRLPOrder59 up;
    up.Reset(0.25f);
    std::vector<float> y(128);
    int n = 64;
    up.Interpolate(constant.data(), y.data(), n);
    EXPECT_EQ(n, 128);
    for (float v : y)
        ASSERT_NEAR(v, 0.25f, 1e-5);

    HalfBandFIRLPOrder59 down;
    down.Reset(0.25f);
    n = 64;
    down.Decimate(constant.data(), y.data(), n);
    EXPECT_EQ(n, 32);
    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR(y[static_cast<std::size_t>(i)], 0.25f, 1e-5);
}

// An odd count decimates the complete pairs only and reads nothing past the end (checked by
// the address sanitizer on an exact-size input).
TEST(HalfBandTest, DecimationOfAnOddCountUsesTheCompletePairs)
{
    const std::vector<float> x = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    std::vector<float> y(2);
    int n = 5;
    HalfBandFIRLPOrder35 fir;
    fir.Decimate(x.data(), y.data(), n);
    EXPECT_EQ(n, 2);
    n = 5;
    HalfBandIIROrder9 iir;
    iir.Decimate(x.data(), y.data(), n);
    EXPECT_EQ(n, 2);
    n = 0;
    iir.Interpolate(x.data(), y.data(), n);
    EXPECT_EQ(n, 0);
}

} // namespace
