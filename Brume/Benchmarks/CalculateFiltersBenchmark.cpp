// The correction filter designer as the filter worker drives it: one GetFilter per smoothing
// setting ("Min", "Med", "Max"), phase and linking, at 48 kHz with the longest filter and both
// after-curves. No packaged library designs such filters; the room smoothing is also timed
// beside the plain weighted sum over each bin's window that the O(n) form replaces.
#include "FX/VOR4/CalculateFilters.h"
#include "FX/VOR4/CustomCurve.h"
#include "FX/VOR4/TriangularSmoothing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using Orn::Brume::FX::VOR4::CalculateFilters;
using Orn::Brume::FX::VOR4::CustomCurve;

// Bin counts come from the designer itself, so the room spectra and the buffers below always match
// its FFT size.
constexpr int kN = CalculateFilters::scFFTSize;
constexpr int kBins = CalculateFilters::scNumBins;
constexpr float kFs = 48000.0f;

// The worker's smoothing table: {natural low, natural high, linear low, linear high}.
constexpr float kWidths[3][4] = {
    {0.05f, 0.5f, 0.1f, 0.5f},  // "Min"
    {0.3f, 0.7f, 0.3f, 0.7f},   // "Med"
    {0.75f, 1.0f, 0.75f, 1.0f}, // "Max"
};
const char* const kWidthNames[3] = {"Min", "Med", "Max"};

// Returns a made-up room power (linear, not dB) for bin k: five bumps on a log-frequency axis,
// with centres scaled by shift, plus a ripple over the bin index, turned from dB with 10^(dB/10).
// Bin 0 is evaluated at bin 1's frequency so log2 never sees zero.
float RoomPower(int k, float shift)
{
    const double hz = std::max(k, 1) * static_cast<double>(kFs) / kN;
    double dB = 0.0;
    const double centres[] = {45.0, 120.0, 600.0, 3000.0, 9000.0};
    const double gains[] = {9.0, -7.0, 4.0, -5.0, 3.0};
    for (int i = 0; i < 5; ++i)
    {
        // Each bump falls off fast. At its centre x = 0, so it adds its full gain. One octave away
        // x = 1 and exp(-1/0.3) ≈ 0.036, so the 9 dB bump adds only about 0.3 dB.
        const double x = std::log2(hz / (centres[i] * shift));
        dB += gains[i] * std::exp(-x * x / 0.3);
    }
    dB += 2.0 * std::sin(0.05 * k); // some fine structure
    return static_cast<float>(std::pow(10.0, dB / 10.0));
}

// Packs magnitudes (square roots of RoomPower) into kN floats. s[0] holds bin 0, s[1] holds bin
// kBins-1, and bin k of 1..kBins-2 sits at s[2k]. The odd slots after them stay zero.
std::vector<float> Packed(float shift)
{
    std::vector<float> s(kN, 0.0f);
    s[0] = std::sqrt(RoomPower(0, shift));
    s[1] = std::sqrt(RoomPower(kBins - 1, shift));
    for (int k = 1; k < kBins - 1; ++k)
        s[static_cast<std::size_t>(2 * k)] = std::sqrt(RoomPower(k, shift));
    return s;
}

// The phase chooses the table's columns. Natural uses columns 0 and 1 and linear uses columns 2
// and 3, so "Min" gives 0.05/0.5 natural but 0.1/0.5 linear.
void Configure(CalculateFilters& calc, int widthIndex, bool linear, bool linked)
{
    calc.SetSampleRate(kFs);
    calc.SetCorrectionIRLevelTrim(1.5f);
    calc.SetPhase(linear ? 1 : 0);
    calc.SetIRFinalSize(5);
    calc.SetCeiling(12.0f);
    calc.SetSmoothingLow(kWidths[widthIndex][linear ? 2 : 0]);
    calc.SetSmoothingHigh(kWidths[widthIndex][linear ? 3 : 1]);
    calc.SetSmoothingXFreqLow(150.0f);
    calc.SetSmoothingXFreqHigh(300.0f);
    calc.SetLinked(linked);
    calc.SetFreqLowRange(40.0f);
    calc.SetFreqHighRange(20000.0f);
}

// Arguments: width index (0 "Min", 1 "Med", 2 "Max"), linear phase, linked.
void BM_GetFilter(benchmark::State& state)
{
    const int widthIndex = static_cast<int>(state.range(0));
    const bool linear = state.range(1) != 0;
    const bool linked = state.range(2) != 0;

    const auto target = CustomCurve().GetFFT(kFs, kN);
    const auto left = Packed(1.0f);
    // The right channel's bumps sit 10% higher, so the two channels differ and unlinked designs
    // have different work to do.
    const auto right = Packed(1.1f);
    CalculateFilters calc;
    calc.Initialize();
    Configure(calc, widthIndex, linear, linked);
    calc.SetTargetFFT(target.data(), kN);
    calc.SetRoomResponseFFT(left.data(), right.data(), kN);

    // The size is read after all the set-up and passed back to GetFilter, so the buffers hold what
    // is asked of it.
    const int size = calc.GetFilterSize();
    std::vector<float> filters[2] = {std::vector<float>(static_cast<std::size_t>(size)),
                                     std::vector<float>(static_cast<std::size_t>(size))};
    std::vector<float> curves[2] = {std::vector<float>(kN), std::vector<float>(kN)};
    float* f[2] = {filters[0].data(), filters[1].data()};
    float* c[2] = {curves[0].data(), curves[1].data()};
    float latency = 0.0f;
    float gain = 0.0f;
    // Only GetFilter is timed. The designer, its settings and both spectra are built once before
    // the loop.
    for (auto _ : state)
    {
        calc.GetFilter(f, size, latency, gain, c, kN);
        benchmark::DoNotOptimize(filters[0].data());
        benchmark::DoNotOptimize(filters[1].data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(kWidthNames[widthIndex]) + (linear ? " linear" : " natural")
                   + (linked ? " linked" : " unlinked"));
}

// Every combination runs, 3 × 2 × 2 = 12 cases, with linear and linked first within each width.
BENCHMARK(BM_GetFilter)
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {1, 0}})
    ->ArgNames({"width", "linear", "linked"})
    ->Unit(benchmark::kMillisecond);

// One whole calculation of the worker: a fresh designer, its set-up, GetFilter and release.
void BM_WorkerCalculation(benchmark::State& state)
{
    const bool linked = state.range(0) != 0;
    const auto target = CustomCurve().GetFFT(kFs, kN);
    const auto left = Packed(1.0f);
    const auto right = Packed(1.1f);
    // The designer exists only inside the loop, so the filter buffers have a fixed length of
    // 16384. GetFilterSize() is what gets passed as the count.
    std::vector<float> filters[2] = {std::vector<float>(16384), std::vector<float>(16384)};
    std::vector<float> curves[2] = {std::vector<float>(kN), std::vector<float>(kN)};
    float* f[2] = {filters[0].data(), filters[1].data()};
    float* c[2] = {curves[0].data(), curves[1].data()};
    for (auto _ : state)
    {
        // A new designer each iteration, so construction, Initialize, set-up and Deinitialize are
        // all timed along with GetFilter.
        CalculateFilters calc;
        calc.Initialize();
        Configure(calc, 2, true, linked);
        calc.SetTargetFFT(target.data(), kN);
        calc.SetRoomResponseFFT(left.data(), right.data(), kN);
        float latency = 0.0f;
        float gain = 0.0f;
        calc.GetFilter(f, calc.GetFilterSize(), latency, gain, c, kN);
        calc.Deinitialize();
        benchmark::DoNotOptimize(filters[0].data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(linked ? "Max linear linked" : "Max linear unlinked");
}

BENCHMARK(BM_WorkerCalculation)->Arg(1)->Arg(0)->ArgName("linked")->Unit(benchmark::kMillisecond);

// Room smoothing of one channel with the "Max" widths (0.75 below 150 Hz, 1.0 above 300 Hz).
std::vector<float> MaxWidths()
{
    // fl and fh are the bins nearest 150 Hz and 300 Hz.
    const float fl = std::round(150.0f * kN / kFs);
    const float fh = std::round(300.0f * kN / kFs);
    std::vector<float> widths(kBins);
    for (int k = 0; k < kBins; ++k)
    {
        const float kf = static_cast<float>(k);
        // Below fl the width is 0.75 and above fh it is 1.0. In between it rises with log
        // frequency, so at the geometric middle, sqrt(fl·fh), it is 0.75 + 0.25·0.5 = 0.875.
        widths[static_cast<std::size_t>(k)] = kf < fl   ? 0.75f
                                              : kf > fh ? 1.0f
                                                        : 0.75f + 0.25f * std::log(kf / fl) / std::log(fh / fl);
    }
    return widths;
}

// Powers of the unshifted room, one value per bin, unpacked, which is the form the smoothing
// takes.
std::vector<float> RoomPowers()
{
    std::vector<float> r(kBins);
    for (int k = 0; k < kBins; ++k)
        r[static_cast<std::size_t>(k)] = RoomPower(k, 1.0f);
    return r;
}

void BM_RoomSmoothing_RunningSums(benchmark::State& state)
{
    const auto widths = MaxWidths();
    const auto room = RoomPowers();
    std::vector<float> out(kBins);
    // Scratch for SmoothTriangular, kBins + 1 doubles each, allocated outside the timed loop.
    std::vector<double> p(kBins + 1), q(kBins + 1);
    for (auto _ : state)
    {
        Orn::Brume::FX::VOR4::SmoothTriangular(room.data(), out.data(), kBins, widths.data(), p.data(), q.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("Max, O(n)");
}

// The plain form: each bin's triangular weights written into a 32768-entry buffer, then the
// weighted sum over the window, in single precision.
void BM_RoomSmoothing_DirectSum(benchmark::State& state)
{
    const auto widths = MaxWidths();
    const auto room = RoomPowers();
    std::vector<float> out(kBins);
    std::vector<float> weights(kN);
    const int last = kBins - 1;
    for (auto _ : state)
    {
        // Bin 0 is copied unsmoothed, and the loop starts at bin 1.
        out[0] = room[0];
        for (int k = 1; k < kBins; ++k)
        {
            int lo = 0;
            int hi = 0;
            Orn::Brume::FX::VOR4::TriangularWindow(k, widths[static_cast<std::size_t>(k)], lo, hi);
            const int count = hi - lo + 1;
            for (int j = lo; j <= hi; ++j)
            {
                // The weight rises linearly from 0 at lo to 1 at k and falls to 0 at hi. For lo =
                // 8, k = 10, hi = 14 the weights are 0, 0.5, 1, 0.75, 0.5, 0.25, 0, summing to 3.
                float w = 1.0f;
                if (j < k)
                    w = static_cast<float>(j - lo) / static_cast<float>(k - lo);
                else if (j > k)
                    w = static_cast<float>(hi - j) / static_cast<float>(hi - k);
                weights[static_cast<std::size_t>(j - lo)] = w;
            }
            float sum = 0.0f;
            float weight = 0.0f;
            for (int i = 0; i < count; ++i)
            {
                const float w = weights[static_cast<std::size_t>(i)];
                // Any part of a window past the last bin reuses the last bin's value.
                sum += w * room[static_cast<std::size_t>(std::min(lo + i, last))];
                weight += w;
            }
            // Dividing by the weight sum makes each output a weighted mean.
            out[static_cast<std::size_t>(k)] = sum / weight;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("Max, direct");
}

// Both forms smooth the same powers with the same widths, so their times compare directly.
BENCHMARK(BM_RoomSmoothing_RunningSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomSmoothing_DirectSum)->Unit(benchmark::kMillisecond);

} // namespace
