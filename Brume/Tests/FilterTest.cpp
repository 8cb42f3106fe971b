/*
 * Tests the filter toolkit against closed-form expectations. K-weighting coefficients are compared
 * with reference values and its cascaded response is checked at a few frequencies. The one-pass
 * K-weighting must match separate shelf, high-pass and optional low-pass sections bit for bit. The
 * bilinear Butterworth low-pass is checked for DC gain, corner, clamping and degenerate inputs.
 * The section classes are checked on identity coefficients, non-positive counts, in-place buffers,
 * coefficient changes and decay to exact zero. Magnitude evaluates a transfer function in double
 * precision, so responses are checked without running a filter.
 */
#include "TK/Filter/Bilinear.h"
#include "TK/Filter/FilterKWeighting.h"
#include "TK/Filter/FilterOrder2.h"
#include "TK/Filter/FilterOrder4.h"

#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using namespace Orn::Brume::TK::Filter;
using BrumeTest::Noise;

constexpr double kPi = 3.14159265358979323846;

// |H(e^jω)| of (b0 + b1 z⁻¹ + …) / (1 + a1 z⁻¹ + …), in double.
template <std::size_t NB, std::size_t NA>
double Magnitude(const float (&b)[NB], const float (&a)[NA], double frequency, double sampleRate)
{
    // zInv is e^(−jω) with ω = 2π·f/fs; at f = fs/4 it is −j.
    const std::complex<double> zInv = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
    std::complex<double> num = 0.0;
    std::complex<double> den = 1.0;
    std::complex<double> power = 1.0;
    for (std::size_t i = 0; i < NB; ++i)
    {
        num += static_cast<double>(b[i]) * power;
        // The loop runs NB times, so the denominator takes a[i−1] only for powers 1 to NB−1, after
        // its implicit leading 1; every call here passes NA = NB − 1 (3 and 2, or 5 and 4).
        if (i > 0 && i - 1 < NA)
            den += static_cast<double>(a[i - 1]) * power;
        power *= zInv;
    }
    return std::abs(num / den);
}

// Empty braces leave the high-pass fields zero, which marks a case that has only shelf references.
struct KWeightingCase
{
    float sampleRate;
    float shelfB[3];
    float shelfA[2];
    float highPassB[3];
    float highPassA[2];
};

// Reference coefficients: ITU-R BS.1770 at 48 kHz; the same prototypes at 44.1 kHz.
TEST(FilterKWeighting, CoefficientsMatchTheReferenceValues)
{
    const KWeightingCase cases[] = {
        {48000.0f,
         {1.5351249f, -2.6916962f, 1.1983929f},
         {-1.6906593f, 0.7324808f},
         {1.0f, -2.0f, 1.0f},
         {-1.9900475f, 0.9900723f}},
        {44100.0f, {1.5308803f, -2.6513512f, 1.1693441f}, {-1.6639018f, 0.7127749f}, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        FilterKWeighting k;
        k.SetSampleRate(c.sampleRate);

        float b[3];
        float a[2];
        k.Shelf().GetCoeffsZ(b, a);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], c.shelfB[i], 2e-6) << "shelf b" << i;
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(a[i], c.shelfA[i], 2e-6) << "shelf a" << i + 1;

        // A zero b0 is that marker: the 44.1 kHz case has no high-pass reference to compare
        // against.
        if (c.highPassB[0] == 0.0f)
            continue;
        k.HighPass().GetCoeffsZ(b, a);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], c.highPassB[i], 2e-6) << "high-pass b" << i;
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(a[i], c.highPassA[i], 2e-6) << "high-pass a" << i + 1;
    }
}

// The response the loudness offset relies on: about +0.69 dB at 997 Hz, +4 dB shelf at high
// frequencies, a high-pass at low ones.
TEST(FilterKWeighting, ResponseHasTheShelfAndTheHighPass)
{
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
    {
        SCOPED_TRACE(fs);
        FilterKWeighting k;
        k.SetSampleRate(fs);
        float sb[3], sa[2], hb[3], ha[2];
        k.Shelf().GetCoeffsZ(sb, sa);
        k.HighPass().GetCoeffsZ(hb, ha);
        // The two stages run in series, so their magnitudes multiply before conversion to dB.
        auto gainDb = [&](double f) { return 20.0 * std::log10(Magnitude(sb, sa, f, fs) * Magnitude(hb, ha, f, fs)); };
        EXPECT_NEAR(gainDb(997.0), 0.691, 0.02);
        EXPECT_NEAR(gainDb(10000.0), 4.0, 0.1);
        // The falling gain at 20 Hz and 5 Hz shows the high-pass stage at work.
        EXPECT_LT(gainDb(20.0), -6.0);
        EXPECT_LT(gainDb(5.0), -25.0);
    }
}

// FilterKWeighting's Process must equal the shelf then the high-pass; the overload taking a
// FilterOrder4 must add that low-pass after them.
TEST(FilterKWeighting, OnePassEqualsTheStagesInSeries)
{
    const auto input = Noise(5000, 1);
    FilterKWeighting k;
    FilterKWeighting kThen;
    k.SetSampleRate(96000.0f);
    kThen.SetSampleRate(96000.0f);
    float sb[3], sa[2], hb[3], ha[2], lb[5], la[4];
    k.Shelf().GetCoeffsZ(sb, sa);
    k.HighPass().GetCoeffsZ(hb, ha);
    MakeButterworthLowPass(lb, la, 1.0f, 23000.0f, 96000.0f);
    FilterOrder2 shelf;
    FilterOrder2 highPass;
    FilterOrder4 lowPass;
    FilterOrder4 lowPassThen;
    shelf.SetCoeffsZ(sb, sa);
    highPass.SetCoeffsZ(hb, ha);
    lowPass.SetCoeffsZ(lb, la);
    lowPassThen.SetCoeffsZ(lb, la);

    std::vector<float> fused(input.size());
    std::vector<float> fusedThen(input.size());
    std::vector<float> series(input.size());
    std::vector<float> seriesThen(input.size());
    // Uneven blocks: the state carries over between calls.
    for (std::size_t pos = 0, block = 1; pos < input.size(); pos += block, block = block * 3 % 997 + 1)
    {
        // The last block is cut to the samples that remain.
        const int n = static_cast<int>(std::min(block, input.size() - pos));
        k.Process(input.data() + pos, fused.data() + pos, n);
        kThen.Process(input.data() + pos, fusedThen.data() + pos, n, lowPassThen);
        shelf.Process(input.data() + pos, series.data() + pos, n);
        highPass.Process(series.data() + pos, series.data() + pos, n);
        lowPass.Process(series.data() + pos, seriesThen.data() + pos, n);
    }
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Exact equality: the fused path must do the same arithmetic in the same order as the
        // separate sections.
        ASSERT_EQ(fused[i], series[i]) << i;
        ASSERT_EQ(fusedThen[i], seriesThen[i]) << i;
    }
}

TEST(Bilinear, ButterworthLowPassHasUnityDcGainAndMinus3dBAtTheCorner)
{
    float b[5];
    float a[4];
    MakeButterworthLowPass(b, a, 1.0f, 23000.0f, 96000.0f);

    // Summing b and 1 + a evaluates both polynomials at z = 1, so their ratio is the DC gain.
    double sumB = 0.0;
    double sumA = 1.0;
    for (float x : b)
        sumB += x;
    for (float x : a)
        sumA += x;
    EXPECT_NEAR(sumB / sumA, 1.0, 1e-4);
    // −3.0103 dB is 20·log10(1/√2), the half-power point a Butterworth has at its corner.
    EXPECT_NEAR(20.0 * std::log10(Magnitude(b, a, 23000.0, 96000.0)), -3.0103, 0.01);
    // Fourth order: −24 dB per octave well above the corner, flat well below.
    EXPECT_NEAR(20.0 * std::log10(Magnitude(b, a, 2000.0, 96000.0)), 0.0, 0.001);
    EXPECT_LT(20.0 * std::log10(Magnitude(b, a, 40000.0, 96000.0)), -19.0);

    // The gain scales the numerator only.
    float b2[5];
    float a2[4];
    // Exact equality shows the gain multiplies the numerator and changes nothing else.
    MakeButterworthLowPass(b2, a2, 0.5f, 23000.0f, 96000.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b2[i], 0.5f * b[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a2[i], a[i]);
}

TEST(Bilinear, CornerAboveTheLimitIsHeldAt045TimesTheRate)
{
    float limited[5], limitedA[4], at[5], atA[4];
    // 30 kHz exceeds 0.45·48000 = 21600 Hz, so it must give the same coefficients as a corner of
    // exactly 21600 Hz, whose −3 dB point is checked at 274.
    MakeButterworthLowPass(limited, limitedA, 1.0f, 30000.0f, 48000.0f);
    MakeButterworthLowPass(at, atA, 1.0f, 0.45f * 48000.0f, 48000.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(limited[i], at[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(limitedA[i], atA[i]);
    EXPECT_NEAR(20.0 * std::log10(Magnitude(limited, limitedA, 21600.0, 48000.0)), -3.0103, 0.02);
}

TEST(Bilinear, CornerOrRateNotPositiveGivesAPlainGain)
{
    // A zero or negative corner, or a zero rate, must give b = (gain, 0, 0, 0, 0) and all a zero,
    // so y = 0.7·x.
    for (auto [f, fs] : {std::pair{0.0f, 48000.0f}, {-5.0f, 48000.0f}, {1000.0f, 0.0f}})
    {
        float b[5], a[4];
        MakeButterworthLowPass(b, a, 0.7f, f, fs);
        EXPECT_EQ(b[0], 0.7f);
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(b[i], 0.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a[i], 0.0f);
    }
}

// The second-order transform of a first-order-like analog low-pass 1/(1 + s/ω) gives the
// textbook digital form: b = (1, 1, 0)·g, a1 = (1 − K/ω)/(1 + K/ω) with K = 2·fs.
TEST(Bilinear, SecondOrderTransformMatchesTheClosedForm)
{
    const float fs = 48000.0f;
    const float w = 2.0f * 3.14159265f * 1000.0f;
    float b[3], a[2];
    // Numerator 1 and denominator 1 + s/ω with a zero s² term. Here r = 2·48000/(2π·1000) ≈ 15.28,
    // so b0 ≈ 0.0614 and a2 ≈ −0.877.
    Bilinear(b, a, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f / w, 0.0f, fs);
    const double r = 2.0 * fs / w;
    // Numerator and denominator share a factor (1 + z⁻¹): the digital result is (1 + z⁻¹)² over (1
    // + z⁻¹)((1 + r) + (1 − r)z⁻¹), which reduces to the first-order form.
    EXPECT_NEAR(b[0], 1.0 / (1.0 + r), 1e-6);
    EXPECT_NEAR(b[1], 2.0 / (1.0 + r), 1e-6);
    EXPECT_NEAR(b[2], 1.0 / (1.0 + r), 1e-6);
    EXPECT_NEAR(a[0], 2.0 / (1.0 + r), 1e-6);
    EXPECT_NEAR(a[1], (1.0 - r) / (1.0 + r), 1e-6);
}

// Untouched sections must pass samples through; out is prefilled with 99 so any unwritten sample
// shows.
TEST(FilterSections, IdentitySectionsCopyTheInput)
{
    const auto input = Noise(300, 2);
    std::vector<float> out(input.size(), 99.0f);

    FilterOrder2 second;
    second.Process(input.data(), out.data(), static_cast<int>(input.size()));
    EXPECT_EQ(out, input);

    std::fill(out.begin(), out.end(), 99.0f);
    FilterOrder4 fourth;
    fourth.Initialize();
    fourth.Process(input.data(), out.data(), static_cast<int>(input.size()));
    EXPECT_EQ(out, input);

    std::fill(out.begin(), out.end(), 99.0f);
    FilterKWeighting k;
    k.Process(input.data(), out.data(), static_cast<int>(input.size()));
    EXPECT_EQ(out, input);
}

// Counts of 0, −1 and −100 must neither read nor write the sample.
TEST(FilterSections, NonPositiveCountsDoNothing)
{
    float sample = 5.0f;
    FilterOrder2 second;
    FilterOrder4 fourth;
    FilterKWeighting k;
    k.SetSampleRate(48000.0f);
    for (int n : {0, -1, -100})
    {
        second.Process(&sample, &sample, n);
        fourth.Process(&sample, &sample, n);
        k.Process(&sample, &sample, n);
    }
    EXPECT_EQ(sample, 5.0f);
}

// In place and out of place give the same samples, block after block.
TEST(FilterSections, InPlaceEqualsOutOfPlace)
{
    const auto input = Noise(4096, 3);
    float b4[5], a4[4];
    MakeButterworthLowPass(b4, a4, 1.0f, 23000.0f, 96000.0f);
    const float b2[3] = {0.2f, 0.3f, 0.1f};
    const float a2[2] = {-0.5f, 0.2f};

    FilterOrder2 secondA, secondB;
    FilterOrder4 fourthA, fourthB;
    FilterKWeighting kA, kB;
    secondA.SetCoeffsZ(b2, a2);
    secondB.SetCoeffsZ(b2, a2);
    fourthA.SetCoeffsZ(b4, a4);
    fourthB.SetCoeffsZ(b4, a4);
    kA.SetSampleRate(44100.0f);
    kB.SetSampleRate(44100.0f);

    // Eight 512-sample blocks per filter; the inequality with the input shows the filters really
    // changed the signal, so the equality check means something.
    auto check = [&](auto& outOfPlace, auto& inPlace) {
        std::vector<float> out(input.size());
        std::vector<float> inout = input;
        for (std::size_t pos = 0; pos < input.size(); pos += 512)
        {
            outOfPlace.Process(input.data() + pos, out.data() + pos, 512);
            inPlace.Process(inout.data() + pos, inout.data() + pos, 512);
        }
        EXPECT_EQ(out, inout);
        EXPECT_NE(out, input);
    };
    check(secondA, secondB);
    check(fourthA, fourthB);
    check(kA, kB);
}

// Changing coefficients keeps the state: the response continues rather than restarting.
TEST(FilterSections, SetCoeffsZKeepsTheState)
{
    const float b[3] = {0.5f, 0.25f, 0.0f};
    const float a[2] = {-0.5f, 0.0f};
    FilterOrder2 f;
    f.SetCoeffsZ(b, a);
    float x = 1.0f;
    float y = 0.0f;
    // Starting from zero state, the first output is b0·1 = 0.5.
    f.Process(&x, &y, 1);
    EXPECT_EQ(y, 0.5f);
    // Setting coefficients again must keep the state; clearing it would make the next output 0.
    f.SetCoeffsZ(b, a);
    x = 0.0f;
    f.Process(&x, &y, 1);
    // s1 after the first sample: 0.25·1 + 0.5·0.5 = 0.5.
    EXPECT_EQ(y, 0.5f);
}

// A decaying filter ends in exact zeros instead of subnormal numbers once flushed.
TEST(FilterSections, FlushSmallStateEndsTheDecayOnSilence)
{
    FilterKWeighting k;
    k.SetSampleRate(48000.0f);
    float b4[5], a4[4];
    // The low-pass is designed for 192 kHz, but here it only has to decay to zero on silence.
    MakeButterworthLowPass(b4, a4, 1.0f, 23000.0f, 192000.0f);
    FilterOrder4 lowPass;
    lowPass.SetCoeffsZ(b4, a4);

    std::vector<float> block = Noise(1024, 4);
    k.Process(block.data(), block.data(), 1024);
    lowPass.Process(block.data(), block.data(), 1024);

    std::vector<float> silence(1024);
    bool subnormal = false;
    // 2000 silent blocks of 1024 samples, each followed by a flush of both filters.
    for (int i = 0; i < 2000; ++i)
    {
        std::fill(silence.begin(), silence.end(), 0.0f);
        k.Process(silence.data(), silence.data(), 1024);
        lowPass.Process(silence.data(), silence.data(), 1024);
        k.FlushSmallState();
        lowPass.FlushSmallState();
        for (float s : silence)
            subnormal = subnormal || (s != 0.0f && std::fpclassify(s) == FP_SUBNORMAL);
    }
    EXPECT_FALSE(subnormal);
    for (float s : silence)
        ASSERT_EQ(s, 0.0f);

    // A small but normal signal is not touched.
    FilterOrder2 f;
    const float b[3] = {1.0f, 0.0f, 0.0f};
    // A single pole at 0.999 gives y[n] = x[n] + 0.999·y[n−1]. 1e-10 is a normal float, so the
    // flush must keep it, and the next output is 0.999e-10.
    const float a[2] = {-0.999f, 0.0f};
    f.SetCoeffsZ(b, a);
    float x = 1e-10f;
    float y = 0.0f;
    f.Process(&x, &y, 1);
    f.FlushSmallState();
    x = 0.0f;
    f.Process(&x, &y, 1);
    EXPECT_FLOAT_EQ(y, 0.999e-10f);
}

} // namespace
