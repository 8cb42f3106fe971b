#pragma once

// JUCE's assertions as the tests see them. Test builds define JUCE_LOG_ASSERTIONS, so a failed
// jassert logs "JUCE Assertion failure in <file>:<line>" through juce::Logger even in Release.
// The JUCE test main installs JuceAssertionLog as the current logger and a listener that fails
// the test during which one was logged (one logged outside any test fails the run). A test that
// provokes one on purpose says so with an ExpectedJuceAssertions over that span. Recorded lines
// are echoed as "[ JUCE assertion ]" lines, never in JUCE's own words: CTest fails any test whose
// output holds those (cmake/OrnTesting.cmake), which catches the JUCE copies this log cannot hear
// (a plug-in loaded by a test host, a program a test runs). Any thread may log (a lock guards the
// record); the rest runs on the main thread. Allocates.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <mutex>

namespace Orn::Test
{
class JuceAssertionLog : public juce::Logger
{
public:
    static inline const juce::String kAssertionPrefix{"JUCE Assertion failure in "};

    // The log installed by the test main, or null (a suite without it).
    static JuceAssertionLog* GetInstalled() noexcept;

    // Makes this log the current logger (remembering the previous one) and the installed log.
    JuceAssertionLog();
    // Restores the previous logger.
    ~JuceAssertionLog() override;

    // Assertions are recorded and echoed in a form of their own; other messages reach the
    // debug output unchanged.
    void logMessage(const juce::String& message) override;

    // The unexpected assertions recorded since the last call; the record starts afresh.
    juce::StringArray TakeUnexpected();
    // Adds a test failure naming each unexpected assertion recorded so far (and takes them).
    void FailOnUnexpected(const char* when);

    // The listener that runs FailOnUnexpected at the end of every test (gtest owns it).
    ::testing::TestEventListener* MakeListener();

private:
    friend class ExpectedJuceAssertions;

    juce::Logger* mPrevious;
    std::mutex mLock;
    juce::StringArray mUnexpected;
    juce::StringArray mExpected;
    int mExpecting = 0;

    JUCE_DECLARE_NON_COPYABLE(JuceAssertionLog)
};

// While alive, JUCE assertions logged (from any thread) are the test's own and fail nothing;
// Take returns them. Without an installed log it records nothing.
class ExpectedJuceAssertions
{
public:
    ExpectedJuceAssertions();
    ~ExpectedJuceAssertions();

    // The assertions logged since construction or the last Take.
    juce::StringArray Take();

    ExpectedJuceAssertions(const ExpectedJuceAssertions&) = delete;
    ExpectedJuceAssertions& operator=(const ExpectedJuceAssertions&) = delete;
};
} // namespace Orn::Test
