/*
 * Tests how update functions run when the properties they watch change. A ValueTreeController
 * hears a Node's property changes and either runs each triggered UpdateFunction inside Set or
 * marks it in an UpdateQueue, which runs the marked functions on RunQueue. World bundles one node,
 * queue and controller with a shared log, and a table of scenarios drives it, each checking the
 * log order and that the queue ends empty. Further tests cover attaching, detaching and destroying
 * functions, including from inside their own runs, as well as duplicate triggers, forced updates,
 * controller and queue destruction, and child callbacks.
 */
#include "Common/State/UpdateQueue.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;

const juce::Identifier kA("A");
const juce::Identifier kB("B");
const juce::Identifier kC("C");

// Three counters that the update functions use as triggers.
struct CounterType
{
    static juce::Identifier GetTypeName() { return "UpdateTestCounters"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        d.mProperties = {{kA, CreateInt32Property(0, 0, 1000000)},
                         {kB, CreateInt32Property(0, 0, 1000000)},
                         {kC, CreateInt32Property(0, 0, 1000000)}};
    }
};

// A node, a queue and a controller on both (or on no queue), and a log that the update
// functions and the scenario write to.
struct World
{
    explicit World(bool withQueue)
        : node((NodeTypeDB::RegisterType<CounterType>(), CounterType::GetTypeName())),
          controller(withQueue ? &queue : nullptr, node)
    {
    }

    // Changes the property, so that its functions are triggered.
    void Bump(const juce::Identifier& property) { node.Set(property, static_cast<int>(node.Get(property)) + 1); }

    // A function owned by the controller that logs `name` when it runs, then does `then`.
    UpdateFunction* Logging(const std::string& name, std::vector<juce::Identifier> triggers,
                            std::function<void()> then = {}, bool alwaysSynchronous = false)
    {
        // The last two arguments are alwaysSynchronous and run-at-once. Run-at-once stays false so
        // that creating a function does not add it to the log.
        return controller.CreateUpdater(
            triggers,
            [this, name, then] {
                log.push_back(name);
                if (then)
                    then();
            },
            alwaysSynchronous, false);
    }

    // The same, owned by the test.
    std::unique_ptr<UpdateFunction> Unowned(const std::string& name, std::vector<juce::Identifier> triggers,
                                            std::function<void()> then = {})
    {
        auto function = std::make_unique<UpdateFunction>();
        function->SetUpdate([this, name, then] {
            log.push_back(name);
            if (then)
                then();
        });
        function->SetTriggerProperties(std::move(triggers));
        // The caller owns the function; scenarios destroy or detach it to check that the
        // controller and queue let go of it.
        function->AttachTo(&controller, false);
        return function;
    }

    // Angle brackets tell the scenario's own notes apart from function names in the log.
    void Note(const std::string& text) { log.push_back("<" + text + ">"); }

    Node node;
    UpdateQueue queue;
    ValueTreeController controller;
    // Holds functions that some scenarios delete from inside an update by clearing this vector.
    std::vector<std::unique_ptr<UpdateFunction>> unowned;
    std::vector<std::string> log;
};

struct QueueCase
{
    const char* name;
    bool withQueue;
    std::function<void(World&)> run;
    std::vector<std::string> expected;
};

void PrintTo(const QueueCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateQueueTable : public ::testing::TestWithParam<QueueCase>
{
};

TEST_P(UpdateQueueTable, RunsEachFunctionAsExpected)
{
    const auto& c = GetParam();
    World world(c.withQueue);
    c.run(world);

    EXPECT_EQ(world.log, c.expected);
    // Every scenario ends with the queue drained, and nothing left marked for ever.
    EXPECT_TRUE(world.queue.IsEmpty());

    // A note and one more RunQueue after the checks: nothing may still be queued, so the note must
    // stay last.
    world.Note("again");
    world.queue.RunQueue();
    EXPECT_EQ(world.log.back(), "<again>");
}

const QueueCase kQueueCases[] = {
    {"TwoTriggersBeforeRunQueueRunTheFunctionOnce",
     true,
     [](World& w) {
         w.Logging("f", {kA, kB});
         // Three changes before RunQueue mark f only once; Mark on an already marked function
         // returns false (see TickOfAnUnmarkedFunctionDoesNothing).
         w.Bump(kA);
         w.Bump(kB);
         w.Bump(kA);
         w.Note("run");
         w.queue.RunQueue();
     },
     {"<run>", "f"}},

    {"AFunctionRunFromTheQueueTriggersAnotherInTheSameRun",
     true,
     [](World& w) {
         // b is marked while a runs and still runs in the same RunQueue, before it returns.
         w.Logging("a", {kA}, [&w] { w.Bump(kB); });
         w.Logging("b", {kB});
         w.Bump(kA);
         w.Note("run");
         w.queue.RunQueue();
         w.Note("done");
     },
     {"<run>", "a", "b", "<done>"}},

    {"AFunctionSettingItsOwnTriggerDoesNotRunAgain",
     true,
     [](World& w) {
         // The bump inside a's own run does not queue a again, so the second RunQueue logs
         // nothing.
         w.Logging("a", {kA}, [&w] { w.Bump(kA); });
         w.Bump(kA);
         w.queue.RunQueue();
         w.Note("run again");
         w.queue.RunQueue();
     },
     {"a", "<run again>"}},

    {"ForceUpdateTakesAQueuedFunctionOut",
     true,
     [](World& w) {
         auto* f = w.Logging("f", {kA});
         w.Bump(kA);
         EXPECT_TRUE(f->IsMarked());
         // ForceUpdate runs f at once and clears its mark, so RunQueue has nothing left for it.
         f->ForceUpdate();
         EXPECT_FALSE(f->IsMarked());
         w.Note("run");
         w.queue.RunQueue();
     },
     {"f", "<run>"}},

    {"WithoutAQueueFunctionsRunInsideSet",
     false,
     [](World& w) {
         // With no queue, f runs inside the Set call made by Bump.
         w.Logging("f", {kA});
         w.Note("set");
         w.Bump(kA);
         w.Note("after set");
         w.queue.RunQueue();
     },
     {"<set>", "f", "<after set>"}},

    {"AnAlwaysSynchronousFunctionRunsInsideSetAndIsNeverQueued",
     true,
     [](World& w) {
         // sync runs inside Set, while queued waits for RunQueue.
         auto* sync = w.Logging("sync", {kA}, {}, true);
         w.Logging("queued", {kA});
         w.Note("set");
         w.Bump(kA);
         w.Note("after set");
         EXPECT_FALSE(sync->IsMarked());
         w.queue.RunQueue();
     },
     {"<set>", "sync", "<after set>", "queued"}},

    {"AFunctionDetachingItselfLeavesTheOthersRunning",
     true,
     [](World& w) {
         UpdateFunction* self = nullptr;
         // self detaches during its own run; the others still run, and the later bump of A reaches
         // only second.
         self = w.Logging("self", {kA}, [&self] { self->Detach(); });
         w.Logging("second", {kA});
         w.Logging("third", {kB});
         w.Bump(kA);
         w.Bump(kB);
         w.queue.RunQueue();
         w.Note("self detached");
         w.Bump(kA);
         w.queue.RunQueue();
         EXPECT_EQ(self->GetController(), nullptr);
         EXPECT_FALSE(self->IsMarked());
     },
     {"self", "second", "third", "<self detached>", "second"}},

    {"AFunctionDestroyingItselfLeavesTheOthersRunning",
     true,
     [](World& w) {
         // self lives in w.unowned, and its run clears that vector, deleting the function that is
         // running; the queue must still go on to second and third.
         auto self = w.Unowned("self", {kA}, [&w] { w.unowned.clear(); });
         w.unowned.push_back(std::move(self));
         w.Logging("second", {kA});
         w.Logging("third", {kB});
         w.Bump(kA);
         w.Bump(kB);
         w.queue.RunQueue();
         w.Note("self destroyed");
         w.Bump(kA);
         w.queue.RunQueue();
     },
     {"self", "second", "third", "<self destroyed>", "second"}},

    {"AFunctionChangingItsTriggersRunsAtOnceAndLeavesTheOthersRunning",
     true,
     [](World& w) {
         UpdateFunction* self = nullptr;
         bool changed = false;
         // Changing triggers inside its run makes it run again at once, giving the second "self".
         // std::exchange limits this to the first run so it does not loop. Afterwards A no longer
         // triggers it, but C does.
         self = w.Logging("self", {kA}, [&self, &changed] {
             if (!std::exchange(changed, true))
                 self->SetTriggerProperties({kC});
         });
         w.Logging("second", {kA});
         w.Logging("third", {kB});
         w.Bump(kA);
         w.Bump(kB);
         w.queue.RunQueue();
         w.Note("new triggers");
         w.Bump(kA);
         w.Bump(kC);
         w.queue.RunQueue();
     },
     {"self", "self", "second", "third", "<new triggers>", "second", "self"}},

    {"AFunctionDestroyingAQueuedOneTakesItOut",
     true,
     [](World& w) {
         // first deletes victim, which was queued after it, so victim never runs.
         w.Logging("first", {kA}, [&w] { w.unowned.clear(); });
         w.unowned.push_back(w.Unowned("victim", {kA}));
         w.Logging("third", {kA});
         w.Bump(kA);
         w.queue.RunQueue();
     },
     {"first", "third"}},

    {"ASynchronousFunctionDestroyingALaterOneDuringSetSkipsIt",
     false,
     [](World& w) {
         // The same without a queue: all run inside Set, and the deleted one is skipped.
         w.Logging("first", {kA}, [&w] { w.unowned.clear(); });
         w.unowned.push_back(w.Unowned("victim", {kA}));
         w.Logging("third", {kA});
         w.Bump(kA);
     },
     {"first", "third"}},

    {"AFunctionForcedAndTriggeredAgainDuringItsRunRunsOnceMore",
     true,
     [](World& w) {
         UpdateFunction* self = nullptr;
         int runs = 0;
         // Run 1 forces a nested run (the second "self") that unmarks it. Bumping B then marks it
         // again, so RunQueue runs it a third time.
         self = w.Logging("self", {kA, kB}, [&w, &self, &runs] {
             if (++runs == 1)
             {
                 self->ForceUpdate(); // runs it nested and unmarks it
                 w.Bump(kB);          // so this queues it again
             }
         });
         w.Bump(kA);
         w.queue.RunQueue();
     },
     {"self", "self", "self"}},

    {"DuplicateTriggersDetachAndDestructionLeaveNothingBehind",
     true,
     [](World& w) {
         // A is listed twice and f is attached three times (Unowned, AttachTo, Attach). It still
         // runs once per RunQueue, one Detach removes it fully, and destroying it while marked
         // takes it out of the queue.
         auto f = w.Unowned("f", {kA, kA});
         f->AttachTo(&w.controller, false);
         w.controller.Attach(f.get());
         w.Bump(kA);
         w.queue.RunQueue();
         f->Detach();
         w.Bump(kA);
         w.queue.RunQueue();
         w.Note("detached");
         f->AttachTo(&w.controller, false);
         w.Bump(kA); // queued, then destroyed while marked
         f.reset();
         w.Bump(kA);
         w.queue.RunQueue();
     },
     {"f", "<detached>"}},

    {"DestroyingAFunctionWithDuplicateTriggersWithoutDetachIsClean",
     false,
     [](World& w) {
         // No queue here; destruction alone, without Detach, unhooks every trigger including the
         // duplicate.
         auto f = w.Unowned("f", {kA, kB, kA});
         w.Bump(kA);
         f.reset();
         w.Note("destroyed");
         w.Bump(kA);
         w.Bump(kB);
     },
     {"f", "<destroyed>"}},
};

INSTANTIATE_TEST_SUITE_P(State, UpdateQueueTable, ::testing::ValuesIn(kQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
TEST(UpdateFunction, CreateUpdaterRunsAtOnceOnlyWhenAsked)
{
    World w(true);
    // The fourth argument true runs "now" at creation; both run on the bump, in creation order.
    w.controller.CreateUpdater(
        {kA}, [&w] { w.log.push_back("now"); }, false, true);
    w.controller.CreateUpdater(
        {kA}, [&w] { w.log.push_back("later"); }, false, false);
    EXPECT_EQ(w.log, (std::vector<std::string>{"now"}));

    w.Bump(kA);
    w.queue.RunQueue();
    EXPECT_EQ(w.log, (std::vector<std::string>{"now", "now", "later"}));
}

TEST(UpdateFunction, DetachingAFunctionThatIsNotAttachedChangesNothing)
{
    World w(true);
    UpdateFunction loose;
    loose.SetUpdate([&w] { w.log.push_back("loose"); });
    loose.SetTriggerProperties({kA}); // not attached: does not run
    w.Logging("f", {kA});

    // Detaching an unattached function, detaching one the controller never had, and passing null
    // to Detach and Attach all leave f attached and loose silent.
    loose.Detach();
    w.controller.Detach(&loose);
    w.controller.Detach(nullptr);
    w.controller.Attach(nullptr);

    w.Bump(kA);
    w.queue.RunQueue();
    EXPECT_EQ(w.log, (std::vector<std::string>{"f"}));
    EXPECT_EQ(loose.GetController(), nullptr);
}

TEST(UpdateFunction, AttachingToAnotherControllerMovesIt)
{
    World w(true);
    // A second controller on the same node and queue. Attach moves f there, so a bump logs it
    // once, not once per controller.
    ValueTreeController other(&w.queue, w.node);
    auto f = w.Unowned("f", {kA});

    other.Attach(f.get());
    EXPECT_EQ(f->GetController(), &other);

    w.Bump(kA);
    w.queue.RunQueue();
    EXPECT_EQ(w.log, (std::vector<std::string>{"f"})); // heard through one controller only

    // Attaching to null detaches f.
    f->AttachTo(nullptr, true);
    EXPECT_EQ(f->GetController(), nullptr);
    w.Bump(kA);
    w.queue.RunQueue();
    EXPECT_EQ(w.log.size(), 1u);
}

TEST(UpdateFunction, TickOfAnUnmarkedFunctionDoesNothing)
{
    int runs = 0;
    UpdateFunction f;
    f.SetUpdate([&runs] { ++runs; });
    f.Tick();
    EXPECT_EQ(runs, 0);

    // Mark returns true only when it turns an unmarked function into a marked one; Tick runs a
    // marked function and clears the mark.
    EXPECT_TRUE(f.Mark());
    EXPECT_FALSE(f.Mark());
    f.Tick();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(f.IsMarked());

    UpdateFunction empty; // no function: forcing does nothing
    empty.ForceUpdate();
}

TEST(UpdateFunction, ForceUpdatesRunsEveryAttachedFunctionInAttachOrder)
{
    World w(true);
    w.Logging("first", {kA});
    auto second = w.Unowned("second", {kB});
    w.Logging("third", {});
    w.Bump(kA);

    // Every attached function runs whatever its triggers, including third, which has none, and
    // first's queued mark from the bump is cleared.
    w.controller.ForceUpdates();
    EXPECT_EQ(w.log, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(w.queue.IsEmpty());
}

TEST(UpdateFunction, ControllerDestructionDetachesFunctionsItDoesNotOwn)
{
    UpdateQueue queue;
    NodeTypeDB::RegisterType<CounterType>();
    Node node(CounterType::GetTypeName());
    UpdateFunction f;
    int runs = 0;
    f.SetUpdate([&runs] { ++runs; });
    f.SetTriggerProperties({kA});

    {
        // Destroying this controller while f is marked detaches f, unmarks it and removes it from
        // the queue, so the later change does not run it.
        ValueTreeController controller(&queue, node);
        f.AttachTo(&controller, false);
        node.Set(kA, 1);
        EXPECT_TRUE(f.IsMarked());
    }

    EXPECT_EQ(f.GetController(), nullptr);
    EXPECT_FALSE(f.IsMarked());
    EXPECT_TRUE(queue.IsEmpty());
    node.Set(kA, 2);
    queue.RunQueue();
    EXPECT_EQ(runs, 0);
}

TEST(UpdateFunction, DestroyingTheQueueLeavesItsElementsMarked)
{
    UpdateFunction f;
    {
        UpdateQueue queue;
        // Marking twice and marking null are accepted. f keeps its mark after the queue is gone,
        // so destroying the queue does not clear marks.
        queue.Mark(&f);
        queue.Mark(&f);
        queue.Mark(nullptr);
    }
    EXPECT_TRUE(f.IsMarked());
}

//==============================================================================
TEST(ValueTreeController, AnyStoredNodeTriggersAndRemovedNodesAreNotHeard)
{
    World w(false);
    Node second(CounterType::GetTypeName());
    // Changes on any node added to the controller trigger its functions.
    w.controller.AddNode(second);
    w.Logging("f", {kA});

    second.Set(kA, 5);
    EXPECT_EQ(w.log, (std::vector<std::string>{"f"}));

    w.controller.AddNode(second); // twice: heard twice
    second.Set(kA, 6);
    EXPECT_EQ(w.log.size(), 3u);

    // Two removes undo the two adds, so the next change on second is not heard.
    w.controller.RemoveNode(second);
    w.controller.RemoveNode(second);
    second.Set(kA, 7);
    EXPECT_EQ(w.log.size(), 3u);

    w.Bump(kA); // the first node is still heard
    EXPECT_EQ(w.log.size(), 4u);
}

TEST(ValueTreeController, InitChildrenAndChildEventsReachTheCallbacks)
{
    World w(true);

    // Children appended before the callbacks are set are reported only through InitChildren.
    for (int i = 0; i < 3; ++i)
        w.node.AppendChild(Node(CounterType::GetTypeName()));

    std::vector<std::string> events;
    w.controller.SetChildAdded([&](Node& parent, int index) {
        EXPECT_EQ(parent.GetNode(), w.node.GetNode());
        events.push_back("added " + std::to_string(index));
    });
    w.controller.SetChildRemoved([&](Node& parent, Node& child, int index) {
        EXPECT_EQ(parent.GetNode(), w.node.GetNode());
        // The removed child already has no parent when the callback runs.
        EXPECT_FALSE(child.GetNode().getParent().isValid());
        events.push_back("removed " + std::to_string(index));
    });

    w.controller.InitChildren();
    EXPECT_EQ(events, (std::vector<std::string>{"added 0", "added 1", "added 2"}));

    events.clear();
    w.node.AppendChild(Node(CounterType::GetTypeName()));
    // A removal made directly on the tree still reaches the callback with the child's old index.
    w.node.GetNodeRef().removeChild(1, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"added 3", "removed 1"}));

    // A callback may replace itself while it runs.
    events.clear();
    w.controller.SetChildAdded([&](Node&, int index) {
        events.push_back("once " + std::to_string(index));
        // Clearing the callback inside itself takes effect only after this InitChildren: all three
        // children are still reported, and the next InitChildren reports none.
        w.controller.SetChildAdded({});
    });
    w.controller.InitChildren();
    EXPECT_EQ(events, (std::vector<std::string>{"once 0", "once 1", "once 2"}));
    w.controller.InitChildren();
    EXPECT_EQ(events.size(), 3u);
}
} // namespace
