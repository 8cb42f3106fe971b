// Lock-free queues beside boost::lockfree: two-thread SPSC transfer, MPSC with 1, 2 and 4
// producers, and the consumer's own cost (it runs on the audio thread) measured alone.
#include "DataStructures/QueueUnboundedMPSC.h"
#include "DataStructures/QueueUnboundedSPSC.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>
#include <boost/lockfree/spsc_queue.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using Orn::Zinc::QueueUnboundedMPSC;
using Orn::Zinc::QueueUnboundedSPSC;

constexpr std::size_t kSpareNodes = 128;
constexpr std::size_t kBoostSpscCapacity = 4096;
constexpr std::size_t kBoostMpscNodes = 1 << 16;
constexpr int kBatch = 1024;

// ---------------------------------------------------------------------------------------------
// SPSC: thread 0 pushes one value per iteration, thread 1 pulls one (spinning while empty).

QueueUnboundedSPSC<std::uint64_t>& OurSpsc()
{
    static QueueUnboundedSPSC<std::uint64_t> queue(kSpareNodes);
    return queue;
}

boost::lockfree::spsc_queue<std::uint64_t>& BoostSpsc()
{
    static boost::lockfree::spsc_queue<std::uint64_t> queue(kBoostSpscCapacity);
    return queue;
}

void BM_SPSC_TwoThreads_Ours(benchmark::State& state)
{
    auto& queue = OurSpsc();
    if (state.thread_index() == 0)
    {
        std::uint64_t i = 0;
        for (auto _ : state)
            queue.Push(i++);
    }
    else
    {
        std::uint64_t value = 0;
        for (auto _ : state)
            while (! queue.Pull(value))
                ;
        benchmark::DoNotOptimize(value);
        state.SetItemsProcessed(state.iterations());
    }
}

void BM_SPSC_TwoThreads_BoostSpscQueue(benchmark::State& state)
{
    auto& queue = BoostSpsc();
    if (state.thread_index() == 0)
    {
        std::uint64_t i = 0;
        for (auto _ : state)
        {
            while (! queue.push(i))
                ;
            ++i;
        }
    }
    else
    {
        std::uint64_t value = 0;
        for (auto _ : state)
            while (! queue.pop(value))
                ;
        benchmark::DoNotOptimize(value);
        state.SetItemsProcessed(state.iterations());
    }
}

BENCHMARK(BM_SPSC_TwoThreads_Ours)->Threads(2)->UseRealTime();
BENCHMARK(BM_SPSC_TwoThreads_BoostSpscQueue)->Threads(2)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// MPSC: thread 0 is the consumer and pulls one value per producer per iteration; threads
// 1..P each push one value per iteration.

using Mpsc = QueueUnboundedMPSC<std::uint64_t>;

template <int Producers>
Mpsc& OurMpsc()
{
    static Mpsc queue;
    return queue;
}

template <int Producers>
boost::lockfree::queue<std::uint64_t>& BoostMpsc()
{
    static boost::lockfree::queue<std::uint64_t> queue(kBoostMpscNodes);
    return queue;
}

// Value-level: Push allocates a node, Pull frees one.
template <int Producers>
void BM_MPSC_Ours(benchmark::State& state)
{
    auto& queue = OurMpsc<Producers>();
    if (state.thread_index() == 0)
    {
        std::uint64_t value = 0;
        for (auto _ : state)
            for (int p = 0; p < Producers; ++p)
                while (! queue.Pull(value))
                    ;
        benchmark::DoNotOptimize(value);
        state.SetItemsProcessed(state.iterations() * Producers);
    }
    else
    {
        std::uint64_t i = 0;
        for (auto _ : state)
            queue.Push(i++);
    }
}

// Node-level, as the DSP bindings use it: each producer sends nodes from its own pool; the
// consumer takes them with PullNode and hands each back to its sender with PushNode. Nothing
// is allocated or freed while the benchmark runs.
template <int Producers>
struct RecyclingMpsc
{
    RecyclingMpsc()
    {
        for (int p = 0; p < Producers; ++p)
            for (int n = 0; n < 256; ++n)
                returned[static_cast<std::size_t>(p)].PushNode(new Mpsc::Node(0));
    }

    Mpsc pending;
    std::array<Mpsc, Producers> returned;
};

template <int Producers>
RecyclingMpsc<Producers>& OurRecyclingMpsc()
{
    static RecyclingMpsc<Producers> queues;
    return queues;
}

template <int Producers>
void BM_MPSC_OursNodeRecycling(benchmark::State& state)
{
    auto& queues = OurRecyclingMpsc<Producers>();
    if (state.thread_index() == 0)
    {
        for (auto _ : state)
            for (int p = 0; p < Producers; ++p)
            {
                Mpsc::Node* node = nullptr;
                while ((node = queues.pending.PullNode()) == nullptr)
                    ;
                const auto sender = static_cast<std::size_t>(node->value >> 48);
                queues.returned[sender].PushNode(node);
            }
        state.SetItemsProcessed(state.iterations() * Producers);
    }
    else
    {
        const auto self = static_cast<std::uint64_t>(state.thread_index() - 1);
        auto& own = queues.returned[static_cast<std::size_t>(self)];
        std::uint64_t i = 0;
        for (auto _ : state)
        {
            Mpsc::Node* node = nullptr;
            while ((node = own.PullNode()) == nullptr)
                ;
            node->value = (self << 48) | (i++ & 0xFFFFFFFFFFFFull);
            queues.pending.PushNode(node);
        }
    }
}

template <int Producers>
void BM_MPSC_BoostQueue(benchmark::State& state)
{
    auto& queue = BoostMpsc<Producers>();
    if (state.thread_index() == 0)
    {
        std::uint64_t value = 0;
        for (auto _ : state)
            for (int p = 0; p < Producers; ++p)
                while (! queue.pop(value))
                    ;
        benchmark::DoNotOptimize(value);
        state.SetItemsProcessed(state.iterations() * Producers);
    }
    else
    {
        std::uint64_t i = 0;
        for (auto _ : state)
        {
            while (! queue.push(i))
                ;
            ++i;
        }
    }
}

BENCHMARK_TEMPLATE(BM_MPSC_Ours, 1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_OursNodeRecycling, 1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_BoostQueue, 1)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_Ours, 2)->Threads(3)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_OursNodeRecycling, 2)->Threads(3)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_BoostQueue, 2)->Threads(3)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_Ours, 4)->Threads(5)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_OursNodeRecycling, 4)->Threads(5)->UseRealTime();
BENCHMARK_TEMPLATE(BM_MPSC_BoostQueue, 4)->Threads(5)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// Consumer cost alone: the queue is refilled with a batch outside the timing, then drained.

void BM_MPSCConsumer_OursPull(benchmark::State& state)
{
    Mpsc queue;
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i)
            queue.Push(static_cast<std::uint64_t>(i));
        state.ResumeTiming();
        while (queue.Pull(value))
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MPSCConsumer_OursPullNodeAndHandBack(benchmark::State& state)
{
    Mpsc queue;
    Mpsc returned;
    for (int i = 0; i < kBatch; ++i)
        returned.PushNode(new Mpsc::Node(0));

    for (auto _ : state)
    {
        state.PauseTiming();
        while (Mpsc::Node* node = returned.PullNode())
            queue.PushNode(node);
        state.ResumeTiming();
        while (Mpsc::Node* node = queue.PullNode())
        {
            benchmark::DoNotOptimize(node->value);
            returned.PushNode(node);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MPSCConsumer_BoostQueuePop(benchmark::State& state)
{
    boost::lockfree::queue<std::uint64_t> queue(kBatch * 2);
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i)
            queue.bounded_push(static_cast<std::uint64_t>(i));
        state.ResumeTiming();
        while (queue.pop(value))
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_SPSCConsumer_OursPull(benchmark::State& state)
{
    QueueUnboundedSPSC<std::uint64_t> queue(kBatch);
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i)
            queue.Push(static_cast<std::uint64_t>(i));
        state.ResumeTiming();
        while (queue.Pull(value))
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_SPSCConsumer_BoostSpscQueuePop(benchmark::State& state)
{
    boost::lockfree::spsc_queue<std::uint64_t> queue(kBatch * 2);
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i)
            queue.push(static_cast<std::uint64_t>(i));
        state.ResumeTiming();
        while (queue.pop(value))
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_MPSCConsumer_OursPull);
BENCHMARK(BM_MPSCConsumer_OursPullNodeAndHandBack);
BENCHMARK(BM_MPSCConsumer_BoostQueuePop);
BENCHMARK(BM_SPSCConsumer_OursPull);
BENCHMARK(BM_SPSCConsumer_BoostSpscQueuePop);
} // namespace
