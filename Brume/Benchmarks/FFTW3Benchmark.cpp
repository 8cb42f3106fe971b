// Reference figures: FFTW3 single-precision real forward transforms.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>

namespace
{
void BM_FFTW3f_RealForward(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    // FFTW_MEASURE planning overwrites in, so the input is filled only after the plan exists.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    for (int i = 0; i < n; ++i)
        in[i] = std::sin(0.01f * static_cast<float>(i));

    for (auto _ : state)
    {
        fftwf_execute(plan);
        // Touching the first output bin keeps each execute's result live.
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);

    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
// Multiplier 4 gives sizes 256, 1024, 4096, 16384 and 65536.
BENCHMARK(BM_FFTW3f_RealForward)->RangeMultiplier(4)->Range(256, 65536);
} // namespace
