// The impulse-response calculator: rooms of known response recorded through the stored sweeps
// come back as their normalised magnitude at both rates; per-point normalisation and power
// averaging; recordings of other lengths; the microphone modes; refused rates and the guards
// that keep non-finite values out of the result.
#include "FX/VOR4/MeasurementTools/IRCalc.h"
#include "FX/VOR4/MeasurementTools/MeasurementSweeps.h"
#include "FX/VOR4/MeasurementTools/MicCompensationTables.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Brume::FX::VOR4;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSize = IRCalc::scSpectrumSize;
constexpr int kBins = IRCalc::scNumBins;

struct Rate
{
    float rate;
    const float* sweep;
    int length;
};

const Rate kRates[] = {{44100.0f, gcMeasurementSweep44100, gcMeasurementSweepLength44100},
                       {48000.0f, gcMeasurementSweep48000, gcMeasurementSweepLength48000}};

std::string Name(const Rate& r)
{
    return std::to_string(static_cast<int>(r.rate)) + " Hz";
}

// One reflection of a room: the sweep arrives `delay` samples late, scaled by `gain`.
struct Tap
{
    int delay;
    double gain;
};

// What the microphone records of the stored sweep in a room made of `taps`: `length` samples
// (2·L unless given), times `level`.
std::vector<float> Record(const Rate& r, const std::vector<Tap>& taps, double level = 1.0, int length = 0)
{
    if (length == 0)
        length = 2 * r.length;
    std::vector<double> sum(static_cast<std::size_t>(length), 0.0);
    for (const auto& tap : taps)
        for (int i = 0; i < r.length && i + tap.delay < length; ++i)
            sum[static_cast<std::size_t>(i + tap.delay)] += tap.gain * r.sweep[i];
    std::vector<float> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<float>(level * sum[i]);
    return out;
}

// The reference band of the result: bins at or just below 40 Hz and 10 kHz.
int LowBin(float rate)
{
    return static_cast<int>(40.0 * 32768.0 / rate);
}
int HighBin(float rate)
{
    return static_cast<int>(10000.0 * 32768.0 / rate);
}

// Power spectra (kBins bins) as the calculator must average them: each scaled to mean power 1
// over all bins, averaged, then scaled to mean power 1 over the reference band; as magnitudes.
std::vector<double> Expected(float rate, const std::vector<std::vector<double>>& powers)
{
    std::vector<double> average(kBins, 0.0);
    for (const auto& p : powers)
    {
        double total = 0.0;
        for (const double v : p)
            total += v;
        for (int k = 0; k < kBins; ++k)
            average[static_cast<std::size_t>(k)] += p[static_cast<std::size_t>(k)] / (total / kBins);
    }
    double band = 0.0;
    for (int k = LowBin(rate); k <= HighBin(rate); ++k)
        band += average[static_cast<std::size_t>(k)];
    band /= HighBin(rate) - LowBin(rate) + 1;
    for (auto& v : average)
        v = std::sqrt(v / band);
    return average;
}

// |Σ gain · e^(−iωdelay)|² at the bins of the 32768-point spectrum.
std::vector<double> TapPower(const std::vector<Tap>& taps)
{
    std::vector<double> power(kBins);
    for (int k = 0; k < kBins; ++k)
    {
        std::complex<double> h;
        for (const auto& tap : taps)
            h += tap.gain * std::polar(1.0, -2.0 * kPi * k * tap.delay / kSize);
        power[static_cast<std::size_t>(k)] = std::norm(h);
    }
    return power;
}

// The magnitude of bin k in a packed result.
float Magnitude(const std::vector<float>& result, int k)
{
    if (k == 0)
        return result[0];
    if (k == kBins - 1)
        return result[1];
    return result[static_cast<std::size_t>(2 * k)];
}

// A calculator at `rate` with `micMode` (none when negative), fed one point per recording set.
std::vector<float> Calculate(const Rate& r, const std::vector<std::vector<std::vector<float>>>& points,
                             int micMode = -1)
{
    IRCalc calc;
    EXPECT_TRUE(calc.Initialize());
    EXPECT_TRUE(calc.SetSampleRate(r.rate));
    if (micMode >= 0)
        EXPECT_TRUE(calc.SetMicType(micMode));
    for (const auto& recordings : points)
    {
        calc.ResetSweeps();
        for (const auto& recording : recordings)
            calc.AccumulateSweep(recording.data(), static_cast<int>(recording.size()));
        EXPECT_TRUE(calc.ComputePoint());
    }
    return calc.GetAverageResponse();
}

void ExpectFinite(const std::vector<float>& result)
{
    for (std::size_t i = 0; i < result.size(); ++i)
        ASSERT_TRUE(std::isfinite(result[i])) << i;
}

// Every bin of the band from 40 Hz to 10 kHz within `db` of the expectation.
void ExpectWithinDb(const std::vector<float>& result, const std::vector<double>& expected, float rate, double db)
{
    ASSERT_EQ(result.size(), static_cast<std::size_t>(kSize));
    ExpectFinite(result);
    double worst = 0.0;
    for (int k = LowBin(rate); k <= HighBin(rate); ++k)
    {
        const double error = 20.0 * std::log10(Magnitude(result, k) / expected[static_cast<std::size_t>(k)]);
        worst = std::max(worst, std::fabs(error));
    }
    EXPECT_LT(worst, db);
}

TEST(IRCalc, AUnitImpulseRoomGivesUnityInEveryRealSlotAndZeroInEveryImaginarySlot)
{
    for (const auto& r : kRates)
    {
        SCOPED_TRACE(Name(r));
        const auto result = Calculate(r, {{Record(r, {{0, 1.0}})}});
        ASSERT_EQ(result.size(), static_cast<std::size_t>(kSize));
        EXPECT_NEAR(result[0], 1.0f, 1e-4f);
        EXPECT_NEAR(result[1], 1.0f, 1e-4f);
        for (int k = 1; k < kSize / 2; ++k)
        {
            ASSERT_NEAR(result[static_cast<std::size_t>(2 * k)], 1.0f, 1e-4f) << k;
            ASSERT_EQ(result[static_cast<std::size_t>(2 * k + 1)], 0.0f) << k;
        }
    }
}

TEST(IRCalc, ATwoTapRoomComesBackAsItsNormalisedMagnitude)
{
    const std::vector<Tap> room = {{120, 1.0}, {120 + 37, -0.6}};
    for (const auto& r : kRates)
    {
        SCOPED_TRACE(Name(r));
        const auto result = Calculate(r, {{Record(r, room)}});
        ExpectWithinDb(result, Expected(r.rate, {TapPower(room)}), r.rate, 0.1);
    }
}

TEST(IRCalc, EachPointHasUnitPowerWhateverItsLevelAndPointsArePowerAveraged)
{
    const std::vector<Tap> near = {{50, 1.0}, {50 + 211, 0.5}};
    const std::vector<Tap> far = {{400, 1.0}, {400 + 23, 0.7}, {400 + 90, -0.3}};
    for (const auto& r : kRates)
    {
        SCOPED_TRACE(Name(r));
        // Scaling a point's recordings by 100 changes nothing (but rounding, which shows most
        // at the band edges where the sweep is weak).
        const auto quiet = Calculate(r, {{Record(r, near, 1.0)}});
        const auto loud = Calculate(r, {{Record(r, near, 100.0)}});
        ASSERT_EQ(quiet.size(), loud.size());
        for (int k = 0; k < kBins; ++k)
        {
            const float tolerance = k >= LowBin(r.rate) && k <= HighBin(r.rate) ? 1e-5f : 1e-3f;
            ASSERT_NEAR(Magnitude(quiet, k), Magnitude(loud, k), tolerance * Magnitude(loud, k)) << k;
        }

        // A point 40 dB louder weighs the same as the other.
        const auto both = Calculate(r, {{Record(r, near, 1.0)}, {Record(r, far, 100.0)}});
        ExpectWithinDb(both, Expected(r.rate, {TapPower(near), TapPower(far)}), r.rate, 0.1);
    }
}

TEST(IRCalc, SweepsOfAPointAreAveragedSampleBySampleOverTwoSweepLengths)
{
    const auto& r = kRates[1];
    const std::vector<Tap> room = {{10, 1.0}, {300, 0.5}};
    const auto recording = Record(r, room);
    const auto reference = Calculate(r, {{recording}});

    // Longer recordings add only their first 2·L samples: what lies beyond never counts.
    auto longer = recording;
    longer.resize(recording.size() + 5000, std::numeric_limits<float>::quiet_NaN());
    const auto fromLonger = Calculate(r, {{longer}});
    EXPECT_EQ(fromLonger, reference);

    // A shorter one adds its own samples only, like the same recording padded with zeros.
    auto shorter = Record(r, {{0, 0.2}}, 1.0, r.length + 100);
    auto padded = shorter;
    padded.resize(recording.size(), 0.0f);
    const auto fromShorter = Calculate(r, {{recording, shorter}});
    const auto fromPadded = Calculate(r, {{recording, padded}});
    ASSERT_FALSE(fromShorter.empty());
    EXPECT_EQ(fromShorter, fromPadded);
    EXPECT_NE(fromShorter, reference);

    // Two recordings of one room, one with its reflection missing: the average holds half of it.
    const auto dry = Record(r, {{10, 1.0}});
    const auto averaged = Calculate(r, {{recording, dry}});
    ExpectWithinDb(averaged, Expected(r.rate, {TapPower({{10, 1.0}, {300, 0.25}})}), r.rate, 0.1);
}

// The compensation of table `mode` at frequency f, interpolated linearly.
double TableFactor(int mode, double f)
{
    const auto* table = GetMicCompensationTable(mode);
    const double position = f / (table->sampleRate * 0.5) * (table->count - 1);
    if (position >= table->count - 1)
        return table->values[table->count - 1];
    const auto i = static_cast<int>(position);
    return table->values[i] + (table->values[i + 1] - table->values[i]) * (position - i);
}

TEST(IRCalc, StoredMicrophoneTablesAreAppliedFromDcToNyquist)
{
    for (const auto& r : kRates)
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE(Name(r) + ", mode " + std::to_string(mode));
            std::vector<double> power(kBins);
            for (int k = 0; k < kBins; ++k)
                power[static_cast<std::size_t>(k)] = std::pow(TableFactor(mode, k * r.rate / kSize), 2.0);
            const auto expected = Expected(r.rate, {power});
            const auto result = Calculate(r, {{Record(r, {{0, 1.0}})}}, mode);
            ASSERT_EQ(result.size(), static_cast<std::size_t>(kSize));
            ExpectFinite(result);
            // DC takes the table's first value, Nyquist the value at rate/2.
            EXPECT_NEAR(result[0], expected[0], 2e-4 * expected[0]);
            EXPECT_NEAR(result[1], expected[kBins - 1], 2e-4 * expected[kBins - 1]);
            for (int k = 1; k < kBins - 1; k += 7)
                ASSERT_NEAR(Magnitude(result, k), expected[static_cast<std::size_t>(k)],
                            2e-4 * expected[static_cast<std::size_t>(k)])
                    << k;
        }
}

TEST(IRCalc, NoCompensationAfterInitializeOrWithoutACalibration)
{
    const auto& r = kRates[0];
    const std::vector<Tap> room = {{0, 1.0}, {64, 0.5}};
    const auto plain = Calculate(r, {{Record(r, room)}});
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(Calculate(r, {{Record(r, room)}}, IRCalc::scMicModeNone), plain);
    EXPECT_EQ(Calculate(r, {{Record(r, room)}}, 17), plain);
    // Mode 3 with the flat 0 dB curve of Initialize.
    EXPECT_EQ(Calculate(r, {{Record(r, room)}}, IRCalc::scMicModeCustom), plain);
}

// A calculator in mode 3 with the given calibration, fed the unit-impulse room.
std::vector<float> WithCalibration(const Rate& r, const std::vector<float>& hz, const std::vector<float>& db)
{
    IRCalc calc;
    EXPECT_TRUE(calc.Initialize());
    EXPECT_TRUE(calc.SetSampleRate(r.rate));
    EXPECT_TRUE(calc.SetMicType(IRCalc::scMicModeCustom));
    EXPECT_TRUE(calc.SetCustomMicResponse(hz.data(), db.data(), static_cast<int>(hz.size())));
    const auto recording = Record(r, {{0, 1.0}});
    calc.ResetSweeps();
    calc.AccumulateSweep(recording.data(), static_cast<int>(recording.size()));
    EXPECT_TRUE(calc.ComputePoint());
    return calc.GetAverageResponse();
}

int BinOf(const Rate& r, double hz)
{
    return static_cast<int>(std::lround(hz * kSize / r.rate));
}

TEST(IRCalc, ACustomCalibrationDividesOutTheMicrophoneGainInDecibels)
{
    for (const auto& r : kRates)
    {
        SCOPED_TRACE(Name(r));
        // One point: a flat gain, which the normalisation removes entirely.
        const auto flat = WithCalibration(r, {1000.0f}, {9.0f});
        ASSERT_EQ(flat.size(), static_cast<std::size_t>(kSize));
        for (int k = 0; k < kBins; k += 97)
            ASSERT_NEAR(Magnitude(flat, k), 1.0f, 1e-4f) << k;

        // A shelf: +6 dB above 2 kHz is divided out (factor 10^(−6/20)), below 1 kHz nothing,
        // linear in dB between; ends held beyond the calibration's range.
        const auto shelf = WithCalibration(r, {1000.0f, 2000.0f}, {0.0f, 6.0f});
        ASSERT_EQ(shelf.size(), static_cast<std::size_t>(kSize));
        const float low = Magnitude(shelf, BinOf(r, 200.0));
        EXPECT_NEAR(Magnitude(shelf, 0) / low, 1.0f, 1e-4f);
        EXPECT_NEAR(Magnitude(shelf, BinOf(r, 999.0)) / low, 1.0f, 1e-4f);
        EXPECT_NEAR(Magnitude(shelf, BinOf(r, 5000.0)) / low, std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
        EXPECT_NEAR(shelf[1] / low, std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
        const int mid = BinOf(r, 1500.0);
        const double midHz = mid * static_cast<double>(r.rate) / kSize;
        EXPECT_NEAR(Magnitude(shelf, mid) / low, std::pow(10.0, -(midHz - 1000.0) / 1000.0 * 6.0 / 20.0), 1e-4);
    }

    // No calibration points: refused, and the curve stays flat.
    const auto& r = kRates[1];
    IRCalc calc;
    ASSERT_TRUE(calc.Initialize());
    ASSERT_TRUE(calc.SetSampleRate(r.rate));
    calc.SetMicType(IRCalc::scMicModeCustom);
    const float one = 1000.0f;
    EXPECT_FALSE(calc.SetCustomMicResponse(&one, &one, 0));
    EXPECT_FALSE(calc.SetCustomMicResponse(nullptr, nullptr, 3));
    const auto recording = Record(r, {{0, 1.0}, {5, 0.5}});
    calc.ResetSweeps();
    calc.AccumulateSweep(recording.data(), static_cast<int>(recording.size()));
    ASSERT_TRUE(calc.ComputePoint());
    EXPECT_EQ(calc.GetAverageResponse(), Calculate(r, {{recording}}));
}

TEST(IRCalc, OnlyExactly44100And48000HzAreAccepted)
{
    IRCalc calc;
    ASSERT_TRUE(calc.Initialize());
    for (const float rate : {44100.5f, 47999.996f, 0.0f, -48000.0f, 96000.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(calc.SetSampleRate(rate)) << rate;
    EXPECT_FALSE(calc.HasSampleRate());

    // Without a rate nothing is computed.
    const auto recording = Record(kRates[1], {{0, 1.0}});
    calc.ResetSweeps();
    calc.AccumulateSweep(recording.data(), static_cast<int>(recording.size()));
    EXPECT_FALSE(calc.ComputePoint());
    EXPECT_TRUE(calc.GetAverageResponse().empty());

    // A refused rate after a valid one keeps the valid one in force.
    ASSERT_TRUE(calc.SetSampleRate(48000.0f));
    EXPECT_FALSE(calc.SetSampleRate(44100.5f));
    EXPECT_TRUE(calc.HasSampleRate());
    const auto room = Record(kRates[1], {{0, 1.0}, {100, 0.5}});
    calc.ResetSweeps();
    calc.AccumulateSweep(room.data(), static_cast<int>(room.size()));
    ASSERT_TRUE(calc.ComputePoint());
    EXPECT_EQ(calc.GetAverageResponse(), Calculate(kRates[1], {{room}}));

    // A new rate starts a new average.
    ASSERT_TRUE(calc.SetSampleRate(44100.0f));
    EXPECT_EQ(calc.GetNumPoints(), 0);
    EXPECT_TRUE(calc.GetAverageResponse().empty());
}

TEST(IRCalc, PointsWithoutSweepsOrSignalAreRefusedAndAddNothing)
{
    const auto& r = kRates[1];
    IRCalc calc;
    ASSERT_TRUE(calc.Initialize());
    ASSERT_TRUE(calc.SetSampleRate(r.rate));
    EXPECT_TRUE(calc.GetAverageResponse().empty()); // no point yet

    calc.ResetSweeps();
    EXPECT_FALSE(calc.ComputePoint()); // no sweep

    const std::vector<float> silence(static_cast<std::size_t>(2 * r.length), 0.0f);
    calc.ResetSweeps();
    calc.AccumulateSweep(silence.data(), static_cast<int>(silence.size()));
    EXPECT_FALSE(calc.ComputePoint());

    // Only empty recordings: counted, but nothing to compute.
    calc.ResetSweeps();
    calc.AccumulateSweep(nullptr, 100);
    calc.AccumulateSweep(silence.data(), 0);
    EXPECT_FALSE(calc.ComputePoint());

    auto broken = Record(r, {{0, 1.0}});
    broken[1000] = std::numeric_limits<float>::infinity();
    calc.ResetSweeps();
    calc.AccumulateSweep(broken.data(), static_cast<int>(broken.size()));
    EXPECT_FALSE(calc.ComputePoint());
    broken[1000] = std::numeric_limits<float>::quiet_NaN();
    calc.ResetSweeps();
    calc.AccumulateSweep(broken.data(), static_cast<int>(broken.size()));
    EXPECT_FALSE(calc.ComputePoint());
    EXPECT_EQ(calc.GetNumPoints(), 0);
    EXPECT_TRUE(calc.GetAverageResponse().empty());

    // The refused points left no trace in the average.
    const auto room = Record(r, {{0, 1.0}, {33, -0.4}});
    calc.ResetSweeps();
    calc.AccumulateSweep(room.data(), static_cast<int>(room.size()));
    ASSERT_TRUE(calc.ComputePoint());
    EXPECT_EQ(calc.GetNumPoints(), 1);
    EXPECT_EQ(calc.GetAverageResponse(), Calculate(r, {{room}}));

    // Deinitialize releases everything: nothing more is computed.
    calc.Deinitialize();
    EXPECT_FALSE(calc.IsInitialized());
    calc.ResetSweeps();
    calc.AccumulateSweep(room.data(), static_cast<int>(room.size()));
    EXPECT_FALSE(calc.ComputePoint());
    EXPECT_TRUE(calc.GetAverageResponse().empty());
}

TEST(IRCalc, InversionOfZeroTinyAndHugeBinsStaysFinite)
{
    constexpr int n = 16;
    const float denormal = 1e-40f;
    std::vector<float> x(n, 0.0f);
    x[0] = 2.0f;     // DC
    x[1] = denormal; // Nyquist: far below the floor
    x[2] = 0.0f;     // bin 1: zero
    x[3] = 0.0f;
    x[4] = 3.0f; // bin 2: 3 + 4i
    x[5] = 4.0f;
    x[6] = 1e-5f; // bin 3: weak but above the floor
    x[7] = 0.0f;
    x[8] = denormal; // bin 4: denormal parts
    x[9] = -denormal;
    x[10] = 1e-10f; // bin 5: below the floor (power 2e-20 against the strongest 25)
    x[11] = 1e-10f;
    IRCalc::InvertSpectrum(x.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(x[static_cast<std::size_t>(i)])) << i;
    EXPECT_FLOAT_EQ(x[0], 0.5f);
    EXPECT_EQ(x[1], 0.0f);
    EXPECT_EQ(x[2], 0.0f);
    EXPECT_EQ(x[3], 0.0f);
    EXPECT_FLOAT_EQ(x[4], 3.0f / 25.0f);
    EXPECT_FLOAT_EQ(x[5], -4.0f / 25.0f);
    EXPECT_FLOAT_EQ(x[6], 1e5f);
    EXPECT_EQ(x[7], 0.0f);
    EXPECT_EQ(x[8], 0.0f);
    EXPECT_EQ(x[9], 0.0f);
    EXPECT_EQ(x[10], 0.0f);
    EXPECT_EQ(x[11], 0.0f);

    // Huge parts whose squares overflow a float still invert; lone denormals do not overflow.
    std::vector<float> y(n, 0.0f);
    y[0] = denormal;
    y[1] = 0.0f;
    y[2] = 3e38f;
    y[3] = -3e38f;
    y[4] = 1e38f;
    IRCalc::InvertSpectrum(y.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(y[static_cast<std::size_t>(i)])) << i;
    EXPECT_NEAR(y[2], 1.0 / 6e38, 1e-44);
    EXPECT_NEAR(y[3], 1.0 / 6e38, 1e-44);
    EXPECT_FLOAT_EQ(y[4], 1e-38f);

    // Only denormal bins: their inverses do not fit a float and are left out.
    std::vector<float> z(n, denormal);
    IRCalc::InvertSpectrum(z.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(z[static_cast<std::size_t>(i)], 0.0f) << i;
}

TEST(IRCalc, ComputingPointsAllocatesNothing)
{
    const auto& r = kRates[0];
    const auto room = Record(r, {{0, 1.0}, {40, 0.5}});
    const std::vector<float> silence(room.size(), 0.0f);
    const float hz[] = {100.0f, 1000.0f, 10000.0f};
    const float db[] = {1.0f, 0.0f, -2.0f};
    for (const int mode : {0, 2, IRCalc::scMicModeCustom, IRCalc::scMicModeNone})
    {
        IRCalc calc;
        ASSERT_TRUE(calc.Initialize());
        ASSERT_TRUE(calc.SetSampleRate(r.rate));
        ASSERT_TRUE(calc.SetMicType(mode));
        ASSERT_TRUE(calc.SetCustomMicResponse(hz, db, 3));

        Orn::Test::AllocationCounter counter;
        for (int point = 0; point < 3; ++point)
        {
            calc.ResetSweeps();
            calc.AccumulateSweep(room.data(), static_cast<int>(room.size()));
            calc.AccumulateSweep(room.data(), static_cast<int>(room.size()) + 100);
            EXPECT_TRUE(calc.ComputePoint());
        }
        // The refused cases allocate nothing either.
        calc.ResetSweeps();
        EXPECT_FALSE(calc.ComputePoint());
        calc.AccumulateSweep(silence.data(), static_cast<int>(silence.size()));
        EXPECT_FALSE(calc.ComputePoint());
        EXPECT_EQ(counter.GetAllocations(), 0u) << "mode " << mode;
        EXPECT_EQ(calc.GetNumPoints(), 3);
    }
}

} // namespace
