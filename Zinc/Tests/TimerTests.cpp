// Timer tree, driven mostly by direct timerCallback() calls on the master so that ticks are
// deterministic; one case runs the real system timer through the message loop.
#include "Utils/Timer.h"

#include "JuceAssertionLog.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Zinc::Timer;

// A master that is "running" without a system timer firing behind the test's back.
void StartWithoutSystemTimer(Timer& t)
{
    // StartTimer sets the tree's running state and starts the system timer, and the base timer's
    // own lower-case stopTimer then halts only that system timer, so IsRunning stays true and the
    // test's direct timerCallback() calls are the only ticks.
    t.StartTimer();
    t.stopTimer();
}

// One row of the divider table: the divider to set on the slave and the master ticks it should run
// on.
struct DividerCase
{
    std::uint64_t divider;
    std::vector<int> ticks; // master ticks (1-based) on which the slave runs
};

// Lets GoogleTest name a failing parameter by its divider instead of dumping the struct's bytes.
void PrintTo(const DividerCase& c, std::ostream* os)
{
    *os << "divider " << c.divider;
}

class TimerDivider : public ::testing::TestWithParam<DividerCase>
{
};

// The slave runs on the first master tick after it starts (its count is 0 then) and then on every
// divider-th one: divider 3 gives ticks 1, 4 and 7 of nine, and 0 behaves like 1 in the table.
TEST_P(TimerDivider, SlaveRunsOnEveryNthMasterTick)
{
    Timer master;
    Timer slave;
    slave.SetDivider(GetParam().divider);
    slave.AttachToMaster(&master);
    StartWithoutSystemTimer(master);
    slave.StartTimer();

    int masterTick = 0;
    std::vector<int> ran;
    // The slave records masterTick already incremented, so the master's own callback runs before
    // its slaves in the same tick; that is why the first recorded tick is 1 and not 0.
    master.SetTimerCallback([&] { ++masterTick; });
    slave.SetTimerCallback([&] { ran.push_back(masterTick); });

    for (int i = 0; i < 9; ++i)
        master.timerCallback();
    EXPECT_EQ(ran, GetParam().ticks);
}

// The name generator turns each row into a test name such as "Divider3".
INSTANTIATE_TEST_SUITE_P(Table, TimerDivider,
                         ::testing::Values(DividerCase{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, DividerCase{3, {1, 4, 7}},
                                           DividerCase{4, {1, 5, 9}}, DividerCase{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}),
                         [](const auto& info) { return "Divider" + std::to_string(info.param.divider); });

// StartTimer on an already running slave resets its divider count, so with divider 3 the tick
// right after the restart runs instead of waiting for the third.
TEST(Timer, DividerCountRestartsWithStart)
{
    Timer master;
    Timer slave;
    slave.SetDivider(3);
    slave.AttachToMaster(&master);
    StartWithoutSystemTimer(master);
    slave.StartTimer();

    int runs = 0;
    slave.SetTimerCallback([&] { ++runs; });
    master.timerCallback(); // runs (count 0)
    master.timerCallback();
    slave.StartTimer();     // count back to 0
    master.timerCallback(); // runs again at once
    EXPECT_EQ(runs, 2);
}

// The interval is 1000 / Hz truncated to whole milliseconds: 60 Hz gives 16 (not 16.67), 2000 Hz
// gives 0, and the default is 33; zero or negative frequencies leave the last interval unchanged.
TEST(Timer, FrequencySetsWholeMillisecondIntervals)
{
    Timer t;
    EXPECT_EQ(t.GetInterval(), 33);
    EXPECT_FALSE(t.IsRunning());
    for (auto [hz, ms] : std::vector<std::pair<int, int>>{{60, 16}, {40, 25}, {30, 33}, {1, 1000}, {2000, 0}})
    {
        t.SetFrequencyHz(hz);
        EXPECT_EQ(t.GetInterval(), ms) << hz;
    }
    t.SetFrequencyHz(60);
    t.SetFrequencyHz(0);
    EXPECT_EQ(t.GetInterval(), 16) << "0 Hz keeps the interval";
    t.SetFrequencyHz(-5);
    EXPECT_EQ(t.GetInterval(), 16);
}

// The nominal period is the integer interval in seconds (16 ms gives 0.016, not 1/60). The 30 ms
// sleep makes the second measured delta at least 0.025 s. The grand-slave has divider 2, so it
// runs on ticks 1 and 3, and its second delta spans the sleep.
TEST(Timer, FirstDeltaIsTheNominalPeriodThenTheMeasuredTime)
{
    Timer root;
    root.SetFrequencyHz(60);
    Timer slave;
    Timer grandSlave;
    slave.AttachToMaster(&root);
    grandSlave.SetDivider(2);
    grandSlave.AttachToMaster(&slave);

    std::vector<double> rootDeltas, slaveDeltas, grandDeltas;
    root.SetTimerCallback([&] { rootDeltas.push_back(root.GetCurrentDelta()); });
    slave.SetTimerCallback([&] { slaveDeltas.push_back(slave.GetCurrentDelta()); });
    grandSlave.SetTimerCallback([&] { grandDeltas.push_back(grandSlave.GetCurrentDelta()); });

    StartWithoutSystemTimer(root);
    slave.StartTimer();
    grandSlave.StartTimer();

    root.timerCallback();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    root.timerCallback();
    root.timerCallback();

    ASSERT_EQ(slaveDeltas.size(), 3u);
    EXPECT_DOUBLE_EQ(rootDeltas[0], 0.016);
    EXPECT_DOUBLE_EQ(slaveDeltas[0], 0.016);
    EXPECT_GE(slaveDeltas[1], 0.025) << "measured, not nominal";
    ASSERT_EQ(grandDeltas.size(), 2u);
    EXPECT_DOUBLE_EQ(grandDeltas[0], 0.032) << "dividers along the chain times the root period";
    EXPECT_GE(grandDeltas[1], 0.025);

    // After a stop, the next start reports the nominal period again.
    slave.StopTimer();
    // This tick comes while the slave is stopped, so the slave records nothing; its restart must
    // then report the nominal period, not the time since its last run.
    root.timerCallback();
    slave.StartTimer();
    root.timerCallback();
    EXPECT_DOUBLE_EQ(slaveDeltas.back(), 0.016);
}

// A master that stops itself inside its own callback still lets both slaves run on that tick; only
// from the next tick on is the whole tree silent.
TEST(Timer, CallbackStoppingItsOwnTimerStillRunsThatTicksSlaves)
{
    Timer master;
    Timer a;
    Timer b;
    a.AttachToMaster(&master);
    b.AttachToMaster(&master);
    StartWithoutSystemTimer(master);
    a.StartTimer();
    b.StartTimer();

    std::vector<char> order;
    master.SetTimerCallback([&] {
        order.push_back('M');
        master.StopTimer();
    });
    a.SetTimerCallback([&] { order.push_back('a'); });
    b.SetTimerCallback([&] { order.push_back('b'); });

    master.timerCallback();
    master.timerCallback(); // stopped: neither the master nor its slaves run
    EXPECT_EQ(order, (std::vector<char>{'M', 'a', 'b'}));
    EXPECT_FALSE(master.IsRunning());
}

// Stopping the slave a silences it and its child aChild, while its sibling b and the master still
// tick.
TEST(Timer, StoppingASlaveLeavesTheOthersRunning)
{
    Timer master;
    Timer a;
    Timer b;
    Timer aChild;
    a.AttachToMaster(&master);
    b.AttachToMaster(&master);
    aChild.AttachToMaster(&a);
    StartWithoutSystemTimer(master);
    a.StartTimer();
    b.StartTimer();
    aChild.StartTimer();

    int masterRuns = 0, aRuns = 0, bRuns = 0, childRuns = 0;
    master.SetTimerCallback([&] { ++masterRuns; });
    a.SetTimerCallback([&] { ++aRuns; });
    b.SetTimerCallback([&] { ++bRuns; });
    aChild.SetTimerCallback([&] { ++childRuns; });

    a.StopTimer();
    master.timerCallback();
    EXPECT_EQ(masterRuns, 1);
    EXPECT_EQ(aRuns, 0);
    EXPECT_EQ(childRuns, 0) << "a stopped timer's slaves get no tick";
    EXPECT_EQ(bRuns, 1);
    EXPECT_FALSE(a.isTimerRunning()) << "stopping a slave touches no system timer";
}

// Attaching to a second master removes the slave from the first master's list, leaves the other
// slave there and moves the ticks: only the new master drives it.
TEST(Timer, AttachingToASecondMasterLeavesTheFirst)
{
    Timer first;
    Timer second;
    Timer other;
    Timer slave;
    other.AttachToMaster(&first);
    slave.AttachToMaster(&first);
    slave.AttachToMaster(&second);
    StartWithoutSystemTimer(first);
    StartWithoutSystemTimer(second);
    slave.StartTimer();

    EXPECT_EQ(first.GetSlaves(), std::vector<Timer*>{&other});
    EXPECT_EQ(second.GetSlaves(), std::vector<Timer*>{&slave});
    EXPECT_EQ(slave.GetMaster(), &second);

    int runs = 0;
    slave.SetTimerCallback([&] { ++runs; });
    first.timerCallback();
    EXPECT_EQ(runs, 0);
    second.timerCallback();
    EXPECT_EQ(runs, 1);
}

// Attaching a slave that runs its own system timer stops that system timer but keeps its running
// state. Attempts to form a loop or to attach a timer to itself trigger a JUCE assertion and leave
// the existing links as they were.
TEST(Timer, AttachingStopsAnOwnSystemTimerAndRejectsCycles)
{
    Timer master;
    Timer slave;
    slave.StartTimer();
    EXPECT_TRUE(slave.isTimerRunning());
    slave.AttachToMaster(&master);
    EXPECT_FALSE(slave.isTimerRunning()) << "ticks come from the master only";
    EXPECT_TRUE(slave.IsRunning());

    // Misuse, asserted in the timer: each is refused.
    Orn::Test::ExpectedJuceAssertions misuse;
    master.AttachToMaster(&slave); // would make a loop
    EXPECT_EQ(master.GetMaster(), nullptr);
    slave.AttachToMaster(&slave);
    EXPECT_EQ(slave.GetMaster(), &master);
    // Take() hands back the assertions caught so far; each of the two refused attachments raised
    // one.
    EXPECT_EQ(misuse.Take().size(), 2);
}

// Deleting the sibling b from a's callback removes it from the master's list mid-tick, so b is
// skipped and c still runs on both ticks.
TEST(Timer, DeletingASiblingSlaveInsideACallbackSkipsIt)
{
    Timer master;
    Timer a;
    auto b = std::make_unique<Timer>();
    Timer c;
    a.AttachToMaster(&master);
    b->AttachToMaster(&master);
    c.AttachToMaster(&master);
    StartWithoutSystemTimer(master);
    a.StartTimer();
    b->StartTimer();
    c.StartTimer();

    std::vector<char> order;
    a.SetTimerCallback([&] {
        order.push_back('a');
        b.reset();
    });
    b->SetTimerCallback([&] { order.push_back('b'); });
    c.SetTimerCallback([&] { order.push_back('c'); });

    master.timerCallback();
    master.timerCallback();
    EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'a', 'c'}));
    EXPECT_EQ(master.GetSlaves(), (std::vector<Timer*>{&a, &c}));
}

// On the first tick a deletes itself and b moves to another master, yet the iteration goes on to
// the next slave each time, so c runs. On the second tick only c is left under this master.
TEST(Timer, SlaveDetachingOrDeletingItselfLetsTheNextSlaveRun)
{
    Timer master;
    Timer other;
    auto a = std::make_unique<Timer>();
    Timer b;
    Timer c;
    a->AttachToMaster(&master);
    b.AttachToMaster(&master);
    c.AttachToMaster(&master);
    StartWithoutSystemTimer(master);
    a->StartTimer();
    b.StartTimer();
    c.StartTimer();

    std::vector<char> order;
    a->SetTimerCallback([&] {
        order.push_back('a');
        a.reset(); // deletes the ticking slave and its callback
    });
    b.SetTimerCallback([&] {
        order.push_back('b');
        b.AttachToMaster(&other);
    });
    c.SetTimerCallback([&] { order.push_back('c'); });

    master.timerCallback();
    master.timerCallback();
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c', 'c'}));
}

// Destroying the master during its own tick detaches every slave, and the tick ends without
// touching the freed master's slave list.
TEST(Timer, DeletingTheTickingMasterStopsTheTickCleanly)
{
    // From the master's own callback: none of its slaves runs.
    {
        auto master = std::make_unique<Timer>();
        Timer slave;
        slave.AttachToMaster(master.get());
        StartWithoutSystemTimer(*master);
        slave.StartTimer();
        int slaveRuns = 0;
        slave.SetTimerCallback([&] { ++slaveRuns; });
        master->SetTimerCallback([&] { master.reset(); });

        master->timerCallback();
        EXPECT_EQ(master, nullptr);
        EXPECT_EQ(slaveRuns, 0);
        EXPECT_EQ(slave.GetMaster(), nullptr) << "a destroyed master leaves its slaves unattached";
    }
    // From a slave's callback: the tick ends there, later slaves wait.
    {
        auto master = std::make_unique<Timer>();
        Timer a;
        Timer b;
        a.AttachToMaster(master.get());
        b.AttachToMaster(master.get());
        StartWithoutSystemTimer(*master);
        a.StartTimer();
        b.StartTimer();
        int bRuns = 0;
        a.SetTimerCallback([&] { master.reset(); });
        b.SetTimerCallback([&] { ++bRuns; });

        // The tick is started through a pointer taken beforehand, because a's callback resets the
        // owning unique_ptr in the middle of the call.
        Timer* raw = master.get();
        raw->timerCallback();
        EXPECT_EQ(master, nullptr);
        EXPECT_EQ(bRuns, 0);
        EXPECT_EQ(a.GetMaster(), nullptr);
        EXPECT_EQ(b.GetMaster(), nullptr);
    }
}

// A slave whose master is destroyed is left unattached and without a system timer. Only a new
// StartTimer gives it its own system timer.
TEST(Timer, OrphanedSlaveIsSilentUntilStartedAgain)
{
    auto master = std::make_unique<Timer>();
    Timer slave;
    slave.AttachToMaster(master.get());
    slave.StartTimer();
    master.reset();

    EXPECT_EQ(slave.GetMaster(), nullptr);
    EXPECT_FALSE(slave.isTimerRunning());
    slave.StartTimer();
    EXPECT_TRUE(slave.isTimerRunning()) << "started again, it runs its own system timer";
    slave.StopTimer();
    EXPECT_FALSE(slave.isTimerRunning());
}

// The slave's destructor removes it from its master's list, so no dangling pointer stays behind.
TEST(Timer, DestroyedSlaveLeavesItsMaster)
{
    Timer master;
    {
        Timer slave;
        slave.AttachToMaster(&master);
        EXPECT_EQ(master.GetSlaves().size(), 1u);
    }
    EXPECT_TRUE(master.GetSlaves().empty());
}

// The stored callback is a mutable lambda, so its captured count persists across ticks. A callback
// that replaces itself finishes its current run, and the new one first runs on the next tick.
TEST(Timer, CallbackKeepsItsStateAndMayReplaceItself)
{
    Timer t;
    StartWithoutSystemTimer(t);
    std::vector<int> seen;
    t.SetTimerCallback([&, count = 0]() mutable { seen.push_back(++count); });
    t.timerCallback();
    t.timerCallback();
    t.SetTimerCallback([&] {
        seen.push_back(-1);
        t.SetTimerCallback([&] { seen.push_back(-2); });
    });
    t.timerCallback();
    t.timerCallback();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, -2}));
}

// This is the only case using the real system timer, at 5 ms, with the wait on the message loop
// capped at 5000 ms. The slave ticks only from the root, so the root can never have fewer ticks
// than the slave.
TEST(Timer, SystemTimerDrivesTheTree)
{
    Timer root;
    Timer slave;
    slave.AttachToMaster(&root);
    root.SetInterval(5);
    int rootTicks = 0, slaveTicks = 0;
    root.SetTimerCallback([&] { ++rootTicks; });
    slave.SetTimerCallback([&] { ++slaveTicks; });
    slave.StartTimer();
    root.StartTimer();
    EXPECT_TRUE(root.isTimerRunning());

    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return slaveTicks >= 3; }, 5000));
    EXPECT_GE(rootTicks, slaveTicks);
    root.StopTimer();
    EXPECT_FALSE(root.isTimerRunning());
}
// Replaces the timers' clock for one test and restores the real one at its end.
struct TestClock
{
    // Every timer reads now (in seconds) as the clock for as long as this object lives. The
    // destructor installs an empty function to restore the real clock.
    TestClock()
    {
        Timer::SetClockForTesting([this] { return now; });
    }
    ~TestClock() { Timer::SetClockForTesting({}); }
    double now = 0.0;
};

TEST(Timer, TestClockGivesEveryCallbackTheExactDeltas)
{
    std::vector<double> masterDeltas, firstDeltas, secondDeltas, lateDeltas;
    Timer master;
    master.SetFrequencyHz(60);
    Timer first;
    Timer second;
    Timer late;
    first.AttachToMaster(&master);
    second.AttachToMaster(&master);
    master.SetTimerCallback([&] { masterDeltas.push_back(master.GetCurrentDelta()); });
    first.SetTimerCallback([&] { firstDeltas.push_back(first.GetCurrentDelta()); });
    second.SetTimerCallback([&] { secondDeltas.push_back(second.GetCurrentDelta()); });
    late.SetTimerCallback([&] { lateDeltas.push_back(late.GetCurrentDelta()); });

    {
        TestClock clock;
        clock.now = 0.0;
        StartWithoutSystemTimer(master);
        first.StartTimer();
        second.StartTimer();
        // This first tick after the start reports the nominal 0.016. The following ticks report
        // exactly the clock steps 0.1, 0.1 and 0.05.
        master.timerCallback();
        for (const double delta : {0.1, 0.1, 0.05})
        {
            clock.now += delta;
            master.timerCallback();
            if (masterDeltas.size() == 3)
            {
                // Once three master ticks have run, late is attached and started, so its first and
                // only run, on the fourth tick, reports the nominal period.
                late.AttachToMaster(&master);
                late.StartTimer();
            }
        }
        const std::vector<double> expected{0.016, 0.1, 0.1, 0.05};
        for (const auto* deltas : {&masterDeltas, &firstDeltas, &secondDeltas})
        {
            ASSERT_EQ(deltas->size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_DOUBLE_EQ((*deltas)[i], expected[i]) << "tick " << i;
        }
        ASSERT_EQ(lateDeltas.size(), 1u);
        EXPECT_DOUBLE_EQ(lateDeltas[0], 0.016) << "attached mid-run: the nominal period first";

        // A clock far from the real one: no delta is measured across the change of clock.
        clock.now = 1.0e9;
        master.timerCallback();
    }

    // Real clock again: the first tick reports the nominal period, the running system timer
    // ticks on with real deltas.
    masterDeltas.clear();
    lateDeltas.clear();
    // With the real clock restored, the first tick reports 0.016 to both master and late instead
    // of a delta measured against 1.0e9.
    master.timerCallback();
    ASSERT_EQ(masterDeltas.size(), 1u);
    EXPECT_DOUBLE_EQ(masterDeltas[0], 0.016);
    EXPECT_DOUBLE_EQ(lateDeltas.at(0), 0.016);

    // The master's running state was never cleared, so StartTimer only restarts its system timer.
    // The checks that every real delta lies in [0, 10) show that no gap from the test clock leaks
    // in.
    master.StartTimer();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return lateDeltas.size() >= 4; }, 5000));
    master.StopTimer();
    for (const auto* deltas : {&masterDeltas, &lateDeltas})
        for (const double delta : *deltas)
        {
            EXPECT_GE(delta, 0.0);
            EXPECT_LT(delta, 10.0);
        }
}

} // namespace
