#pragma once

// The measurement application "VOR 4 Analysis": a second launch by the same user quits before
// it opens a window; otherwise one main window whose content is the main component. Closing the
// window and the system's quit request both quit at once; shutdown deletes the window, which
// closes the audio device and writes the settings.
//
// Message thread only; initialise allocates, takes the per-user lock and opens the window.

#include "Analysis/Engine/Engine.h"
#include "Common/Platform/SingleInstanceLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Analysis
{
class MainComponent;

class VOR4AnalysisApplication : public juce::JUCEApplication
{
public:
    // The name of the lock file in the user's lock folder: the application name + ".lock".
    static juce::String GetLockFileName();

    // The application's window: native title bar, resizable within the scale manager's limits,
    // centred, its content a main component sized by the scale manager.
    class MainWindow : public juce::DocumentWindow
    {
    public:
        // `deviceTypes` go to the main component's engine (tests); empty: JUCE's own.
        explicit MainWindow(const juce::String& name, Engine::Engine::DeviceTypes deviceTypes = {});

        // The content, or null once it is gone.
        MainComponent* GetMainComponent() const;

        // Asks the running application to quit.
        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
    };

    VOR4AnalysisApplication() = default;
    ~VOR4AnalysisApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // True: JUCE's own lock is shared by all users; initialise takes a per-user one.
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    // Later launches quit on their own; nothing to do here.
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<MainWindow> mMainWindow;
    std::unique_ptr<Common::Platform::SingleInstanceLock> mInstanceLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VOR4AnalysisApplication)
};
} // namespace Orn::Products::VOR4::Analysis
