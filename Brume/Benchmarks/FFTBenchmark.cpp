// FFT::OneShot beside FFTW3f used directly and KissFFT: a forward plus inverse real transform
// (with the 1/n scaling) per iteration, construction cost, and the FFTW planner flags compared.
// The machine is usually shared: compare within one run, e.g.
//   brume_benchmarks --benchmark_filter=ForwardInverse --benchmark_repetitions=5
//                    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "TK/FFT/OneShot.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
using Orn::Brume::TK::FFT::OneShot;

// Indexed by the second benchmark argument: 0 ESTIMATE, 1 MEASURE, 2 PATIENT, in the same order as
// the names.
constexpr unsigned kFlagChoices[] = {FFTW_ESTIMATE, FFTW_MEASURE, FFTW_PATIENT};
const char* const kFlagNames[] = {"ESTIMATE", "MEASURE", "PATIENT"};

// A fixed input, a sine plus a repeating step of period 7, so every library transforms the same
// data.
void Fill(float* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        data[i] = std::sin(0.01f * static_cast<float>(i)) + 0.1f * static_cast<float>(i % 7);
}

// The wisdom is cleared under the same mutex this file takes around all FFTW planning, so it never
// races a planner call.
void ForgetWisdom()
{
    std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
    fftwf_forget_wisdom();
}

// Ours: copy in, execute, repack; the inverse scales.
void BM_OneShot_ForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    // Constructed before the loop, so the timing holds only the transforms.
    OneShot fft(n);
    std::vector<float> data(n);
    Fill(data.data(), n);
    for (auto _ : state)
    {
        fft.Forward(data.data());
        fft.Inverse(data.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// FFTW used directly on its own arrays (out of place), plus the scaling of the inverse.
// Argument 1 selects the planner flags.
void BM_FFTW3f_ForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    // FFTW_DESTROY_INPUT is harmless here: each plan's input is fully rewritten by the other plan
    // before it is read again.
    const unsigned flags = kFlagChoices[state.range(1)] | FFTW_DESTROY_INPUT;
    float* time = fftwf_alloc_real(static_cast<std::size_t>(n));
    // A real transform of n samples has n/2 + 1 complex bins, e.g. 33 for n = 64.
    fftwf_complex* bins = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    fftwf_plan forward;
    fftwf_plan inverse;
    {
        // Planning happens under PlannerMutex because FFTW's planner may not run on two threads at
        // once.
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        forward = fftwf_plan_dft_r2c_1d(n, time, bins, flags);
        inverse = fftwf_plan_dft_c2r_1d(n, bins, time, flags);
    }
    // Filled after planning, because MEASURE and PATIENT planning overwrite the arrays.
    Fill(time, static_cast<std::size_t>(n));
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state)
    {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        // FFTW's inverse is unnormalised, so the 1/n scaling is added to match OneShot's inverse.
        for (int i = 0; i < n; ++i)
            time[i] *= scale;
        benchmark::DoNotOptimize(time);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(kFlagNames[state.range(1)]);
    {
        // Plans are destroyed under the mutex too, since FFTW's plan destruction is not
        // thread-safe either.
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
    }
    fftwf_free(bins);
    fftwf_free(time);
}

void BM_KissFFT_ForwardInverse(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    kiss_fftr_cfg forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(n, 1, nullptr, nullptr);
    // Fill takes float*, so this builds only where kiss_fft_scalar is float.
    std::vector<kiss_fft_scalar> time(static_cast<std::size_t>(n));
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n / 2 + 1));
    Fill(time.data(), time.size());
    const float scale = 1.0f / static_cast<float>(n);
    for (auto _ : state)
    {
        kiss_fftr(forward, time.data(), bins.data());
        kiss_fftri(inverse, bins.data(), time.data());
        for (auto& v : time)
            v *= scale;
        benchmark::DoNotOptimize(time.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
}

// Construction on a process without planner wisdom (the first FFT of a size).
void BM_OneShot_ConstructFirst(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
    {
        // The wisdom clearing is left out of the timing, so each construction plans from nothing.
        // Iterations(5) keeps this slow case short.
        state.PauseTiming();
        ForgetWisdom();
        state.ResumeTiming();
        OneShot fft(n);
        benchmark::DoNotOptimize(&fft);
    }
}

// Construction once the size has been planned before in the process (the filter designer's case).
void BM_OneShot_ConstructRepeated(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    {
        // Planning the size once here lets the timed constructions reuse the stored wisdom.
        OneShot warm(n);
        benchmark::DoNotOptimize(&warm);
    }
    for (auto _ : state)
    {
        OneShot fft(n);
        benchmark::DoNotOptimize(&fft);
    }
}

// FFTW's two plans (forward and inverse) by planner flags: first (no wisdom) and repeated.
void PlanPair(int n, unsigned flags)
{
    // The timing covers allocation, both plans, their destruction and the frees. Only the planning
    // steps hold the mutex.
    float* time = fftwf_alloc_real(static_cast<std::size_t>(n));
    fftwf_complex* bins = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, time, bins, flags | FFTW_DESTROY_INPUT);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, bins, time, flags | FFTW_DESTROY_INPUT);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(bins);
    fftwf_free(time);
}

void BM_FFTW3f_PlanFirst(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const unsigned flags = kFlagChoices[state.range(1)];
    for (auto _ : state)
    {
        state.PauseTiming();
        ForgetWisdom();
        state.ResumeTiming();
        PlanPair(n, flags);
    }
    state.SetLabel(kFlagNames[state.range(1)]);
}

void BM_FFTW3f_PlanRepeated(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    const unsigned flags = kFlagChoices[state.range(1)];
    // The untimed first call stores the wisdom, so the timed calls measure repeated planning.
    PlanPair(n, flags);
    for (auto _ : state)
        PlanPair(n, flags);
    state.SetLabel(kFlagNames[state.range(1)]);
}

void BM_KissFFT_Construct(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        kiss_fftr_cfg forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        kiss_fftr_cfg inverse = kiss_fftr_alloc(n, 1, nullptr, nullptr);
        benchmark::DoNotOptimize(forward);
        benchmark::DoNotOptimize(inverse);
        kiss_fftr_free(forward);
        kiss_fftr_free(inverse);
    }
}

void TransformSizes(benchmark::internal::Benchmark* b)
{
    for (long n : {64L, 512L, 4096L, 8192L, 32768L, 131072L})
        b->Arg(n);
}

// Patient planning takes seconds per size, so it is timed at the filter designer's size only.
void TransformSizesByFlags(benchmark::internal::Benchmark* b)
{
    // ESTIMATE and MEASURE at six sizes each, 12 cases, and PATIENT at 32768 only.
    for (long flags : {0L, 1L})
        for (long n : {64L, 512L, 4096L, 8192L, 32768L, 131072L})
            b->Args({n, flags});
    b->Args({32768, 2});
}

BENCHMARK(BM_OneShot_ForwardInverse)->Apply(TransformSizes);
BENCHMARK(BM_FFTW3f_ForwardInverse)->Apply(TransformSizesByFlags);
BENCHMARK(BM_KissFFT_ForwardInverse)->Apply(TransformSizes);

BENCHMARK(BM_OneShot_ConstructFirst)->Arg(32768)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneShot_ConstructRepeated)->Arg(32768)->Unit(benchmark::kMicrosecond);
void PlanSizesByFlags(benchmark::internal::Benchmark* b)
{
    // Every power of two from 64 to 131072 (12 sizes) for ESTIMATE and MEASURE, and PATIENT at
    // 32768 only.
    for (long flags : {0L, 1L})
        for (long n = 64; n <= 131072; n *= 2)
            b->Args({n, flags});
    b->Args({32768, 2});
}

BENCHMARK(BM_FFTW3f_PlanFirst)->Apply(PlanSizesByFlags)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FFTW3f_PlanRepeated)->Args({32768, 0})->Args({32768, 1})->Args({32768, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KissFFT_Construct)->Arg(32768)->Unit(benchmark::kMicrosecond);

} // namespace
