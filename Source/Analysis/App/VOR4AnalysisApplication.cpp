#include "Analysis/App/VOR4AnalysisApplication.h"

#include "Analysis/App/MainComponent.h"

#include <utility>

namespace Orn::Products::VOR4::Analysis
{
VOR4AnalysisApplication::MainWindow::MainWindow(const juce::String& name, Engine::Engine::DeviceTypes deviceTypes)
    : juce::DocumentWindow(
        name,
        juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
        juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    // Placed in the window, the main component gets the scale manager's limits on the window and
    // its size; the window then fits it.
    setContentOwned(new MainComponent(std::move(deviceTypes)), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

MainComponent* VOR4AnalysisApplication::MainWindow::GetMainComponent() const
{
    return dynamic_cast<MainComponent*>(getContentComponent());
}

void VOR4AnalysisApplication::MainWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

juce::String VOR4AnalysisApplication::GetLockFileName()
{
    return juce::String(ORN_ANALYSIS_APPLICATION_NAME) + ".lock";
}

VOR4AnalysisApplication::~VOR4AnalysisApplication()
{
    mMainWindow.reset();
}

const juce::String VOR4AnalysisApplication::getApplicationName()
{
    return ORN_ANALYSIS_APPLICATION_NAME;
}

const juce::String VOR4AnalysisApplication::getApplicationVersion()
{
    return ORN_ANALYSIS_APPLICATION_VERSION;
}

bool VOR4AnalysisApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void VOR4AnalysisApplication::initialise(const juce::String&)
{
    mInstanceLock = std::make_unique<Common::Platform::SingleInstanceLock>(
        Common::Platform::SingleInstanceLock::GetDefaultFolder(), GetLockFileName());
    // A lock that could not be made at all does not keep the user from working.
    if (mInstanceLock->IsHeldElsewhere())
    {
        // The running instance has nothing to do with a later launch's command line.
        quit();
        return;
    }
    mMainWindow = std::make_unique<MainWindow>(getApplicationName());
}

void VOR4AnalysisApplication::shutdown()
{
    mMainWindow.reset();
}

void VOR4AnalysisApplication::anotherInstanceStarted(const juce::String&) {}

void VOR4AnalysisApplication::systemRequestedQuit()
{
    quit();
}
} // namespace Orn::Products::VOR4::Analysis
