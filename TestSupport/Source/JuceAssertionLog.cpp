/*
 * Routes JUCE's logger through one installed log that sorts assertion messages into an expected or
 * an unexpected record under a lock, plus a gtest listener that drains the unexpected record at
 * each test's start and end. The constructor publishes the log through a global pointer, which is
 * how ExpectedJuceAssertions scopes find it. Those scopes raise a shared counter, and while it is
 * above zero, assertions go to the expected record. The listener keeps a reference to the log, so
 * the log must outlive it.
 */
#include "JuceAssertionLog.h"

#include <atomic>
#include <iostream>

namespace Orn::Test
{
namespace
{
std::atomic<JuceAssertionLog*> gsInstalled{nullptr};

class AssertionListener : public ::testing::EmptyTestEventListener
{
public:
    explicit AssertionListener(JuceAssertionLog& log) : mLog(log) {}

    // Assertions from before the test (a suite's set-up, the previous test's threads) are
    // reported on their own; then the test's own. Listeners hear the end of a test in reverse
    // order, so this runs before the printer and the failure counts for the test.
    void OnTestStart(const ::testing::TestInfo&) override { mPending = mLog.TakeUnexpected(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const auto& message : mPending)
            ADD_FAILURE() << "JUCE assertion logged before this test started: " << message;
        mPending.clear();
        mLog.FailOnUnexpected("during this test");
    }

private:
    JuceAssertionLog& mLog;
    juce::StringArray mPending;
};
} // namespace

JuceAssertionLog* JuceAssertionLog::GetInstalled() noexcept
{
    return gsInstalled.load();
}

JuceAssertionLog::JuceAssertionLog() : mPrevious(juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger(this);
    gsInstalled = this;
}

JuceAssertionLog::~JuceAssertionLog()
{
    gsInstalled = nullptr;
    // Only puts the previous logger back while this one is still current, so a logger set later by
    // other code is not replaced.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger(mPrevious);
}

void JuceAssertionLog::logMessage(const juce::String& message)
{
    if (!message.startsWith(kAssertionPrefix))
    {
        juce::Logger::outputDebugString(message);
        return;
    }
    // The text after the prefix; for example "JUCE Assertion failure in a.cpp:12" gives
    // "a.cpp:12".
    const auto where = message.substring(kAssertionPrefix.length());
    const std::lock_guard<std::mutex> lock(mLock);
    // Any live ExpectedJuceAssertions scope, made on any thread, makes the message expected.
    if (mExpecting > 0)
    {
        mExpected.add(message);
        std::cerr << "[ JUCE assertion ] expected, at " << where << std::endl;
    }
    else
    {
        mUnexpected.add(message);
        std::cerr << "[ JUCE assertion ] at " << where << std::endl;
    }
}

juce::StringArray JuceAssertionLog::TakeUnexpected()
{
    const std::lock_guard<std::mutex> lock(mLock);
    juce::StringArray taken;
    // Swapping under the lock empties the record in one step, so a message logged while the caller
    // reports lands in the next take.
    taken.swapWith(mUnexpected);
    return taken;
}

void JuceAssertionLog::FailOnUnexpected(const char* when)
{
    for (const auto& message : TakeUnexpected())
        ADD_FAILURE() << "JUCE assertion logged " << when << ": " << message;
}

::testing::TestEventListener* JuceAssertionLog::MakeListener()
{
    return new AssertionListener(*this);
}

ExpectedJuceAssertions::ExpectedJuceAssertions()
{
    if (auto* log = JuceAssertionLog::GetInstalled())
    {
        const std::lock_guard<std::mutex> lock(log->mLock);
        ++log->mExpecting;
    }
}

ExpectedJuceAssertions::~ExpectedJuceAssertions()
{
    if (auto* log = JuceAssertionLog::GetInstalled())
    {
        const std::lock_guard<std::mutex> lock(log->mLock);
        // The expected record is cleared only when the last nested scope ends, so an outer scope's
        // Take still sees messages logged during inner ones.
        if (--log->mExpecting == 0)
            log->mExpected.clear();
    }
}

juce::StringArray ExpectedJuceAssertions::Take()
{
    juce::StringArray taken;
    if (auto* log = JuceAssertionLog::GetInstalled())
    {
        const std::lock_guard<std::mutex> lock(log->mLock);
        taken.swapWith(log->mExpected);
    }
    return taken;
}
} // namespace Orn::Test
