// Smoothing::Process on a power spectrum of the correction's size (16385 bins): the cost must
// not depend on the width.
#include "TK/Spectral/Smoothing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using Orn::Brume::TK::Smoothing;

void BM_Smoothing_Process(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const float width = static_cast<float>(state.range(1)) / 100.0f;
    const bool logX = state.range(2) != 0;
    Smoothing smoothing;
    smoothing.Initialize(n);
    smoothing.SetLogX(logX);
    std::vector<float> in(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        in[static_cast<std::size_t>(k)] = 1.0f / (1.0f + static_cast<float>(k)) + 0.01f * std::sin(0.3f * k);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        smoothing.Process(in.data(), out.data(), width);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(logX ? "octaves" : "bins");
}

// Arguments: bins, width × 100, log-x mode.
BENCHMARK(BM_Smoothing_Process)
    ->Args({16385, 10, 1})
    ->Args({16385, 200, 1})
    ->Args({16385, 10, 0})
    ->Args({16385, 200, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
