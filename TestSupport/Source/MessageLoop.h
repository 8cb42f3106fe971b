#pragma once

#include <functional>

namespace Orn::Test
{
// Runs the JUCE message loop on the calling (message) thread until `done` returns true or
// `timeoutMs` elapses. Returns the last value of `done`. Test-only; may allocate.
bool RunMessageLoopUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the JUCE message loop for `milliseconds`.
void RunMessageLoopFor(int milliseconds);
} // namespace Orn::Test
