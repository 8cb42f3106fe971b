/*
 * Drives the VOR4 filter designer with synthetic packed spectra at 48 kHz and judges the FIR
 * filters it returns by their zero-padded FFT magnitudes. Designer wraps one CalculateFilters with
 * fixed smoothing, crossover and ceiling settings, and its Run fills every output with NaN first,
 * so any value GetFilter leaves unwritten shows up. Table-driven suites cover constant rooms
 * against the ceiling's soft knee, hostile or degenerate settings, and end-to-end correction
 * toward a tilted target in both phase modes. Separate tests cover the level trim, linking,
 * corrected-response curves, the neutral impulse fallback, initialisation order and freedom from
 * allocation.
 */
#include "FX/VOR4/CalculateFilters.h"
#include "FX/VOR4/CustomCurve.h"
#include "TK/FFT/OneShot.h"
#include "TK/Utils/Utils.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::FX::VOR4::CalculateFilters;
using Orn::Brume::FX::VOR4::CustomCurve;
using Orn::Brume::FX::VOR4::IRFinalSizeID;
using Orn::Brume::TK::Utils::dB2Linear;

// With 32768 points at 48 kHz one bin is 48000 / 32768 ≈ 1.465 Hz.
constexpr int kN = CalculateFilters::scFFTSize;
constexpr int kBins = CalculateFilters::scNumBins;
constexpr float kFs = 48000.0f;
constexpr int kLinear = 1;
constexpr int kNatural = 0;

int BinOf(float hz)
{
    // Nearest bin: 1000 Hz gives 1000 × 32768 / 48000 = 682.67, which rounds to 683.
    return static_cast<int>(std::lround(hz * kN / kFs));
}

// Packed spectrum with amplitude √power[k] in every real slot.
std::vector<float> PackedFromPower(const std::function<float(int)>& power)
{
    // Packed layout: slot 0 holds DC, slot 1 holds Nyquist (bin kBins − 1), and slots 2k and 2k +
    // 1 hold the real and imaginary parts of bin k. The imaginary slots stay 0, so every bin has
    // zero phase.
    std::vector<float> s(kN, 0.0f);
    s[0] = std::sqrt(power(0));
    s[1] = std::sqrt(power(kBins - 1));
    for (int k = 1; k < kBins - 1; ++k)
        s[static_cast<std::size_t>(2 * k)] = std::sqrt(power(k));
    return s;
}

// DFT magnitudes (bins 0 .. 16384) of a filter zero-padded to 32768 points.
std::vector<double> Magnitudes(const std::vector<float>& filter)
{
    Orn::Brume::TK::FFT::OneShot fft(kN);
    std::vector<float> x(kN, 0.0f);
    std::copy(filter.begin(), filter.end(), x.begin());
    fft.Forward(x.data());
    std::vector<double> m(kBins);
    // DC and Nyquist are purely real in the packed output, so their magnitude is just the absolute
    // value.
    m[0] = std::fabs(x[0]);
    m[kBins - 1] = std::fabs(x[1]);
    for (int k = 1; k < kBins - 1; ++k)
    {
        const auto i = static_cast<std::size_t>(2 * k);
        m[static_cast<std::size_t>(k)] = std::hypot(x[i], x[i + 1]);
    }
    return m;
}

double ToDb(double magnitude)
{
    // A zero magnitude gives minus infinity, which fails any EXPECT_NEAR that uses it.
    return 20.0 * std::log10(magnitude);
}

// The soft knee of the room power for a 12 dB ceiling, in double.
double Knee12(double s)
{
    // b (≈ 0.0631) is the lowest room power kept, whose inverse is the 12 dB boost; a (≈ 0.0794)
    // is where the room is passed unchanged, an 11 dB boost.
    const double b = dB2Linear(-24.0f);
    const double a = dB2Linear(-22.0f);
    if (s <= b)
        return b;
    if (s >= a)
        return s;
    // The cubic equals b with slope 0 at s = b and equals a with slope 1 at s = a, so it joins the
    // floor and the identity without a corner; expanding the numerator at s = b gives b·(a − b)².
    return (-s * s * s + (2 * a + b) * s * s + (b * b - 4 * a * b) * s + a * a * b) / ((a - b) * (a - b));
}

// Smooth synthetic room: a +6 dB bump, a −6 dB dip and a +6 dB bump, each Gaussian in log
// frequency (σ = 0.7 octave, 1.65 octaves wide at half height), centred at 60 Hz, 600 Hz and
// 6 kHz times `shift`.
float SyntheticRoomPower(int k, float shift)
{
    // k is clamped to 1 so the DC bin takes bin 1's frequency and log2 never sees 0.
    const double hz = std::max(k, 1) * static_cast<double>(kFs) / kN;
    const double centres[] = {60.0, 600.0, 6000.0};
    const double gains[] = {6.0, -6.0, 6.0};
    const double sigma = 0.7;
    double dB = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        // Distance from the centre in octaves: 120 Hz against a 60 Hz centre gives x = 1, a weight
        // of exp(−1/0.98) ≈ 0.36 and so +2.16 dB.
        const double x = std::log2(hz / (centres[i] * shift));
        dB += gains[i] * std::exp(-x * x / (2.0 * sigma * sigma));
    }
    // The sum is in power dB, hence 10^(dB/10).
    return static_cast<float>(std::pow(10.0, dB / 10.0));
}

std::vector<float> TiltedTarget()
{
    // The points keep their own frequencies and only the gains change; GetFFT then returns a full
    // packed spectrum for 48 kHz and 32768 points.
    CustomCurve curve;
    const float gains[] = {2.0f, 0.0f, -1.0f, 0.0f, -2.0f, -3.0f};
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, gains[i]);
    return curve.GetFFT(kFs, kN);
}

// A designer at 48 kHz with the worker's fixed settings, and the output buffers.
class Designer
{
public:
    Designer()
    {
        // Initialize comes first because spectra set before it are ignored, as the test of the
        // uninitialised designer shows.
        EXPECT_TRUE(calc.Initialize());
        calc.SetSampleRate(kFs);
        calc.SetCeiling(12.0f);
        calc.SetSmoothingXFreqLow(150.0f);
        calc.SetSmoothingXFreqHigh(300.0f);
        SetPhase(kLinear);
    }

    void SetPhase(int phase)
    {
        calc.SetPhase(phase);
        // The worker's "Min" widths.
        calc.SetSmoothingLow(phase == kLinear ? 0.1f : 0.05f);
        calc.SetSmoothingHigh(0.5f);
    }

    void SetConstantRooms(float power)
    {
        // The same constant power is used at every bin and for both channels.
        const auto room = PackedFromPower([power](int) { return power; });
        calc.SetRoomResponseFFT(room.data(), room.data(), kN);
    }

    // Runs GetFilter with filter buffers of the filter size and after-curve buffers of
    // curveSize floats (filled with NaN first) when curves are wanted.
    void Run(bool wantLeftCurve = false, bool wantRightCurve = false, int curveSize = kN)
    {
        const int size = calc.GetFilterSize();
        // NaN fills make any sample GetFilter skips fail the finiteness and equality checks;
        // latency and gain are poisoned the same way.
        filters[0].assign(static_cast<std::size_t>(size), NAN);
        filters[1].assign(static_cast<std::size_t>(size), NAN);
        curves[0].assign(static_cast<std::size_t>(curveSize), NAN);
        curves[1].assign(static_cast<std::size_t>(curveSize), NAN);
        float* f[2] = {filters[0].data(), filters[1].data()};
        // A null curve pointer asks for no corrected response on that channel.
        float* c[2] = {wantLeftCurve ? curves[0].data() : nullptr, wantRightCurve ? curves[1].data() : nullptr};
        latency = NAN;
        maxGainDb = NAN;
        calc.GetFilter(f, size, latency, maxGainDb, c, curveSize);
    }

    CalculateFilters calc;
    std::vector<float> filters[2];
    std::vector<float> curves[2];
    float latency = NAN;
    float maxGainDb = NAN;
};

void ExpectImpulseAt(const std::vector<float>& filter, int position, float amplitude = 1.0f)
{
    for (std::size_t i = 0; i < filter.size(); ++i)
    {
        const float expected = static_cast<int>(i) == position ? amplitude : 0.0f;
        // The absolute tolerance of 1e-5 allows float rounding in the FFT round trip.
        ASSERT_NEAR(filter[i], expected, 1e-5f) << "sample " << i;
    }
}

bool AllFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// ---------------------------------------------------------------------------------------------
// Constant rooms and a flat target: gains, latencies, sizes and the ceiling.

struct DesignCase
{
    std::string name;
    float roomPower;
    int phase;
    int sizeIndex;
    bool linked;
    // Expected boost in dB, checked both against the reported maximum gain and against the
    // measured magnitudes.
    double expectedGainDb;
};

// gtest calls this to print a case, so failure messages show the case name instead of raw bytes.
void PrintTo(const DesignCase& c, std::ostream* os)
{
    *os << c.name;
}

const float kPowerA = dB2Linear(-22.0f); // −11 dB: the knee's upper end for a 12 dB ceiling
const float kPowerB = dB2Linear(-24.0f); // −12 dB: the ceiling itself
// The linear-power midpoint, ≈ 0.0713, lies strictly inside the knee's cubic.
const float kPowerBetween = 0.5f * (kPowerA + kPowerB);

class DesignerTable : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P(DesignerTable, GainLatencySizeAndShape)
{
    const DesignCase& c = GetParam();
    Designer d;
    d.SetPhase(c.phase);
    d.calc.SetIRFinalSize(c.sizeIndex);
    d.calc.SetLinked(c.linked);
    d.SetConstantRooms(c.roomPower);
    d.Run();

    const int size = IRFinalSizeID[c.sizeIndex];
    ASSERT_EQ(d.calc.GetFilterSize(), size);
    EXPECT_FLOAT_EQ(d.latency, c.phase == kLinear ? size / 2.0f : 0.0f);
    EXPECT_NEAR(d.maxGainDb, c.expectedGainDb, 2e-3);
    // Both channels receive the same room, so the filters must match whether linked or not.
    EXPECT_EQ(d.filters[0], d.filters[1]);

    if (c.roomPower == 1.0f)
    {
        // A flat room needs no correction: a unit impulse delayed by half the filter in linear
        // phase, or at sample 0 in natural phase.
        ExpectImpulseAt(d.filters[0], c.phase == kLinear ? size / 2 : 0);
        return;
    }
    // Inside the range the filter boosts by the limited inverse of the room.
    const auto magnitudes = Magnitudes(d.filters[0]);
    // Filters shorter than 8192 taps get 0.3 dB of slack, the others 0.02 dB.
    const double tolerance = size >= 8192 ? 0.02 : 0.3;
    for (float hz : {500.0f, 1000.0f, 5000.0f})
        EXPECT_NEAR(ToDb(magnitudes[static_cast<std::size_t>(BinOf(hz))]), c.expectedGainDb, tolerance) << hz;
}

// The boost expected in the knee is the negated dB of the knee's output power.
const double kGainBetweenDb = -10.0 * std::log10(Knee12(kPowerBetween));

// Size indices 0 to 5 map to 512 to 16384 taps. A room 20 dB down (0.01) is held at the 12 dB
// ceiling, and a room at kPowerA is inverted exactly, giving 11 dB.
INSTANTIATE_TEST_SUITE_P(
    ConstantRooms, DesignerTable,
    ::testing::Values(DesignCase{"FlatLinear", 1.0f, kLinear, 3, true, 0.0},
                      DesignCase{"FlatNatural", 1.0f, kNatural, 3, true, 0.0},
                      DesignCase{"FlatLinearLongest", 1.0f, kLinear, 5, true, 0.0},
                      DesignCase{"FlatNaturalShortest", 1.0f, kNatural, 0, false, 0.0},
                      DesignCase{"Room20dBDownLinear", 0.01f, kLinear, 5, true, 12.0},
                      DesignCase{"Room20dBDownNatural", 0.01f, kNatural, 5, false, 12.0},
                      DesignCase{"Room20dBDownShort", 0.01f, kLinear, 1, true, 12.0},
                      DesignCase{"RoomAtKneeTopLinear", kPowerA, kLinear, 5, true, 11.0},
                      DesignCase{"RoomAtKneeTopNatural", kPowerA, kNatural, 4, true, 11.0},
                      DesignCase{"RoomAtCeilingLinear", kPowerB, kLinear, 5, false, 12.0},
                      DesignCase{"RoomAtCeilingNatural", kPowerB, kNatural, 5, true, 12.0},
                      DesignCase{"RoomInKneeLinear", kPowerBetween, kLinear, 5, true, kGainBetweenDb},
                      DesignCase{"RoomInKneeNatural", kPowerBetween, kNatural, 5, false, kGainBetweenDb}),
    [](const ::testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

// Guards the table: the midpoint room must land on the cubic, giving a boost between 11 and 12 dB
// and not its plain inverse.
TEST(CalculateFilters, KneeCubicLiesStrictlyBetweenItsEnds)
{
    // The case above is only meaningful if the room between A and B is really on the cubic.
    EXPECT_GT(kGainBetweenDb, 11.0);
    EXPECT_LT(kGainBetweenDb, 12.0);
    EXPECT_NE(kGainBetweenDb, -10.0 * std::log10(kPowerBetween));
}

TEST(CalculateFilters, DefaultsAndSizeTable)
{
    CalculateFilters calc;
    // Without SetIRFinalSize the filter has the largest size, 16384.
    EXPECT_EQ(calc.GetFilterSize(), 16384);
    const int expected[] = {512, 1024, 2048, 4096, 8192, 16384};
    for (int i = 0; i < 6; ++i)
    {
        calc.SetIRFinalSize(i);
        EXPECT_EQ(calc.GetFilterSize(), expected[i]);
    }
    // Indices from a damaged session stay inside the table.
    calc.SetIRFinalSize(-3);
    EXPECT_EQ(calc.GetFilterSize(), 512);
    calc.SetIRFinalSize(99);
    EXPECT_EQ(calc.GetFilterSize(), 16384);
}

TEST(CalculateFilters, TargetAloneOutsideTheRange)
{
    // Target +6 dB everywhere, room 20 dB down: boost held at the ceiling inside the range,
    // the target alone below the fade start and from the fade end up.
    Designer d;
    d.calc.SetIRFinalSize(5);
    d.calc.SetFreqLowRange(200.0f);
    d.calc.SetFreqHighRange(12000.0f);
    d.SetConstantRooms(0.01f);
    // dB2Linear(12) used as power is +6 dB in amplitude; with the room limited to a 12 dB boost
    // the peak is 18 dB.
    const float targetPower = dB2Linear(12.0f);
    const auto target = PackedFromPower([targetPower](int) { return targetPower; });
    d.calc.SetTargetFFT(target.data(), kN);
    d.Run();

    EXPECT_NEAR(d.maxGainDb, 18.0, 2e-3);
    const auto m = Magnitudes(d.filters[0]);
    // These frequencies lie below the 200 Hz range start or above the 12 kHz range end and its
    // fade, so only the target's 6 dB remains.
    for (float hz : {10.0f, 50.0f, 100.0f, 17000.0f, 20000.0f, 23000.0f})
        EXPECT_NEAR(ToDb(m[static_cast<std::size_t>(BinOf(hz))]), 6.0, 0.1) << hz;
    for (float hz : {300.0f, 1000.0f, 8000.0f})
        EXPECT_NEAR(ToDb(m[static_cast<std::size_t>(BinOf(hz))]), 18.0, 0.05) << hz;
}

// 6.0206 dB is a factor of 2 in amplitude (20·log10 2). A trim of 0 must give bit-identical
// filters, and the trim must leave the reported gain and latency unchanged.
TEST(CalculateFilters, LevelTrimScalesEverySampleButNotTheReportedGain)
{
    const auto room = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    const auto roomRight = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.1f); });
    for (int phase : {kLinear, kNatural})
    {
        for (bool linked : {true, false})
        {
            Designer plain;
            Designer zero;
            Designer doubled;
            for (Designer* d : {&plain, &zero, &doubled})
            {
                d->SetPhase(phase);
                d->calc.SetLinked(linked);
                d->calc.SetIRFinalSize(2);
                d->calc.SetRoomResponseFFT(room.data(), roomRight.data(), kN);
            }
            zero.calc.SetCorrectionIRLevelTrim(0.0f);
            doubled.calc.SetCorrectionIRLevelTrim(6.0206f);
            plain.Run();
            zero.Run();
            doubled.Run();

            EXPECT_EQ(zero.filters[0], plain.filters[0]);
            EXPECT_EQ(zero.filters[1], plain.filters[1]);
            EXPECT_EQ(doubled.maxGainDb, plain.maxGainDb);
            EXPECT_EQ(doubled.latency, plain.latency);
            for (int c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < plain.filters[c].size(); ++i)
                    ASSERT_NEAR(doubled.filters[c][i], 2.0f * plain.filters[c][i],
                                1e-6f + 1e-5f * std::fabs(plain.filters[c][i]))
                        << "phase " << phase << " linked " << linked << " channel " << c << " sample " << i;
        }
    }
}

TEST(CalculateFilters, TrimScalesOnlyTheCountGiven)
{
    const auto room = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    Designer plain;
    Designer trimmed;
    for (Designer* d : {&plain, &trimmed})
    {
        d->calc.SetIRFinalSize(0);
        d->calc.SetRoomResponseFFT(room.data(), room.data(), kN);
    }
    // Size index 0 gives a 512-tap filter, so the 1 << 20 count is far beyond it.
    trimmed.calc.SetCorrectionIRLevelTrim(6.0206f);
    plain.Run();

    std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
    float* f[2] = {out[0].data(), out[1].data()};
    float latency = 0.0f;
    float gain = 0.0f;
    for (int count : {300, 1 << 20}) // a count beyond the filter size stops at the filter size
    {
        // GetFilter is called directly so the count can differ from the buffer size.
        trimmed.calc.GetFilter(f, count, latency, gain, nullptr, 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const float x = plain.filters[c][static_cast<std::size_t>(i)];
                const float y = out[c][static_cast<std::size_t>(i)];
                // With count 300, samples 0 to 299 must be doubled and samples 300 to 511 must
                // equal the untrimmed filter; with count 2^20 all 512 are doubled.
                if (i < count)
                    ASSERT_NEAR(y, 2.0f * x, 1e-6f + 1e-5f * std::fabs(x)) << count << " " << i;
                else
                    ASSERT_EQ(y, x) << count << " " << i;
            }
    }
}

// With the same room on both sides, linked and unlinked design must agree bit for bit, after
// curves included.
TEST(CalculateFilters, LinkedAndUnlinkedAgreeForIdenticalRooms)
{
    const auto room = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    for (int phase : {kLinear, kNatural})
    {
        Designer linked;
        Designer unlinked;
        for (Designer* d : {&linked, &unlinked})
        {
            d->SetPhase(phase);
            d->calc.SetIRFinalSize(4);
            d->calc.SetRoomResponseFFT(room.data(), room.data(), kN);
        }
        linked.calc.SetLinked(true);
        unlinked.calc.SetLinked(false);
        linked.Run(true, true);
        unlinked.Run(true, true);
        EXPECT_EQ(linked.filters[0], linked.filters[1]);
        EXPECT_EQ(unlinked.filters[0], unlinked.filters[1]);
        EXPECT_EQ(linked.filters[0], unlinked.filters[0]);
        EXPECT_EQ(linked.maxGainDb, unlinked.maxGainDb);
        EXPECT_EQ(linked.latency, unlinked.latency);
        EXPECT_EQ(linked.curves[0], unlinked.curves[0]);
        EXPECT_EQ(linked.curves[1], unlinked.curves[1]);
    }
}

TEST(CalculateFilters, UnlinkedGivesOneFilterPerRoomAndTheLargerGain)
{
    // A room power of 0.5 needs +3 dB (10·log10 2) and 0.25 needs +6 dB; unlinked, the reported
    // gain is the larger, 6.02 dB.
    const auto left = PackedFromPower([](int) { return 0.5f; });   // +3 dB boost
    const auto right = PackedFromPower([](int) { return 0.25f; }); // +6 dB boost
    Designer d;
    d.calc.SetLinked(false);
    d.calc.SetRoomResponseFFT(left.data(), right.data(), kN);
    d.Run();
    EXPECT_NEAR(d.maxGainDb, 10.0 * std::log10(4.0), 1e-3);
    const auto ml = Magnitudes(d.filters[0]);
    const auto mr = Magnitudes(d.filters[1]);
    EXPECT_NEAR(ToDb(ml[static_cast<std::size_t>(BinOf(1000.0f))]), 10.0 * std::log10(2.0), 0.02);
    EXPECT_NEAR(ToDb(mr[static_cast<std::size_t>(BinOf(1000.0f))]), 10.0 * std::log10(4.0), 0.02);

    // Linked: the average room, 0.375.
    d.calc.SetLinked(true);
    d.Run();
    // Linked designs from the mean power (0.5 + 0.25) / 2 = 0.375, a boost of 4.26 dB.
    EXPECT_NEAR(d.maxGainDb, -10.0 * std::log10(0.375), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Corrected ("after") responses.

TEST(CalculateFilters, AfterCurvesWriteOnlyTheChannelsAsked)
{
    const auto left = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    // A 1.2 shift makes the right room differ from the left, so a wrong channel shows.
    const auto right = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.2f); });
    for (bool linked : {true, false})
    {
        Designer d;
        d.calc.SetLinked(linked);
        d.calc.SetIRFinalSize(3);
        d.calc.SetRoomResponseFFT(left.data(), right.data(), kN);
        d.Run(false, true);

        // curves[0] was not passed, so it still holds its NaN fill; curves[1] is the right
        // room's measured magnitude times the right filter's magnitude.
        EXPECT_TRUE(std::all_of(d.curves[0].begin(), d.curves[0].end(), [](float x) { return std::isnan(x); }));
        ASSERT_TRUE(AllFinite(d.curves[1])) << "linked " << linked;
        const auto h = Magnitudes(d.filters[1]);
        const auto& p = d.curves[1];
        // DC and Nyquist are compared as products of absolute values; the after curve holds
        // magnitudes only.
        EXPECT_NEAR(p[0], std::fabs(right[0]) * h[0], 1e-4 * (1.0 + p[0]));
        EXPECT_NEAR(p[1], std::fabs(right[1]) * h[kBins - 1], 1e-4 * (1.0 + p[1]));
        // Every 97th bin is sampled to keep the check quick.
        for (int k = 1; k < kBins - 1; k += 97)
        {
            const double expected = right[static_cast<std::size_t>(2 * k)] * h[static_cast<std::size_t>(k)];
            ASSERT_NEAR(p[static_cast<std::size_t>(2 * k)], expected, 1e-4 * expected + 1e-6) << "bin " << k;
            ASSERT_EQ(p[static_cast<std::size_t>(2 * k + 1)], 0.0f);
        }

        // And the mirror case.
        d.Run(true, false);
        EXPECT_TRUE(AllFinite(d.curves[0]));
        EXPECT_TRUE(std::all_of(d.curves[1].begin(), d.curves[1].end(), [](float x) { return std::isnan(x); }));
    }
}

TEST(CalculateFilters, AfterCurvesRespectTheCallersLength)
{
    Designer d;
    d.SetConstantRooms(0.5f);
    // Exactly sized buffers: ASan reports any write beyond them.
    d.Run(true, true, 5);
    for (const auto& curve : d.curves)
    {
        ASSERT_EQ(curve.size(), 5u);
        EXPECT_TRUE(AllFinite(curve));
        // Slot 3 is the imaginary part of bin 1, which the after curve sets to 0.
        EXPECT_EQ(curve[3], 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// End to end on a synthetic room.

class EndToEnd : public ::testing::TestWithParam<int>
{
};

// Over 60 Hz to 15 kHz the corrected response must stay within 0.5 dB of the target, in both phase
// modes and both link settings.
TEST_P(EndToEnd, CorrectedResponseFollowsTheTarget)
{
    const int phase = GetParam();
    const auto left = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    const auto right = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.15f); });
    const auto target = TiltedTarget();
    for (bool linked : {false, true})
    {
        Designer d;
        d.SetPhase(phase);
        d.calc.SetIRFinalSize(5);
        d.calc.SetLinked(linked);
        d.calc.SetTargetFFT(target.data(), kN);
        d.calc.SetRoomResponseFFT(left.data(), right.data(), kN);
        d.Run(true, true);
        ASSERT_EQ(d.filters[0].size(), 16384u);

        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            // Linked: one filter for the average room, so each channel is corrected only as
            // well as it resembles the average; judge the average there.
            for (int k = BinOf(60.0f); k <= BinOf(15000.0f); ++k)
            {
                const auto i = static_cast<std::size_t>(2 * k);
                double after = d.curves[c][i];
                if (linked)
                {
                    // The RMS of the two amplitudes is the square root of the mean power, the room
                    // that the linked filter inverts.
                    const double avg = std::sqrt(0.5 * (left[i] * left[i] + right[i] * right[i]));
                    // Dividing by this channel's room and multiplying by the average turns the
                    // after curve into the average room's corrected response.
                    after = after / (c == 0 ? left[i] : right[i]) * avg;
                }
                const double error = std::fabs(ToDb(after / target[i]));
                worst = std::max(worst, error);
                ASSERT_LT(error, 0.5) << "linked " << linked << " channel " << c << " at " << k * kFs / kN << " Hz";
            }
        }
        RecordProperty(linked ? "worstLinkedDb" : "worstUnlinkedDb", std::to_string(worst));
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, EndToEnd, ::testing::Values(kLinear, kNatural),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kLinear ? std::string("Linear") : std::string("Natural");
                         });

TEST(CalculateFilters, NaturalPhaseIsTheMinimumPhaseOfTheLinearPhaseMagnitude)
{
    const auto room = PackedFromPower([](int k) { return SyntheticRoomPower(k, 1.0f); });
    const auto target = TiltedTarget();
    Designer linear;
    Designer natural;
    for (Designer* d : {&linear, &natural})
    {
        d->calc.SetPhase(d == &linear ? kLinear : kNatural);
        // Set directly on calc, bypassing Designer::SetPhase, which would pick a different low
        // width for each phase.
        d->calc.SetSmoothingLow(0.3f); // same widths for both, so the magnitudes agree
        d->calc.SetSmoothingHigh(0.7f);
        d->calc.SetIRFinalSize(5);
        d->calc.SetTargetFFT(target.data(), kN);
        d->calc.SetRoomResponseFFT(room.data(), room.data(), kN);
        d->Run();
    }
    EXPECT_EQ(natural.latency, 0.0f);
    // Half of the 16384 taps.
    EXPECT_EQ(linear.latency, 8192.0f);
    EXPECT_EQ(natural.maxGainDb, linear.maxGainDb);

    const auto ml = Magnitudes(linear.filters[0]);
    const auto mn = Magnitudes(natural.filters[0]);
    // Inside the range, clear of its edges, where the fades bend the response within a few bins.
    for (int k = BinOf(45.0f); k <= BinOf(18000.0f); ++k)
        ASSERT_NEAR(ToDb(mn[static_cast<std::size_t>(k)]), ToDb(ml[static_cast<std::size_t>(k)]), 0.1)
            << k * kFs / kN << " Hz";

    // Minimum phase: at every index at least as much energy has arrived as in any filter of the
    // same magnitude, the linear-phase one included.
    double energyLinear = 0.0;
    double energyNatural = 0.0;
    double total = 0.0;
    for (float x : linear.filters[0])
        total += static_cast<double>(x) * x;
    for (std::size_t i = 0; i < linear.filters[0].size(); ++i)
    {
        energyLinear += static_cast<double>(linear.filters[0][i]) * linear.filters[0][i];
        energyNatural += static_cast<double>(natural.filters[0][i]) * natural.filters[0][i];
        // Energy up to each sample may fall short of the linear filter's only by 1e-4 of the total
        // energy.
        ASSERT_GE(energyNatural, energyLinear - 1e-4 * total) << "sample " << i;
    }
    // And it is not a delayed filter: most of the energy arrives in the first few milliseconds.
    double early = 0.0;
    // 256 samples at 48 kHz is about 5.3 ms.
    for (std::size_t i = 0; i < 256; ++i)
        early += static_cast<double>(natural.filters[0][i]) * natural.filters[0][i];
    EXPECT_GT(early, 0.9 * energyNatural);
}

// ---------------------------------------------------------------------------------------------
// Degenerate and hostile input: never a non-finite sample.

struct HostileCase
{
    std::string name;
    // Runs after the Designer's defaults, phase and link settings, so it overrides them.
    std::function<void(CalculateFilters&)> setup;
    enum Expect
    {
        Designed, // a filter was designed: not silent
        Neutral,  // the unit impulse at 0
        Finite    // only finiteness is asked (an all-zero target mutes)
    };
    Expect expect;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

void SetRooms(CalculateFilters& calc, std::vector<float> left, std::vector<float> right)
{
    // Takes the vectors by value so a case can pass temporaries; the length comes from the left
    // one.
    calc.SetRoomResponseFFT(left.data(), right.data(), static_cast<int>(left.size()));
}

std::vector<float> Synthetic(float shift)
{
    return PackedFromPower([shift](int k) { return SyntheticRoomPower(k, shift); });
}

// Indices are float slots, not bins: slot 1 is Nyquist and 20001 is the imaginary part of bin
// 10000.
std::vector<float> WithBins(std::vector<float> s, float value, std::initializer_list<int> slots)
{
    for (int i : slots)
        s[static_cast<std::size_t>(i)] = value;
    return s;
}

const std::vector<HostileCase>& HostileCases()
{
    static const float inf = std::numeric_limits<float>::infinity();
    static const float nan = std::numeric_limits<float>::quiet_NaN();
    // Static so the vector that ValuesIn reads is built only once.
    static const std::vector<HostileCase> cases = {
        {"NaNBinsInTarget",
         [](CalculateFilters& c) {
             // Slots 0 to 3 cover DC, Nyquist and both parts of bin 1.
             const auto t = WithBins(TiltedTarget(), nan, {0, 1, 2, 3, 700, 701, 20001});
             c.SetTargetFFT(t.data(), kN);
         },
         HostileCase::Designed},
        {"InfBinsInRooms",
         [](CalculateFilters& c) {
             SetRooms(c, WithBins(Synthetic(1.0f), inf, {0, 1, 500, 9001}),
                      WithBins(Synthetic(1.1f), -inf, {2, 3, 600, 32767}));
         },
         HostileCase::Designed},
        {"NaNRooms", [](CalculateFilters& c) { SetRooms(c, std::vector<float>(kN, nan), std::vector<float>(kN, nan)); },
         HostileCase::Designed},
        {"HugeFiniteValues",
         [](CalculateFilters& c) {
             // An amplitude of 1e19 is a power of 1e38, close to FLT_MAX (≈ 3.4e38).
             const auto t = std::vector<float>(kN, 1e19f); // finite powers near the float limit
             c.SetTargetFFT(t.data(), kN);
             // A left room of 1e-30 would need a boost far beyond any ceiling.
             SetRooms(c, std::vector<float>(kN, 1e-30f), std::vector<float>(kN, 1e19f));
         },
         HostileCase::Designed},
        {"AllZeroTarget",
         [](CalculateFilters& c) {
             const std::vector<float> t(kN, 0.0f);
             c.SetTargetFFT(t.data(), kN);
         },
         HostileCase::Finite},
        {"AllZeroRooms",
         [](CalculateFilters& c) { SetRooms(c, std::vector<float>(kN, 0.0f), std::vector<float>(kN, 0.0f)); },
         HostileCase::Designed},
        {"NegativeSampleRate", [](CalculateFilters& c) { c.SetSampleRate(-48000.0f); }, HostileCase::Neutral},
        {"ZeroSampleRate", [](CalculateFilters& c) { c.SetSampleRate(0.0f); }, HostileCase::Neutral},
        {"NaNSampleRate", [](CalculateFilters& c) { c.SetSampleRate(nan); }, HostileCase::Neutral},
        {"InfSampleRate", [](CalculateFilters& c) { c.SetSampleRate(inf); }, HostileCase::Neutral},
        {"TinySampleRate", [](CalculateFilters& c) { c.SetSampleRate(1e-40f); }, HostileCase::Neutral},
        {"SampleRate100Hz", [](CalculateFilters& c) { c.SetSampleRate(100.0f); }, HostileCase::Designed},
        {"SampleRate1GHz", [](CalculateFilters& c) { c.SetSampleRate(1e9f); }, HostileCase::Neutral},
        {"CrossoversOnOneBin",
         [](CalculateFilters& c) {
             // Both crossovers on the same 300 Hz.
             c.SetSmoothingXFreqLow(300.0f);
             c.SetSmoothingXFreqHigh(300.0f);
         },
         HostileCase::Neutral},
        {"CrossoverBelowBin1", [](CalculateFilters& c) { c.SetSmoothingXFreqLow(0.5f); }, HostileCase::Neutral},
        {"CrossoverNaN", [](CalculateFilters& c) { c.SetSmoothingXFreqHigh(nan); }, HostileCase::Neutral},
        {"CrossoversReversed",
         [](CalculateFilters& c) {
             c.SetSmoothingXFreqLow(2000.0f);
             c.SetSmoothingXFreqHigh(100.0f);
         },
         HostileCase::Designed},
        {"ShortSpectra",
         [](CalculateFilters& c) {
             // Spectra of 16384 floats, exactly sized: ASan reports any read beyond them.
             std::vector<float> t = TiltedTarget();
             t.resize(16384);
             c.SetTargetFFT(t.data(), 16384);
             auto l = Synthetic(1.0f);
             auto r = Synthetic(1.2f);
             l.resize(16384);
             r.resize(16384);
             SetRooms(c, l, r);
         },
         HostileCase::Designed},
        {"OddAndTinyLengths",
         [](CalculateFilters& c) {
             std::vector<float> t(3, 0.5f);
             c.SetTargetFFT(t.data(), 3);
             std::vector<float> l(1, 2.0f);
             c.SetRoomResponseFFT(l.data(), l.data(), 1);
             c.SetRoomResponseFFT(nullptr, nullptr, 100);
             c.SetTargetFFT(t.data(), -5);
         },
         HostileCase::Designed},
        {"RangesOutside",
         [](CalculateFilters& c) {
             c.SetFreqLowRange(-100.0f);
             c.SetFreqHighRange(1e30f);
         },
         HostileCase::Designed},
        {"RangesNaN",
         [](CalculateFilters& c) {
             c.SetFreqLowRange(nan);
             c.SetFreqHighRange(nan);
         },
         HostileCase::Designed},
        {"RangesReversed",
         [](CalculateFilters& c) {
             c.SetFreqLowRange(15000.0f);
             c.SetFreqHighRange(50.0f);
         },
         HostileCase::Designed},
        {"RangeAtBin1",
         [](CalculateFilters& c) {
             // 1.5 Hz is about 1.02 bins.
             c.SetFreqLowRange(1.5f); // one bin: the fade start would fall on bin 0
             c.SetSmoothingLow(1.2f);
         },
         HostileCase::Designed},
        {"WidthsNaNAndHuge",
         [](CalculateFilters& c) {
             c.SetSmoothingLow(nan);
             c.SetSmoothingHigh(40.0f);
         },
         HostileCase::Designed},
        {"WidthsNegative",
         [](CalculateFilters& c) {
             c.SetSmoothingLow(-1.0f);
             c.SetSmoothingHigh(-inf);
         },
         HostileCase::Designed},
        {"CeilingNaN", [](CalculateFilters& c) { c.SetCeiling(nan); }, HostileCase::Designed},
        {"CeilingHuge",
         [](CalculateFilters& c) {
             c.SetCeiling(1e6f);
             SetRooms(c, std::vector<float>(kN, 0.0f), Synthetic(1.0f));
         },
         HostileCase::Designed},
        {"CeilingNegative", [](CalculateFilters& c) { c.SetCeiling(-1e6f); }, HostileCase::Designed},
        {"TrimInfinite", [](CalculateFilters& c) { c.SetCorrectionIRLevelTrim(inf); }, HostileCase::Designed},
        {"TrimHuge", [](CalculateFilters& c) { c.SetCorrectionIRLevelTrim(1e6f); }, HostileCase::Designed},
    };
    return cases;
}

class Hostile : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(Hostile, FiltersGainsAndCurvesStayFinite)
{
    for (int phase : {kLinear, kNatural})
    {
        for (bool linked : {true, false})
        {
            Designer d;
            d.SetPhase(phase);
            d.calc.SetIRFinalSize(5);
            d.calc.SetLinked(linked);
            GetParam().setup(d.calc);
            // Curves of 16384 floats, half the packed spectrum, sized so that any write past them
            // is caught.
            d.Run(true, true, 16384);

            SCOPED_TRACE(std::string(phase == kLinear ? "linear" : "natural") + (linked ? " linked" : " unlinked"));
            EXPECT_TRUE(std::isfinite(d.maxGainDb));
            EXPECT_TRUE(std::isfinite(d.latency));
            for (int c = 0; c < 2; ++c)
            {
                ASSERT_TRUE(AllFinite(d.filters[c])) << "filter " << c;
                ASSERT_TRUE(AllFinite(d.curves[c])) << "curve " << c;
            }
            if (GetParam().expect == HostileCase::Neutral)
            {
                // Neutral means a unit impulse at 0 on both channels with zero latency and gain,
                // in linear phase as well.
                ExpectImpulseAt(d.filters[0], 0);
                ExpectImpulseAt(d.filters[1], 0);
                EXPECT_EQ(d.latency, 0.0f);
                EXPECT_EQ(d.maxGainDb, 0.0f);
            }
            else if (GetParam().expect == HostileCase::Designed)
            {
                // A design took place: the filter is not silent.
                const double energy =
                    std::inner_product(d.filters[0].begin(), d.filters[0].end(), d.filters[0].begin(), 0.0);
                EXPECT_GT(energy, 0.0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Hostile, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST(CalculateFilters, NonFinitePowersCountAsFlat)
{
    // A NaN target bin and an infinite room bin behave exactly like bins of power 1.
    Designer sane;
    Designer hostile;
    auto target = TiltedTarget();
    auto room = Synthetic(1.0f);
    // The sane designer gets amplitude 1 with zero imaginary part at these bins, which the hostile
    // one's NaN and infinity must equal exactly.
    target[2 * 1000] = 1.0f;
    target[2 * 1000 + 1] = 0.0f;
    room[2 * 3000] = 1.0f;
    sane.calc.SetTargetFFT(target.data(), kN);
    sane.calc.SetRoomResponseFFT(room.data(), room.data(), kN);
    target[2 * 1000] = NAN;
    room[2 * 3000] = INFINITY;
    hostile.calc.SetTargetFFT(target.data(), kN);
    hostile.calc.SetRoomResponseFFT(room.data(), room.data(), kN);
    sane.Run(true, true);
    hostile.Run(true, true);
    EXPECT_EQ(sane.filters[0], hostile.filters[0]);
    EXPECT_EQ(sane.maxGainDb, hostile.maxGainDb);
    // The after curve reads the stored (sanitised) room too.
    EXPECT_EQ(sane.curves[0], hostile.curves[0]);
}

TEST(CalculateFilters, MissingBinsOfShortSpectraCountAsFlat)
{
    Designer shortSpectra;
    Designer padded;
    auto target = TiltedTarget();
    // 16384 floats cover bins 0 to 8191 plus the Nyquist in slot 1.
    target.resize(16384);
    shortSpectra.calc.SetTargetFFT(target.data(), 16384);
    // The same spectrum completed with amplitude 1 in the bins it lacks.
    target.resize(kN, 0.0f); // slot 1, the Nyquist value, is among the floats read
    // Bins 8192 and up receive amplitude 1, with their imaginary slots left at 0 by the resize.
    for (int k = 8192; k < kBins - 1; ++k)
        target[static_cast<std::size_t>(2 * k)] = 1.0f;
    padded.calc.SetTargetFFT(target.data(), kN);
    shortSpectra.Run();
    padded.Run();
    EXPECT_EQ(shortSpectra.filters[0], padded.filters[0]);
}

TEST(CalculateFilters, NeutralBeforeInitializeAndAfterDeinitialize)
{
    CalculateFilters calc;
    calc.SetSampleRate(kFs);
    calc.SetIRFinalSize(1);
    std::vector<float> left(1024, NAN);
    std::vector<float> right(1024, NAN);
    std::vector<float> curve(kN, -7.0f);
    float* f[2] = {left.data(), right.data()};
    float* c[2] = {curve.data(), nullptr};
    float latency = NAN;
    float gain = NAN;
    // The spectrum is ignored: it is not stored before Initialize.
    calc.SetTargetFFT(left.data(), 1024); // ignored, no buffers yet
    calc.GetFilter(f, 1024, latency, gain, c, kN);
    ExpectImpulseAt(left, 0);
    ExpectImpulseAt(right, 0);
    EXPECT_EQ(latency, 0.0f);
    EXPECT_EQ(gain, 0.0f);
    // Without a room there is nothing to draw, so the curve buffer keeps its −7 fill.
    EXPECT_EQ(curve[5], -7.0f); // no room to draw from

    ASSERT_TRUE(calc.Initialize());
    // After Deinitialize the designer falls back to the neutral impulse again.
    calc.Deinitialize();
    EXPECT_FALSE(calc.IsInitialized());
    left.assign(1024, NAN);
    calc.GetFilter(f, 1024, latency, gain, c, kN);
    ExpectImpulseAt(left, 0);
}

TEST(CalculateFilters, NeutralFilterStillReportsTheRoomAsCorrectedResponse)
{
    Designer d;
    d.SetConstantRooms(0.25f);
    d.calc.SetSampleRate(-1.0f);
    d.Run(true, true);
    ExpectImpulseAt(d.filters[0], 0);
    for (const auto& curve : d.curves)
    {
        // Power 0.25 is amplitude 0.5, and the neutral filter has gain 1, so the curve shows the
        // room itself.
        EXPECT_FLOAT_EQ(curve[0], 0.5f);
        EXPECT_FLOAT_EQ(curve[1], 0.5f);
        EXPECT_FLOAT_EQ(curve[2 * 777], 0.5f);
        EXPECT_EQ(curve[2 * 777 + 1], 0.0f);
    }
}

TEST(CalculateFilters, ComputeFilterWithoutRoomsDesignsForAFlatRoom)
{
    Designer d;
    d.calc.SetIRFinalSize(2);
    std::vector<float> out(2048, NAN);
    float latency = NAN;
    float gain = NAN;
    const float* rooms[2] = {nullptr, nullptr};
    // Null room pointers count as a flat room: size index 2 gives 2048 taps, in linear phase an
    // impulse at 1024.
    d.calc.ComputeFilter(rooms, out.data(), latency, gain, nullptr, 0);
    ExpectImpulseAt(out, 1024);
    EXPECT_EQ(latency, 1024.0f);
    EXPECT_EQ(gain, 0.0f);
}

TEST(CalculateFilters, GetFilterAllocatesNothing)
{
    Designer d;
    const auto room = Synthetic(1.0f);
    d.calc.SetRoomResponseFFT(room.data(), room.data(), kN);
    d.calc.SetLinked(false);
    // The first run sizes all buffers, so the counted calls below may reuse them.
    d.Run(true, true); // buffers sized
    float* f[2] = {d.filters[0].data(), d.filters[1].data()};
    float* c[2] = {d.curves[0].data(), d.curves[1].data()};
    for (int phase : {kLinear, kNatural})
    {
        d.SetPhase(phase);
        Orn::Test::AllocationCounter counter;
        // Each phase is designed again under the counter; the expected count is zero.
        d.calc.GetFilter(f, d.calc.GetFilterSize(), d.latency, d.maxGainDb, c, kN);
        EXPECT_EQ(counter.GetAllocations(), 0u);
    }
}

TEST(CalculateFilters, InitializeAgainResetsTheSpectra)
{
    Designer d;
    d.SetConstantRooms(0.01f);
    // Initialize after a room was set clears it, so the result is the flat-room delay impulse at
    // half the filter size.
    ASSERT_TRUE(d.calc.Initialize());
    d.Run();
    ExpectImpulseAt(d.filters[0], d.calc.GetFilterSize() / 2);
}

} // namespace
