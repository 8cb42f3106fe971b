// Test entry point for suites that use JUCE: the main thread is JUCE's message thread.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Initialise JUCE as a standalone application does, so that the X11 layer installs its
    // error handlers and thread support (a bare virtual display has no window manager).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    return result;
}
