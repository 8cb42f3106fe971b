// Display sampling of a 16385-bin spectrum, beside a plain per-band maximum.
#include "Common/DataUtils.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace DataUtils = Orn::Products::VOR4::Common::DataUtils;

// One more than half of 32768.
constexpr int kBins = 16385;
constexpr double kRate = 48000.0;

// Values are uniform in −60 to −30, with seed 7, so every benchmark samples the same spectrum.
std::vector<float> MakeSpectrumdB()
{
    std::vector<float> spectrum(kBins);
    juce::Random random(7);
    for (auto& v : spectrum)
        v = -60.0f + 30.0f * random.nextFloat();
    return spectrum;
}

// Log-spaced points from 20 Hz at i = 0 to 20 × 1000 = 20 kHz at the last index. numPoints must be
// at least 2.
std::vector<float> MakeDisplayFrequencies(int numPoints)
{
    std::vector<float> freqs((size_t)numPoints);
    for (int i = 0; i < numPoints; ++i)
        freqs[(size_t)i] = (float)(20.0 * std::pow(1000.0, (double)i / (numPoints - 1)));
    return freqs;
}

void BM_CalcFFTCurvedB(benchmark::State& state)
{
    const auto spectrum = MakeSpectrumdB();
    const auto freqs = MakeDisplayFrequencies((int)state.range(0));
    std::vector<float> out(freqs.size());

    for (auto _ : state)
    {
        DataUtils::CalcFFTCurvedB(spectrum.data(), kBins, kRate, freqs.data(), (int)freqs.size(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalcFFTCurvedB)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

// Reference: the same bands rounded to whole bins, each reduced with findMaximum.
void BM_Reference_BandMaximum_FindMaximum(benchmark::State& state)
{
    const auto spectrum = MakeSpectrumdB();
    const auto freqs = MakeDisplayFrequencies((int)state.range(0));
    const int numPoints = (int)freqs.size();
    std::vector<float> out(freqs.size());
    // 16385 / 24000 ≈ 0.683 bins per Hz.
    const auto binsPerHz = (float)(kBins / (kRate * 0.5));

    for (auto _ : state)
    {
        for (int i = 0; i < numPoints; ++i)
        {
            // prev and next never go below 1, so point 0 uses point 1 on both sides. With 512
            // points, f1 ≈ 20.27 Hz and the midpoint is 20.14 Hz, about bin 13.75, so point 0
            // takes bins 13 and 14.
            const int prev = std::max(i - 1, 1);
            const int next = std::max(std::min(i + 1, numPoints - 1), 1);
            const auto lower = (freqs[(size_t)prev] + freqs[(size_t)i]) * 0.5f * binsPerHz;
            const auto upper = (freqs[(size_t)i] + freqs[(size_t)next]) * 0.5f * binsPerHz;
            // Bin 0 is never read. last is held at or above first, so each band has at least one
            // bin.
            const int first = std::clamp((int)std::floor(lower), 1, kBins - 1);
            const int last = std::clamp((int)std::ceil(upper), first, kBins - 1);
            out[(size_t)i] = juce::FloatVectorOperations::findMaximum(spectrum.data() + first, last - first + 1);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Reference_BandMaximum_FindMaximum)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
} // namespace
