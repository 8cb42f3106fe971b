// The stereo correction module with a 16384-tap filter designed at 44.1 kHz, at 48 and 192 kHz
// hosts, in 64-sample blocks, beside zita-convolver (2 inputs, 2 outputs, 64-sample periods)
// loaded with the same filter converted to the host rate; and the cost of loading a filter:
// SetFilterLR on the audio thread, or PrepareFilterLR off it and InstallPreparedFilter on it.
//
// Per block (see TimeBlocks): wall times of single calls against budget_us (64 samples at the
// host rate: 1333 µs at 48 kHz, 333 µs at 192 kHz), and helpers_us, the CPU time of other
// threads (zita's; we have none). Unpaced runs go as fast as they can; paced runs give one
// block per period of the host rate, as an audio thread does (caches cool down in between). zita
// has one period of latency and we have none.
// ZitaStereo_Block64 is given the filter's converted length (17833 / 71331 taps); the module's
// convolvers are planned for the longest filter it takes (32768 taps at 44.1 kHz: 36690 /
// 143688 taps at the host rate) and run that plan whatever the filter's length, so
// ZitaStereo_Block64_ModulePlan gives zita that length too.
// The machine is usually shared: compare within one run, e.g.
//   brume_benchmarks --benchmark_filter='Module|ZitaStereo' --benchmark_min_time=2
#include "FX/VOR4/Module/Module.h"
#include "TK/Resampler/OneShot.h"

#include "ConvolutionBenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Orn::Brume::FX::VOR4::Module;
using Clock = std::chrono::steady_clock;
using ConvolutionBenchmark::Noise;
using ConvolutionBenchmark::TimeBlocks;
using ConvolutionBenchmark::ZitaConvolver;

constexpr int kBlock = 64;
constexpr int kFilterLength = 16384;
constexpr float kFilterRate = 44100.0f;
constexpr std::size_t kInputLength = 1 << 16;

struct StereoFilter
{
    std::vector<float> left = ConvolutionBenchmark::DecayingResponse(kFilterLength, 5, 0.1f);
    std::vector<float> right = ConvolutionBenchmark::DecayingResponse(kFilterLength, 6, 0.1f);
    const float* ir[2] = {left.data(), right.data()};
};

// The filter converted to the host rate, for zita.
std::vector<float> Converted(const std::vector<float>& h, float hostRate)
{
    const auto length = static_cast<int>(std::ceil(static_cast<double>(h.size()) * hostRate / kFilterRate));
    std::vector<float> out(static_cast<std::size_t>(length));
    Orn::Brume::TK::Resampler::OneShot resampler;
    resampler.Initialize(kFilterRate, hostRate);
    resampler.Resample(h.data(), static_cast<int>(h.size()), out.data(), length, kFilterRate, hostRate, false, true);
    return out;
}

double BudgetMicroseconds(float hostRate)
{
    return 1e6 * kBlock / hostRate;
}

std::unique_ptr<Module> MakeModule(float hostRate)
{
    auto module = std::make_unique<Module>();
    module->Initialize();
    module->SetSampleRate(hostRate);
    module->SetMaxBufferSize(kBlock);
    return module;
}

// Arguments: host rate, paced (0 or 1).
void BM_Module_Block64(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    const auto left = Noise(kInputLength, 7);
    const auto right = Noise(kInputLength, 8);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    auto module = MakeModule(hostRate);
    module->SetFilterLR(filter.ir, kFilterRate, kFilterLength, kFilterLength / 2);

    TimeBlocks(state, kBlock, BudgetMicroseconds(hostRate), state.range(1) != 0, [&](long long block) {
        const std::size_t offset = static_cast<std::size_t>(block * kBlock) % kInputLength;
        const float* in[2] = {left.data() + offset, right.data() + offset};
        float* out[2] = {outLeft.data(), outRight.data()};
        module->Process(in, out, kBlock);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
        benchmark::ClobberMemory();
    });
}

// Arguments: host rate, paced (0 or 1); planLength 0: the filter's converted length, else the
// length given.
void RunZita(benchmark::State& state, int planLength)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    auto left = Converted(filter.left, hostRate);
    auto right = Converted(filter.right, hostRate);
    const int length = planLength > 0 ? planLength : static_cast<int>(left.size());
    const auto inLeft = Noise(kInputLength, 7);
    const auto inRight = Noise(kInputLength, 8);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    ZitaConvolver zita(length, kBlock, 0.5f, {&left, &right});
    Convproc& proc = zita.Get();

    // Unpaced, process(true) waits for late partitions so that every block is complete; paced,
    // it runs as in real time (process(false)) and the late cycles are counted.
    const bool paced = state.range(1) != 0;
    long long late = 0;
    TimeBlocks(state, kBlock, BudgetMicroseconds(hostRate), paced, [&](long long block) {
        const std::size_t offset = static_cast<std::size_t>(block * kBlock) % kInputLength;
        std::memcpy(proc.inpdata(0), inLeft.data() + offset, kBlock * sizeof(float));
        std::memcpy(proc.inpdata(1), inRight.data() + offset, kBlock * sizeof(float));
        if ((proc.process(!paced) & Convproc::FL_LATE) != 0)
            ++late;
        std::memcpy(outLeft.data(), proc.outdata(0), kBlock * sizeof(float));
        std::memcpy(outRight.data(), proc.outdata(1), kBlock * sizeof(float));
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    });
    state.counters["late"] = static_cast<double>(late);
    state.counters["taps"] = static_cast<double>(length);
}

void BM_ZitaStereo_Block64(benchmark::State& state)
{
    RunZita(state, 0);
}

void BM_ZitaStereo_Block64_ModulePlan(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    // The module's plan: ⌈32768·host/44100⌉ plus the resampler's tail of 1024.
    const auto plan = static_cast<int>(std::ceil(32768.0 * hostRate / 44100.0)) + 1024;
    RunZita(state, plan);
}

// Times single calls of `call`, with `setUp` (untimed) before each; reports mean and max.
template <typename SetUp, typename Call>
void TimeCalls(benchmark::State& state, SetUp&& setUp, Call&& call)
{
    double sum = 0.0;
    double largest = 0.0;
    long long calls = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        setUp();
        state.ResumeTiming();
        const auto start = Clock::now();
        call();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
        sum += us;
        largest = std::max(largest, us);
        ++calls;
    }
    state.counters["mean_us"] = sum / std::max(1.0, static_cast<double>(calls));
    state.counters["max_us"] = largest;
}

// A new stereo filter on the audio thread: both responses resampled and cut into partitions.
void BM_Module_SetFilterLR(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    auto module = MakeModule(hostRate);
    TimeCalls(
        state, [] {}, [&] { module->SetFilterLR(filter.ir, kFilterRate, kFilterLength, kFilterLength / 2); });
    state.counters["budget_us"] = BudgetMicroseconds(hostRate);
}

// The same work off the audio thread (plus building the object and its FFT plans).
void BM_Module_PrepareFilterLR(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    auto module = MakeModule(hostRate);
    std::unique_ptr<Module::PreparedFilter> prepared;
    TimeCalls(
        state, [&] { prepared.reset(); },
        [&] { prepared = module->PrepareFilterLR(filter.ir, kFilterRate, kFilterLength, kFilterLength / 2); });
}

// What is left for the audio thread after preparing: the exchange.
void BM_Module_InstallPreparedFilter(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    auto module = MakeModule(hostRate);
    std::unique_ptr<Module::PreparedFilter> prepared;
    TimeCalls(
        state,
        [&] {
            prepared.reset();
            prepared = module->PrepareFilterLR(filter.ir, kFilterRate, kFilterLength, kFilterLength / 2);
        },
        [&] { module->InstallPreparedFilter(*prepared); });
    state.counters["budget_us"] = BudgetMicroseconds(hostRate);
}

// zita's replacement of both existing responses (its FFTs of every partition), at the converted
// length; zita has no resampling of its own.
void BM_ZitaStereo_ImpdataUpdate(benchmark::State& state)
{
    const auto hostRate = static_cast<float>(state.range(0));
    const StereoFilter filter;
    auto left = Converted(filter.left, hostRate);
    auto right = Converted(filter.right, hostRate);
    ZitaConvolver zita(static_cast<int>(left.size()), kBlock, 0.5f, {&left, &right});
    const auto n = static_cast<int32_t>(left.size());
    TimeCalls(
        state, [] {},
        [&] {
            zita.Get().impdata_update(0, 0, 1, left.data(), 0, n);
            zita.Get().impdata_update(1, 1, 1, right.data(), 0, n);
        });
}

} // namespace

// Paced runs take 3000 blocks: 4 s at 48 kHz, 1 s at 192 kHz.
BENCHMARK(BM_Module_Block64)
    ->Args({48000, 0})
    ->Args({192000, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZitaStereo_Block64)
    ->Args({48000, 0})
    ->Args({192000, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZitaStereo_Block64_ModulePlan)
    ->Args({48000, 0})
    ->Args({192000, 0})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Module_Block64)
    ->Args({48000, 1})
    ->Args({192000, 1})
    ->Iterations(3000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZitaStereo_Block64)
    ->Args({48000, 1})
    ->Args({192000, 1})
    ->Iterations(3000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZitaStereo_Block64_ModulePlan)
    ->Args({48000, 1})
    ->Args({192000, 1})
    ->Iterations(3000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Module_SetFilterLR)->Arg(48000)->Arg(192000)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Module_PrepareFilterLR)->Arg(48000)->Arg(192000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Module_InstallPreparedFilter)->Arg(48000)->Arg(192000)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZitaStereo_ImpdataUpdate)->Arg(48000)->Arg(192000)->Iterations(50)->Unit(benchmark::kMicrosecond);
