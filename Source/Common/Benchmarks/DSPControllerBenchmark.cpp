// Hand-over of module functions to the audio thread: the DSP controller's drain (empty, with 1
// and 3 pending slots) and a steady-state push-and-drain round trip, beside the same holder
// pointers moved through boost::lockfree::queue and jack_ringbuffer (a pending queue to the
// audio side and a return queue back). Single thread: this measures the instructions of the
// hand-over, not cache-line transfers between cores.
#include "Common/State/DSPController.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>
#include <jack/ringbuffer.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;

// What a module function touches: a few stored parameters.
struct BenchModule
{
    // Each module function writes one of these four floats.
    std::array<float, 4> values{};
};

using Controller = DSPController<BenchModule>;
using ModuleFunction = Controller::ModuleFunction;

// A node type with nothing in its descriptor, just enough to construct a Node for the controller.
struct EmptyType
{
    static juce::Identifier GetTypeName() { return "DSPControllerBenchNode"; }
    static void FillDescriptor(NodeDescriptor&) {}
};

// The type has to be registered before a Node can be built from its name.
Node MakeNode()
{
    NodeTypeDB::RegisterType<EmptyType>();
    return Node(EmptyType::GetTypeName());
}

// Both values are captured by copy. index must be below 4, the size of values.
ModuleFunction MakeSetter(int index, float value)
{
    return [index, value](BenchModule& m) { m.values[(size_t)index] = value; };
}

// Drains measured in groups: kGroup controllers (or queue pairs) are filled untimed, then each
// is drained once under the clock. The reported time is per group; the counter "per_drain"
// is the time of one drain.
constexpr int kGroup = 64;

// Only the drain loop is clocked, and the fills are left out. The counter uses kGroup drains per
// iteration, inverted into time per drain. For example, 64 drains taking 6.4 µs gives per_drain =
// 0.1 µs.
template <typename Fill, typename Drain>
void MeasureDrains(benchmark::State& state, Fill&& fill, Drain&& drain)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kGroup; ++i)
            fill(i);

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kGroup; ++i)
            drain(i);
        const auto end = std::chrono::steady_clock::now();

        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["per_drain"] =
        benchmark::Counter(kGroup, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

//==============================================================================
// Ours.

void BM_Drain_Empty_Ours(benchmark::State& state)
{
    const Node node = MakeNode();
    Controller dsp(node, nullptr);
    BenchModule module;

    for (auto _ : state)
    {
        // Nothing was pushed, so this times only the check for pending functions.
        dsp.RunPendingFunctions(module);
        benchmark::ClobberMemory();
    }
}

void BM_Drain_Pending_Ours(benchmark::State& state)
{
    // 1 or 3, from the registered arguments.
    const int pending = (int)state.range(0);
    const Node node = MakeNode();
    std::vector<std::unique_ptr<Controller>> controllers;
    // One array of three slots per controller. Push s uses slot s, so up to three pushes per drain
    // fit, and the slots live as long as the controllers.
    std::vector<std::array<Controller::DSPUpdateData, 3>> slots(kGroup);
    for (int i = 0; i < kGroup; ++i)
        controllers.push_back(std::make_unique<Controller>(node, nullptr));
    BenchModule module;

    // Incremented on every push, so each setter stores a new number.
    float value = 0.0f;
    MeasureDrains(
        state,
        [&](int i) {
            for (int s = 0; s < pending; ++s)
                controllers[(size_t)i]->PushFunction(slots[(size_t)i][(size_t)s], MakeSetter(s, ++value));
        },
        [&](int i) { controllers[(size_t)i]->RunPendingFunctions(module); });

    benchmark::DoNotOptimize(module.values);
}

void BM_RoundTrip_Ours(benchmark::State& state)
{
    const Node node = MakeNode();
    Controller dsp(node, nullptr);
    // One slot serves every iteration. It is pushed again only after the previous iteration's
    // drain.
    Controller::DSPUpdateData slot;
    BenchModule module;

    float value = 0.0f;
    for (auto _ : state)
    {
        dsp.PushFunction(slot, MakeSetter(0, ++value));
        dsp.RunPendingFunctions(module);
    }
    benchmark::DoNotOptimize(module.values);
}

//==============================================================================
// References: holders of the same functions, their pointers moved through a pending queue to
// the audio side and a return queue back; the message side reuses returned holders.

struct Holder
{
    // The function is moved in on each push and stays in the holder while it travels through both
    // queues.
    ModuleFunction fn;
};

// The capacity of every reference queue, counted in holder pointers.
constexpr std::size_t kRefCapacity = 1024;

struct BoostPair
{
    BoostPair() : pending(kRefCapacity), returned(kRefCapacity) {}
    // Any holder still queued in either direction is deleted here, so nothing leaks.
    ~BoostPair()
    {
        Holder* h = nullptr;
        while (pending.pop(h))
            delete h;
        while (returned.pop(h))
            delete h;
    }

    // Reuses a holder returned by the audio side and allocates only when none is waiting. After
    // warm-up, the steady state therefore allocates nothing.
    void Push(ModuleFunction fn)
    {
        Holder* h = nullptr;
        if (!returned.pop(h))
            h = new Holder;
        h->fn = std::move(fn);
        pending.bounded_push(h);
    }

    // Runs every pending function, then sends its holder back on the return queue for reuse.
    void Drain(BenchModule& module) noexcept
    {
        Holder* h = nullptr;
        while (pending.pop(h))
        {
            h->fn(module);
            returned.bounded_push(h);
        }
    }

    boost::lockfree::queue<Holder*> pending;
    boost::lockfree::queue<Holder*> returned;
};

struct JackPair
{
    // Each ring buffer is sized in bytes for kRefCapacity pointers.
    JackPair()
        : pending(jack_ringbuffer_create(kRefCapacity * sizeof(Holder*))),
          returned(jack_ringbuffer_create(kRefCapacity * sizeof(Holder*)))
    {
    }
    ~JackPair()
    {
        Holder* h = nullptr;
        while (Pop(pending, h))
            delete h;
        while (Pop(returned, h))
            delete h;
        jack_ringbuffer_free(pending);
        jack_ringbuffer_free(returned);
    }

    // Succeeds only when a whole pointer's bytes are readable; otherwise it returns false and
    // leaves h unchanged.
    static bool Pop(jack_ringbuffer_t* rb, Holder*& h) noexcept
    {
        if (jack_ringbuffer_read_space(rb) < sizeof(Holder*))
            return false;
        jack_ringbuffer_read(rb, reinterpret_cast<char*>(&h), sizeof(Holder*));
        return true;
    }

    // Copies the pointer's bytes into the ring, and the matching Pop reads them back.
    static void PushPointer(jack_ringbuffer_t* rb, Holder* h) noexcept
    {
        jack_ringbuffer_write(rb, reinterpret_cast<const char*>(&h), sizeof(Holder*));
    }

    void Push(ModuleFunction fn)
    {
        Holder* h = nullptr;
        if (!Pop(returned, h))
            h = new Holder;
        h->fn = std::move(fn);
        PushPointer(pending, h);
    }

    void Drain(BenchModule& module) noexcept
    {
        Holder* h = nullptr;
        while (Pop(pending, h))
        {
            h->fn(module);
            PushPointer(returned, h);
        }
    }

    jack_ringbuffer_t* pending;
    jack_ringbuffer_t* returned;
};

template <typename Pair>
void BM_Drain_Empty_Reference(benchmark::State& state)
{
    Pair pair;
    BenchModule module;
    for (auto _ : state)
    {
        pair.Drain(module);
        benchmark::ClobberMemory();
    }
}

template <typename Pair>
void BM_Drain_Pending_Reference(benchmark::State& state)
{
    const int pending = (int)state.range(0);
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < kGroup; ++i)
        pairs.push_back(std::make_unique<Pair>());
    BenchModule module;

    float value = 0.0f;
    MeasureDrains(
        state,
        [&](int i) {
            for (int s = 0; s < pending; ++s)
                pairs[(size_t)i]->Push(MakeSetter(s, ++value));
        },
        [&](int i) { pairs[(size_t)i]->Drain(module); });

    benchmark::DoNotOptimize(module.values);
}

template <typename Pair>
void BM_RoundTrip_Reference(benchmark::State& state)
{
    Pair pair;
    BenchModule module;
    float value = 0.0f;
    for (auto _ : state)
    {
        pair.Push(MakeSetter(0, ++value));
        pair.Drain(module);
    }
    benchmark::DoNotOptimize(module.values);
}
} // namespace

BENCHMARK(BM_Drain_Empty_Ours);
BENCHMARK_TEMPLATE(BM_Drain_Empty_Reference, BoostPair);
BENCHMARK_TEMPLATE(BM_Drain_Empty_Reference, JackPair);

// Manual time is required here, because MeasureDrains reports each iteration through
// SetIterationTime.
BENCHMARK(BM_Drain_Pending_Ours)->Arg(1)->Arg(3)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Drain_Pending_Reference, BoostPair)->Arg(1)->Arg(3)->UseManualTime();
BENCHMARK_TEMPLATE(BM_Drain_Pending_Reference, JackPair)->Arg(1)->Arg(3)->UseManualTime();

BENCHMARK(BM_RoundTrip_Ours);
BENCHMARK_TEMPLATE(BM_RoundTrip_Reference, BoostPair);
BENCHMARK_TEMPLATE(BM_RoundTrip_Reference, JackPair);
