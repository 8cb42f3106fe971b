#include "CommonUI/AnimatedValue.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kFrequencyHz = 60;
}

AnimatedValue::AnimatedValue()
{
    timer.SetFrequencyHz(kFrequencyHz);
    timer.SetTimerCallback([this] { Tick(timer.GetCurrentDelta()); });
}

AnimatedValue::~AnimatedValue()
{
    if (mDestroyedDuringTick != nullptr)
        *mDestroyedDuringTick = true;
    // The members go in reverse order: easing, finished and value functions, then the timer.
}

void AnimatedValue::Start(double start, double end)
{
    timer.StopTimer();
    startValue = start;
    endValue = end;
    progress = 0.0;
    timer.StartTimer();
}

void AnimatedValue::SetProgress(double newProgress)
{
    timer.StopTimer();
    progress = newProgress;
    if (valueCallback)
    {
        const auto callback = valueCallback;
        callback(startValue + (endValue - startValue) * progress);
    }
}

void AnimatedValue::Stop()
{
    timer.StopTimer();
}

void AnimatedValue::Tick(double deltaSeconds)
{
    // A run of no length (or a delta that is no number) jumps to its end instead of producing NaN.
    double step = duration > 0.0 ? deltaSeconds / duration : 1.0;
    if (!(step >= 0.0))
        step = duration > 0.0 ? 0.0 : 1.0;
    progress = std::min(progress + step, 1.0);

    const double eased = easingFunction ? easingFunction(progress) : progress;

    // Callbacks run from copies: they may replace themselves or destroy this object.
    bool destroyed = false;
    bool* const outer = mDestroyedDuringTick;
    mDestroyedDuringTick = &destroyed;

    if (valueCallback)
    {
        const auto callback = valueCallback;
        callback(startValue + (endValue - startValue) * eased);
        if (destroyed)
        {
            if (outer != nullptr)
                *outer = true;
            return;
        }
    }

    if (progress >= 1.0)
    {
        timer.StopTimer();
        if (finishedCallback)
        {
            const auto callback = finishedCallback;
            callback();
            if (destroyed)
            {
                if (outer != nullptr)
                    *outer = true;
                return;
            }
        }
    }

    mDestroyedDuringTick = outer;
}
} // namespace Orn::Products::VOR4::Common
