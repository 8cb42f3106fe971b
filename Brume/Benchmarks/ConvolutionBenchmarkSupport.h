#pragma once

// Pieces shared by the convolution benchmarks: test responses, per-block timing, and
// zita-convolver run with one response per channel.
#include "BrumeTestSupport.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <sched.h>
#include <thread>
#include <vector>

namespace ConvolutionBenchmark
{
using BrumeTest::Noise;

// A decaying noise response, like a correction filter's: from `gain` down by 60 dB over its
// length.
inline std::vector<float> DecayingResponse(int length, unsigned seed, float gain = 1.0f)
{
    auto h = Noise(static_cast<std::size_t>(length), seed);
    const float decay = std::pow(1e-3f, 1.0f / static_cast<float>(length));
    for (auto& v : h)
    {
        v *= gain;
        gain *= decay;
    }
    return h;
}

inline double CpuMicroseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return 1e6 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_nsec);
}

// Times every call of `process` (one block of blockSize samples each) and reports per block:
// mean_us, the percentiles p50_us, p99_us and p999_us (99.9th) and max_us (on a shared machine
// max_us often shows a preemption rather than the code) of the call wall times against
// budget_us; cpu_p999_us and cpu_max_us, the same of the calling thread's CPU time per call
// (free of preemption: a high one is work bunched into some blocks, a high p999_us with a low
// cpu_p999_us is the scheduler); helpers_us, the
// CPU time of the process's other threads (zita does its longer partitions on threads of its
// own); work_us = mean_us + helpers_us, the throughput to compare, and rt_load = work_us /
// budget_us; worst_phase_us, the largest mean over the calls at one phase of a 64-block cycle,
// which shows how evenly the long stages spread their work, free of scheduler noise.
// Paced: one block per budget period, as on an audio thread (the pause is not in the call
// times, but zita's threads work during it, and caches cool down).
template <typename ProcessBlock>
void TimeBlocks(benchmark::State& state, int blockSize, double budgetMicroseconds, bool paced, ProcessBlock&& process)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kPhases = 64;
    const auto period = std::chrono::nanoseconds(static_cast<long long>(1e3 * budgetMicroseconds));
    const double processStart = CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
    auto deadline = Clock::now();
    double sum = 0.0;
    double largest = 0.0;
    std::array<double, kPhases> phaseSum{};
    std::array<long long, kPhases> phaseCount{};
    std::vector<float> times;
    std::vector<float> cpuTimes;
    times.reserve(1 << 22);
    cpuTimes.reserve(1 << 22);
    long long block = 0;
    for (auto _ : state)
    {
        const double cpuStart = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        process(block);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const double cpuUs = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        sum += us;
        largest = std::max(largest, us);
        phaseSum[static_cast<std::size_t>(block % kPhases)] += us;
        ++phaseCount[static_cast<std::size_t>(block % kPhases)];
        if (times.size() < times.capacity())
        {
            times.push_back(static_cast<float>(us));
            cpuTimes.push_back(static_cast<float>(cpuUs));
        }
        ++block;
        if (paced)
        {
            deadline += period;
            std::this_thread::sleep_until(deadline);
        }
    }
    double worstPhase = 0.0;
    for (std::size_t p = 0; p < kPhases; ++p)
        if (phaseCount[p] > 0)
            worstPhase = std::max(worstPhase, phaseSum[p] / static_cast<double>(phaseCount[p]));
    const double others = std::max(0.0, (CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart)
                                            - (CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - threadStart));
    const double blocks = std::max(1.0, static_cast<double>(block));
    const double work = (sum + others) / blocks;
    state.counters["mean_us"] = sum / blocks;
    state.counters["helpers_us"] = others / blocks;
    state.counters["work_us"] = work;
    state.counters["max_us"] = largest;
    if (!times.empty())
    {
        std::sort(times.begin(), times.end());
        const auto at = [&times](double q) {
            return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
        };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["p999_us"] = at(0.999);
        std::sort(cpuTimes.begin(), cpuTimes.end());
        state.counters["cpu_p999_us"] =
            cpuTimes[static_cast<std::size_t>(0.999 * static_cast<double>(cpuTimes.size() - 1))];
        state.counters["cpu_max_us"] = cpuTimes.back();
    }
    state.counters["worst_phase_us"] = worstPhase;
    state.counters["budget_us"] = budgetMicroseconds;
    state.counters["rt_load"] = work / budgetMicroseconds;
    state.SetItemsProcessed(block * blockSize);
}

// Keeps the calling thread, and every thread it starts from now on (zita's partition threads,
// JUCE's loader), on one core: ORN_BENCHMARK_CPU, else the last core the process may use.
// Returns the core, or -1 when it could not be set.
inline int PinToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return -1;
    int cpu = -1;
    if (const char* chosen = std::getenv("ORN_BENCHMARK_CPU"))
        cpu = std::atoi(chosen);
    else
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &allowed))
                cpu = c;
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof(one), &one) == 0 ? cpu : -1;
}

// zita-convolver with input c convolved with responses[c] into output c, a `quantum`-sample
// quantum and smallest partition, and its default largest partition; its longer partitions run
// on its own threads (normal scheduling here).
class ZitaConvolver
{
public:
    ZitaConvolver(int maxLength, int quantum, float density, std::initializer_list<const std::vector<float>*> responses)
        : mProc(std::make_unique<Convproc>())
    {
        const auto channels = static_cast<uint32_t>(responses.size());
        // Without this option zita stops processing after five late cycles.
        mProc->set_options(Convproc::OPT_LATE_CONTIN);
        mProc->configure(channels, channels, static_cast<uint32_t>(maxLength), static_cast<uint32_t>(quantum),
                         static_cast<uint32_t>(quantum), Convproc::MAXPART, density);
        uint32_t c = 0;
        for (const std::vector<float>* h : responses)
        {
            // zita copies the samples; it only takes them through a non-const pointer.
            mProc->impdata_create(c, c, 1, const_cast<float*>(h->data()), 0, static_cast<int32_t>(h->size()));
            ++c;
        }
        mProc->start_process(0, SCHED_OTHER);
        // A level thread that has not run yet when stop is asked for misses it and never stops:
        // give them time to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    ~ZitaConvolver()
    {
        mProc->stop_process();
        for (int wait = 0; wait < 2000 && !mProc->check_stop(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (mProc->check_stop())
            mProc->cleanup();
        else
            (void)mProc.release(); // its threads still wait on it
    }

    ZitaConvolver(const ZitaConvolver&) = delete;
    ZitaConvolver& operator=(const ZitaConvolver&) = delete;

    Convproc& Get() { return *mProc; }

private:
    std::unique_ptr<Convproc> mProc;
};

} // namespace ConvolutionBenchmark
