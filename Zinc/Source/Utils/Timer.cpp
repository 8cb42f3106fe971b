#include "Utils/Timer.h"

#include <algorithm>

namespace Orn::Zinc
{
namespace
{
std::function<double()> gTestClock;
// Counts clock changes, so that no delta is measured across two clocks.
std::uint64_t gClockGeneration = 0;
} // namespace

void Timer::SetClockForTesting(std::function<double()> nowSeconds)
{
    gTestClock = std::move(nowSeconds);
    ++gClockGeneration;
}

double Timer::Now()
{
    if (gTestClock)
        return gTestClock();
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

Timer::~Timer()
{
    stopTimer();
    mRunning = false;

    for (auto* scope = mTickScope; scope != nullptr; scope = scope->outer)
        scope->destroyed = true;

    if (mMaster != nullptr)
        mMaster->RemoveSlave(this);

    for (auto* slave : mSlaves)
        slave->mMaster = nullptr;
    mSlaves.clear();
}

void Timer::SetInterval(int milliseconds)
{
    mInterval = milliseconds;
    if (isTimerRunning())
        startTimer(std::max(mInterval, 1));
}

void Timer::SetFrequencyHz(int hz)
{
    if (hz < 1)
        return;
    SetInterval(1000 / hz);
}

void Timer::SetTimerCallback(const std::function<void()>& callback)
{
    mCallback = callback;
    ++mCallbackGeneration;
}

void Timer::SetDivider(std::uint64_t divider) noexcept
{
    mDivider = std::max<std::uint64_t>(divider, 1);
}

void Timer::StartTimer()
{
    mRunning = true;
    if (mMaster == nullptr)
        startTimer(std::max(mInterval, 1));
    mTickCount = 0;
}

void Timer::StopTimer()
{
    mRunning = false;
    mHasLastTick = false;
    if (mMaster == nullptr)
        stopTimer();
}

void Timer::AttachToMaster(Timer* master)
{
    jassert(master != nullptr);
    if (master == nullptr)
        return;

    // A timer cannot be driven by itself or by one of its own slaves.
    for (const Timer* t = master; t != nullptr; t = t->mMaster)
        if (t == this)
        {
            jassertfalse;
            return;
        }

    if (mMaster != nullptr)
        mMaster->RemoveSlave(this);

    // Ticks come from the master only: an own system timer would tick this timer twice.
    stopTimer();

    mMaster = master;
    master->mSlaves.push_back(this);
    mTickCount = 0;
}

void Timer::timerCallback()
{
    bool run = mRunning;
    if (mMaster != nullptr)
    {
        run = run && (mTickCount % mDivider == 0);
        ++mTickCount;
    }
    if (!run)
        return;

    const double now = Now();
    const auto clock = gClockGeneration;
    const bool measured = mHasLastTick && mLastTickClock == clock;
    mCurrentDelta = measured ? now - mLastTick : GetNominalPeriodSeconds();

    TickScope scope;
    scope.outer = mTickScope;
    mTickScope = &scope;

    if (mCallback)
    {
        // Run from a local so that a callback that replaces itself or destroys this timer does
        // not destroy the function object while it runs; put it back unless it was replaced.
        const auto generation = mCallbackGeneration;
        auto callback = std::move(mCallback);
        mCallback = nullptr;
        callback();
        if (scope.destroyed)
            return;
        if (mCallbackGeneration == generation)
            mCallback = std::move(callback);
    }

    if (!mSlaves.empty())
    {
        // Slaves attached during this tick wait for the next one; slaves detached or destroyed
        // during it are skipped.
        const std::vector<Timer*> slaves = mSlaves;
        for (auto* slave : slaves)
        {
            if (!HasSlave(slave))
                continue;
            slave->timerCallback();
            if (scope.destroyed)
                return;
        }
    }

    mTickScope = scope.outer;
    mHasLastTick = mRunning;
    mLastTick = now;
    mLastTickClock = clock;
}

double Timer::GetNominalPeriodSeconds() const noexcept
{
    double dividers = 1.0;
    const Timer* timer = this;
    while (timer->mMaster != nullptr)
    {
        dividers *= static_cast<double>(timer->mDivider);
        timer = timer->mMaster;
    }
    return dividers * static_cast<double>(timer->mInterval) * 0.001;
}

void Timer::RemoveSlave(Timer* slave) noexcept
{
    mSlaves.erase(std::remove(mSlaves.begin(), mSlaves.end(), slave), mSlaves.end());
}

bool Timer::HasSlave(const Timer* slave) const noexcept
{
    return std::find(mSlaves.begin(), mSlaves.end(), slave) != mSlaves.end();
}
} // namespace Orn::Zinc
