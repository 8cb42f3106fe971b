// Animated value and easing curves. Runs are driven through Tick with chosen deltas (no clock),
// except where the timer itself is the subject: the nominal first delta, and the public-member
// form slaved to a master timer with the message loop pumped.
#include "CommonUI/AnimatedValue.h"
#include "CommonUI/EasingFunctions.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::AnimatedValue;
namespace EasingFunctions = Orn::Products::VOR4::Common::EasingFunctions;

// Records what an animated value reports.
struct Recorder
{
    // The lambdas capture this, so a Recorder must stay where it was built for as long as the
    // value can call back into it.
    explicit Recorder(AnimatedValue& value)
    {
        value.SetValueCallback([this](double v) { values.push_back(v); });
        value.SetFinishedCallback([this] { ++finished; });
    }

    // One entry per tick that reports, in order.
    std::vector<double> values;
    // Counts calls to the finished callback. The tests expect it to stay at 0 or reach exactly 1.
    int finished = 0;
};

struct TickCase
{
    const char* name;
    double duration;
    double start, end;
    // Passed to Tick one by one, in seconds, as the case names read: a 1.0 duration is covered by
    // four 0.25 deltas.
    std::vector<double> deltas;
    // One expected value per reported tick, compared with EXPECT_DOUBLE_EQ.
    std::vector<double> values;
    bool finished;
};

// gtest prints a parameter through this overload, so failures and listings show the case name
// instead of raw bytes.
void PrintTo(const TickCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnimatedValueTicks : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(AnimatedValueTicks, ReportsTheValuesAndFinishesAtTheEnd)
{
    const auto& c = GetParam();
    AnimatedValue value;
    Recorder recorder(value);
    value.SetDuration(c.duration);
    value.Start(c.start, c.end);
    EXPECT_TRUE(value.IsRunning());
    // Values reach the callback only from Tick, so a run that never ticks reports nothing.
    EXPECT_TRUE(recorder.values.empty()) << "Start reports nothing by itself";

    for (double delta : c.deltas)
        value.Tick(delta);

    // ASSERT rather than EXPECT, so the index loop below never reads past either vector.
    ASSERT_EQ(recorder.values.size(), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i)
        EXPECT_DOUBLE_EQ(recorder.values[i], c.values[i]) << "tick " << i;
    EXPECT_EQ(recorder.finished, c.finished ? 1 : 0);
    EXPECT_EQ(value.IsRunning(), !c.finished);
}

// Traced cases. Linear, 10 to 20 over 1 s: each 0.25 s tick adds a quarter of 10, giving 12.5, 15,
// 17.5, and progress 0.75 is not finished. LateTick: 0.1 of 0.25 s gives 0.4, then 0.5 more
// overshoots, is clamped to 1.0 and finishes. Negative or NaN deltas report the start value 0
// without moving progress, so the following 0.5 still gives 5. A zero duration ends on the first
// tick, even one of zero length.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatedValueTicks,
    ::testing::Values(
        TickCase{"ZeroDurationEndsOnTheFirstTick", 0.0, 3.0, 7.0, {0.016}, {7.0}, true},
        TickCase{"ZeroDurationWithAZeroDelta", 0.0, 3.0, 7.0, {0.0}, {7.0}, true},
        TickCase{"LateTickEndsTheRunWithTheEndValue", 0.25, 0.0, 1.0, {0.1, 0.5}, {0.4, 1.0}, true},
        TickCase{"LinearQuarterSecondsAddTwoAndAHalf", 1.0, 10.0, 20.0, {0.25, 0.25, 0.25}, {12.5, 15.0, 17.5}, false},
        TickCase{"FallingRun", 0.5, 20.0, 10.0, {0.25, 0.25}, {15.0, 10.0}, true},
        TickCase{"NegativeOrNaNDeltaDoesNotMoveTheRun", 1.0, 0.0, 10.0, {-1.0, NAN, 0.5}, {0, 0, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// No SetDuration, so the default run lasts 0.25+0.5+0.25 = 1.0 s. easeInOutCubic(0.25) is 0.0625,
// giving 6.25, and easeInOutCubic(0.75) is 0.9375, giving 93.75.
TEST(AnimatedValue, EasingShapesTheReportedValue)
{
    AnimatedValue value;
    Recorder recorder(value);
    value.SetEasingFunction(EasingFunctions::easeInOutCubic);
    value.Start(0.0, 100.0);
    value.Tick(0.25);
    value.Tick(0.5);
    value.Tick(0.25);
    EXPECT_EQ(recorder.values, (std::vector<double>{6.25, 93.75, 100.0}));
    EXPECT_EQ(recorder.finished, 1);
}

// The first run reaches 5 at progress 0.5. Start resets progress to 0, so 0.25 then 0.75 more give
// 125 and 200. The finished callback is swapped before the restart, so only the second run's
// marker can appear.
TEST(AnimatedValue, RestartDuringARunBeginsAtZeroAndTheInterruptedRunNeverFinishes)
{
    AnimatedValue value;
    std::vector<int> finishedRuns;
    std::vector<double> values;
    value.SetValueCallback([&](double v) { values.push_back(v); });
    value.SetFinishedCallback([&] { finishedRuns.push_back(1); });
    value.Start(0.0, 10.0);
    value.Tick(0.5);
    value.SetFinishedCallback([&] { finishedRuns.push_back(2); });

    value.Start(100.0, 200.0);
    EXPECT_EQ(value.progress, 0.0);
    value.Tick(0.25);
    value.Tick(0.75);

    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], 5.0);
    EXPECT_DOUBLE_EQ(values[1], 125.0);
    EXPECT_DOUBLE_EQ(values[2], 200.0);
    EXPECT_EQ(finishedRuns, (std::vector<int>{2})) << "only the second run finishes";
}

// Under easeInOutCubic the tick at 0.25 reports 0.625. SetProgress(0.25) then reports the linear
// 2.5, which shows that it bypasses the easing function.
TEST(AnimatedValue, SetProgressStopsTheRunAndReportsTheUneasedValueWithoutFinishing)
{
    AnimatedValue value;
    Recorder recorder(value);
    value.SetEasingFunction(EasingFunctions::easeInOutCubic);
    value.Start(0.0, 10.0);
    value.Tick(0.25);

    value.SetProgress(0.25);
    EXPECT_FALSE(value.IsRunning());
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.values[1], 2.5) << "no easing";

    value.Start(0.0, 10.0);
    value.Tick(0.1);
    // Reaching progress 1.0 through SetProgress reports the end value and stops the run, but does
    // not count as finishing.
    value.SetProgress(1.0);
    EXPECT_FALSE(value.IsRunning());
    EXPECT_DOUBLE_EQ(recorder.values.back(), 10.0);
    EXPECT_DOUBLE_EQ(value.progress, 1.0);
    EXPECT_EQ(recorder.finished, 0);
}

// With the default 1 s duration a 0.3 s tick leaves progress at 0.3. Stop keeps that and both end
// values, and reports nothing more.
TEST(AnimatedValue, StopKeepsValuesAndProgress)
{
    AnimatedValue value;
    Recorder recorder(value);
    value.Start(4.0, 8.0);
    value.Tick(0.3);
    value.Stop();

    EXPECT_FALSE(value.IsRunning());
    EXPECT_DOUBLE_EQ(value.progress, 0.3);
    EXPECT_EQ(value.startValue, 4.0);
    EXPECT_EQ(value.endValue, 8.0);
    EXPECT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.finished, 0);
}

// The new easing also applies from the next tick: easeInOutQuad(0.75) is 0.875. The old callbacks
// are never called again.
TEST(AnimatedValue, CallbacksReplacedDuringARunAreUsedFromTheNextTick)
{
    AnimatedValue value;
    std::vector<double> first, second;
    int finishedFirst = 0, finishedSecond = 0;
    value.SetValueCallback([&](double v) { first.push_back(v); });
    value.SetFinishedCallback([&] { ++finishedFirst; });
    value.Start(0.0, 1.0);
    value.Tick(0.25);

    value.SetValueCallback([&](double v) { second.push_back(v); });
    value.SetFinishedCallback([&] { ++finishedSecond; });
    value.SetEasingFunction(EasingFunctions::easeInOutQuad);
    value.Tick(0.5);
    value.Tick(0.5);

    EXPECT_EQ(first, (std::vector<double>{0.25}));
    EXPECT_EQ(second, (std::vector<double>{0.875, 1.0}));
    EXPECT_EQ(finishedFirst, 0);
    EXPECT_EQ(finishedSecond, 1);
}

// The first tick replaces the running value callback from inside itself and empties the finished
// callback. The second tick reaches the end, so it calls the new value callback once and finds no
// finished callback.
TEST(AnimatedValue, ACallbackMayReplaceItselfDuringATick)
{
    AnimatedValue value;
    int replaced = 0;
    value.SetValueCallback([&](double) {
        value.SetValueCallback([&](double) { ++replaced; });
        value.SetFinishedCallback({});
    });
    value.SetFinishedCallback([&] { value.SetFinishedCallback({}); });
    value.Start(0.0, 1.0);
    value.Tick(0.5);
    value.Tick(0.5);
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(value.IsRunning());
}

// The interval is 16 ms. Calling the timer's callback right after Start counts that nominal 16 ms
// as the first delta: 0.016 of the default 1 s run over 0 to 1000 gives 16.0. Stop keeps the real
// timer from adding more reports.
TEST(AnimatedValue, TheFirstTimerTickAfterAStartCountsTheNominalPeriod)
{
    AnimatedValue value;
    Recorder recorder(value);
    EXPECT_EQ(value.timer.GetInterval(), 16);
    value.Start(0.0, 1000.0);
    value.timer.timerCallback(); // as the system timer would, without waiting for it
    value.Stop();
    ASSERT_EQ(recorder.values.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.values[0], 16.0);
}

// Each row holds t, easeInOutCubic(t) and easeInOutQuad(t), checked at the ends, the quarters and
// the middle.
TEST(EasingFunctions, Table)
{
    struct Case
    {
        double t, cubic, quad;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0}, {0.25, 0.0625, 0.125}, {0.5, 0.5, 0.5}, {0.75, 0.9375, 0.875}, {1.0, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_DOUBLE_EQ(EasingFunctions::easeInOutCubic(c.t), c.cubic);
        EXPECT_DOUBLE_EQ(EasingFunctions::easeInOutQuad(c.t), c.quad);
    }
    // Symmetric about the middle.
    for (double t = 0.0; t <= 0.5; t += 1.0 / 64.0)
    {
        // Steps of 1/64 are exact in binary, so the loop lands exactly on 0.5. The 1e-12 tolerance
        // absorbs rounding in f(t) + f(1 - t).
        EXPECT_NEAR(EasingFunctions::easeInOutCubic(t) + EasingFunctions::easeInOutCubic(1.0 - t), 1.0, 1e-12) << t;
        EXPECT_NEAR(EasingFunctions::easeInOutQuad(t) + EasingFunctions::easeInOutQuad(1.0 - t), 1.0, 1e-12) << t;
    }
}

// The wizard's form: fields set directly, the timer a slave of a 30 Hz master, ticks from the
// message loop.
TEST(AnimatedValue, PublicMemberFormRunsFromAMasterTimer)
{
    // The fade's timer is slaved to this 30 Hz master, so the master has to be running.
    Orn::Zinc::Timer master;
    master.SetFrequencyHz(30);
    master.StartTimer();

    AnimatedValue fade;
    std::vector<double> values;
    int finished = 0;
    fade.duration = 0.25;
    fade.easingFunction = EasingFunctions::easeInOutQuad;
    fade.valueCallback = [&](double v) { values.push_back(v); };
    fade.finishedCallback = [&] { ++finished; };
    fade.timer.AttachToMaster(&master);
    fade.startValue = 0.0;
    fade.endValue = 1.0;
    fade.progress = 0.0;
    // Set only to show that ticks report through the callback and never write currentValue.
    fade.currentValue = 0.5; // the owner's; the tick leaves it alone
    fade.timer.StartTimer();

    // Pumps the message loop until the run finishes, with a 5000 ms limit. The extra 100 ms
    // afterwards gives a finished timer the chance to tick again, which the checks below would
    // catch.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return finished > 0; }, 5000));
    Orn::Test::RunMessageLoopFor(100);

    ASSERT_GE(values.size(), 2u);
    // easeInOutQuad never falls on [0, 1], so a 0-to-1 run must report values that never decrease.
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade.timer.IsRunning());
    EXPECT_EQ(fade.currentValue, 0.5);
    // Finishing stops the slave timer but leaves it attached to its master.
    EXPECT_EQ(fade.timer.GetMaster(), &master);
}

// An object destroyed during a run: by its owner between ticks, from its own value callback,
// and from its own finished callback. The master keeps ticking without it.
TEST(AnimatedValue, DestroyedDuringARunStopsCleanly)
{
    // The master counts its own ticks, so the test can tell it keeps running once every slave is
    // gone.
    Orn::Zinc::Timer master;
    master.SetFrequencyHz(100);
    int masterTicks = 0;
    master.SetTimerCallback([&] { ++masterTicks; });
    master.StartTimer();

    auto betweenTicks = std::make_unique<AnimatedValue>();
    auto inValue = std::make_unique<AnimatedValue>();
    auto inFinished = std::make_unique<AnimatedValue>();
    bool finishedReached = false;

    // All three values run for 0.1 s on the same 100 Hz master.
    for (auto* value : {betweenTicks.get(), inValue.get(), inFinished.get()})
    {
        value->duration = 0.1;
        value->timer.AttachToMaster(&master);
    }
    // Destroys its own AnimatedValue on the first report, while Tick is still running.
    inValue->valueCallback = [&](double) { inValue.reset(); };
    // Sets the flag first, because nothing after the reset may touch the destroyed object.
    inFinished->finishedCallback = [&] {
        finishedReached = true;
        inFinished.reset();
    };
    betweenTicks->Start(0.0, 1.0);
    inValue->Start(0.0, 1.0);
    inFinished->Start(0.0, 1.0);

    // Two master ticks make sure every run is under way before betweenTicks is destroyed by its
    // owner.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return masterTicks >= 2; }, 5000));
    betweenTicks.reset();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return inFinished == nullptr; }, 5000));
    const int ticks = masterTicks;
    // Three more master ticks run with the values gone. The empty slave list below shows that each
    // destroyed value detached from the master.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return masterTicks >= ticks + 3; }, 5000));

    EXPECT_EQ(inValue, nullptr);
    EXPECT_TRUE(finishedReached);
    EXPECT_TRUE(master.GetSlaves().empty());
}
} // namespace
