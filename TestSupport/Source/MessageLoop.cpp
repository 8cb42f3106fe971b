/*
 * Pumps the JUCE message loop on the calling thread, in 5 ms slices while waiting on a condition.
 */
#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace Orn::Test
{
bool RunMessageLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!done())
    {
        // Past the deadline, done is asked once more, so a result reached during the last slice
        // still counts.
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void RunMessageLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}
} // namespace Orn::Test
