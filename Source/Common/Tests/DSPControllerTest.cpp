#include "MockModule.h"

#include "AllocationCounter.h"
#include "Common/State/DSPController.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/UpdateQueue.h"
#include "DrainOnAnotherThread.h"

#include "JuceAssertionLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;
using Orn::Test::AllocationCounter;
using Orn::Test::MockModule;

using Controller = DSPController<MockModule>;
using ModuleFunction = Controller::ModuleFunction;

const std::array<juce::Identifier, MockModule::kNumParameters> kParams{juce::Identifier("A"), juce::Identifier("B"),
                                                                       juce::Identifier("C")};

// Three integer properties, one per module parameter.
struct ParamsType
{
    static juce::Identifier GetTypeName() { return "DSPControllerTestParams"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        for (const auto& p : kParams)
            d.mProperties.emplace(p, CreateInt32Property(0, 0, 1 << 30));
    }
};

Node MakeParamsNode()
{
    NodeTypeDB::RegisterType<ParamsType>();
    return Node(ParamsType::GetTypeName());
}

std::string Name(int index)
{
    return std::string(1, static_cast<char>('A' + index));
}

// Blocks its waiters until opened; waits are bounded so that a fault fails instead of hanging.
class Latch
{
public:
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mOpen = true;
        }
        mCondition.notify_all();
    }

    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCondition.wait_for(lock, std::chrono::seconds(20), [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mOpen = false;
};

bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A node, an update queue, the mock module and a controller on the node (with or without the
// queue), and one log of what happens in order: makers ("make A=1"), module calls ("A=1",
// "once 2"), releases of captured state ("release A=1") and the scenario's own steps
// ("<drain>"). Every module function captures a token that logs its release, with the thread
// when it is not the expected one.
struct World
{
    explicit World(bool withQueue)
        : node(MakeParamsNode()), module(256), dsp(std::make_unique<Controller>(node, withQueue ? &queue : nullptr))
    {
    }

    // Logs "release <label>" when the last copy of a module function capturing it dies.
    class Token
    {
    public:
        Token(World& world, std::string label) : mWorld(world), mLabel(std::move(label)) {}
        ~Token() { mWorld.Released(mLabel); }

    private:
        World& mWorld;
        std::string mLabel;
    };

    void Released(const std::string& label)
    {
        ++released;
        log.push_back("release " + label + (std::this_thread::get_id() == releaseThread ? "" : " on another thread"));
    }

    // A binding on parameter `index`; the functions it makes set that parameter to the value
    // the property had when the maker ran.
    void Bind(int index)
    {
        dsp->BindProperties({kParams[(size_t)index]}, [this, index]() -> ModuleFunction {
            const int value = node.Get(kParams[(size_t)index]);
            const auto label = Name(index) + "=" + std::to_string(value);
            log.push_back("make " + label);
            auto token = std::make_shared<Token>(*this, label);
            ++made;

            Latch* latch = std::exchange(blockNext, nullptr);
            return [index, value, token, latch, this](MockModule& m) {
                m.SetParameter(index, value);
                if (latch != nullptr)
                {
                    blocked = true;
                    latch->Wait();
                }
            };
        });
    }

    void Set(int index, int value) { node.Set(kParams[(size_t)index], value); }

    void Once(int id)
    {
        auto token = std::make_shared<Token>(*this, "once " + std::to_string(id));
        ++made;
        dsp->RunFunction([id, token](MockModule& m) { m.OneShot(id); });
    }

    void RunQueue()
    {
        Note("queue");
        queue.RunQueue();
    }

    // A drain on this thread; it must neither allocate nor free.
    void Drain()
    {
        Note("drain");
        {
            AllocationCounter counter;
            dsp->RunPendingFunctions(module);
            EXPECT_EQ(counter.GetAllocations(), 0u) << "drain allocated";
            EXPECT_EQ(counter.GetDeallocations(), 0u) << "drain freed";
        }
        TakeEvents();
    }

    void ReleaseReturned()
    {
        Note("release");
        dsp->ReleaseReturned();
    }

    // Appends the module calls made since the last look.
    void TakeEvents()
    {
        const auto& events = module.GetEvents();
        for (; eventsTaken < events.size(); ++eventsTaken)
            log.push_back(MockModule::Describe(events[eventsTaken]));
    }

    void Note(const std::string& text) { log.push_back("<" + text + ">"); }

    // Declared first: tokens still log while the controller dies.
    std::vector<std::string> log;
    std::thread::id releaseThread = std::this_thread::get_id();
    int made = 0;
    int released = 0;
    Latch* blockNext = nullptr; // the next function made blocks on this latch after its call
    std::atomic<bool> blocked{false};

    Node node;
    UpdateQueue queue;
    MockModule module;
    std::unique_ptr<Controller> dsp;
    std::size_t eventsTaken = 0;
};

// A binding's function blocks inside a drain on another thread; meanwhile this thread pushes
// a newer value through `push`, then lets the drain go on.
void PushWhileItsPreviousFunctionRuns(World& w, const std::function<void()>& push)
{
    Latch latch;
    w.blockNext = &latch;
    push(); // makes the blocking function

    std::thread audio([&w] { w.dsp->RunPendingFunctions(w.module); });
    w.Note("audio drain");
    const bool entered = WaitFor(w.blocked);
    EXPECT_TRUE(entered) << "the blocking function never ran";

    push();
    w.Note("latch open");
    latch.Open();
    audio.join();
    w.TakeEvents();
}

struct DrainCase
{
    const char* name;
    bool withQueue;
    std::function<void(World&)> run;
    std::vector<std::string> expected;
};

void PrintTo(const DrainCase& c, std::ostream* os)
{
    *os << c.name << (c.withQueue ? " (queue)" : " (no queue)");
}

class DSPControllerTable : public ::testing::TestWithParam<DrainCase>
{
};

TEST_P(DSPControllerTable, RunsTheNewestFunctionsInOrder)
{
    const auto& c = GetParam();
    World w(c.withQueue);
    c.run(w);

    EXPECT_EQ(w.log, c.expected);
    EXPECT_EQ(w.module.GetOutOfOrderCount(), 0);
    EXPECT_TRUE(w.queue.IsEmpty());

    // Whatever is still pending or returned dies with the controller, on this thread, unrun.
    const auto logged = w.log.size();
    w.dsp.reset();
    w.TakeEvents();
    EXPECT_EQ(w.released, w.made);
    for (auto i = logged; i < w.log.size(); ++i)
        EXPECT_EQ(w.log[i].rfind("release ", 0), 0u) << w.log[i];
}

const DrainCase kDrainCases[] = {
    {"binding applies the current state at the first drain",
     false,
     [](World& w) {
         w.Bind(0);
         w.Note("bound");
         w.Drain();
         w.Drain();
     },
     {"make A=0", "<bound>", "<drain>", "A=0", "<drain>"}},

    {"binding applies the current state at the first drain",
     true,
     [](World& w) {
         w.Set(0, 5);
         w.Bind(0);
         w.Note("bound");
         w.Drain();
         w.Drain();
     },
     {"make A=5", "<bound>", "<drain>", "A=5", "<drain>"}},

    {"three pushes on one binding run only the third",
     false,
     [](World& w) {
         w.Bind(0);
         w.Drain();
         w.Set(0, 1);
         w.Set(0, 2);
         w.Set(0, 3);
         w.Drain();
         w.Drain();
         w.ReleaseReturned();
     },
     {"make A=0", "<drain>", "A=0", "make A=1", "release A=0", "make A=2", "release A=1", "make A=3", "release A=2",
      "<drain>", "A=3", "<drain>", "<release>", "release A=3"}},

    {"three pushes on one binding run only the third",
     true,
     [](World& w) {
         w.Bind(0);
         w.Drain();
         w.Set(0, 1);
         w.Note("set");
         w.RunQueue();
         w.Set(0, 2);
         w.RunQueue();
         w.Set(0, 3);
         w.RunQueue();
         w.Drain();
         w.ReleaseReturned();
     },
     {"make A=0", "<drain>", "A=0", "<set>", "<queue>", "make A=1", "release A=0", "<queue>", "make A=2", "release A=1",
      "<queue>", "make A=3", "release A=2", "<drain>", "A=3", "<release>", "release A=3"}},

    {"changes before the queue runs make one function",
     true,
     [](World& w) {
         w.Bind(0);
         w.Set(0, 1);
         w.Set(0, 2);
         w.Drain();
         w.RunQueue();
         w.Drain();
     },
     {"make A=0", "<drain>", "A=0", "<queue>", "make A=2", "release A=0", "<drain>", "A=2"}},

    {"two one-off functions run once each, in push order",
     false,
     [](World& w) {
         w.Once(1);
         w.Once(2);
         w.Drain();
         w.Drain();
         w.ReleaseReturned();
         w.Once(3);
         w.Drain();
     },
     {"<drain>", "once 1", "once 2", "<drain>", "<release>", "release once 1", "release once 2", "<drain>", "once 3"}},

    {"a drain with nothing pending does nothing",
     false,
     [](World& w) {
         w.Drain();
         w.Bind(2);
         w.Drain();
         w.Drain();
         w.Drain();
     },
     {"<drain>", "make C=0", "<drain>", "C=0", "<drain>", "<drain>"}},

    {"slots run in the order they became pending; a replaced function keeps its place",
     false,
     [](World& w) {
         w.Bind(0);
         w.Bind(1);
         w.Drain();
         w.Set(1, 1);
         w.Once(7);
         w.Set(0, 1);
         w.Set(1, 2);
         w.Drain();
     },
     {"make A=0", "make B=0", "<drain>", "A=0", "B=0", "make B=1", "release A=0", "release B=0", "make A=1", "make B=2",
      "release B=1", "<drain>", "B=2", "once 7", "A=1"}},

    {"empty functions are dropped",
     false,
     [](World& w) {
         // Each empty function is a caller's error, asserted and dropped.
         Orn::Test::ExpectedJuceAssertions misuse;
         w.dsp->RunFunction({});
         w.dsp->BindProperties({kParams[0]}, [] { return ModuleFunction(); });
         w.dsp->BindProperties({kParams[1]}, {});
         w.Set(1, 3);
         w.Drain();
         w.Once(1);
         w.Set(0, 1);
         w.Drain();
         EXPECT_EQ(misuse.Take().size(), 4);
     },
     {"<drain>", "<drain>", "once 1"}},

    {"a push while its binding's previous function runs is not lost",
     false,
     [](World& w) {
         w.Bind(0);
         w.Drain();
         int value = 0;
         PushWhileItsPreviousFunctionRuns(w, [&w, &value] { w.Set(0, ++value); });
         w.Drain();
     },
     {"make A=0", "<drain>", "A=0", "make A=1", "release A=0", "<audio drain>", "make A=2", "<latch open>", "A=1",
      "A=2", "<drain>"}},

    {"a push while its binding's previous function runs is not lost",
     true,
     [](World& w) {
         w.Bind(0);
         w.Drain();
         int value = 0;
         PushWhileItsPreviousFunctionRuns(w, [&w, &value] {
             w.Set(0, ++value);
             w.RunQueue();
         });
         w.Drain();
     },
     {"make A=0", "<drain>", "A=0", "<queue>", "make A=1", "release A=0", "<audio drain>", "<queue>", "make A=2",
      "<latch open>", "A=1", "A=2", "<drain>"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DSPControllerTable, ::testing::ValuesIn(kDrainCases));

//==============================================================================
// Destruction with functions pending: none runs, all captured state dies on the destroying
// thread, and every node and slot is freed (LeakSanitizer checks the last part).
class DSPControllerDestruction : public ::testing::TestWithParam<bool>
{
};

TEST_P(DSPControllerDestruction, RunsNothingAndReleasesEverythingOnTheDestroyingThread)
{
    const bool withQueue = GetParam();
    World w(withQueue);

    // Every kind of node the controller keeps: returned holders and slot nodes, recycled
    // one-shot slots, free holders, and pending binding and one-shot functions.
    w.Bind(0);
    w.Bind(1);
    w.Bind(2);
    w.Once(1);
    w.Drain();
    w.Set(0, 1);
    w.Set(0, 2);
    w.Once(2);
    w.Drain();
    w.Once(3);
    w.Set(1, 1);
    w.Once(4);
    if (withQueue)
        w.RunQueue();
    w.Drain();
    w.Set(2, 1);
    w.Once(5);
    w.Set(1, 2);
    w.Once(6);
    w.Set(2, 2);
    if (withQueue)
        w.RunQueue();
    w.Set(0, 3); // with a queue: marked, not yet made

    const auto eventsBefore = w.module.GetEvents().size();
    std::thread destroyer([&w] {
        w.releaseThread = std::this_thread::get_id();
        w.Note("destroy");
        w.dsp.reset();
    });
    destroyer.join();

    EXPECT_EQ(w.module.GetEvents().size(), eventsBefore) << "a pending function ran";
    EXPECT_EQ(w.released, w.made);
    const auto destroyed = std::find(w.log.begin(), w.log.end(), "<destroy>");
    ASSERT_NE(destroyed, w.log.end());
    EXPECT_GT(w.log.end() - destroyed, 1);
    for (auto it = destroyed + 1; it != w.log.end(); ++it)
        EXPECT_EQ(it->rfind("release ", 0), 0u) << *it;

    // The queue no longer refers to the destroyed bindings.
    w.releaseThread = std::this_thread::get_id();
    w.queue.RunQueue();
    w.Set(0, 4);
    w.queue.RunQueue();
    EXPECT_EQ(w.released, w.made);
}

INSTANTIATE_TEST_SUITE_P(Queue, DSPControllerDestruction, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithQueue" : "WithoutQueue"; });

//==============================================================================
// A caller's slot is not looked at once its function has been drained: it may go before the
// controller takes its nodes back (AddressSanitizer checks that nothing reads it afterwards).
TEST(DSPControllerSlots, CallerSlotMayGoOnceDrained)
{
    const Node node = MakeParamsNode();
    MockModule module(16);
    Controller dsp(node, nullptr);

    auto slot = std::make_unique<Controller::DSPUpdateData>();
    dsp.PushFunction(*slot, [](MockModule& m) { m.SetParameter(1, 4); });
    dsp.RunPendingFunctions(module);
    slot.reset();

    dsp.ReleaseReturned();
    dsp.RunFunction([](MockModule& m) { m.OneShot(9); });
    dsp.RunPendingFunctions(module);

    ASSERT_EQ(module.GetEvents().size(), 2u);
    EXPECT_EQ(MockModule::Describe(module.GetEvents()[0]), "B=4");
    EXPECT_EQ(MockModule::Describe(module.GetEvents()[1]), "once 9");
}

//==============================================================================
// A two-step install: the object is prepared on the message thread, the module function only
// swaps pointers on the audio thread, and the replaced object goes back inside the function's
// captured state, to be destroyed on the message thread.
struct TrackedObject : MockModule::Installed
{
    TrackedObject(int idToUse, std::vector<std::pair<int, std::thread::id>>& log) : id(idToUse), destroyed(log) {}
    ~TrackedObject() override { destroyed.emplace_back(id, std::this_thread::get_id()); }

    int id;
    std::vector<std::pair<int, std::thread::id>>& destroyed;
};

TEST(DSPControllerSlots, ReplacedObjectIsDestroyedOnTheMessageThread)
{
    std::vector<std::pair<int, std::thread::id>> destroyed;
    destroyed.reserve(8);
    const Node node = MakeParamsNode();
    MockModule module(16);
    Controller dsp(node, nullptr);

    auto install = [&](int id) {
        auto box =
            std::make_shared<std::unique_ptr<MockModule::Installed>>(std::make_unique<TrackedObject>(id, destroyed));
        dsp.RunFunction([box](MockModule& m) { m.SwapInstalled(*box); });
    };

    install(1);
    Orn::Test::DrainOnAnotherThread(dsp, module);
    install(2);
    Orn::Test::DrainOnAnotherThread(dsp, module);
    ASSERT_NE(module.GetInstalled(), nullptr);
    EXPECT_EQ(static_cast<const TrackedObject*>(module.GetInstalled())->id, 2);
    EXPECT_TRUE(destroyed.empty()) << "the replaced object was destroyed on the audio side";

    dsp.ReleaseReturned();
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].first, 1);
    EXPECT_EQ(destroyed[0].second, std::this_thread::get_id());
}

//==============================================================================
// After warm-up, pushes and one-off functions of functions without heap-held captures reuse
// returned holders, slot nodes and one-shot slots: nothing is allocated or freed.
TEST(DSPControllerAllocation, SteadyStatePushesReuseNodes)
{
    const Node node = MakeParamsNode();
    MockModule module(4096);
    Controller dsp(node, nullptr);
    Controller::DSPUpdateData slot;

    int value = 0;
    auto round = [&] {
        // Replaced before the drain, taken by it, and a one-off function beside it.
        dsp.PushFunction(slot, [v = ++value](MockModule& m) { m.SetParameter(0, v); });
        dsp.PushFunction(slot, [v = ++value](MockModule& m) { m.SetParameter(0, v); });
        const int id = value;
        dsp.RunFunction([id](MockModule& m) { m.OneShot(id); });
        dsp.RunPendingFunctions(module);
    };

    round();
    round();

    AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        round();
    const auto allocations = counter.GetAllocations();
    const auto frees = counter.GetDeallocations();

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    // The last round's functions ran, and nothing stale.
    EXPECT_EQ(module.GetParameter(0), value);
    EXPECT_EQ(module.GetOutOfOrderCount(), 0);
    ASSERT_FALSE(module.GetEvents().empty());
    EXPECT_EQ(module.GetEvents().back().kind, MockModule::Kind::OneShot);
    EXPECT_EQ(module.GetEvents().back().index, value);
}

//==============================================================================
// One thread makes many changes on three bindings and interleaves one-off functions while a
// stand-in audio thread drains in a loop. Run in the ThreadSanitizer build too.
class DSPControllerStress : public ::testing::TestWithParam<bool>
{
};

TEST_P(DSPControllerStress, LastValuesAndEveryOneShotArriveWithoutAllocatingOnTheAudioThread)
{
    const bool withQueue = GetParam();
    constexpr int kChanges = 20000;
    constexpr int kOneShotEvery = 5;
    constexpr int kOneShots = kChanges / kOneShotEvery;

    Node node = MakeParamsNode();
    UpdateQueue queue;
    MockModule module(kChanges + kOneShots + 16);
    Controller dsp(node, withQueue ? &queue : nullptr);

    for (int i = 0; i < MockModule::kNumParameters; ++i)
        dsp.BindProperties({kParams[(size_t)i]}, [&node, i]() -> ModuleFunction {
            const int v = node.Get(kParams[(size_t)i]);
            return [i, v](MockModule& m) { m.SetParameter(i, v); };
        });

    std::atomic<bool> done{false};
    std::uint64_t audioAllocations = 1, audioFrees = 1;
    std::atomic<int> drains{0};

    std::thread audio([&] {
        AllocationCounter counter;
        while (!done.load(std::memory_order_acquire))
        {
            dsp.RunPendingFunctions(module);
            drains.fetch_add(1, std::memory_order_release);
            std::this_thread::yield();
        }
        dsp.RunPendingFunctions(module); // everything pushed before `done`
        audioAllocations = counter.GetAllocations();
        audioFrees = counter.GetDeallocations();
    });

    // The changes start once the audio thread drains: on a loaded machine it may start late.
    while (drains.load(std::memory_order_acquire) == 0)
        std::this_thread::yield();

    std::array<int, MockModule::kNumParameters> last{};
    std::uint32_t random = 12345;
    int oneShots = 0;
    for (int change = 0; change < kChanges; ++change)
    {
        random = random * 1664525u + 1013904223u;
        const int index = static_cast<int>((random >> 16) % MockModule::kNumParameters);
        node.Set(kParams[(size_t)index], ++last[(size_t)index]);

        if (change % kOneShotEvery == 0)
        {
            // A heap-held capture: freeing it on the audio thread would show in its count.
            auto id = std::make_shared<int>(oneShots++);
            dsp.RunFunction([id](MockModule& m) { m.OneShot(*id); });
        }
        if (withQueue && random % 4 == 0)
            queue.RunQueue();
    }
    if (withQueue)
        queue.RunQueue();
    done.store(true, std::memory_order_release);
    audio.join();

    EXPECT_EQ(audioAllocations, 0u);
    EXPECT_EQ(audioFrees, 0u);
    EXPECT_EQ(module.GetOverflowCount(), 0u);
    EXPECT_EQ(module.GetOutOfOrderCount(), 0);
    for (int i = 0; i < MockModule::kNumParameters; ++i)
    {
        EXPECT_EQ(module.GetParameter(i), last[(size_t)i]) << Name(i);
        EXPECT_GE(module.GetAppliedCount(i), 1) << Name(i);
    }

    int expectedId = 0;
    for (const auto& e : module.GetEvents())
        if (e.kind == MockModule::Kind::OneShot)
        {
            ASSERT_EQ(e.index, expectedId) << "one-off functions out of order, lost or repeated";
            ++expectedId;
        }
    EXPECT_EQ(expectedId, kOneShots);
}

INSTANTIATE_TEST_SUITE_P(Queue, DSPControllerStress, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithQueue" : "WithoutQueue"; });
} // namespace
