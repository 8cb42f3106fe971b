#pragma once

// A number moved from a start value to an end value over a duration, on a 60 Hz toolkit timer,
// shaped by an optional easing function; every tick reports the value, the end of a run calls
// the finished callback. Owners either call the setters and Start, or (as the wizard and the
// editor do) set the public fields and start `timer` themselves, possibly attached to a master
// timer. The tick never writes `currentValue`: that field belongs to the owner.
// Message thread only; may allocate (a tick runs its callbacks from copies).

#include "Utils/Timer.h"

#include <functional>

namespace Orn::Products::VOR4::Common
{
class AnimatedValue
{
public:
    using ValueCallback = std::function<void(double)>;
    using FinishedCallback = std::function<void()>;
    using EasingFunction = std::function<double(double)>;

    // Idle, 60 Hz, duration 1 s, linear, values 0.
    AnimatedValue();
    // The callbacks go first, then the timer, which stops with it. Safe inside a tick.
    ~AnimatedValue();

    void SetDuration(double seconds) { duration = seconds; }
    // An empty function means linear.
    void SetEasingFunction(const EasingFunction& function) { easingFunction = function; }
    void SetValueCallback(const ValueCallback& callback) { valueCallback = callback; }
    void SetFinishedCallback(const FinishedCallback& callback) { finishedCallback = callback; }

    // Restarts from progress 0 towards `end`; an interrupted run never finishes. The first
    // value arrives with the first tick.
    void Start(double start, double end);
    // Stops the run and reports start + (end - start) * progress at once, without easing and
    // without the finished callback.
    void SetProgress(double newProgress);
    // Stops the run; values and progress stay.
    void Stop();

    // One tick, `deltaSeconds` after the previous one: what the timer's callback runs with
    // Timer::GetCurrentDelta.
    void Tick(double deltaSeconds);

    bool IsRunning() const noexcept { return timer.IsRunning(); }

    double duration = 1.0;
    Orn::Zinc::Timer timer;
    ValueCallback valueCallback;
    FinishedCallback finishedCallback;
    EasingFunction easingFunction;
    double startValue = 0.0;
    double endValue = 0.0;
    double progress = 0.0;
    double currentValue = 0.0;

    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

private:
    // Points at a flag on the stack of a running tick, set when this object is destroyed.
    bool* mDestroyedDuringTick = nullptr;
};
} // namespace Orn::Products::VOR4::Common
