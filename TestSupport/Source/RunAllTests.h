#pragma once

// Runs the tests and marks a run whose only outcome besides passes is skips. CTest counts a test
// as skipped only on that mark: gtest also prints "[  SKIPPED ]" for the tests of a suite whose
// set-up failed, and those must show as failures. Main thread.

#include <gtest/gtest.h>

#include <iostream>

namespace Orn::Test
{
inline constexpr const char* kSkippedMark = "ORN_TESTS_SKIPPED_CLEANLY";

inline int RunAllTests()
{
    const int result = RUN_ALL_TESTS();
    const auto* unitTest = ::testing::UnitTest::GetInstance();
    if (result == 0 && unitTest->skipped_test_count() > 0)
        std::cout << kSkippedMark << std::endl;
    return result;
}
} // namespace Orn::Test
