/*
 * Checks DataUtils' approximate range minimum/maximum search and the two spectrum-to-display-curve
 * functions, mostly through one parameterised suite whose named cases each return a vector
 * compared element by element within 1e-5. Curve copies its inputs into exact-size vectors and
 * gives the output one extra slot, pre-filled with kUnwritten, so each expected list ends in
 * kUnwritten to show that nothing was written past numPoints. Two further cases check that the
 * curve calls make no heap allocation and that each dB curve point equals the range-search maximum
 * over its band.
 */
#include "Common/DataUtils.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace DataUtils = Orn::Products::VOR4::Common::DataUtils;

// kNaN and kInf serve both as non-finite range positions and as non-finite sample rates.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Sentinel placed in every output slot before a call; a slot that still holds it was never
// written.
constexpr float kUnwritten = 12345.0f;

// Packs the pair that FindApproxMinMaxInRange returns into a two-element vector, in the shape
// SamplingCase compares.
std::vector<float> MinMax(const std::vector<float>& values, double from, double to)
{
    const auto [minimum, maximum] = DataUtils::FindApproxMinMaxInRange(values.data(), (int)values.size(), from, to);
    return {minimum, maximum};
}

// A spectrum with one bin per Hz: numBins bins at a sample rate of 2 * numBins, bin b at b Hz.
constexpr int kBins = 1024;
constexpr double kRate = 2.0 * kBins;
// Four display frequencies 100 Hz apart, so each inner point's band runs halfway to its
// neighbours, e.g. 250..350 Hz for 300 Hz.
const std::vector<float> kDisplay{100.0f, 200.0f, 300.0f, 400.0f};

// Bin 0 is set to 1000, far above any background or spike, so a curve point that picked up 0 Hz
// would show it.
std::vector<float> Spectrum(float background, int spikeBin, float spike)
{
    std::vector<float> bins(kBins, background);
    bins[(size_t)spikeBin] = spike;
    bins[0] = 1000.0f; // 0 Hz is never read
    return bins;
}

using CurveFunction = void (*)(const float*, int, double, const float*, int, float*) noexcept;

// Runs a curve function over exact-size copies (so that ASan sees any read past them).
std::vector<float> Curve(CurveFunction function, std::vector<float> spectrum, int numBins, double rate,
                         std::vector<float> freqs, int numPoints)
{
    // numPoints + 1 slots (at least one, even for a negative count); the last slot catches a write
    // one past the end.
    std::vector<float> out((size_t)std::max(numPoints, 0) + 1, kUnwritten);
    // Empty inputs go in as nullptr, so the NoBins and NoPointsWritesNothing cases also check that
    // a null pointer is not dereferenced.
    function(spectrum.empty() ? nullptr : spectrum.data(), numBins, rate, freqs.empty() ? nullptr : freqs.data(),
             numPoints, out.data());
    return out;
}

// name becomes the test name suffix; run produces the actual values; expected must match them in
// length and value.
struct SamplingCase
{
    const char* name;
    std::function<std::vector<float>()> run;
    std::vector<float> expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SamplingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpectrumSampling : public ::testing::TestWithParam<SamplingCase>
{
};

TEST_P(SpectrumSampling, GivesTheBandValues)
{
    const auto actual = GetParam().run();
    // ASSERT stops before the loop, so a length mismatch cannot index past either vector.
    ASSERT_EQ(actual.size(), GetParam().expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], GetParam().expected[i], 1.0e-5f) << "value " << i;
}

// Positions passed to the range search are sample indices here: a single 5 at index 2 between
// zeros.
const std::vector<float> kSpikeCurve{0.0f, 0.0f, 5.0f, 0.0f, 0.0f};

INSTANTIATE_TEST_SUITE_P(
    DataUtils, SpectrumSampling,
    ::testing::Values(
        // FindApproxMinMaxInRange: results are { minimum, maximum }.
        SamplingCase{"SpikeInsideRange", [] { return MinMax(kSpikeCurve, 0.5, 3.5); }, {0.0f, 5.0f}},
        SamplingCase{"SwappedRange", [] { return MinMax(kSpikeCurve, 3.5, 0.5); }, {0.0f, 5.0f}},
        SamplingCase{"LinearEnds",
                     [] {
                         // Both ends fall between samples: 0.25 gives 0 + 0.25 * 10 = 2.5 and 1.5
                         // gives 10 + 0.5 * 10 = 15; sample 1 (10) lies inside but is not an
                         // extreme.
                         return MinMax({0.0f, 10.0f, 20.0f}, 0.25, 1.5);
                     },
                     {2.5f, 15.0f}},
        SamplingCase{"ClampedToBothEnds",
                     [] {
                         // The range is clamped to positions 0..2, so it spans all three samples:
                         // minimum 1, maximum 3.
                         return MinMax({1.0f, 3.0f, 2.0f}, -10.0, 100.0);
                     },
                     {1.0f, 3.0f}},
        SamplingCase{"WhollyBeyondTheEnd",
                     [] {
                         // A range wholly past the last index reads only the last sample, 2, for
                         // both results.
                         return MinMax({1.0f, 3.0f, 2.0f}, 5.0, 7.0);
                     },
                     {2.0f, 2.0f}},
        // Narrower than 0.2 between samples 1 and 2: Catmull-Rom values only, not the samples.
        SamplingCase{"NarrowRangeIsInterpolated", [] { return MinMax(kSpikeCurve, 1.4, 1.5); }, {2.12f, 2.8125f}},
        SamplingCase{"NarrowRangeAtTheEdge",
                     [] {
                         // Both narrow cases match a Catmull-Rom value with a missing neighbour
                         // taken as the edge sample: here t = 0.9 between 4 and 8 gives 7.744, and
                         // above t = 0.4 and 0.5 between 0 and 5 give 2.12 and 2.8125.
                         return MinMax({4.0f, 8.0f}, 0.9, 1.0);
                     },
                     {7.744f, 8.0f}},
        SamplingCase{"NonFinitePositionsReadAsZero",
                     [] {
                         // Both non-finite ends are read as position 0, so only sample 0 (7) is
                         // seen.
                         return MinMax({7.0f, 1.0f, 2.0f}, kNaN, kInf);
                     },
                     {7.0f, 7.0f}},
        SamplingCase{"OneNonFiniteEnd",
                     [] {
                         // Only -inf becomes 0; the range 0..2 then covers 7, 1 and 2.
                         return MinMax({7.0f, 1.0f, 2.0f}, -kInf, 2.0);
                     },
                     {1.0f, 7.0f}},
        SamplingCase{"SingleValue", [] { return MinMax({-3.0f}, 0.0, 0.5); }, {-3.0f, -3.0f}},
        SamplingCase{"NoValuesNothingRead",
                     [] {
                         // A null pointer with count 0 must return {0, 0} without dereferencing
                         // anything.
                         const auto [minimum, maximum] = DataUtils::FindApproxMinMaxInRange(nullptr, 0, 0.0, 1.0);
                         return std::vector<float>{minimum, maximum};
                     },
                     {0.0f, 0.0f}},

        // CalcFFTCurvedB: a spike at 320 Hz, between the display points 300 and 400, shows on
        // the point whose band (250..350 Hz) holds it, and on no other.
        SamplingCase{
            "dBSpikeBetweenDisplayPoints",
            [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(-60.0f, 320, 0.0f), kBins, kRate, kDisplay, 4); },
            {-60.0f, -60.0f, 0.0f, -60.0f, kUnwritten}},
        SamplingCase{"dBAboveNyquistTakesTheLastBin",
                     [] {
                         // Under the band rule checked at the end of this file, point 0 reads the
                         // midpoint 2550 Hz to its neighbour, and every band lies beyond the 1024
                         // Hz Nyquist, so all three clamp to bin 1023 (-6).
                         return Curve(DataUtils::CalcFFTCurvedB, Spectrum(-60.0f, kBins - 1, -6.0f), kBins, kRate,
                                      {100.0f, 5000.0f, 9000.0f}, 3);
                     },
                     {-6.0f, -6.0f, -6.0f, kUnwritten}},
        SamplingCase{
            "LinAllZeroBandIsFloor",
            [] { return Curve(DataUtils::CalcFFTCurveLin, Spectrum(0.0f, 320, 1.0f), kBins, kRate, kDisplay, 4); },
            {-100.0f, -100.0f, 0.0f, -100.0f, kUnwritten}},
        SamplingCase{
            "LinTinyLevelsStopAtFloor",
            [] { return Curve(DataUtils::CalcFFTCurveLin, Spectrum(1.0e-7f, 320, 0.1f), kBins, kRate, kDisplay, 4); },
            {-100.0f, -100.0f, -20.0f, -100.0f, kUnwritten}},

        // Degenerate inputs fill the output with the floor without reading past anything.
        SamplingCase{"RateZero",
                     [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(0.0f, 1, 0.0f), kBins, 0.0, kDisplay, 4); },
                     {-100.0f, -100.0f, -100.0f, -100.0f, kUnwritten}},
        SamplingCase{
            "RateNegative",
            [] { return Curve(DataUtils::CalcFFTCurveLin, Spectrum(1.0f, 1, 1.0f), kBins, -48000.0, kDisplay, 4); },
            {-100.0f, -100.0f, -100.0f, -100.0f, kUnwritten}},
        SamplingCase{"RateNaN",
                     [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(0.0f, 1, 0.0f), kBins, kNaN, kDisplay, 2); },
                     {-100.0f, -100.0f, kUnwritten}},
        SamplingCase{"RateInfinite",
                     [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(0.0f, 1, 0.0f), kBins, kInf, kDisplay, 2); },
                     {-100.0f, -100.0f, kUnwritten}},
        SamplingCase{"OneBin",
                     [] { return Curve(DataUtils::CalcFFTCurvedB, {3.0f}, 1, kRate, kDisplay, 3); },
                     {-100.0f, -100.0f, -100.0f, kUnwritten}},
        SamplingCase{"NoBins",
                     [] { return Curve(DataUtils::CalcFFTCurveLin, {}, 0, kRate, kDisplay, 2); },
                     {-100.0f, -100.0f, kUnwritten}},
        SamplingCase{
            "OnePoint",
            [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(0.0f, 1, 0.0f), kBins, kRate, {100.0f}, 1); },
            {-100.0f, kUnwritten}},
        SamplingCase{"NoPointsWritesNothing",
                     [] { return Curve(DataUtils::CalcFFTCurvedB, Spectrum(0.0f, 1, 0.0f), kBins, kRate, {}, 0); },
                     {kUnwritten}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataUtils, CurvesDoNotAllocate)
{
    const auto spectrum = Spectrum(-60.0f, 320, 0.0f);
    std::vector<float> out(kDisplay.size());

    // The counter is made after the spectrum and output exist, so only the two curve calls are
    // counted.
    Orn::Test::AllocationCounter counter;
    DataUtils::CalcFFTCurvedB(spectrum.data(), kBins, kRate, kDisplay.data(), (int)kDisplay.size(), out.data());
    DataUtils::CalcFFTCurveLin(spectrum.data(), kBins, kRate, kDisplay.data(), (int)kDisplay.size(), out.data());
    EXPECT_EQ(counter.GetAllocations(), 0u);
}
} // namespace

namespace
{
// Every display point shows the band maximum that FindApproxMinMaxInRange gives for the
// midpoints to its neighbours, over a spectrum with bands both narrower and wider than a bin.
TEST(DataUtils, CurvePointsAreTheBandMaximaOfTheRangeSearch)
{
    // 16385 bins over 22050 Hz is about 0.743 bins per Hz, so low bands are narrower than a bin
    // and high ones wider.
    constexpr int numBins = 16385;
    constexpr double rate = 44100.0;
    std::vector<float> spectrum(numBins);
    // A fixed seed keeps the random levels (-80..0 dB) the same on every run.
    juce::Random random(11);
    for (auto& v : spectrum)
        v = -80.0f + 80.0f * random.nextFloat();

    // 700 points spaced logarithmically from 10 Hz to 10 * 2400 = 24000 Hz, past Nyquist, so
    // clamping at the top is covered too.
    std::vector<float> freqs(700);
    for (size_t i = 0; i < freqs.size(); ++i)
        freqs[i] = (float)(10.0 * std::pow(2400.0, (double)i / (double)(freqs.size() - 1)));

    std::vector<float> out(freqs.size());
    DataUtils::CalcFFTCurvedB(spectrum.data(), numBins, rate, freqs.data(), (int)freqs.size(), out.data());

    // Positions are shifted down by 1 because the search runs over spectrum + 1, skipping bin 0:
    // 1000 Hz is bin 743.0, at position 742.0.
    const auto binsPerHz = (float)(numBins / (rate * 0.5));
    const int last = (int)freqs.size() - 1;
    for (int i = 0; i <= last; ++i)
    {
        // For i = 0, max(i - 1, 1) picks point 1, so lower and upper are the same midpoint; for
        // the last point, upper is its own frequency.
        const auto lower = (freqs[(size_t)std::max(i - 1, 1)] + freqs[(size_t)i]) * 0.5f * binsPerHz - 1.0f;
        const auto upper =
            (freqs[(size_t)i] + freqs[(size_t)std::max(std::min(i + 1, last), 1)]) * 0.5f * binsPerHz - 1.0f;
        const auto expected = DataUtils::FindApproxMinMaxInRange(spectrum.data() + 1, numBins - 1, lower, upper).second;
        // Exact equality: the curve must give bit for bit what the range search gives, not merely
        // a close value.
        ASSERT_EQ(out[(size_t)i], expected) << "point " << i;
    }
}
} // namespace
