// The analyser source per analysed frame (queueing one hop, cutting the frame, channel mix,
// window, transform, dB with tilt and peak fall, listener calls) beside a bare forward real
// transform of the same size with FFTW3f (r2c, estimated plan as FFT::OneShot uses) and
// KissFFT (kiss_fftr). Sizes are the frame lengths N that fit the queue; overlap 6.
//   correction_benchmarks --benchmark_filter=Frame --benchmark_repetitions=5
//                         --benchmark_report_aggregates_only=true
#include "Correction/Engine/FFTSource.h"

#include "TK/FFT/OneShot.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{
using Orn::Products::VOR4::Correction::Engine::FFTSource;

std::vector<float> Signal(std::size_t n, float phase)
{
    std::vector<float> v(n);

    for (std::size_t i = 0; i < n; ++i)
        v[i] = 0.5f * std::sin(0.013f * static_cast<float>(i) + phase) + 0.05f * static_cast<float>(i % 11);

    return v;
}

// The editor's graph section: one last-frame listener that only looks at the spectrum.
struct Sink : FFTSource::Listener
{
    void SpectrumUpdate(FFTSource*, unsigned int, const float* spectrum) override
    {
        benchmark::DoNotOptimize(spectrum[1]);
    }
};

void BM_FFTSource_Frame(benchmark::State& state)
{
    const auto frameSize = static_cast<int>(state.range(0));
    FFTSource source;
    FFTSource::Profile profile;
    profile.numPoints = frameSize / 2;
    profile.sampleRate = 48000.0;
    profile.overlap = 6;
    profile.channelMode = 2;
    profile.windowType = 4;
    profile.averagingMode = 0;
    profile.release = 500.0f;
    profile.slope = 3.0f;

    if (!source.SetProfile(profile))
    {
        state.SkipWithError("profile refused");
        return;
    }

    Sink sink;
    source.AddListener(&sink, false, false);
    const int hop = frameSize / 6;
    const auto left = Signal(static_cast<std::size_t>(frameSize), 0.0f);
    const auto right = Signal(static_cast<std::size_t>(frameSize), 1.0f);
    const float* channels[] = {left.data(), right.data()};

    // Everything but one hop of the first frame is queued; each iteration adds one hop and
    // analyses exactly one frame.
    source.Process(channels, frameSize - hop);

    for (auto _ : state)
    {
        source.Process(channels, hop);
        source.UpdateListeners();
    }

    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
}

void BM_FFTW3f_Forward(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    float* time = fftwf_alloc_real(static_cast<std::size_t>(n));
    fftwf_complex* bins = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    fftwf_plan plan;
    {
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        plan = fftwf_plan_dft_r2c_1d(n, time, bins, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    const auto signal = Signal(static_cast<std::size_t>(n), 0.0f);
    std::copy(signal.begin(), signal.end(), time);

    for (auto _ : state)
    {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(bins);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations());
    {
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        fftwf_destroy_plan(plan);
    }
    fftwf_free(bins);
    fftwf_free(time);
}

void BM_KissFFT_Forward(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    kiss_fftr_cfg config = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    const auto time = Signal(static_cast<std::size_t>(n), 0.0f);
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n / 2 + 1));

    for (auto _ : state)
    {
        kiss_fftr(config, time.data(), bins.data());
        benchmark::DoNotOptimize(bins.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed(state.iterations());
    kiss_fftr_free(config);
}
} // namespace

BENCHMARK(BM_FFTSource_Frame)->Arg(8192)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTW3f_Forward)->Arg(8192)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KissFFT_Forward)->Arg(8192)->Arg(16384)->Unit(benchmark::kMicrosecond);
