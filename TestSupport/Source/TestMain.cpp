// Test entry point for suites that do not use JUCE.
#include "RunAllTests.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return Orn::Test::RunAllTests();
}
