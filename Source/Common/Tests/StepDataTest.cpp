/*
 * Checks the analysis step table. GetSteps hands every caller, on any thread, the same table. That
 * table runs from Intro to Done with unique valid ids and a progress value that starts above zero,
 * never falls and ends at exactly 1.
 */
#include "Common/Steps/StepData.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
namespace Steps = Orn::Products::VOR4::Analysis::Steps;

TEST(StepTable, EveryCallOnEveryThreadGetsTheSameTable)
{
    const auto* first = &Steps::GetSteps();
    EXPECT_EQ(&Steps::GetSteps(), first);

    // Each of eight threads records the address it gets; joining before the check makes those
    // writes visible here.
    std::vector<const std::vector<Steps::StepData>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &Steps::GetSteps(); });
    for (auto& thread : threads)
        thread.join();

    for (const auto* table : seen)
        EXPECT_EQ(table, first);
}

TEST(StepTable, RunsFromIntroToDoneWithAProgressBarThatNeverGoesBack)
{
    const auto& steps = Steps::GetSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().id, Steps::StepIds::Intro);
    EXPECT_EQ(steps.back().id, Steps::StepIds::Done);
    EXPECT_EQ(steps.back().progress, 1.0f);

    std::set<juce::String> ids;
    // With EXPECT_GT above, the first step must be above 0; after it, equal progress on
    // consecutive steps is allowed.
    float previous = 0.0f;
    for (const auto& step : steps)
    {
        EXPECT_TRUE(step.id.isValid());
        EXPECT_TRUE(ids.insert(step.id.toString()).second) << "repeated " << step.id.toString();
        EXPECT_GT(step.progress, 0.0f);
        EXPECT_GE(step.progress, previous) << step.id.toString();
        previous = step.progress;
    }
}
} // namespace
