#include "TK/Resampler/DotProduct.h"
#include "TK/Resampler/Interpolator.h"
#include "TK/Resampler/InterpolatorFilterWindowedSinc.h"
#include "TK/Resampler/InterpolatorFilterWindowedSincTable_32_128_Blackman.h"

#include "ResamplerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace Orn::Brume::TK::Resampler;
using Table = InterpolatorFilterWindowedSincTable_32_128_Blackman;
using Filter = InterpolatorFilterWindowedSinc<Table>;
using ResamplerTest::kPi;

// The table's formula in double precision.
double Kernel(int i)
{
    if (i == 0)
        return 0.9;
    const double t = i / 128.0;
    return std::sin(0.9 * kPi * t) / (kPi * t)
           * (0.42 + 0.5 * std::cos(kPi * t / 16.0) + 0.08 * std::cos(kPi * t / 8.0));
}

static_assert(Table::scTable.size() == 2049, "half of 32 taps at 128 points per tap, plus the end");
static_assert(Table::scTable[0] == 0.9f, "K[0] = 0.9");
static_assert(Table::scTable[2048] == 0.0f, "K[2048] = 0");

TEST(InterpolatorTable, FollowsTheWindowedSincFormula)
{
    EXPECT_EQ(Table::scTable[0], 0.9f);
    EXPECT_EQ(Table::scTable[2048], 0.0f);
    for (int i : {1, 64, 100, 128, 256, 300, 1000, 1024, 1500, 2000, 2047})
        EXPECT_NEAR(Table::scTable[static_cast<std::size_t>(i)], Kernel(i), 1e-7) << "K[" << i << "]";
    // Every entry: the sinc's zeros at multiples of 1/0.9 and the window's shape.
    double worst = 0.0;
    for (int i = 0; i < 2049; ++i)
        worst = std::max(worst, std::abs(Table::scTable[static_cast<std::size_t>(i)] - Kernel(i)));
    EXPECT_LT(worst, 1e-7);
}

// The vector dot product keeps the summation order of its description: eight partial sums
// over i mod 8, added pairwise.
TEST(ResamplerDotProduct, EqualsItsDescribedSummationOrder)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int n : {8, 16, 24, 32})
        for (int trial = 0; trial < 50; ++trial)
        {
            std::vector<float> x(static_cast<std::size_t>(n) + 1);
            std::vector<float> w(static_cast<std::size_t>(n) + 1);
            for (std::size_t i = 0; i < x.size(); ++i)
            {
                x[i] = dist(rng) * 1000.0f;
                w[i] = dist(rng) * 0.001f;
            }
            float acc[8];
            for (int k = 0; k < 8; ++k)
                acc[k] = x[static_cast<std::size_t>(k + 1)] * w[static_cast<std::size_t>(k)];
            for (int i = 8; i < n; i += 8)
                for (int k = 0; k < 8; ++k)
                    acc[k] += x[static_cast<std::size_t>(i + k + 1)] * w[static_cast<std::size_t>(i + k)];
            const float expected = ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
            // Unaligned on purpose.
            ASSERT_EQ(DotProduct8(x.data() + 1, w.data(), n), expected) << n;
        }
}

// Direct reading of the definition: K(t) from the table at 128·t with linear interpolation,
// out = Σ h[j]·K(15 − j + φ) + Σ h[16 + j]·K(j + 1 − φ).
double DirectApply(const float* h, double phi)
{
    const auto k = [](double t) {
        const double x = 128.0 * t;
        const int i = static_cast<int>(std::floor(x));
        if (i >= 2048)
            return static_cast<double>(Table::scTable[2048]);
        const double f = x - i;
        return Table::scTable[static_cast<std::size_t>(i)]
               + f * (Table::scTable[static_cast<std::size_t>(i + 1)] - Table::scTable[static_cast<std::size_t>(i)]);
    };
    double sum = 0.0;
    for (int j = 0; j < 16; ++j)
        sum += h[j] * k(15 - j + phi) + h[16 + j] * k(j + 1 - phi);
    return sum;
}

TEST(InterpolatorFilter, EqualsTheKernelSumAtAnyPhase)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> h(32);
    for (int trial = 0; trial < 200; ++trial)
    {
        for (auto& x : h)
            x = dist(rng);
        // Both table ends and the points in between.
        const float phi =
            trial == 0 ? 0.0f : (trial == 1 ? 127.0f / 128.0f : (trial == 2 ? 0.99999f : dist(rng) * 0.5f + 0.5f));
        ASSERT_NEAR(Filter::Apply(h.data(), phi), DirectApply(h.data(), phi), 2e-6) << "phi " << phi;
    }
}

TEST(InterpolatorFilter, DCGainIsOneAtEveryPhase)
{
    const std::vector<float> ones(32, 1.0f);
    for (int q = 0; q <= 256; ++q)
        ASSERT_NEAR(Filter::Apply(ones.data(), q / 257.0f), 1.0, 2e-4) << q;
}

struct RatioCase
{
    int denominator; // output rate
    int step;        // input rate
};

class InterpolatorRatio : public ::testing::TestWithParam<RatioCase>
{
};

// Output n is the input at position n·S/D − 17; a band-limited input is reproduced there.
TEST_P(InterpolatorRatio, ReproducesABandLimitedSignalDelayedBy17Inputs)
{
    const auto [d, s] = GetParam();
    Interpolator<Filter> interpolator;
    interpolator.SetRatio(d, s);

    const double f = 0.11; // cycles per input sample, well inside 0.9 of the Nyquist frequency
    const int inCount = 3000;
    const auto in = ResamplerTest::Sine(inCount, f);
    const int outCount = static_cast<int>(static_cast<long long>(inCount - 40) * d / s);
    std::vector<float> out(static_cast<std::size_t>(outCount));
    const int taken = interpolator.Process(in.data(), inCount, out.data(), outCount);
    EXPECT_LE(taken, inCount);

    double worst = 0.0;
    for (int n = 200; n < outCount; ++n)
    {
        const double position = static_cast<double>(n) * s / d - 17.0;
        worst = std::max(worst, std::abs(out[static_cast<std::size_t>(n)] - std::sin(2.0 * kPi * f * position)));
    }
    EXPECT_LT(worst, 1e-3);
}

// InputsFor predicts exactly what Process takes, block after block; at most one input per output.
TEST_P(InterpolatorRatio, InputsForPredictsTheInputsTaken)
{
    const auto [d, s] = GetParam();
    Interpolator<Filter> interpolator;
    interpolator.SetRatio(d, s);
    std::vector<float> in(200, 0.5f);
    std::vector<float> out(200);
    std::mt19937 rng(5);
    long long totalOut = 0;
    long long totalIn = 0;
    for (int block = 0; block < 100; ++block)
    {
        const int count = static_cast<int>(rng() % 150);
        const auto expected = interpolator.InputsFor(count);
        ASSERT_LE(expected, count);
        ASSERT_EQ(interpolator.Process(in.data(), static_cast<int>(in.size()), out.data(), count), expected);
        totalOut += count;
        totalIn += expected;
        ASSERT_EQ(totalIn, totalOut * s / d);
    }
}

// The weights tabulated per phase are the ones computed per output, to the bit; a ratio with
// more phases than the store holds falls back to computing them.
TEST_P(InterpolatorRatio, TabulatedWeightsGiveTheSameSamples)
{
    const auto [d, s] = GetParam();
    std::vector<float> store(static_cast<std::size_t>(d) * 32);
    Interpolator<Filter> tabulated;
    tabulated.SetCoefficientStore(store.data(), d);
    tabulated.SetRatio(d, s);
    EXPECT_TRUE(tabulated.IsTabulated());
    Interpolator<Filter> small;
    small.SetCoefficientStore(store.data(), d - 1);
    small.SetRatio(d, s);
    EXPECT_FALSE(small.IsTabulated());
    Interpolator<Filter> computed;
    computed.SetRatio(d, s);
    EXPECT_FALSE(computed.IsTabulated());

    const auto in = ResamplerTest::Sine(2000, 0.173);
    std::vector<float> a(1500);
    std::vector<float> b(1500);
    tabulated.Process(in.data(), 2000, a.data(), 1500);
    computed.Process(in.data(), 2000, b.data(), 1500);
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Ratios, InterpolatorRatio,
                         ::testing::Values(RatioCase{160, 147}, RatioCase{3, 2}, RatioCase{588, 320},
                                           RatioCase{1999, 1000}, RatioCase{7, 7}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) {
                             return std::to_string(info.param.step) + "to" + std::to_string(info.param.denominator);
                         });

// Inputs beyond the count given are read as zeros; a ratio outside 1 .. 2 writes zeros.
TEST(InterpolatorLimits, ShortInputIsZeroPaddedAndBadRatiosWriteZeros)
{
    std::vector<float> in(64, 1.0f);
    std::vector<float> padded(128, 0.0f);
    std::copy(in.begin(), in.end(), padded.begin());
    Interpolator<Filter> a;
    Interpolator<Filter> b;
    a.SetRatio(5, 4);
    b.SetRatio(5, 4);
    std::vector<float> outA(150);
    std::vector<float> outB(150);
    EXPECT_EQ(a.Process(in.data(), 64, outA.data(), 150), 120);
    EXPECT_EQ(b.Process(padded.data(), 128, outB.data(), 150), 120);
    EXPECT_EQ(outA, outB);

    for (const auto& [d, s] : {std::pair{5, 2}, std::pair{2, 3}, std::pair{0, 0}, std::pair{-4, -3}})
    {
        Interpolator<Filter> bad;
        bad.SetRatio(d, s);
        std::vector<float> out(16, 7.0f);
        EXPECT_EQ(bad.Process(in.data(), 64, out.data(), 16), 0);
        for (float v : out)
            ASSERT_EQ(v, 0.0f);
    }
}

} // namespace
