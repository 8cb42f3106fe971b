// Entry point of the measurement application.
#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Analysis
{
class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow(const juce::String& name)
        : juce::DocumentWindow(name, juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(true);
        setResizable(false, false);
        centreWithSize(1000, 700);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};

class Application : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override { mMainWindow = std::make_unique<MainWindow>(getApplicationName()); }
    void shutdown() override { mMainWindow.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mMainWindow;
};
} // namespace Orn::Products::VOR4::Analysis

START_JUCE_APPLICATION(Orn::Products::VOR4::Analysis::Application)
