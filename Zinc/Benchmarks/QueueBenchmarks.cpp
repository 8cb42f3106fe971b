// Lock-free queues beside boost::lockfree: two-thread SPSC transfer, MPSC with 1, 2 and 4
// producers, and the consumer's own cost (it runs on the audio thread) measured alone.
#include "DataStructures/QueueUnboundedMPSC.h"
#include "DataStructures/QueueUnboundedSPSC.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>
#include <boost/lockfree/spsc_queue.hpp>

#include <array>
#include <cstdint>

namespace
{
using Orn::Zinc::QueueUnboundedMPSC;
using Orn::Zinc::QueueUnboundedSPSC;

constexpr std::size_t kSpareNodes = 128;
constexpr std::size_t kBoostSpscCapacity = 4096;
constexpr std::size_t kBoostMpscNodes = 1 << 16;
constexpr int kBatch = 1024;

// ---------------------------------------------------------------------------------------------
// One interface over the four queues: TryPush (ours always succeeds, boost's fails when full) and
// TryPop (false when empty).

using Spsc = QueueUnboundedSPSC<std::uint64_t>;
using Mpsc = QueueUnboundedMPSC<std::uint64_t>;
using BoostSpscQueue = boost::lockfree::spsc_queue<std::uint64_t>;
using BoostMpscQueue = boost::lockfree::queue<std::uint64_t>;

bool TryPush(Spsc& queue, std::uint64_t value)
{
    queue.Push(value);
    return true;
}

bool TryPush(Mpsc& queue, std::uint64_t value)
{
    queue.Push(value);
    return true;
}

bool TryPush(BoostSpscQueue& queue, std::uint64_t value)
{
    return queue.push(value);
}
bool TryPush(BoostMpscQueue& queue, std::uint64_t value)
{
    return queue.push(value);
}

bool TryPop(Spsc& queue, std::uint64_t& value)
{
    return queue.Pull(value);
}
bool TryPop(Mpsc& queue, std::uint64_t& value)
{
    return queue.Pull(value);
}
bool TryPop(BoostSpscQueue& queue, std::uint64_t& value)
{
    return queue.pop(value);
}
bool TryPop(BoostMpscQueue& queue, std::uint64_t& value)
{
    return queue.pop(value);
}

// Thread 0 is the consumer and pops `producers` values per iteration (spinning while empty);
// every other thread pushes one value per iteration (spinning while full).
template <typename Queue>
void RunProducersAndConsumer(benchmark::State& state, Queue& queue, int producers)
{
    if (state.thread_index() == 0)
    {
        std::uint64_t value = 0;
        for (auto _ : state)
            for (int p = 0; p < producers; ++p)
                while (!TryPop(queue, value))
                    ;
        benchmark::DoNotOptimize(value);
        state.SetItemsProcessed(state.iterations() * producers);
    }
    else
    {
        std::uint64_t i = 0;
        for (auto _ : state)
        {
            while (!TryPush(queue, i))
                ;
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// SPSC: one producer thread, one consumer thread.

void BM_SPSC_TwoThreads_Ours(benchmark::State& state)
{
    static Spsc queue(kSpareNodes);
    RunProducersAndConsumer(state, queue, 1);
}

void BM_SPSC_TwoThreads_BoostSpscQueue(benchmark::State& state)
{
    static BoostSpscQueue queue(kBoostSpscCapacity);
    RunProducersAndConsumer(state, queue, 1);
}

BENCHMARK(BM_SPSC_TwoThreads_Ours)->Threads(2)->UseRealTime();
BENCHMARK(BM_SPSC_TwoThreads_BoostSpscQueue)->Threads(2)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// MPSC: thread 0 is the consumer and pulls one value per producer per iteration; threads
// 1..P each push one value per iteration.

// Value-level: Push allocates a node, Pull frees one.
template <int Producers>
void BM_MPSC_Ours(benchmark::State& state)
{
    static Mpsc queue;
    RunProducersAndConsumer(state, queue, Producers);
}

template <int Producers>
void BM_MPSC_BoostQueue(benchmark::State& state)
{
    static BoostMpscQueue queue(kBoostMpscNodes);
    RunProducersAndConsumer(state, queue, Producers);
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
void BM_MPSC_OursNodeRecycling(benchmark::State& state)
{
    static RecyclingMpsc<Producers> queues;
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

// Pushes a batch of kBatch values with the timing paused, then times popping them all.
template <typename Queue>
void DrainBatches(benchmark::State& state, Queue& queue)
{
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kBatch; ++i)
            TryPush(queue, static_cast<std::uint64_t>(i));
        state.ResumeTiming();
        while (TryPop(queue, value))
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MPSCConsumer_OursPull(benchmark::State& state)
{
    Mpsc queue;
    DrainBatches(state, queue);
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
    BoostMpscQueue queue(kBatch * 2);
    DrainBatches(state, queue);
}

void BM_SPSCConsumer_OursPull(benchmark::State& state)
{
    Spsc queue(kBatch);
    DrainBatches(state, queue);
}

void BM_SPSCConsumer_BoostSpscQueuePop(benchmark::State& state)
{
    BoostSpscQueue queue(kBatch * 2);
    DrainBatches(state, queue);
}

BENCHMARK(BM_MPSCConsumer_OursPull);
BENCHMARK(BM_MPSCConsumer_OursPullNodeAndHandBack);
BENCHMARK(BM_MPSCConsumer_BoostQueuePop);
BENCHMARK(BM_SPSCConsumer_OursPull);
BENCHMARK(BM_SPSCConsumer_BoostSpscQueuePop);
} // namespace
