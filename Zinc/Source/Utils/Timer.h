#pragma once

// Message-thread timer that calls a function object, measures the time between its ticks and
// can be driven by another timer (its master) instead of its own system timer. A slave ticks
// after its master's callback, in attach order, on every divider-th master tick, so a window can
// run all its periodic work from one system timer in a fixed order.
//
// Message thread only; no locks. Setting a callback and ticking a master with slaves may
// allocate. A callback may stop, detach or delete any timer of the tree, its own included.
// Tests may replace the clock the ticks are measured with (SetClockForTesting).

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Orn::Zinc
{
class Timer : public juce::Timer
{
public:
    Timer() = default;
    ~Timer() override;

    // Interval of the own system timer in milliseconds; restarts it when it runs.
    void SetInterval(int milliseconds);

    // Interval = 1000 / hz whole milliseconds (60 Hz gives 16 ms); hz below 1 is ignored.
    void SetFrequencyHz(int hz);

    void SetTimerCallback(const std::function<void()>& callback);

    // A slave runs on every divider-th tick of its master (1 when set below 1).
    void SetDivider(std::uint64_t divider) noexcept;

    // Marks the timer running and restarts its tick count; starts the own system timer unless
    // the timer has a master.
    void StartTimer();

    // Clears the running flag and forgets the last tick, so that the first tick after the next
    // start reports the nominal period; stops the own system timer unless the timer has a master.
    void StopTimer();

    // Leaves any previous master and appends this timer to master's slaves; from then on the
    // timer ticks from the master only (an own system timer is stopped). A null master, and a
    // master that is this timer or one of its slaves, is ignored.
    void AttachToMaster(Timer* master);

    // Seconds between the last two ticks (the nominal period on the first tick after a start);
    // meaningful inside the callback.
    double GetCurrentDelta() const noexcept { return mCurrentDelta; }

    int GetInterval() const noexcept { return mInterval; }
    std::uint64_t GetDivider() const noexcept { return mDivider; }
    bool IsRunning() const noexcept { return mRunning; }
    Timer* GetMaster() const noexcept { return mMaster; }
    const std::vector<Timer*>& GetSlaves() const noexcept { return mSlaves; }

    // Replaces the clock every timer measures its ticks with by `nowSeconds` (seconds on any
    // fixed origin); an empty function restores the real clock. A tick after a change of clock
    // reports the nominal period, as a first tick does. Message thread only, for tests: they
    // advance the clock and call a master's timerCallback() to tick it with exact deltas.
    static void SetClockForTesting(std::function<double()> nowSeconds);

    // One tick: called by the own system timer of a stand-alone or root timer, and by a master
    // for each of its slaves.
    void timerCallback() override;

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    // Lives on the stack of a running tick; the destructor flags every tick of this timer.
    struct TickScope
    {
        bool destroyed = false;
        TickScope* outer = nullptr;
    };

    static double Now();
    double GetNominalPeriodSeconds() const noexcept;
    void RemoveSlave(Timer* slave) noexcept;
    bool HasSlave(const Timer* slave) const noexcept;

    int mInterval = 33;
    std::function<void()> mCallback;
    bool mRunning = false;
    Timer* mMaster = nullptr;
    std::uint64_t mTickCount = 0;
    std::uint64_t mDivider = 1;
    std::vector<Timer*> mSlaves;
    bool mHasLastTick = false;
    double mLastTick = 0.0;
    std::uint64_t mLastTickClock = 0; // the clock mLastTick was read from
    double mCurrentDelta = 0.0;
    TickScope* mTickScope = nullptr;
    std::uint64_t mCallbackGeneration = 0;
};
} // namespace Orn::Zinc
