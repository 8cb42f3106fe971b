// The save page's SaveCurrentMeasure of the application context with 7 (Quick Mode) and 21
// (Advanced Mode) measured points at 48 kHz, 4 sweeps per monitor: the whole call, and its build
// (CreateFromAnalysisState) and write (SaveToFile) apart. Beside them the floor of the same run:
// FFTW3 doing the transforms the build rests on, per point and monitor one 131072-point r2c and
// c2r pair and one 32768-point r2c. The save runs on the message thread and freezes the interface
// for its whole time.
#include "BenchmarkFixtures.h"
#include "BenchmarkUserFolders.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SingleSweepData.h"
#include "Analysis/Widgets/AppContext.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
namespace VOR4 = Orn::Products::VOR4;
namespace Properties = VOR4::Analysis::State::Properties;
using VOR4::Common::RefCountedAudioBuffer;
using VOR4::Common::Engine::AnalysisData;
using VOR4::Common::State::Node;

constexpr double kRate = 48000.0;

// A temporary home naming the build's archive, set before the first context reads it.
void Prepare()
{
    Orn::Test::PrepareBenchmarkUserFolders("save-measure-benchmark", juce::File(ORN_RESOURCE_PAK));
}

// The stored sweep and a reflection `delay` samples later, in a recording of twice its length.
juce::var Recording(int delay, float gain)
{
    const auto sweep = Orn::Brume::FX::VOR4::GetMeasurementSweep(kRate);
    juce::AudioBuffer<float> buffer(1, 2 * sweep.length);
    buffer.clear();
    auto* out = buffer.getWritePointer(0);
    for (int i = 0; i < sweep.length; ++i)
    {
        out[i] += gain * sweep.samples[i];
        out[i + delay] += 0.5f * gain * sweep.samples[i];
    }
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), kRate));
}

// Recordings on every point the mode measures: 7 points in Quick Mode, 21 in Advanced Mode.
void Measure(Node& root, int points)
{
    root.Set(Properties::SampleRate, kRate);
    root.Set(Properties::EasyMode, points == 7);
    root.Set(Properties::CorrectionName, "Benchmark " + juce::String(points));
    const juce::var tail = juce::var(new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 48000), kRate));
    for (int l = 0; l < points / 7; ++l)
        for (int p = 0; p < 7; ++p)
        {
            auto point = root.GetChild(l).GetChild(p);
            point.RemoveAllChildren();
            for (int s = 0; s < 4; ++s)
            {
                Node sweep(VOR4::Analysis::State::SingleSweepData::GetTypeName());
                sweep.Set(Properties::DataL, Recording(50 + 10 * p + l, 0.3f));
                sweep.Set(Properties::DataR, Recording(70 + 7 * p + l, 0.2f));
                point.AppendChild(sweep);
            }
            point.Set(Properties::RecordedTailL, tail);
            point.Set(Properties::RecordedTailR, tail);
        }
}

// One measured context for the process (it opens the audio device, which is no part of the save),
// released by the benchmark main before JUCE shuts down.
VOR4::Analysis::AppContext& Context()
{
    Prepare();
    return Orn::Test::BenchmarkFixture<VOR4::Analysis::AppContext>(
        [] { return std::make_unique<VOR4::Analysis::AppContext>(); });
}

void BM_SaveCurrentMeasure(benchmark::State& state)
{
    auto& context = Context();
    Measure(context.GetRootNode(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!context.SaveCurrentMeasure())
            state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveCurrentMeasure)->Arg(7)->Arg(21)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveBuild(benchmark::State& state)
{
    auto& context = Context();
    Measure(context.GetRootNode(), static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        auto result = AnalysisData::CreateFromAnalysisState(context.GetRootNode());
        if (result == nullptr || result->steps.size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("the build failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SaveBuild)->Arg(7)->Arg(21)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveWrite(benchmark::State& state)
{
    auto& context = Context();
    Measure(context.GetRootNode(), static_cast<int>(state.range(0)));
    const auto result = AnalysisData::CreateFromAnalysisState(context.GetRootNode());
    if (result == nullptr)
    {
        state.SkipWithError("the build failed");
        return;
    }
    for (auto _ : state)
        if (!result->SaveToFile().existsAsFile())
            state.SkipWithError("the write failed");
}
BENCHMARK(BM_SaveWrite)->Arg(7)->Arg(21)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The transforms of `points` points, two monitors each, as FFTW plans them without measuring.
void BM_SaveFFTWFloor(benchmark::State& state)
{
    const int transforms = 2 * static_cast<int>(state.range(0));
    constexpr int kLong = 131072;
    constexpr int kShort = 32768;
    auto* data = fftwf_alloc_real(kLong + 2);
    auto* bins = reinterpret_cast<fftwf_complex*>(data);
    const auto forward = fftwf_plan_dft_r2c_1d(kLong, data, bins, FFTW_ESTIMATE);
    const auto backward = fftwf_plan_dft_c2r_1d(kLong, bins, data, FFTW_ESTIMATE);
    const auto shortForward = fftwf_plan_dft_r2c_1d(kShort, data, bins, FFTW_ESTIMATE);
    for (int i = 0; i < kLong + 2; ++i)
        data[i] = static_cast<float>(i % 97) * 0.01f;
    for (auto _ : state)
    {
        for (int t = 0; t < transforms; ++t)
        {
            fftwf_execute(forward);
            fftwf_execute(backward);
            fftwf_execute(shortForward);
        }
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_destroy_plan(shortForward);
    fftwf_free(data);
}
BENCHMARK(BM_SaveFFTWFloor)->Arg(7)->Arg(21)->Unit(benchmark::kMillisecond);

} // namespace
