/*
 * Tests the VOR4 Module: loading stereo impulse responses through SetFilterLR or the
 * prepare-then-install pair, running audio in blocks, and reporting latency. Rig repeats the
 * plug-in's set-up (Initialize, host rate, block size) and Run feeds audio block by block.
 * NoiseFilter and DesignedFilter supply decaying noise filters or CalculateFilters designs over a
 * synthetic room. Most tests compare two rigs for bit-identical output: one reached by the path
 * under test and one freshly loaded. Trim, the on/off switch, rejected filters and host rates,
 * block cutting, magnitude response across host rates and allocation on the audio thread are
 * covered too.
 */
#include "FX/VOR4/Module/Module.h"
#include "FX/VOR4/CalculateFilters.h"
#include "FX/VOR4/CustomCurve.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"
#include "ResamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using BrumeTest::Noise;
using BrumeTest::Impulse;
using Orn::Brume::FX::VOR4::CalculateFilters;
using Orn::Brume::FX::VOR4::CustomCurve;
using Orn::Brume::FX::VOR4::Module;

// Default block length in samples for Rig set-up and Run.
constexpr int kBlock = 64;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;

    // Exact float comparison of whole vectors, so any test using == requires bit-identical output.
    bool operator==(const Stereo& other) const { return left == other.left && right == other.right; }
};

// The right channel's seed is offset by 1000, so the two channels carry different noise.
Stereo NoiseStereo(std::size_t n, unsigned seed)
{
    return {Noise(n, seed), Noise(n, seed + 1000)};
}

// A stereo filter: two responses of one length at one rate with the calculation's latency.
struct Filter
{
    std::vector<float> left;
    std::vector<float> right;
    float rate = 44100.0f;
    int latency = 0;

    int Length() const { return static_cast<int>(left.size()); }
    // Returns whether SetFilterLR accepted the filter; false when the module rejects the rate,
    // length, latency or its own state.
    bool LoadInto(Module& module) const
    {
        const float* ir[2] = {left.data(), right.data()};
        return module.SetFilterLR(ir, rate, Length(), latency);
    }
    std::unique_ptr<Module::PreparedFilter> PrepareFor(const Module& module) const
    {
        const float* ir[2] = {left.data(), right.data()};
        return module.PrepareFilterLR(ir, rate, Length(), latency);
    }
};

// What the plug-in loads when it has no correction filter.
Filter UnitFilter()
{
    return {Impulse(128, 0), Impulse(128, 0), 44100.0f, 0};
}

// The gain starts at 0.2 and is multiplied each tap by 1e-3^(1/length), so the last tap is about
// 2e-4 of the noise level. For example, length 2000 gives a decay of about 0.99655 per tap.
// latency is passed through as the filter's declared latency.
Filter NoiseFilter(int length, float rate, unsigned seed, int latency = 0)
{
    auto left = Noise(static_cast<std::size_t>(length), seed);
    auto right = Noise(static_cast<std::size_t>(length), seed + 1);
    // Decaying, like a correction filter.
    float gain = 0.2f;
    const float decay = std::pow(1e-3f, 1.0f / static_cast<float>(length));
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
        gain *= decay;
    }
    return {left, right, rate, latency};
}

// A module set up as the plug-in's prepare step does: initialised, host rate, block size.
struct Rig
{
    // EXPECT is used because a constructor cannot return early; a failed set-up is recorded and
    // the test goes on.
    explicit Rig(float hostRate, int block = kBlock)
    {
        EXPECT_TRUE(module.Initialize());
        module.SetSampleRate(hostRate);
        EXPECT_TRUE(module.SetMaxBufferSize(block));
    }

    // Runs both channels in blocks (the last shorter), out of place or in place.
    Stereo Run(const Stereo& x, int block = kBlock, bool inPlace = false)
    {
        // In place, y starts as a copy of x so each block is overwritten where it lies.
        Stereo y{std::vector<float>(x.left.size()), std::vector<float>(x.right.size())};
        if (inPlace)
            y = x;
        // The final block takes what is left. For example, 1000 samples in blocks of 64 give 15
        // full blocks and one of 40.
        for (std::size_t done = 0; done < x.left.size(); done += static_cast<std::size_t>(block))
        {
            const int n =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), x.left.size() - done));
            const float* in[2] = {x.left.data() + done, x.right.data() + done};
            float* out[2] = {y.left.data() + done, y.right.data() + done};
            if (inPlace)
                module.Process(out, out, n);
            else
                module.Process(in, out, n);
        }
        return y;
    }

    Module module;
};

Stereo Scaled(const Stereo& x, float gain)
{
    Stereo y = x;
    for (auto& v : y.left)
        v *= gain;
    for (auto& v : y.right)
        v *= gain;
    return y;
}

// ---------------------------------------------------------------------------------------------
// Switch, trim and latency.

TEST(Module, CorrectionOffWithTrimHalvesTheInput)
{
    // -6.0206 dB is 20·log10(0.5), so the trim is 0.5. With correction off, the latency is 0 even
    // though the filter declares 1000.
    Rig rig(48000.0f);
    ASSERT_TRUE(NoiseFilter(2000, 48000.0f, 1, 1000).LoadInto(rig.module));
    rig.module.CorrectionOn(false);
    rig.module.TrimLevel(-6.0206f);
    EXPECT_NEAR(rig.module.GetTrim(), 0.5f, 1e-6f);
    EXPECT_EQ(rig.module.GetLatency(), 0.0f);
    const auto x = NoiseStereo(1000, 2);
    const auto y = rig.Run(x);
    for (std::size_t i = 0; i < x.left.size(); ++i)
    {
        ASSERT_NEAR(y.left[i], 0.5f * x.left[i], 1e-6f) << i;
        ASSERT_NEAR(y.right[i], 0.5f * x.right[i], 1e-6f) << i;
    }
    // The same block cut in place.
    Rig inPlace(48000.0f);
    inPlace.module.CorrectionOn(false);
    inPlace.module.TrimLevel(-6.0206f);
    EXPECT_EQ(inPlace.Run(x, 48, true), y);
}

TEST(Module, UnitImpulseAtItsOwnRateGivesInputTimesTrim)
{
    // A single 1 at tap 0, at the host's own rate, adds no latency, so the output is the input
    // times the -3 dB trim (about 0.708).
    Rig rig(44100.0f);
    ASSERT_TRUE(UnitFilter().LoadInto(rig.module));
    rig.module.TrimLevel(-3.0f);
    EXPECT_EQ(rig.module.GetLatency(), 0.0f);
    const auto x = NoiseStereo(5000, 3);
    const auto y = rig.Run(x);
    const float trim = rig.module.GetTrim();
    for (std::size_t i = 0; i < x.left.size(); ++i)
    {
        ASSERT_NEAR(y.left[i], trim * x.left[i], 1e-6f) << i;
        ASSERT_NEAR(y.right[i], trim * x.right[i], 1e-6f) << i;
    }
}

// With no filter loaded and correction on, every output sample is exactly 0.
TEST(Module, CorrectedPathIsSilentUntilTheFirstFilter)
{
    Rig rig(48000.0f);
    const auto y = rig.Run(NoiseStereo(500, 4));
    EXPECT_TRUE(std::all_of(y.left.begin(), y.left.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(y.right.begin(), y.right.end(), [](float v) { return v == 0.0f; }));
}

struct LatencyCase
{
    const char* name;
    float hostRate;
    double latency;
};

std::ostream& operator<<(std::ostream& os, const LatencyCase& c)
{
    return os << c.name;
}

class ModuleLatency : public testing::TestWithParam<LatencyCase>
{
};

// A 48 kHz linear-phase filter of 16384 taps (latency 8192) at three host rates.
TEST_P(ModuleLatency, FilterLatencyAtTheHostRatePlusTheResamplerDelay)
{
    const LatencyCase& c = GetParam();
    Rig rig(c.hostRate);
    ASSERT_TRUE(NoiseFilter(16384, 48000.0f, 5, 8192).LoadInto(rig.module));
    EXPECT_NEAR(rig.module.GetLatency(), c.latency, 2e-3);
    rig.module.CorrectionOn(false);
    EXPECT_EQ(rig.module.GetLatency(), 0.0f);
}

// The last argument names each instantiated test after its case's name.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleLatency,
                         testing::Values(LatencyCase{"Host48", 48000.0f, 8192.0},
                                         LatencyCase{"Host96", 96000.0f, 16414.0},
                                         LatencyCase{"Host441", 44100.0f, 7556.51875}),
                         [](const testing::TestParamInfo<LatencyCase>& info) { return std::string(info.param.name); });

// The longest filter with its latency at its last sample, at either filter rate, stays within
// the bound the module gives for its host rate (the plug-in sizes its bypass delay by it).
TEST(Module, TheLatencyOfAnyFilterStaysWithinTheMaximum)
{
    for (const float hostRate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f})
    {
        Rig rig(hostRate);
        const int bound = rig.module.GetMaxLatency();
        // The bound must at least cover the longest filter at the lowest filter rate stretched to
        // the host rate. Each filter declares its latency at its last tap, the worst case.
        EXPECT_GE(bound, static_cast<int>(Module::scMaxIRLength * hostRate / Module::scMinIRRate)) << hostRate;
        for (const float filterRate : {Module::scMinIRRate, Module::scMaxIRRate})
        {
            const auto filter = NoiseFilter(Module::scMaxIRLength, filterRate, 9, Module::scMaxIRLength);
            ASSERT_TRUE(filter.LoadInto(rig.module));
            EXPECT_LE(rig.module.GetLatency(), static_cast<float>(bound)) << hostRate << " " << filterRate;
            // Loading filters never changes the bound, which depends on the host rate only.
            EXPECT_EQ(rig.module.GetMaxLatency(), bound);
        }
    }

    // At scMaxHostRate the module does not correct, and the bound is 0.
    Rig unsupported(Module::scMaxHostRate);
    EXPECT_EQ(unsupported.module.GetMaxLatency(), 0);
}

TEST(Module, NewHostRateRescalesTheLatencyAndReloadsTheFilter)
{
    const auto filter = NoiseFilter(3000, 44100.0f, 6, 1500);
    Rig rig(44100.0f);
    ASSERT_TRUE(filter.LoadInto(rig.module));
    EXPECT_EQ(rig.module.GetLatency(), 1500.0f);
    ASSERT_TRUE(rig.module.SetSampleRate(88200.0f));
    // The 44.1 kHz filter's 1500 samples double to 3000 at 88.2 kHz, plus 30 from the resampler.
    EXPECT_NEAR(rig.module.GetLatency(), 3000.0 + 30.0, 1e-3);

    Rig fresh(88200.0f);
    ASSERT_TRUE(filter.LoadInto(fresh.module));
    const auto x = NoiseStereo(8000, 7);
    // The rate change reloads the stored filter, so the output matches bit for bit a module that
    // loaded it at 88.2 kHz.
    EXPECT_EQ(rig.Run(x), fresh.Run(x));
}

// Off and on between blocks: the switch acts at once, and the corrected signal resumes from a
// history that kept running.
TEST(Module, SwitchingActsAtOnceAndResumesWhereStayingOnWouldBe)
{
    const auto filter = NoiseFilter(4000, 48000.0f, 8, 0);
    Rig toggled(48000.0f);
    Rig stayedOn(48000.0f);
    ASSERT_TRUE(filter.LoadInto(toggled.module));
    ASSERT_TRUE(filter.LoadInto(stayedOn.module));
    toggled.module.TrimLevel(-2.0f);
    stayedOn.module.TrimLevel(-2.0f);
    const float trim = toggled.module.GetTrim();

    const auto x = NoiseStereo(200 * kBlock, 9);
    std::vector<float> a(kBlock), b(kBlock), c(kBlock), d(kBlock);
    for (int block = 0; block < 200; ++block)
    {
        // The correction is on for blocks 0–49 and 120–199 and off for 50–119.
        const bool on = block < 50 || block >= 120;
        toggled.module.CorrectionOn(on);
        const std::size_t at = static_cast<std::size_t>(block * kBlock);
        const float* in[2] = {x.left.data() + at, x.right.data() + at};
        float* outToggled[2] = {a.data(), b.data()};
        float* outOn[2] = {c.data(), d.data()};
        toggled.module.Process(in, outToggled, kBlock);
        stayedOn.module.Process(in, outOn, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            if (on)
            {
                // Bit-exact with the rig that stayed on, which holds only if the filter's history
                // advanced during the off blocks.
                ASSERT_EQ(a[s], c[s]) << block << " " << i;
                ASSERT_EQ(b[s], d[s]) << block << " " << i;
            }
            else
            {
                // While off, each sample is exactly trim times input, with no delay.
                ASSERT_EQ(a[s], trim * in[0][i]) << block << " " << i;
                ASSERT_EQ(b[s], trim * in[1][i]) << block << " " << i;
            }
        }
    }
}

TEST(Module, TrimIgnoresValuesWithoutAFiniteGain)
{
    // No set-up is needed for the trim. +6 dB gives 10^(6/20) ≈ 1.99526.
    Module module;
    module.TrimLevel(6.0f);
    const float gain = module.GetTrim();
    EXPECT_NEAR(gain, 1.9952623f, 1e-5f);
    module.TrimLevel(std::numeric_limits<float>::quiet_NaN());
    module.TrimLevel(std::numeric_limits<float>::infinity());
    // NaN, +∞ and 1000 dB (10^50 overflows float) give no finite gain, so the earlier trim stays.
    module.TrimLevel(1000.0f);
    EXPECT_EQ(module.GetTrim(), gain);
    // -∞ dB gives a gain of 0, which is finite and so accepted.
    module.TrimLevel(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(module.GetTrim(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Filters and host rates that are not taken.

TEST(Module, RejectedFiltersLeaveThePreviousFilter)
{
    const auto good = NoiseFilter(1000, 44100.0f, 10, 500);
    Rig rig(48000.0f);
    Rig reference(48000.0f);
    ASSERT_TRUE(good.LoadInto(rig.module));
    ASSERT_TRUE(good.LoadInto(reference.module));
    const float latency = rig.module.GetLatency();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // longer holds 40000 samples per channel, so every length in the table reads from real data.
    const auto longer = NoiseFilter(40000, 48000.0f, 11, 0);
    struct Bad
    {
        const char* what;
        float rate;
        int length;
        int latency;
    } bad[] = {{"rate 22050", 22050.0f, 1000, 0},    {"rate 96000", 96000.0f, 1000, 0}, {"rate NaN", nan, 1000, 0},
               {"rate -1", -1.0f, 1000, 0},          {"rate 0", 0.0f, 1000, 0},         {"length 0", 48000.0f, 0, 0},
               {"length 40000", 48000.0f, 40000, 0}, {"latency -1", 48000.0f, 1000, -1}};
    for (const auto& b : bad)
    {
        const float* ir[2] = {longer.left.data(), longer.right.data()};
        EXPECT_FALSE(rig.module.SetFilterLR(ir, b.rate, b.length, b.latency)) << b.what;
        EXPECT_EQ(rig.module.PrepareFilterLR(ir, b.rate, b.length, b.latency), nullptr) << b.what;
    }
    // A missing channel pointer or a missing pointer array is also rejected.
    const float* missing[2] = {longer.left.data(), nullptr};
    EXPECT_FALSE(rig.module.SetFilterLR(missing, 48000.0f, 1000, 0));
    EXPECT_FALSE(rig.module.SetFilterLR(nullptr, 48000.0f, 1000, 0));

    // After all the rejections, latency and output still match a module that only ever loaded the
    // good filter.
    EXPECT_EQ(rig.module.GetLatency(), latency);
    const auto x = NoiseStereo(6000, 12);
    EXPECT_EQ(rig.Run(x), reference.Run(x));
}

// Outside 6000 ≤ rate < 705600 the module passes the input through × trim with latency 0 (and
// keeps the filter for the next supported rate); at the edges inside it corrects.
TEST(Module, UnsupportedHostRatesPassAudioThrough)
{
    const float rates[] = {44100.0f, 48000.0f};
    for (const float filterRate : rates)
    {
        // Half gain: the corrected path is told apart by its level.
        Filter half = UnitFilter();
        half.rate = filterRate;
        half.left[0] = half.right[0] = 0.5f;
        constexpr double f = 200.0;

        // These host rates leave the module inactive. The filter is still accepted and kept, the
        // latency is 0, and the output is exactly the input times the trim.
        for (const float host : {5999.0f, 705600.0f, 1e9f, -48000.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()})
        {
            Rig rig(host);
            EXPECT_FALSE(rig.module.IsActive()) << host;
            ASSERT_TRUE(half.LoadInto(rig.module));
            rig.module.TrimLevel(-6.0206f);
            EXPECT_EQ(rig.module.GetLatency(), 0.0f) << host;
            const auto x = NoiseStereo(1000, 13);
            EXPECT_EQ(rig.Run(x), Scaled(x, rig.module.GetTrim())) << host;
        }
        for (const float host : {6000.0f, 705599.0f})
        {
            Rig rig(host);
            EXPECT_TRUE(rig.module.IsActive()) << host;
            ASSERT_TRUE(half.LoadInto(rig.module));
            EXPECT_GT(rig.module.GetLatency(), 0.0f) << host;
            // host/20 samples is 10 periods of 200 Hz; the first 4096 samples are skipped in the
            // fit so the filter and resampler have settled.
            const int n = static_cast<int>(host / 20.0f) + 4096;
            const auto sine = ResamplerTest::Sine(n, f / host);
            const auto y = rig.Run({sine, sine});
            const auto fit = ResamplerTest::FitSine(y.left, f / host, 4096, n);
            // The fitted amplitude must be the filter's 0.5. The fitted delay must agree with the
            // reported latency, through DelayDifference at the normalised frequency f/host.
            EXPECT_NEAR(fit.amplitude, 0.5, 2e-3) << host << " filter " << filterRate;
            EXPECT_NEAR(ResamplerTest::DelayDifference(fit.delay, rig.module.GetLatency(), f / host), 0.0, 0.05)
                << host << " filter " << filterRate;
        }
    }
}

TEST(Module, SupportedRateAfterAnUnsupportedOneCorrectsAgain)
{
    const auto filter = NoiseFilter(2000, 44100.0f, 14, 1000);
    Rig rig(48000.0f);
    ASSERT_TRUE(filter.LoadInto(rig.module));
    // 800 kHz is refused: SetSampleRate returns false and the latency drops to 0.
    EXPECT_FALSE(rig.module.SetSampleRate(800000.0f));
    EXPECT_EQ(rig.module.GetLatency(), 0.0f);
    // A filter arriving meanwhile is kept for the next rate.
    const auto next = NoiseFilter(3000, 48000.0f, 15, 1500);
    ASSERT_TRUE(next.LoadInto(rig.module));
    ASSERT_TRUE(rig.module.SetSampleRate(96000.0f));
    EXPECT_TRUE(rig.module.IsActive());
    // The filter loaded while the rate was unsupported is applied at 96 kHz: 1500·2 + 30.
    EXPECT_NEAR(rig.module.GetLatency(), 30.0 + 3000.0, 1e-3);

    Rig fresh(96000.0f);
    ASSERT_TRUE(next.LoadInto(fresh.module));
    const auto x = NoiseStereo(6000, 16);
    EXPECT_EQ(rig.Run(x), fresh.Run(x));
}

TEST(Module, NotSetUpPassesThrough)
{
    Module module;
    module.TrimLevel(-6.0206f);
    std::vector<float> l{1.0f, 2.0f}, r{3.0f, 4.0f};
    float* io[2] = {l.data(), r.data()};
    // Without Initialize, the module passes audio through times the 0.5 trim, so l[1] = 2·0.5 and
    // r[1] = 4·0.5, and it refuses filters.
    module.Process(io, io, 2);
    EXPECT_NEAR(l[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r[1], 2.0f, 1e-6f);
    EXPECT_EQ(module.GetLatency(), 0.0f);
    EXPECT_FALSE(UnitFilter().LoadInto(module));
}

// Blocks longer than the prepared maximum are cut, not overrun.
TEST(Module, LongerBlocksThanTheMaximumAreCut)
{
    const auto filter = NoiseFilter(1500, 44100.0f, 17, 0);
    Rig small(48000.0f, 32);
    Rig large(48000.0f, 256);
    ASSERT_TRUE(filter.LoadInto(small.module));
    ASSERT_TRUE(filter.LoadInto(large.module));
    const auto x = NoiseStereo(4096, 18);
    // Both rigs get blocks of 200, above 32 and below 256. The small rig must cut each block into
    // pieces and still match the large one within 1e-5.
    const auto a = small.Run(x, 200);
    const auto b = large.Run(x, 200);
    for (std::size_t i = 0; i < x.left.size(); ++i)
        ASSERT_NEAR(a.left[i], b.left[i], 1e-5f) << i;
}

// ---------------------------------------------------------------------------------------------
// End to end: designer filters keep their magnitude response at every host rate.

// Smooth synthetic room (as measured at fs): bumps and dips in log frequency.
std::vector<float> RoomSpectrum(float fs, float shift)
{
    constexpr int n = CalculateFilters::scFFTSize;
    std::vector<float> s(n, 0.0f);
    auto amplitude = [&](int k) {
        // max(k, 1) keeps the DC bin off 0 Hz, where log2 would be −∞.
        const double hz = std::max(k, 1) * static_cast<double>(fs) / n;
        const double centres[] = {55.0, 180.0, 900.0, 4000.0, 11000.0};
        const double gains[] = {7.0, -5.0, 4.0, -4.0, 5.0};
        double dB = 0.0;
        for (int i = 0; i < 5; ++i)
        {
            const double x = std::log2(hz / (centres[i] * shift));
            dB += gains[i] * std::exp(-x * x / (2.0 * 0.5 * 0.5));
        }
        return static_cast<float>(std::pow(10.0, dB / 20.0));
    };
    // DC goes in s[0], the bin at n/2 in s[1], and bin k in s[2k]; the odd entries stay 0.
    s[0] = amplitude(0);
    s[1] = amplitude(n / 2);
    for (int k = 1; k < n / 2; ++k)
        s[static_cast<std::size_t>(2 * k)] = amplitude(k);
    return s;
}

// Designer filters (two channels, 16384 taps) at fs, linear or natural phase.
Filter DesignedFilter(float fs, int phase)
{
    CalculateFilters calc;
    EXPECT_TRUE(calc.Initialize());
    calc.SetSampleRate(fs);
    calc.SetPhase(phase);
    // The channels are unlinked so each gets its own filter from its own room curve.
    calc.SetLinked(false);
    calc.SetIRFinalSize(5);
    CustomCurve curve;
    const float gains[] = {3.0f, 1.0f, 0.0f, -1.0f, -2.0f, -3.0f};
    // Each of the six curve points keeps its frequency and gets a new gain.
    for (unsigned i = 0; i < 6; ++i)
        curve.SetPoint(i, curve.GetPoint(i).hz, gains[i]);
    const auto target = curve.GetFFT(fs, CalculateFilters::scFFTSize);
    calc.SetTargetFFT(target.data(), CalculateFilters::scFFTSize);
    const auto left = RoomSpectrum(fs, 1.0f);
    const auto right = RoomSpectrum(fs, 1.15f);
    calc.SetRoomResponseFFT(left.data(), right.data(), CalculateFilters::scFFTSize);

    Filter filter;
    const int size = calc.GetFilterSize();
    filter.left.assign(static_cast<std::size_t>(size), 0.0f);
    filter.right.assign(static_cast<std::size_t>(size), 0.0f);
    float* out[2] = {filter.left.data(), filter.right.data()};
    float latency = 0.0f;
    float maxGain = 0.0f;
    calc.GetFilter(out, size, latency, maxGain, nullptr, 0);
    filter.rate = fs;
    // The designer's latency is truncated to whole samples for SetFilterLR.
    filter.latency = static_cast<int>(latency);
    return filter;
}

// |Σ h[n]·e^(−i·2π·f·n/fs)| in dB at each frequency.
std::vector<double> MagnitudeDb(const std::vector<float>& h, double fs, const std::vector<double>& freqs)
{
    std::vector<double> out;
    out.reserve(freqs.size());
    for (const double f : freqs)
    {
        // step turns the phasor by −2π·f/fs per tap, so the sum is the DTFT of h at f.
        const std::complex<double> step = std::polar(1.0, -2.0 * ResamplerTest::kPi * f / fs);
        std::complex<double> phasor = 1.0;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < h.size(); ++n)
        {
            sum += static_cast<double>(h[n]) * phasor;
            phasor *= step;
            // Every 1024 taps the phasor is scaled back to unit length, so rounding in the
            // repeated products cannot drift its magnitude over 16384 or more taps.
            if ((n & 1023) == 1023)
                phasor /= std::abs(phasor);
        }
        out.push_back(20.0 * std::log10(std::abs(sum)));
    }
    return out;
}

struct EndToEndCase
{
    const char* name;
    float filterRate;
    int phase;
};

std::ostream& operator<<(std::ostream& os, const EndToEndCase& c)
{
    return os << c.name;
}

class ModuleEndToEnd : public testing::TestWithParam<EndToEndCase>
{
};

TEST_P(ModuleEndToEnd, HostRatesKeepTheFilterMagnitudeUpTo16kHz)
{
    const EndToEndCase& c = GetParam();
    const Filter filter = DesignedFilter(c.filterRate, c.phase);
    ASSERT_EQ(filter.Length(), 16384);

    std::vector<double> freqs;
    // 20 Hz to 16 kHz in 1/24-octave steps, about 232 points. 16 kHz is then added because the
    // stepping stops just short of it.
    for (double f = 20.0; f <= 16000.0; f *= std::pow(2.0, 1.0 / 24.0))
        freqs.push_back(f);
    freqs.push_back(16000.0);
    const auto own = MagnitudeDb(filter.left, c.filterRate, freqs);
    const auto ownRight = MagnitudeDb(filter.right, c.filterRate, freqs);

    for (const float host : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        Rig rig(host);
        ASSERT_TRUE(filter.LoadInto(rig.module));
        // The filter stretched to the host rate, plus a 256-sample margin. For example, a 44.1 kHz
        // filter at 192 kHz needs ceil(16384·192000/44100) = 71332 samples, so n = 71588.
        const int n = static_cast<int>(std::ceil(16384.0 * host / c.filterRate)) + 256;
        const Stereo impulse{Impulse(n, 0), Impulse(n, 0)};
        const auto y = rig.Run(impulse);
        // The module's impulse response at the host rate is compared with the filter at its own
        // rate. Delay changes only the phase, so the magnitudes must agree within 0.1 dB on both
        // channels.
        const auto got = MagnitudeDb(y.left, host, freqs);
        const auto gotRight = MagnitudeDb(y.right, host, freqs);
        double worst = 0.0;
        double worstAt = 0.0;
        for (std::size_t i = 0; i < freqs.size(); ++i)
        {
            for (const double d : {std::abs(got[i] - own[i]), std::abs(gotRight[i] - ownRight[i])})
                if (d > worst)
                {
                    worst = d;
                    worstAt = freqs[i];
                }
        }
        EXPECT_LT(worst, 0.1) << "host " << host << ": " << worst << " dB at " << worstAt << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, ModuleEndToEnd,
                         testing::Values(EndToEndCase{"Linear441", 44100.0f, 1}, EndToEndCase{"Linear48", 48000.0f, 1},
                                         EndToEndCase{"Natural441", 44100.0f, 0},
                                         EndToEndCase{"Natural48", 48000.0f, 0}),
                         [](const testing::TestParamInfo<EndToEndCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Real time: the audio-thread calls allocate nothing.

TEST(Module, AudioThreadCallsDoNotAllocate)
{
    // All filters and prepared objects are built before the counter starts, since building them
    // allocates.
    const auto filter441 = NoiseFilter(32768, 44100.0f, 19, 16384);
    const auto filter48 = NoiseFilter(32768, 48000.0f, 20, 0);
    const auto x = NoiseStereo(4096, 21);
    std::vector<float> l(x.left.size()), r(x.right.size());
    for (const float host : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        Rig rig(host);
        auto prepared = filter48.PrepareFor(rig.module);
        auto stale = filter441.PrepareFor(rig.module);
        ASSERT_NE(prepared, nullptr);
        ASSERT_NE(stale, nullptr);
        // The other rig runs at a different host rate, so foreign is prepared for a rate this rig
        // is not at.
        Rig other(host == 48000.0f ? 96000.0f : 48000.0f);
        auto foreign = filter441.PrepareFor(other.module);
        ASSERT_NE(foreign, nullptr);

        // From here on, the counter covers the switch, trim, SetFilterLR, Process,
        // InstallPreparedFilter and GetLatency calls.
        Orn::Test::AllocationCounter counter;
        for (int round = 0; round < 2; ++round)
        {
            rig.module.CorrectionOn(round == 0);
            rig.module.TrimLevel(-1.5f * static_cast<float>(round));
            // Round 0 loads the 44.1 kHz filter with correction on; round 1 loads the 48 kHz one
            // with correction off and a -1.5 dB trim.
            ASSERT_TRUE((round == 0 ? filter441 : filter48).LoadInto(rig.module));
            for (std::size_t t = 0; t < x.left.size(); t += kBlock)
            {
                const float* in[2] = {x.left.data() + t, x.right.data() + t};
                float* out[2] = {l.data() + t, r.data() + t};
                rig.module.Process(in, out, kBlock);
            }
        }
        EXPECT_TRUE(rig.module.InstallPreparedFilter(*prepared));
        // A second prepared filter installs as well; stale was prepared before the loads in the
        // loop.
        EXPECT_TRUE(rig.module.InstallPreparedFilter(*stale));
        // Prepared for another rate: loaded the slow way, still without allocation.
        EXPECT_TRUE(rig.module.InstallPreparedFilter(*foreign));
        (void)rig.module.GetLatency();
        EXPECT_EQ(counter.GetAllocations(), 0u) << host;
        EXPECT_EQ(counter.GetDeallocations(), 0u) << host;
    }
}

// ---------------------------------------------------------------------------------------------
// Two-step install.

// Runs two modules side by side block by block; `change` is called before block `at`.
template <typename Change>
void RunSideBySide(Rig& a, Rig& b, const Stereo& x, std::size_t at, Change&& change, Stereo& ya, Stereo& yb)
{
    ya = {std::vector<float>(x.left.size()), std::vector<float>(x.left.size())};
    yb = ya;
    for (std::size_t t = 0; t < x.left.size(); t += kBlock)
    {
        if (t == at)
            change();
        const float* in[2] = {x.left.data() + t, x.right.data() + t};
        float* outA[2] = {ya.left.data() + t, ya.right.data() + t};
        float* outB[2] = {yb.left.data() + t, yb.right.data() + t};
        a.module.Process(in, outA, kBlock);
        b.module.Process(in, outB, kBlock);
    }
}

TEST(ModuleTwoStep, InstallGivesTheOutputAndLatencyOfSetFilterLR)
{
    const auto first = NoiseFilter(8000, 48000.0f, 22, 4000);
    const auto second = NoiseFilter(16384, 44100.0f, 23, 8192);
    // 600 blocks of 64; the switch happens before block 250, at sample 16000.
    const auto x = NoiseStereo(64 * 600, 24);
    for (const float host : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        Rig viaSet(host);
        Rig viaInstall(host);
        ASSERT_TRUE(first.LoadInto(viaSet.module));
        ASSERT_TRUE(first.LoadInto(viaInstall.module));
        auto prepared = second.PrepareFor(viaInstall.module);
        ASSERT_NE(prepared, nullptr);
        // The prepared filter records the host rate it was prepared for.
        EXPECT_EQ(prepared->GetHostRate(), host);
        // The delay it will have once installed, known before (what the host is told).
        const float told = prepared->GetLatency();
        Stereo a, b;
        RunSideBySide(
            viaSet, viaInstall, x, 64 * 250,
            [&] {
                ASSERT_TRUE(second.LoadInto(viaSet.module));
                ASSERT_TRUE(viaInstall.module.InstallPreparedFilter(*prepared));
            },
            a, b);
        // Installing the prepared filter must give output bit-identical to SetFilterLR at the same
        // block.
        EXPECT_TRUE(a == b) << host;
        EXPECT_EQ(viaInstall.module.GetLatency(), viaSet.module.GetLatency()) << host;
        EXPECT_EQ(viaInstall.module.GetLatency(), told) << host;
        viaInstall.module.CorrectionOn(false);
        EXPECT_EQ(viaInstall.module.GetLatency(), 0.0f) << host;
        // With correction off, GetLatency reports 0, while GetCorrectedLatency keeps the installed
        // filter's latency.
        EXPECT_EQ(viaInstall.module.GetCorrectedLatency(), told) << host;
        viaInstall.module.CorrectionOn(true);
        // Spent: it now holds the replaced filter, and installing it again does nothing.
        EXPECT_FALSE(prepared->IsPending());
        EXPECT_FALSE(viaInstall.module.InstallPreparedFilter(*prepared));
        EXPECT_EQ(viaInstall.module.GetLatency(), viaSet.module.GetLatency()) << host;

        // A later host rate reloads the installed filter.
        ASSERT_TRUE(viaSet.module.SetSampleRate(host == 96000.0f ? 48000.0f : 96000.0f));
        ASSERT_TRUE(viaInstall.module.SetSampleRate(host == 96000.0f ? 48000.0f : 96000.0f));
        EXPECT_EQ(viaInstall.module.GetLatency(), viaSet.module.GetLatency()) << host;
        EXPECT_TRUE(viaSet.Run(x) == viaInstall.Run(x)) << host;
    }
}

TEST(ModuleTwoStep, PreparedForAnotherRateIsLoadedTheSlowWay)
{
    const auto filter = NoiseFilter(6000, 44100.0f, 25, 3000);
    Rig rig(48000.0f);
    auto prepared = filter.PrepareFor(rig.module);
    ASSERT_NE(prepared, nullptr);
    // The host rate changes between preparing and installing.
    ASSERT_TRUE(rig.module.SetSampleRate(96000.0f));
    // The prepared filter was made at 48 kHz but installed at 96 kHz. The install still succeeds
    // by loading again, and the object stays pending.
    ASSERT_TRUE(rig.module.InstallPreparedFilter(*prepared));
    EXPECT_TRUE(prepared->IsPending()); // not exchanged: it keeps its contents

    Rig reference(96000.0f);
    ASSERT_TRUE(filter.LoadInto(reference.module));
    // The slow load must match a module that loaded the filter at 96 kHz directly, in latency and
    // bit for bit in output.
    EXPECT_EQ(rig.module.GetLatency(), reference.module.GetLatency());
    const auto x = NoiseStereo(8000, 26);
    EXPECT_TRUE(rig.Run(x) == reference.Run(x));
}

TEST(ModuleTwoStep, PreparedAtAnUnsupportedRateIsKeptForTheNextRate)
{
    const auto filter = NoiseFilter(6000, 48000.0f, 27, 3000);
    Rig rig(900000.0f);
    auto prepared = filter.PrepareFor(rig.module);
    ASSERT_NE(prepared, nullptr);
    // Prepared at an unsupported rate, the filter records host rate 0 and latency 0. Installing it
    // is accepted and keeps both latencies at 0.
    EXPECT_EQ(prepared->GetHostRate(), 0.0f);
    EXPECT_EQ(prepared->GetLatency(), 0.0f);
    ASSERT_TRUE(rig.module.InstallPreparedFilter(*prepared));
    EXPECT_EQ(rig.module.GetLatency(), 0.0f);
    EXPECT_EQ(rig.module.GetCorrectedLatency(), 0.0f);
    // The kept filter is applied once a supported rate arrives, and then matches a fresh load at
    // 44.1 kHz.
    ASSERT_TRUE(rig.module.SetSampleRate(44100.0f));

    Rig reference(44100.0f);
    ASSERT_TRUE(filter.LoadInto(reference.module));
    EXPECT_EQ(rig.module.GetLatency(), reference.module.GetLatency());
    const auto x = NoiseStereo(8000, 28);
    EXPECT_TRUE(rig.Run(x) == reference.Run(x));
}

} // namespace
