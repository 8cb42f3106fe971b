// Building the analysis result of an Advanced Mode measurement (21 points, 4 sweeps per monitor,
// 48 kHz), beside the FFTW transforms it rests on: per point and monitor one 131072-point r2c and
// c2r pair and one 32768-point r2c.
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SingleSweepData.h"
#include "Analysis/State/VOR4AnalysisNode.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <vector>

namespace
{
namespace VOR4 = Orn::Products::VOR4;
namespace Properties = VOR4::Analysis::State::Properties;
using VOR4::Common::RefCountedAudioBuffer;
using VOR4::Common::State::Node;

// The rate at which the sweep is fetched and with which every recording and tail buffer is tagged.
constexpr double kRate = 48000.0;

// The stored sweep, a reflection `delay` samples later, in a recording of twice its length.
juce::var Recording(int delay, float gain)
{
    const auto sweep = Orn::Brume::FX::VOR4::GetMeasurementSweep(kRate);
    // The buffer is twice the sweep long, so out[i + delay] stays in range as long as the delay
    // does not exceed the sweep's length.
    juce::AudioBuffer<float> buffer(1, 2 * sweep.length);
    buffer.clear();
    auto* out = buffer.getWritePointer(0);
    for (int i = 0; i < sweep.length; ++i)
    {
        out[i] += gain * sweep.samples[i];
        // The reflection is at half the direct level: a gain of 0.3 gives a copy at 0.15.
        out[i + delay] += 0.5f * gain * sweep.samples[i];
    }
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), kRate));
}

Node MeasuredState()
{
    // The types are registered before the root is made; the loops below add no point nodes and
    // only walk the children the new root has.
    VOR4::Analysis::State::RegisterAnalysisNodeTypes();
    Node root(VOR4::Analysis::State::VOR4AnalysisNode::GetTypeName());
    root.Set(Properties::SampleRate, kRate);
    // EasyMode false is Advanced Mode, the 21-point case that the step count check below expects.
    root.Set(Properties::EasyMode, false);
    root.Set(Properties::SelectedMicType, VOR4::Analysis::State::SelectedMicType::MEMS);
    // One silent tail of 48000 samples, one second at 48 kHz, is shared by every point and both
    // channels.
    const juce::var tail = juce::var(new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 48000), kRate));
    for (int l = 0; l < root.GetNumChildren(); ++l)
        for (int p = 0; p < root.GetChild(l).GetNumChildren(); ++p)
        {
            auto point = root.GetChild(l).GetChild(p);
            for (int s = 0; s < 4; ++s)
            {
                Node sweep(VOR4::Analysis::State::SingleSweepData::GetTypeName());
                // Each point and child gets its own delays: point 2 under child 1 gives 71 samples
                // on the left and 85 on the right.
                sweep.Set(Properties::DataL, Recording(50 + 10 * p + l, 0.3f));
                sweep.Set(Properties::DataR, Recording(70 + 7 * p + l, 0.2f));
                point.AppendChild(sweep);
            }
            point.Set(Properties::RecordedTailL, tail);
            point.Set(Properties::RecordedTailR, tail);
        }
    return root;
}

void BM_Build21PointStereoResult(benchmark::State& state)
{
    // The state is built once, outside the timed loop, so only CreateFromAnalysisState is timed.
    const auto root = MeasuredState();
    for (auto _ : state)
    {
        auto result = VOR4::Common::Engine::AnalysisData::CreateFromAnalysisState(root);
        // A missing result or any step count other than 21 marks the run as failed rather than
        // timing a wrong build.
        if (result == nullptr || result->steps.size() != 21)
            state.SkipWithError("the build failed");
        benchmark::DoNotOptimize(result);
    }
}
// Each run lasts at least 3 seconds of iterations, reported in milliseconds.
BENCHMARK(BM_Build21PointStereoResult)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One r2c and (with `inverse`) one c2r of n points in place, as FFTW plans them without measuring.
void FFTW(benchmark::State& state, int n, bool inverse)
{
    // The n + 2 floats hold the n/2 + 1 complex bins of an in-place r2c: for n = 32768 that is
    // 16385 bins in 32770 floats.
    auto* data = fftwf_alloc_real(static_cast<std::size_t>(n + 2));
    auto* bins = reinterpret_cast<fftwf_complex*>(data);
    const auto forward = fftwf_plan_dft_r2c_1d(n, data, bins, FFTW_ESTIMATE);
    // The c2r plan is made and destroyed even when `inverse` is false and it never runs.
    const auto backward = fftwf_plan_dft_c2r_1d(n, bins, data, FFTW_ESTIMATE);
    // The input repeats every 97 samples, with values from 0 to 0.96.
    for (int i = 0; i < n + 2; ++i)
        data[i] = static_cast<float>(i % 97) * 0.01f;
    for (auto _ : state)
    {
        fftwf_execute(forward);
        if (inverse)
            fftwf_execute(backward);
        // ClobberMemory makes the transforms' writes count as used, so the compiler keeps the
        // executes.
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_free(data);
}

void BM_FFTW_R2C_C2R_131072(benchmark::State& state)
{
    // The long pair, r2c and c2r, that each point and monitor needs.
    FFTW(state, 131072, true);
}
BENCHMARK(BM_FFTW_R2C_C2R_131072)->Unit(benchmark::kMicrosecond);

void BM_FFTW_R2C_32768(benchmark::State& state)
{
    // The short transform, forward only.
    FFTW(state, 32768, false);
}
BENCHMARK(BM_FFTW_R2C_32768)->Unit(benchmark::kMicrosecond);

} // namespace
