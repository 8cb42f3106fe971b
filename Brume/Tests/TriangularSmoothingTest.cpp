/*
 * Tests TriangularWindow and SmoothTriangular against a term-by-term double-precision sum.
 * TriangularWindow turns a bin k and a width in octaves into the bounds lo and hi.
 * SmoothTriangular takes the power array, the output, the bin count, a width per bin and two
 * zero-initialised double buffers of count + 1 entries. It writes triangularly weighted means that
 * rise from lo to k and fall to hi; reads past the last bin take the last bin's value. The
 * profiles vary how widths change across the spectrum and how spread out the random powers are.
 */
#include "FX/VOR4/TriangularSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::FX::VOR4::SmoothTriangular;
using Orn::Brume::FX::VOR4::TriangularWindow;

// 16385 bins, which lets the 8-octave window case reach far beyond the spectrum's end.
constexpr int kBins = 16385;

// The window sum written out term by term, in double.
double DirectSum(const std::vector<float>& r, int k, float width)
{
    // Bin 0 has no octave window, so the reference returns it as is, matching the out[0] ==
    // power[0] check.
    if (k == 0)
        return r[0];
    const int last = static_cast<int>(r.size()) - 1;
    int lo = 0;
    int hi = 0;
    // lo and hi come back through references; the reference uses the same window the smoother
    // does.
    TriangularWindow(k, width, lo, hi);
    double sum = 0.0;
    double weight = 0.0;
    for (int j = lo; j <= hi; ++j)
    {
        double w = 1.0;
        // Rising side: 0 at lo up to 1 at k. For k = 1000 at one octave (lo 500, hi 2000), j = 750
        // weighs 0.5, and so does j = 1500 on the falling side.
        if (j < k)
            w = static_cast<double>(j - lo) / static_cast<double>(k - lo);
        else if (j > k)
            w = static_cast<double>(hi - j) / static_cast<double>(hi - k);
        // hi can far exceed the spectrum (4194304 for k = 16384 at 20 octaves), so indices are
        // clamped to repeat the last value.
        sum += w * r[static_cast<std::size_t>(std::min(j, last))];
        weight += w;
    }
    // The centre weight 1 keeps weight positive, even when lo = hi = k.
    return sum / weight;
}

struct Profile
{
    std::string name;
    float low;  // width below bin 100
    float high; // width above bin 200, log-linear in between
    int seed;
    float decades; // spread of the random powers
    int stride;    // bins checked (the direct sum of very wide windows is slow)
};

void PrintTo(const Profile& p, std::ostream* os)
{
    *os << p.name;
}

class TriangularSmoothingProfiles : public ::testing::TestWithParam<Profile>
{
protected:
    // Builds a seeded random power spectrum and per-bin widths, and sizes the buffers
    // SmoothTriangular expects.
    void SetUp() override
    {
        const Profile& p = GetParam();
        std::mt19937 rng(static_cast<unsigned>(p.seed));
        std::uniform_real_distribution<float> exponent(-p.decades / 2.0f, p.decades / 2.0f);
        power.resize(kBins);
        widths.resize(kBins);
        for (int k = 0; k < kBins; ++k)
        {
            // A slow slope plus noise: the top of the spectrum sits well below the bottom.
            const float slope = -3.0f * static_cast<float>(k) / kBins;
            // Powers span `decades` decades of noise around a slope falling 3 decades from bin 0
            // to the top.
            power[static_cast<std::size_t>(k)] = std::pow(10.0f, slope + exponent(rng));
            float w = p.low;
            // Width is low up to bin 99, high above 200, and interpolated on log2(k/100) between:
            // k = 141 is about halfway, and k = 200 reaches high exactly.
            if (k > 200)
                w = p.high;
            else if (k >= 100)
                w = p.low + (p.high - p.low) * std::log(k / 100.0f) / std::log(2.0f);
            widths[static_cast<std::size_t>(k)] = w;
        }
        // −1 fill makes any bin left unwritten obvious.
        out.assign(kBins, -1.0f);
        // The two prefix buffers hold kBins + 1 entries, one more than the spectrum.
        prefixPower.assign(kBins + 1, 0.0);
        prefixMoment.assign(kBins + 1, 0.0);
    }

    void Run()
    {
        SmoothTriangular(power.data(), out.data(), kBins, widths.data(), prefixPower.data(), prefixMoment.data());
    }

    std::vector<float> power;
    std::vector<float> widths;
    std::vector<float> out;
    std::vector<double> prefixPower;
    std::vector<double> prefixMoment;
};

TEST_P(TriangularSmoothingProfiles, MatchesTheDirectSumAtEveryBin)
{
    Run();
    // Bin 0 must be copied bit for bit, not computed.
    EXPECT_EQ(out[0], power[0]);
    for (int k = 1; k < kBins; k += GetParam().stride)
    {
        const double expected = DirectSum(power, k, widths[static_cast<std::size_t>(k)]);
        // A relative tolerance of 1e-5 across 6 decades of spread tests that small top values are
        // not swamped by large running sums.
        ASSERT_NEAR(out[static_cast<std::size_t>(k)], expected, 1e-5 * expected) << "bin " << k;
    }
}

// Covers zero width ("None"), uniform and graded widths, and 3 octaves ("Beyond"); wide profiles
// check only every 3rd or 7th bin to keep the direct sum affordable.
INSTANTIATE_TEST_SUITE_P(
    Widths, TriangularSmoothingProfiles,
    ::testing::Values(Profile{"MinNatural", 0.05f, 0.5f, 1, 2.0f, 1}, Profile{"MinLinear", 0.1f, 0.5f, 2, 2.0f, 1},
                      Profile{"Med", 0.3f, 0.7f, 3, 4.0f, 1}, Profile{"Max", 0.75f, 1.0f, 4, 4.0f, 1},
                      Profile{"Widest", 1.27f, 1.27f, 5, 6.0f, 3}, Profile{"None", 0.0f, 0.0f, 6, 2.0f, 1},
                      Profile{"Beyond", 3.0f, 3.0f, 7, 1.0f, 7}),
    [](const ::testing::TestParamInfo<Profile>& info) { return info.param.name; });

TEST(TriangularSmoothing, ConstantStaysConstantAndTopBinsReadTheLastValue)
{
    std::vector<float> power(kBins, 0.25f);
    std::vector<float> widths(kBins, 1.0f);
    std::vector<float> out(kBins);
    // Prefix buffers are reused across both calls without clearing.
    std::vector<double> p(kBins + 1), q(kBins + 1);
    SmoothTriangular(power.data(), out.data(), kBins, widths.data(), p.data(), q.data());
    for (int k = 0; k < kBins; ++k)
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(k)], 0.25f) << k;

    // A step at the top: windows that reach beyond the last bin see its value repeated.
    power.back() = 4.0f;
    SmoothTriangular(power.data(), out.data(), kBins, widths.data(), p.data(), q.data());
    EXPECT_NEAR(out.back(), DirectSum(power, kBins - 1, 1.0f), 1e-6);
    EXPECT_GT(out.back(), 2.0f); // the repeated top value outweighs the falling side's zeros
}

TEST(TriangularSmoothing, WindowsFollowTheOctaveWidth)
{
    struct Case
    {
        int k;
        float width;
        int lo;
        int hi;
    };
    // For k = 3 at one octave, lo = trunc(1.5 + 0.5) = 2 and hi = trunc(6.5) = 6; width 20 is
    // limited to 8 octaves, 16384/256 = 64 and 16384·256.
    const Case cases[] = {
        {1000, 1.0f, 500, 2000},                      // one octave each side
        {1000, 0.0f, 1000, 1000},                     // no smoothing
        {1000, -1.0f, 1000, 1000},                    // negative counts as none
        {1000, NAN, 1000, 1000},     {3, 1.0f, 2, 6}, // trunc(1.5 + 0.5), trunc(6.5)
        {16384, 20.0f, 64, 4194304},                  // limited to 8 octaves
    };
    for (const Case& c : cases)
    {
        // Preset to −1, so an output left unwritten shows up as a mismatch.
        int lo = -1;
        int hi = -1;
        TriangularWindow(c.k, c.width, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.k << " " << c.width;
        EXPECT_EQ(hi, c.hi) << c.k << " " << c.width;
    }
}

} // namespace
