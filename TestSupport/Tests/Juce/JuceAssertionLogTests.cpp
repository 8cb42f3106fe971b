// The assertion log of the JUCE test main: a failed jassert in this Release build is logged and
// recorded, from any thread; the check fails a test for each unexpected one; a span that expects
// assertions keeps them out of the check; other log lines are not assertions.
#include "JuceAssertionLog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
using Orn::Test::ExpectedJuceAssertions;
using Orn::Test::JuceAssertionLog;

// Kept out of line so that the assertion is JUCE's own macro in a function of its own.
void FailJuceAssertion(bool condition)
{
    jassert(condition);
}

TEST(JuceAssertionLog, IsInstalledAndRecordsAFailedAssertionFromAnyThread)
{
    auto* log = JuceAssertionLog::GetInstalled();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(juce::Logger::getCurrentLogger(), log);

    FailJuceAssertion(true);
    EXPECT_TRUE(log->TakeUnexpected().isEmpty());

    FailJuceAssertion(false);
    std::thread other([] { FailJuceAssertion(false); });
    other.join();
    const auto taken = log->TakeUnexpected();
    ASSERT_EQ(taken.size(), 2);
    for (const auto& message : taken)
        EXPECT_TRUE(message.startsWith("JUCE Assertion failure in JuceAssertionLogTests.cpp:")) << message;
    EXPECT_TRUE(log->TakeUnexpected().isEmpty());
}

TEST(JuceAssertionLog, AnUnexpectedAssertionFailsTheTest)
{
    auto* log = JuceAssertionLog::GetInstalled();
    ASSERT_NE(log, nullptr);
    FailJuceAssertion(false);
    EXPECT_NONFATAL_FAILURE(log->FailOnUnexpected("here"), "JUCE assertion logged here: JUCE Assertion failure in");
    // Taken: the end of this test finds nothing.
    EXPECT_TRUE(log->TakeUnexpected().isEmpty());
}

TEST(JuceAssertionLog, AssertionsAnExpectingSpanHoldsAreTheTestsOwn)
{
    auto* log = JuceAssertionLog::GetInstalled();
    ASSERT_NE(log, nullptr);
    {
        ExpectedJuceAssertions expected;
        FailJuceAssertion(false);
        {
            ExpectedJuceAssertions nested;
            FailJuceAssertion(false);
        }
        EXPECT_EQ(expected.Take().size(), 2);
        EXPECT_TRUE(expected.Take().isEmpty());
        EXPECT_TRUE(log->TakeUnexpected().isEmpty());
    }
    // After the span they count again.
    FailJuceAssertion(false);
    EXPECT_EQ(log->TakeUnexpected().size(), 1);
}

TEST(JuceAssertionLog, OtherLinesAreNoAssertions)
{
    auto* log = JuceAssertionLog::GetInstalled();
    ASSERT_NE(log, nullptr);
    juce::Logger::writeToLog("an ordinary line");
    juce::Logger::writeToLog("Assertion failure in a sentence");
    EXPECT_TRUE(log->TakeUnexpected().isEmpty());
}
} // namespace
