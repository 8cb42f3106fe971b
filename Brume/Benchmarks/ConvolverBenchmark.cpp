// The partitioned convolver at 64-sample blocks beside zita-convolver at 64-sample periods, for
// the module's plans of a 44.1 kHz filter at 48 kHz (35666 taps) and 192 kHz (142664 taps), and
// the cost of loading a response.
//
// Per block (see TimeBlocks): wall times of single calls against budget_us (64 samples at the
// host rate), and helpers_us, the CPU time of other threads (zita's; we have none).
// ("CPU" is the process CPU time, which in paced runs is mostly the cost of the pauses
// themselves.)
// Unpaced runs go as fast as they can; paced runs give one block per period of the host rate, as
// an audio thread does. zita has one period of latency and we have none.
// The machine is usually shared: compare within one run, e.g.
//   brume_benchmarks --benchmark_filter='Convolver|Zita' --benchmark_min_time=2
#include "TK/Convolver/Convolver.h"

#include "ConvolutionBenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using Orn::Brume::TK::Convolver::Convolver;
using ConvolutionBenchmark::Noise;
using ConvolutionBenchmark::TimeBlocks;
using ConvolutionBenchmark::ZitaConvolver;

constexpr int kBlock = 64;
constexpr std::size_t kInputLength = 1 << 16;

// 64-sample budget at the host rate of each plan.
double BudgetMicroseconds(int length)
{
    return length > 100000 ? 1e6 * kBlock / 192000.0 : 1e6 * kBlock / 48000.0;
}

void BM_Convolver_Block64(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(0));
    const auto h = ConvolutionBenchmark::DecayingResponse(length, 5);
    const auto x = Noise(kInputLength, 6);
    std::vector<float> y(kBlock);

    Convolver convolver;
    convolver.Initialize(length, 0);
    convolver.SetMaxBufferSize(kBlock);
    convolver.SetIR(h.data(), length);

    TimeBlocks(state, kBlock, BudgetMicroseconds(length), state.range(1) != 0, [&](long long block) {
        const std::size_t offset = static_cast<std::size_t>(block * kBlock) % kInputLength;
        convolver.Process(x.data() + offset, y.data(), kBlock);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    });
}

void BM_Convolver_SetIR(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(0));
    const auto h = ConvolutionBenchmark::DecayingResponse(length, 5);
    Convolver convolver;
    convolver.Initialize(length, 0);
    convolver.SetMaxBufferSize(kBlock);
    for (auto _ : state)
    {
        convolver.SetIR(h.data(), length);
        benchmark::ClobberMemory();
    }
}

void BM_Zita_Block64(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(0));
    const auto h = ConvolutionBenchmark::DecayingResponse(length, 5);
    const auto x = Noise(kInputLength, 6);
    std::vector<float> y(kBlock);
    ZitaConvolver zita(length, kBlock, 0.0f, {&h});
    Convproc& proc = zita.Get();

    // Unpaced, process(true) waits for late partitions so that every block is complete; paced,
    // it runs as in real time (process(false)) and the late cycles are counted.
    const bool paced = state.range(1) != 0;
    long long late = 0;
    TimeBlocks(state, kBlock, BudgetMicroseconds(length), paced, [&](long long block) {
        const std::size_t offset = static_cast<std::size_t>(block * kBlock) % kInputLength;
        std::memcpy(proc.inpdata(0), x.data() + offset, kBlock * sizeof(float));
        if ((proc.process(!paced) & Convproc::FL_LATE) != 0)
            ++late;
        std::memcpy(y.data(), proc.outdata(0), kBlock * sizeof(float));
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    });
    state.counters["late"] = static_cast<double>(late);
}

// zita's replacement of an existing response (its FFTs of every partition).
void BM_Zita_ImpdataUpdate(benchmark::State& state)
{
    const auto length = static_cast<int>(state.range(0));
    auto h = ConvolutionBenchmark::DecayingResponse(length, 5);
    ZitaConvolver zita(length, kBlock, 0.0f, {&h});
    for (auto _ : state)
    {
        zita.Get().impdata_update(0, 0, 1, h.data(), 0, length);
        benchmark::ClobberMemory();
    }
}

} // namespace

// Arguments: taps, paced (0 or 1). Paced runs take 3000 blocks: 4 s at 48 kHz, 1 s at 192 kHz.
BENCHMARK(BM_Convolver_Block64)
    ->Args({35666, 0})
    ->Args({142664, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zita_Block64)
    ->Args({35666, 0})
    ->Args({142664, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convolver_Block64)
    ->Args({35666, 1})
    ->Args({142664, 1})
    ->Iterations(3000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zita_Block64)
    ->Args({35666, 1})
    ->Args({142664, 1})
    ->Iterations(3000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convolver_SetIR)->Arg(35666)->Arg(142664)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zita_ImpdataUpdate)->Arg(35666)->Arg(142664)->Unit(benchmark::kMicrosecond);
