/*
 * Tests CustomCurve, a six-point gain curve of frequencies in Hz and gains in dB, and Combine,
 * which scales a packed spectrum by a piecewise-linear dB response less an offset. The curve tests
 * cover the default points, clamping and sanitising in SetPoint, independence from point order,
 * and smoothing that softens a raised point. They also check that GetFFT fills slot 0 with DC,
 * slot 1 with Nyquist, then real and imaginary pairs. Each real slot is dB2Linear of GetCurve at
 * the bin frequency, and each imaginary slot is 0. The Combine tests cover interpolation, held
 * ends, bad points and tiny or empty buffers.
 */
#include "FX/VOR4/CustomCurve.h"
#include "TK/Utils/Utils.h"

#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using BrumeTest::Noise;
using Orn::Brume::FX::VOR4::Combine;
using Orn::Brume::FX::VOR4::CompareByHz;
using Orn::Brume::FX::VOR4::CustomCurve;
using Orn::Brume::TK::Utils::dB2Linear;

// Used to feed non-finite frequencies, gains and sample rates.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Log sweep from 1 Hz to 100 kHz, plus the exact ends and the corners of the curve.
std::vector<float> Sweep()
{
    std::vector<float> f;
    // 501 log-spaced points: i = 0 gives 1 Hz, i = 250 gives 316 Hz, i = 500 gives 100 kHz.
    for (int i = 0; i <= 500; ++i)
        f.push_back(std::pow(10.0f, 5.0f * static_cast<float>(i) / 500.0f));
    // Adds 0 Hz, the 20 Hz and 20 kHz limits seen in SetPoint with values just past them, and 48
    // kHz.
    for (float x : {0.0f, 19.99f, 20.0f, 20000.0f, 20000.1f, 48000.0f})
        f.push_back(x);
    return f;
}

float MaxAbs(const std::vector<float>& v)
{
    // Returns 0 for an empty vector.
    float m = 0.0f;
    for (float x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

TEST(CustomCurve, DefaultPointsAreHalfDecadeCentresAtZeroDb)
{
    const CustomCurve curve;
    // Each value is about √10 (3.162) times the one before, which makes them half a decade apart.
    // The tolerance is relative, 1e-5 of each value.
    const float expected[] = {35.565586f, 112.46825f, 355.65598f, 1124.6821f, 3556.5593f, 11246.82f};
    for (unsigned i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(curve.GetPoint(i).hz, expected[i], 1e-5f * expected[i]) << i;
        EXPECT_EQ(curve.GetPoint(i).dB, 0.0f);
    }

    // 0 dB everywhere, even at frequencies that are not finite.
    auto freqs = Sweep();
    freqs.push_back(kNaN);
    freqs.push_back(kInf);
    freqs.push_back(-kInf);
    // Non-finite frequencies still give exactly 0 dB.
    for (float g : curve.GetCurve(freqs.data(), static_cast<int>(freqs.size())))
        EXPECT_EQ(g, 0.0f);
}

TEST(CustomCurve, DefaultSpectrumIsUnityInRealSlotsOnly)
{
    // 32768 floats: DC, Nyquist and 16383 complex bins.
    const auto s = CustomCurve().GetFFT(48000.0f, 32768);
    ASSERT_EQ(s.size(), 32768u);
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[1], 1.0f);
    for (std::size_t i = 2; i < s.size(); ++i)
        ASSERT_EQ(s[i], i % 2 == 0 ? 1.0f : 0.0f) << i;
}

TEST(CustomCurve, SetPointLimitsAndSanitises)
{
    struct Case
    {
        float hz;
        float dB;
        float expectedHz;
        float expectedDb;
    };
    // Frequencies clamp into [20, 20000]. A non-finite frequency becomes 1000 Hz. A non-finite
    // gain becomes 0 dB. Finite gains are kept as given.
    const Case cases[] = {
        {10.0f, 1.5f, 20.0f, 1.5f},   {30000.0f, -2.0f, 20000.0f, -2.0f}, {500.0f, -3.0f, 500.0f, -3.0f},
        {20.0f, 0.0f, 20.0f, 0.0f},   {20000.0f, 0.0f, 20000.0f, 0.0f},   {-50.0f, 0.0f, 20.0f, 0.0f},
        {kNaN, 4.0f, 1000.0f, 4.0f},  {kInf, 4.0f, 1000.0f, 4.0f},        {-kInf, 4.0f, 1000.0f, 4.0f},
        {500.0f, kNaN, 500.0f, 0.0f}, {500.0f, kInf, 500.0f, 0.0f},       {500.0f, -kInf, 500.0f, 0.0f},
        {kNaN, kNaN, 1000.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        CustomCurve curve;
        curve.SetPoint(3, c.hz, c.dB);
        EXPECT_EQ(curve.GetPoint(3).hz, c.expectedHz) << c.hz << " " << c.dB;
        EXPECT_EQ(curve.GetPoint(3).dB, c.expectedDb) << c.hz << " " << c.dB;
    }

    // Index 6 and beyond is ignored.
    CustomCurve curve;
    // Out-of-range indexes change nothing, so the curve stays flat at 0.
    curve.SetPoint(6, 500.0f, 9.0f);
    curve.SetPoint(1000, 500.0f, 9.0f);
    const auto freqs = Sweep();
    EXPECT_EQ(MaxAbs(curve.GetCurve(freqs.data(), static_cast<int>(freqs.size()))), 0.0f);
}

TEST(CustomCurve, NonFinitePointsGiveTheSanitisedCurve)
{
    CustomCurve hostile;
    CustomCurve sane;
    const float freqs[] = {40.0f, 150.0f, kNaN, 2000.0f, kInf, 9000.0f};
    const float gains[] = {kInf, 3.0f, -2.0f, kNaN, 5.0f, -kInf};
    // The sanitised equivalents of the non-finite inputs. Two points end up at 1000 Hz.
    const float saneFreqs[] = {40.0f, 150.0f, 1000.0f, 2000.0f, 1000.0f, 9000.0f};
    const float saneGains[] = {0.0f, 3.0f, -2.0f, 0.0f, 5.0f, 0.0f};
    for (unsigned i = 0; i < 6; ++i)
    {
        hostile.SetPoint(i, freqs[i], gains[i]);
        sane.SetPoint(i, saneFreqs[i], saneGains[i]);
    }
    const auto f = Sweep();
    const auto a = hostile.GetCurve(f.data(), static_cast<int>(f.size()));
    // Exact vector equality: bad points behave just like their sanitised values.
    EXPECT_EQ(a, sane.GetCurve(f.data(), static_cast<int>(f.size())));
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float x) { return std::isfinite(x); }));
    const auto s = hostile.GetFFT(44100.0f, 4096);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); }));
}

TEST(CustomCurve, AllPointsRaisedRaiseEveryFrequency)
{
    CustomCurve curve;
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, 3.0f);
    const auto f = Sweep();
    // Holds even outside 20 Hz to 20 kHz, because the sweep runs from 1 Hz to 100 kHz.
    for (float g : curve.GetCurve(f.data(), static_cast<int>(f.size())))
        ASSERT_NEAR(g, 3.0f, 1e-5f);
    // Also through the spectrum, DC and Nyquist included.
    const auto s = curve.GetFFT(48000.0f, 1024);
    EXPECT_NEAR(s[0], dB2Linear(3.0f), 1e-5f);
    EXPECT_NEAR(s[1], dB2Linear(3.0f), 1e-5f);
    // Slot 500 is the real part of bin 250.
    EXPECT_NEAR(s[500], dB2Linear(3.0f), 1e-5f);
}

TEST(CustomCurve, PointOrderDoesNotMatter)
{
    // Includes two points at 400 Hz with different gains, so exact equality across shuffles also
    // shows that their order does not change the result.
    const CustomCurve::Point points[] = {{30.0f, 1.0f},   {90.0f, -2.0f},  {400.0f, 4.0f},
                                         {400.0f, -1.0f}, {2500.0f, 2.0f}, {15000.0f, -3.0f}};
    CustomCurve sorted;
    for (unsigned i = 0; i < 6; ++i)
        sorted.SetPoint(i, points[i].hz, points[i].dB);
    const auto f = Sweep();
    const auto expected = sorted.GetCurve(f.data(), static_cast<int>(f.size()));

    unsigned order[] = {0, 1, 2, 3, 4, 5};
    // A fixed seed makes the twenty shuffles the same on every run.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial)
    {
        std::shuffle(std::begin(order), std::end(order), rng);
        CustomCurve shuffled;
        for (unsigned i = 0; i < 6; ++i)
            shuffled.SetPoint(i, points[order[i]].hz, points[order[i]].dB);
        ASSERT_EQ(shuffled.GetCurve(f.data(), static_cast<int>(f.size())), expected) << "trial " << trial;
    }
}

TEST(CustomCurve, SplineSmoothsAPointToTwoThirdsOfItsRaise)
{
    CustomCurve curve;
    const float hz = curve.GetPoint(2).hz; // 355.66 Hz, its neighbours at 0 dB
    curve.SetPoint(2, hz, 6.0f);

    std::vector<float> f;
    // 3001 log-spaced frequencies from 20 Hz to 20 kHz.
    for (int i = 0; i <= 3000; ++i)
        f.push_back(20.0f * std::pow(1000.0f, static_cast<float>(i) / 3000.0f));
    const auto g = curve.GetCurve(f.data(), static_cast<int>(f.size()));
    const auto peak = std::max_element(g.begin(), g.end());
    // A 6 dB point between 0 dB neighbours peaks near 4 dB, two thirds of its raise.
    EXPECT_NEAR(*peak, 4.0f, 0.01f);
    const float peakHz = f[static_cast<std::size_t>(peak - g.begin())];
    // The peak stays within 0.05 octave of the point's frequency.
    EXPECT_NEAR(std::log2(peakHz / hz), 0.0f, 0.05f);
    // The curve does not pass through the point itself: at 355.66 Hz it gives 4 dB, not 6 dB.
    EXPECT_NEAR(curve.GetCurve(&hz, 1)[0], 4.0f, 1e-3f);
    // Flat far away from it.
    EXPECT_NEAR(g.front(), 0.0f, 1e-6f);
    EXPECT_NEAR(g.back(), 0.0f, 1e-6f);
}

TEST(CustomCurve, SpectrumSamplesTheCurveAtBinFrequencies)
{
    CustomCurve curve;
    const float gains[] = {4.0f, -1.0f, 2.0f, 0.5f, -3.0f, 6.0f};
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, gains[i]);

    struct Case
    {
        int size;
        float fs;
    };
    // Sizes 8 and 4 leave only three bins and one bin between DC and Nyquist.
    for (const Case& c : {Case{32768, 48000.0f}, Case{4096, 44100.0f}, Case{8, 48000.0f}, Case{4, 48000.0f}})
    {
        const auto s = curve.GetFFT(c.fs, c.size);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(c.size));
        const float dc = 0.0f;
        const float nyquist = c.fs / 2.0f;
        EXPECT_EQ(s[0], dB2Linear(curve.GetCurve(&dc, 1)[0]));
        EXPECT_EQ(s[1], dB2Linear(curve.GetCurve(&nyquist, 1)[0]));
        // Bin k lies at k · fs / size. With 32768 points at 48 kHz, bin 1 is at about 1.465 Hz.
        for (int k = 1; k < c.size / 2; ++k)
        {
            const float f = static_cast<float>(k) * c.fs / static_cast<float>(c.size);
            ASSERT_EQ(s[static_cast<std::size_t>(2 * k)], dB2Linear(curve.GetCurve(&f, 1)[0])) << c.size << " " << k;
            ASSERT_EQ(s[static_cast<std::size_t>(2 * k + 1)], 0.0f);
        }
    }
}

TEST(CustomCurve, SmallAndInvalidSpectrumSizes)
{
    CustomCurve curve;
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, static_cast<float>(i)); // rising: 0 dB low, 5 dB high

    // Size 2 holds only DC (0 Hz, 0 dB, so 1.0) and Nyquist (24 kHz, near the 5 dB point).
    const auto two = curve.GetFFT(48000.0f, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], 1.0f);
    EXPECT_NEAR(two[1], dB2Linear(5.0f), 1e-5f);

    const auto one = curve.GetFFT(48000.0f, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 1.0f);

    const auto three = curve.GetFFT(48000.0f, 3);
    ASSERT_EQ(three.size(), 3u);
    // With size 3 there is no complete pair after DC and Nyquist, so the last slot stays 0.
    EXPECT_EQ(three[2], 0.0f);

    EXPECT_TRUE(curve.GetFFT(48000.0f, 0).empty());
    EXPECT_TRUE(curve.GetFFT(48000.0f, -8).empty());
    // The returned size follows the count even with a null pointer; a negative count gives an
    // empty vector.
    EXPECT_TRUE(curve.GetCurve(nullptr, 5).size() == 5u);
    EXPECT_TRUE(curve.GetCurve(nullptr, -1).empty());

    // A sample rate that is not finite still gives finite gains.
    for (float fs : {kNaN, kInf, -48000.0f})
    {
        const auto s = curve.GetFFT(fs, 64);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); })) << fs;
    }
}

TEST(CustomCurve, CompareByHzOrdersByFrequencyOnly)
{
    // Compares only by frequency, so two equal frequencies are not "less" in either order,
    // whatever their gains.
    EXPECT_TRUE(CompareByHz({100.0f, 5.0f}, {200.0f, -5.0f}));
    EXPECT_FALSE(CompareByHz({200.0f, -5.0f}, {100.0f, 5.0f}));
    EXPECT_FALSE(CompareByHz({100.0f, -5.0f}, {100.0f, 5.0f}));
}

// ---------------------------------------------------------------------------------------------
// Combine

TEST(Combine, FlatResponseScalesEverySlotExactlyOnceByTheOffset)
{
    const float freqs[] = {20.0f, 1000.0f, 20000.0f};
    const float dBs[] = {0.0f, 0.0f, 0.0f};
    for (float offset : {0.0f, 6.0f, -3.5f})
    {
        const auto original = Noise(1024, 3, 2.0f);
        auto s = original;
        Combine(freqs, dBs, 3, offset, s.data(), 1024, 48000.0f);
        // The offset is subtracted in dB: 6 dB gives a factor of 10^(−6/20) ≈ 0.501187.
        const float gain = dB2Linear(-offset);
        if (offset == 0.0f)
        {
            // With an offset of 0 the spectrum is left unchanged bit for bit.
            EXPECT_EQ(s, original);
            continue;
        }
        if (offset == 6.0f)
            EXPECT_NEAR(gain, 0.501187f, 1e-6f);
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_EQ(s[i], original[i] * gain) << "slot " << i << " offset " << offset;
    }
}

TEST(Combine, InterpolatesLinearlyBetweenPointsAndHoldsTheEnds)
{
    // 0 dB up to 1 kHz, falling linearly in Hz to −12 dB at 3 kHz, −12 dB above.
    const float freqs[] = {1000.0f, 3000.0f};
    const float dBs[] = {0.0f, -12.0f};
    const int n = 64;
    // n = 64 gives DC, Nyquist at 3200 Hz, and bins 1 to 31 at 100 Hz steps.
    const float fs = 6400.0f; // bin k at 100·k Hz
    std::vector<float> s(n, 1.0f);
    Combine(freqs, dBs, 2, 0.0f, s.data(), n, fs);
    EXPECT_EQ(s[0], 1.0f);                       // DC: below the first point
    EXPECT_NEAR(s[1], dB2Linear(-12.0f), 1e-6f); // Nyquist, 3200 Hz
    auto expectBin = [&](int k, float dB) {
        EXPECT_NEAR(s[static_cast<std::size_t>(2 * k)], dB2Linear(dB), 1e-5f) << k;
        // Both the real and imaginary slots of a bin get the same gain.
        EXPECT_NEAR(s[static_cast<std::size_t>(2 * k + 1)], dB2Linear(dB), 1e-5f) << k;
    };
    expectBin(5, 0.0f);
    expectBin(10, 0.0f);
    // Bin 15 (1500 Hz) is a quarter of the way from 1000 Hz to 3000 Hz: 0.25 × (−12) = −3 dB. Bin
    // 20 (2000 Hz) gives −6 dB. Bin 31 (3100 Hz) holds −12 dB.
    expectBin(15, -3.0f);
    expectBin(20, -6.0f);
    expectBin(30, -12.0f);
    expectBin(31, -12.0f);
}

TEST(Combine, UnorderedAndNonFinitePointsAreTolerated)
{
    const float freqs[] = {1000.0f, 3000.0f};
    const float dBs[] = {0.0f, -12.0f};
    auto expected = Noise(256, 9, 2.0f);
    auto s = expected;
    // The reference output comes from the two clean points with a 1 dB offset.
    Combine(freqs, dBs, 2, 1.0f, expected.data(), 256, 48000.0f);

    const float hostileFreqs[] = {3000.0f, kNaN, 1000.0f, 2000.0f, kInf};
    const float hostileDbs[] = {-12.0f, 5.0f, 0.0f, kNaN, 3.0f};
    // An exact match with the reference means that the points with a non-finite frequency or gain
    // contribute nothing, and that unsorted input works.
    Combine(hostileFreqs, hostileDbs, 5, 1.0f, s.data(), 256, 48000.0f);
    EXPECT_EQ(s, expected);

    // A non-finite offset counts as 0; a non-finite sample rate leaves the gains finite.
    auto t = Noise(256, 10, 2.0f);
    const auto original = t;
    const float zero[] = {0.0f, 0.0f};
    // A NaN offset with 0 dB points leaves the spectrum exactly unchanged.
    Combine(freqs, zero, 2, kNaN, t.data(), 256, 48000.0f);
    EXPECT_EQ(t, original);
    Combine(freqs, dBs, 2, 0.0f, t.data(), 256, kNaN);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](float x) { return std::isfinite(x); }));
}

TEST(Combine, SmallSpectraAndEmptyResponses)
{
    const float freqs[] = {100.0f};
    const float dBs[] = {-6.0f};
    std::vector<float> two = {1.0f, 1.0f}; // exactly sized: ASan reports any write beyond
    // Both DC and the 24 kHz Nyquist slot lie beyond the single point, so both hold −6 dB.
    Combine(freqs, dBs, 1, 0.0f, two.data(), 2, 48000.0f);
    EXPECT_EQ(two[0], dB2Linear(-6.0f));
    EXPECT_EQ(two[1], dB2Linear(-6.0f));

    std::vector<float> one = {1.0f};
    Combine(freqs, dBs, 1, 0.0f, one.data(), 1, 48000.0f);
    EXPECT_EQ(one[0], dB2Linear(-6.0f));

    // No points: only the offset applies.
    std::vector<float> s(16, 1.0f);
    // No points and a count of 0 leave only the offset: every slot is scaled by dB2Linear(−6).
    Combine(nullptr, nullptr, 0, 6.0f, s.data(), 16, 48000.0f);
    for (float x : s)
        EXPECT_EQ(x, dB2Linear(-6.0f));

    Combine(freqs, dBs, 1, 0.0f, nullptr, 16, 48000.0f); // nothing to scale
    Combine(freqs, dBs, 1, 0.0f, s.data(), 0, 48000.0f);
    // Neither call above changed s, so s[0] still holds the −6 dB from the earlier call.
    EXPECT_EQ(s[0], dB2Linear(-6.0f));
}

TEST(Combine, TargetWithResponseAsTheWorkerBuildsIt)
{
    // Curve spectrum times a response: in dB the two add, less the offset.
    CustomCurve curve;
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, 2.0f);
    auto target = curve.GetFFT(48000.0f, 4096);
    const float freqs[] = {20.0f, 20000.0f};
    const float dBs[] = {-4.0f, -4.0f};
    Combine(freqs, dBs, 2, 1.0f, target.data(), 4096, 48000.0f);
    for (std::size_t i = 0; i < target.size(); ++i)
    {
        // GetFFT leaves the imaginary slots (odd indexes from 3) at 0, and scaling keeps them at
        // 0. Every other slot gets 2 − 4 − 1 = −3 dB.
        const float expected = (i >= 3 && i % 2 == 1) ? 0.0f : dB2Linear(2.0f - 4.0f - 1.0f);
        ASSERT_NEAR(target[i], expected, 1e-5f) << i;
    }
}

} // namespace
