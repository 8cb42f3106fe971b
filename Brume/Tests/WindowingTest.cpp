/*
 * Checks the four window functions of Windowing against a cosine-sum reference, with one gtest
 * instance per window and mode. Windows() holds each window's coefficients and its expected edge
 * and peak. Reference() evaluates the same formula in double precision. AllParams() crosses the
 * windows with the three modes for the parameterised suite. Each window function scales the data
 * in place, so a buffer of ones comes back holding the window itself, which most tests rely on. A
 * few plain tests pin exact values of Hann and flat-top.
 */
#include "TK/Utils/Windowing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace W = Orn::Brume::TK::Windowing;

constexpr double kPi = 3.14159265358979323846;

using WindowFn = void (*)(float*, int, W::Mode);

// One window under test: a and hannFamily fully define the reference curve, while edge and peak
// are the values the spot test expects from it.
struct WindowCase
{
    const char* name;
    WindowFn apply;
    std::vector<double> a; // value = Σ a[k]·cos(k·θ)
    bool hannFamily;       // θ offsets of Hann/Hamming rather than Blackman-Harris/flat-top
    double edge;           // value at the window's edge
    double peak;           // value at its peak
};

// Built once as a function-local static, so Param::window stays a stable index. Hamming's edge is
// 0.54348 − 0.45652 = 0.08696. Flat-top's peak is at θ = π, where cos(k·π) = ±1 turns every term
// positive: 1 + 1.93 + 1.29 + 0.388 + 0.028 = 4.636.
const std::vector<WindowCase>& Windows()
{
    static const std::vector<WindowCase> cases = {
        {"Hann", W::Hann, {0.5, 0.5}, true, 0.0, 1.0},
        {"Hamming", W::Hamming, {0.54348, 0.45652}, true, 0.08696, 1.0},
        {"BlackmanHarris", W::BlackmanHarris, {0.35875, -0.48829, 0.14128, -0.01168}, false, 0.00006, 1.0},
        {"FlatTop", W::FlatTop, {1.0, -1.93, 1.29, -0.388, 0.028}, false, 0.0, 4.636},
    };
    return cases;
}

// The angle table: Hann and Hamming use 2π·i/n + π, π·i/n + π, π·i/n; Blackman-Harris and
// flat-top use 2π·i/n, π·i/n, π·i/n + π.
double Reference(const WindowCase& w, int i, int n, W::Mode mode)
{
    // The position runs over [0, 1) with n as the divisor, so Whole is periodic: i = n would
    // repeat i = 0.
    const double x = static_cast<double>(i) / n;
    double theta = 0.0;
    switch (mode)
    {
        // For Hann, θ = π at i = 0 gives 0.5 − 0.5 = 0, and θ = 2π at i = n/2 gives 1.
        // Blackman-Harris reaches the same edge-then-peak shape from θ = 0 and π because its odd
        // coefficients are negative.
        case W::Whole: theta = 2.0 * kPi * x + (w.hannFamily ? kPi : 0.0); break;
        case W::RisingHalf: theta = kPi * x + (w.hannFamily ? kPi : 0.0); break;
        // The offset is swapped so that the falling half starts at the peak: Hann at i = 0 has θ =
        // 0 and value 1.
        case W::FallingHalf: theta = kPi * x + (w.hannFamily ? 0.0 : kPi); break;
    }
    double value = 0.0;
    for (std::size_t k = 0; k < w.a.size(); ++k)
        value += w.a[k] * std::cos(static_cast<double>(k) * theta);
    return value;
}

// Since each window function multiplies the buffer in place, a buffer of ones comes back holding
// the window values.
std::vector<float> Ones(int n)
{
    return std::vector<float>(static_cast<std::size_t>(n), 1.0f);
}

struct Param
{
    std::size_t window;
    W::Mode mode;
};

class WindowTable : public ::testing::TestWithParam<Param>
{
protected:
    const WindowCase& Window() const { return Windows()[GetParam().window]; }
    W::Mode Mode() const { return GetParam().mode; }
};

TEST_P(WindowTable, MatchesTheFormulaAtEveryIndex)
{
    // Lengths 1 and 2 reach the smallest cases and 4096 a long one; the 2e-6 tolerance allows for
    // the window being computed in float.
    for (int n : {1, 2, 7, 64, 1000, 4096})
    {
        auto data = Ones(n);
        Window().apply(data.data(), n, Mode());
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(data[static_cast<std::size_t>(i)], Reference(Window(), i, n, Mode()), 2e-6)
                << "n " << n << " i " << i;
    }
}

TEST_P(WindowTable, MultipliesTheDataInPlace)
{
    const int n = 256;
    std::vector<float> data(n);
    // Values run from −1.5 to 2.5 in quarter steps, all exact in float, so the products can be
    // compared bit for bit.
    for (int i = 0; i < n; ++i)
        data[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i % 17) - 1.5f;
    auto window = Ones(n);
    Window().apply(window.data(), n, Mode());
    auto expected = data;
    for (int i = 0; i < n; ++i)
        expected[static_cast<std::size_t>(i)] *= window[static_cast<std::size_t>(i)];

    Window().apply(data.data(), n, Mode());
    // Exact equality: windowing the data must give the same floats as multiplying by a separately
    // computed window.
    EXPECT_EQ(data, expected);
}

TEST_P(WindowTable, SpotValuesAtTheEdgeAndPeak)
{
    const int n = 512;
    auto data = Ones(n);
    Window().apply(data.data(), n, Mode());
    const double tolerance = 1e-6;
    switch (Mode())
    {
        case W::Whole:
            EXPECT_NEAR(data[0], Window().edge, tolerance);
            EXPECT_NEAR(data[n / 2], Window().peak, tolerance);
            // i and n − i have angles summing to a multiple of 2π, so their cosines, and the
            // values, match.
            for (int i = 1; i < n; ++i) // periodic: symmetric about n/2
                ASSERT_NEAR(data[static_cast<std::size_t>(i)], data[static_cast<std::size_t>(n - i)], tolerance);
            break;
        case W::RisingHalf:
            EXPECT_NEAR(data[0], Window().edge, tolerance);
            // The last index lies (n − 1)/n of the way along, short of the peak, so the tolerance
            // is relative; for Hann at n = 512 it sits about 1e-5 below 1.
            EXPECT_NEAR(data[n - 1], Window().peak, 1e-3 * Window().peak); // towards the peak at n
            break;
        case W::FallingHalf:
            EXPECT_NEAR(data[0], Window().peak, tolerance);
            EXPECT_NEAR(data[n - 1], Window().edge, 1e-3 * Window().peak); // towards the edge at n
            break;
    }
}

TEST_P(WindowTable, NonPositiveLengthLeavesDataUntouched)
{
    std::vector<float> data = {3.0f, -2.0f, 5.0f};
    // A length of zero or below must not write to the buffer, even though the buffer holds three
    // values.
    Window().apply(data.data(), 0, Mode());
    Window().apply(data.data(), -4, Mode());
    EXPECT_EQ(data, (std::vector<float>{3.0f, -2.0f, 5.0f}));
}

std::vector<Param> AllParams()
{
    std::vector<Param> params;
    // Four windows times three modes make twelve instances.
    for (std::size_t w = 0; w < Windows().size(); ++w)
        for (W::Mode mode : {W::Whole, W::RisingHalf, W::FallingHalf})
            params.push_back({w, mode});
    return params;
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    static const char* const modes[] = {"Whole", "RisingHalf", "FallingHalf"};
    // The mode's integer value indexes the names array, giving test names such as Hann_RisingHalf.
    return std::string(Windows()[info.param.window].name) + "_" + modes[static_cast<int>(info.param.mode)];
}

INSTANTIATE_TEST_SUITE_P(FourWindowsThreeModes, WindowTable, ::testing::ValuesIn(AllParams()), ParamName);

TEST(Windowing, HannWholeZeroesTheFirstSampleAndKeepsTheCentre)
{
    std::vector<float> data = {0.7f, 1.1f, -2.0f, 3.3f, 9.25f, -4.0f, 6.0f, 0.5f};
    W::Hann(data.data(), 8, W::Whole);
    // At n = 8, index 4 is the centre, where Hann is exactly 1, so 9.25 must come back unchanged;
    // index 0 is exactly 0.
    EXPECT_EQ(data[0], 0.0f);
    EXPECT_EQ(data[4], 9.25f);
}

TEST(Windowing, HalfModesAtTheFirstSample)
{
    auto rising = Ones(100);
    W::Hann(rising.data(), 100, W::RisingHalf);
    EXPECT_EQ(rising[0], 0.0f);

    auto falling = Ones(100);
    W::Hann(falling.data(), 100, W::FallingHalf);
    EXPECT_EQ(falling[0], 1.0f);

    // The halves mirror each other: falling[i] = rising[n − i].
    for (int i = 1; i < 100; ++i)
        ASSERT_NEAR(falling[static_cast<std::size_t>(i)], rising[static_cast<std::size_t>(100 - i)], 1e-6);
}

TEST(Windowing, FlatTopPeakIsTheSumOfItsCoefficients)
{
    auto data = Ones(1024);
    W::FlatTop(data.data(), 1024, W::Whole);
    // Index 512 of 1024 is the centre of the Whole window (θ = π). The scan then checks that no
    // other sample exceeds it.
    EXPECT_FLOAT_EQ(data[512], 4.636f);
    float largest = 0.0f;
    for (float v : data)
        largest = std::max(largest, v);
    EXPECT_FLOAT_EQ(largest, 4.636f);
}

} // namespace
