// Test entry point for suites that use JUCE: the main thread is JUCE's message thread.
#include "JuceAssertionLog.h"
#include "OpenGLDriverSupport.h"
#include "RunAllTests.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Suites that run without a display must not reach whatever X server is about (JUCE falls
    // back to ":0" without DISPLAY); the virtual-display wrapper marks the suites that have one.
    if (std::getenv("ORN_TEST_DISPLAY") == nullptr)
        setenv("DISPLAY", "unix:65533", 1);

    // Initialise JUCE as a standalone application does, so that the X11 layer installs its
    // error handlers and thread support (a bare virtual display has no window manager).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    // Every JUCE assertion logged during a test fails it (see JuceAssertionLog); those logged
    // outside any test (start-up, shut-down) fail the run.
    Orn::Test::JuceAssertionLog assertions;
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    auto* assertionListener = assertions.MakeListener();
    listeners.Append(assertionListener);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = Orn::Test::RunAllTests();
        // Before JUCE closes the display (which unloads the OpenGL driver): what the driver
        // keeps for the process stays attributable to it in the leak check.
        Orn::Test::KeepOpenGLDriverLoaded();
        juce::DeletedAtShutdown::deleteAll();
    }
    // The listener refers to the log and holds JUCE objects: it must not outlive them in
    // GoogleTest's static registry (JUCE's leak detector would count it at exit).
    delete listeners.Release(assertionListener);
    for (const auto& message : assertions.TakeUnexpected())
    {
        std::cerr << "JUCE assertion logged outside a test: " << message << std::endl;
        result = 1;
    }
    return result;
}
