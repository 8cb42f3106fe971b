/*
 * Tests the Smoothing spectral smoother in its two modes: fixed-width windows measured in bins,
 * and log-x windows measured in octaves around each bin. The parameterised suite runs shared
 * properties over seven width settings: flat input stays flat, output stays within the input
 * range, in-place matches out-of-place, and Process makes no allocation. The plain tests pin exact
 * behaviour: width ≤ 0 is the identity, the octave mode matches the weighted sum in ReferenceLog,
 * precision holds high in a steep spectrum, and the Initialize/Process/Deinitialize life cycle
 * behaves as shown. Each Smoothing is initialised for a size before Process is called with arrays
 * of that size.
 */
#include "TK/Spectral/Smoothing.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::TK::Smoothing;

// Strictly positive values in [0.01, 2), the same for the same seed, so relative tolerances such
// as 2e-6·expected never collapse to zero.
std::vector<float> RandomSpectrum(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(0.01f, 2.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Direct sum over the window in double: position p of the cumulative axis lies in bin
// floor(p); the window [lower, upper] is cut to [0, n − 1] as the cumulative read does.
double ReferenceLog(const std::vector<float>& in, int i, double width)
{
    const int n = static_cast<int>(in.size());
    // The window reaches width/2 octaves each side of bin i, so f is the edge ratio: for i = 100
    // and width 2, f = 2, lower = 50 and upper = 200.
    const double f = std::exp2(width / 2.0);
    // Both edges are clamped to n − 1, so a window near the top only averages what the spectrum
    // holds.
    const double upper = std::min(i * f, static_cast<double>(n - 1));
    const double lower = std::min(i / f, static_cast<double>(n - 1));
    double sum = 0.0;
    double weight = 0.0;
    // Visits every bin the window touches; lower truncates to its bin, and the k ≤ upper test
    // includes the bin holding the upper edge.
    for (int k = static_cast<int>(lower); k < n && k <= static_cast<int>(upper); ++k)
    {
        // The fraction of bin k inside the window, e.g. lower = 50.3 gives 0.7 for k = 50; bins
        // only touched at an edge get 0 and are skipped.
        const double overlap = std::min<double>(upper, k + 1) - std::max<double>(lower, k);
        if (overlap <= 0.0)
            continue;
        // Each bin is weighted by its width on a log axis, log((k + ½)/(k − ½)); bin 0 would give
        // the log of a negative ratio, so it gets weight 1.
        const double w = k == 0 ? 1.0 : std::log((k + 0.5) / (k - 0.5));
        sum += overlap * w * in[static_cast<std::size_t>(k)];
        weight += overlap * w;
    }
    // With i = 0 both edges are 0, the only overlap is 0, no weight builds up, and the input value
    // is returned unchanged.
    return weight > 0.0 ? sum / weight : in[static_cast<std::size_t>(i)];
}

// logX picks octave mode; width is then in octaves, otherwise in bins.
struct ModeCase
{
    bool logX;
    float width;
};

// Test names come from width·100 truncated to an integer, e.g. 0.25 octaves gives
// "Octaves_width25", so each listed case has a distinct name.
std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info)
{
    std::string width = std::to_string(static_cast<int>(info.param.width * 100.0f));
    return std::string(info.param.logX ? "Octaves" : "Bins") + "_width" + width;
}

class SmoothingModes : public ::testing::TestWithParam<ModeCase>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before any Process call runs on an uninitialised
        // smoother.
        ASSERT_TRUE(smoothing.Initialize(n));
        smoothing.SetLogX(GetParam().logX);
    }

    // Bins whose window lies inside the spectrum.
    bool WindowInside(int i) const
    {
        // Octave mode needs i ≥ 1, since bin 0 has no log window, and an upper edge i·2^(w/2)
        // within n − 1. For n = 2049 and 2 octaves that is i ≤ 1024.
        const double w = GetParam().width;
        if (GetParam().logX)
            return i >= 1 && i * std::exp2(w / 2.0) <= n - 1;
        // In bin mode both half-widths must fit: width 40 admits bins 20 through 2028.
        return i - w / 2.0 >= 0.0 && i + w / 2.0 <= n - 1;
    }

    // 2049 bins make room for 2-octave windows up to bin 1024.
    const int n = 2049;
    Smoothing smoothing;
};

TEST_P(SmoothingModes, ConstantStaysConstantInsideTheSpectrum)
{
    const std::vector<float> in(static_cast<std::size_t>(n), 0.37f);
    // Prefilled with −1, so a bin left unwritten cannot pass as 0.37.
    std::vector<float> out(static_cast<std::size_t>(n), -1.0f);
    smoothing.Process(in.data(), out.data(), GetParam().width);
    for (int i = 0; i < n; ++i)
        if (WindowInside(i))
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], 0.37f, 1e-6f) << "bin " << i;
}

TEST_P(SmoothingModes, NoBinIsNaNAndValuesStayWithinTheInputRange)
{
    const auto in = RandomSpectrum(n, 5);
    // A weighted mean must lie between the smallest and largest input; the 0.1 % slack absorbs
    // float rounding.
    const auto [lowest, highest] = std::minmax_element(in.begin(), in.end());
    std::vector<float> out(static_cast<std::size_t>(n));
    smoothing.Process(in.data(), out.data(), GetParam().width);
    for (int i = 0; i < n; ++i)
    {
        const float v = out[static_cast<std::size_t>(i)];
        ASSERT_FALSE(std::isnan(v)) << "bin " << i;
        ASSERT_GE(v, *lowest * 0.999f) << "bin " << i;
        ASSERT_LE(v, *highest * 1.001f) << "bin " << i;
    }
}

TEST_P(SmoothingModes, InPlaceEqualsOutOfPlace)
{
    const auto in = RandomSpectrum(n, 9);
    std::vector<float> out(static_cast<std::size_t>(n));
    smoothing.Process(in.data(), out.data(), GetParam().width);
    auto inPlace = in;
    smoothing.Process(inPlace.data(), inPlace.data(), GetParam().width);
    // Exact vector equality, not a tolerance: both paths must round identically.
    EXPECT_EQ(inPlace, out);
}

TEST_P(SmoothingModes, ProcessAllocatesNothing)
{
    auto data = RandomSpectrum(n, 2);
    // The counter is created after the spectrum is built, so Process is the only call between its
    // construction and the check.
    Orn::Test::AllocationCounter counter;
    smoothing.Process(data.data(), data.data(), GetParam().width);
    EXPECT_EQ(counter.GetAllocations(), 0u);
}

// Four octave widths from very narrow to 2 octaves, and three bin widths up to 40 bins.
INSTANTIATE_TEST_SUITE_P(Widths, SmoothingModes,
                         ::testing::Values(ModeCase{true, 0.05f}, ModeCase{true, 0.25f}, ModeCase{true, 1.0f},
                                           ModeCase{true, 2.0f}, ModeCase{false, 1.0f}, ModeCase{false, 2.5f},
                                           ModeCase{false, 40.0f}),
                         ModeName);

TEST(Smoothing, WidthZeroOrLessIsTheIdentity)
{
    const auto in = RandomSpectrum(300, 4);
    for (bool logX : {true, false})
        for (float width : {0.0f, -1.0f})
        {
            Smoothing smoothing;
            ASSERT_TRUE(smoothing.Initialize(300));
            smoothing.SetLogX(logX);
            // Prefilled with −5 so the comparison proves that width ≤ 0 still copies every bin out
            // of place.
            std::vector<float> out(300, -5.0f);
            smoothing.Process(in.data(), out.data(), width);
            EXPECT_EQ(out, in) << logX << " " << width;
            auto inPlace = in;
            smoothing.Process(inPlace.data(), inPlace.data(), width);
            EXPECT_EQ(inPlace, in);
        }
}

TEST(Smoothing, FixedWidthOneIsTheMeanOfTheBinAndItsLowerNeighbour)
{
    const int n = 64;
    const auto in = RandomSpectrum(n, 21);
    std::vector<float> out(n);
    Smoothing smoothing;
    ASSERT_TRUE(smoothing.Initialize(n));
    // SetLogX is not called, so this relies on the default mode being bins; only bins 1 to n − 2
    // have both neighbours.
    smoothing.Process(in.data(), out.data(), 1.0f);
    for (int i = 1; i < n - 1; ++i)
        ASSERT_NEAR(out[i], 0.5f * (in[i - 1] + in[i]), 1e-6f) << "bin " << i;
}

TEST(Smoothing, FixedWidthWindowsCutByTheEndsStillAverage)
{
    // A window reaching past either end is divided by the part of it inside the spectrum, so a
    // flat spectrum stays flat up to the first and last bin.
    const int n = 100;
    const std::vector<float> in(n, 2.0f);
    std::vector<float> out(n);
    Smoothing smoothing;
    ASSERT_TRUE(smoothing.Initialize(n));
    // Width 500 is five times the spectrum, so every window is cut at both ends.
    for (float width : {1.0f, 3.0f, 10.0f, 500.0f})
    {
        smoothing.Process(in.data(), out.data(), width);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], 2.0f, 1e-5f) << "width " << width << " bin " << i;
    }
}

TEST(Smoothing, OctaveBinZeroKeepsItsValue)
{
    auto in = RandomSpectrum(512, 8);
    in[0] = 123.0f;
    std::vector<float> out(512);
    Smoothing smoothing;
    ASSERT_TRUE(smoothing.Initialize(512));
    smoothing.SetLogX(true);
    // Bin 0's octave window i/f .. i·f collapses to the single point 0, so its value must pass
    // through exactly.
    smoothing.Process(in.data(), out.data(), 1.0f);
    EXPECT_EQ(out[0], 123.0f);
}

TEST(Smoothing, OctavesMatchADirectWeightedSum)
{
    const int n = 4097;
    const auto in = RandomSpectrum(n, 33);
    std::vector<float> out(n);
    Smoothing smoothing;
    ASSERT_TRUE(smoothing.Initialize(n));
    smoothing.SetLogX(true);
    for (float width : {0.1f, 0.5f, 2.0f})
    {
        smoothing.Process(in.data(), out.data(), width);
        // Every 7th bin from 1 keeps the reference cost low while spanning the whole spectrum.
        for (int i = 1; i < n; i += 7)
        {
            const double expected = ReferenceLog(in, i, width);
            ASSERT_NEAR(out[i], expected, 2e-6 * expected) << "width " << width << " bin " << i;
        }
        // The top bins average over a window cut at position n − 1.
        const double top = ReferenceLog(in, n - 1, width);
        EXPECT_NEAR(out[n - 1], top, 2e-6 * top) << width;
    }
}

TEST(Smoothing, SmallValuesHighInAWideSpectrumKeepTheirPrecision)
{
    // A power spectrum falling by 120 dB: the top windows must not drown in the rounding of
    // the large running sums from the bass.
    const int n = 16385;
    std::vector<float> in(n);
    for (int k = 0; k < n; ++k)
        in[k] = 1.0e4f * std::pow(static_cast<float>(k + 1), -2.0f) * (1.0f + 0.3f * std::sin(0.37f * k));
    std::vector<float> out(n);
    Smoothing smoothing;
    ASSERT_TRUE(smoothing.Initialize(n));
    smoothing.SetLogX(true);
    smoothing.Process(in.data(), out.data(), 0.1f);
    // Only the upper half is checked, where the values are smallest, with a relative tolerance of
    // 1e-5.
    for (int i = 8000; i < n; i += 97)
    {
        const double expected = ReferenceLog(in, i, 0.1);
        ASSERT_NEAR(out[i], expected, 1e-5 * expected) << "bin " << i;
    }
}

TEST(Smoothing, LifeCycle)
{
    Smoothing smoothing;
    // Zero and negative sizes are refused and leave the size at 0.
    EXPECT_FALSE(smoothing.Initialize(0));
    EXPECT_FALSE(smoothing.Initialize(-3));
    EXPECT_EQ(smoothing.GetSize(), 0);

    // Not initialised: nothing is written.
    std::vector<float> in = {1.0f, 2.0f, 3.0f};
    std::vector<float> out = {9.0f, 9.0f, 9.0f};
    smoothing.Process(in.data(), out.data(), 1.0f);
    EXPECT_EQ(out, (std::vector<float>{9.0f, 9.0f, 9.0f}));

    ASSERT_TRUE(smoothing.Initialize(3));
    smoothing.Process(in.data(), out.data(), 1.0f);
    // Once initialised, the same call does write, unlike the uninitialised call above.
    EXPECT_NE(out, (std::vector<float>{9.0f, 9.0f, 9.0f}));

    // Initialising again for another size.
    ASSERT_TRUE(smoothing.Initialize(1000));
    EXPECT_EQ(smoothing.GetSize(), 1000);
    smoothing.Deinitialize();
    EXPECT_EQ(smoothing.GetSize(), 0);

    // A single bin has no window and keeps its value.
    ASSERT_TRUE(smoothing.Initialize(1));
    float single = 4.0f;
    float result = 0.0f;
    smoothing.Process(&single, &result, 1.0f);
    EXPECT_EQ(result, 4.0f);
}

} // namespace
