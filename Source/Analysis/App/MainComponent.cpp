/*
 * Builds the main window's content in a fixed order. The scale manager is pointed at this
 * component and the modal holder, and the fourteen wizard pages are added in page order. The
 * progress bar becomes the wizard's listener and gets its milestones, and the step follower ties
 * the wizard's current page to the root's ViewedStepId. Every visible part sits inside the modal
 * holder and is laid out from the holder's own bounds. Destruction clears the links that outlive
 * members before the members themselves go.
 */
#include "Analysis/App/MainComponent.h"

#include "Analysis/App/Steps/AudioSetupComponent.h"
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"
#include "Analysis/App/Steps/DoneComponent.h"
#include "Analysis/App/Steps/IntroComponent.h"
#include "Analysis/App/Steps/LevelTestingComponent.h"
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"
#include "Analysis/App/Steps/MicPositioningComponent.h"
#include "Analysis/App/Steps/MicSelectionComponent.h"
#include "Analysis/App/Steps/RoomAnalysisComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"
#include "Analysis/App/Steps/SaveComponent.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Constants.h"

#include <memory>
#include <utility>

namespace Orn::Products::VOR4::Analysis
{
namespace
{
namespace Properties = State::Properties;

// A fixed step on the progress bar: its number, its place along the bar as a fraction from 0 to 1,
// and its title.
struct Milestone
{
    int number;
    float position;
    const char* title;
};
// Six milestones spaced evenly, 0.2 apart, from the start of the bar to its end.
constexpr Milestone kMilestones[] = {
    {1, 0.0f, "Welcome"},       {2, 0.2f, "Hardware Setup"}, {3, 0.4f, "Mic Setup"},
    {4, 0.6f, "Room Analysis"}, {5, 0.8f, "Save"},           {6, 1.0f, "Done"},
};
} // namespace

// Members are built in declaration order, which puts mAppContext first, so the controller and
// every widget can take its queue and root node.
MainComponent::MainComponent(Engine::Engine::DeviceTypes deviceTypes)
    : mAppContext(std::move(deviceTypes)), mWidgetController(&mAppContext.GetUpdateQueue(), mAppContext.GetRootNode()),
      mTopBar(mAppContext, mWidgetController), mWizard(mAppContext), mProgressBar(mAppContext), mBackground(mAppContext)
{
    auto& scaleManager = mAppContext.GetScaleManager();
    scaleManager.SetMainComponent(this);
    scaleManager.SetPluginEditor(&mModalHolder);

    // Added first, so it lies beneath the wizard, top bar and progress bar added after it.
    mModalHolder.addAndMakeVisible(mBackground);

    mWizard.AddStep(std::make_unique<Steps::IntroComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::MicSelectionComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::AudioSetupComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::ListeningAreaSelectionComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::MicPositioningComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::LevelTestingComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::ChooseAccuracyComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::RoomAnalysisLayerEasyComponent>(mAppContext));
    // Three layer pages, given layers 0, 1 and 2, follow the easy layer page.
    for (int layer = 0; layer < 3; ++layer)
        mWizard.AddStep(std::make_unique<Steps::RoomAnalysisLayerComponent>(mAppContext, layer));
    mWizard.AddStep(std::make_unique<Steps::RoomAnalysisComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::SaveComponent>(mAppContext));
    mWizard.AddStep(std::make_unique<Steps::DoneComponent>(mAppContext));

    mWizard.SetListener(&mProgressBar);
    mWizard.SetCurrentStep(juce::Identifier("Intro"));

    mModalHolder.addAndMakeVisible(mWizard);
    mModalHolder.addAndMakeVisible(mTopBar);

    mProgressBar.SetBarLength(scProgressBarLength);
    for (const auto& milestone : kMilestones)
        mProgressBar.AddFixedStep(milestone.number, milestone.position, milestone.title);

    mModalHolder.addAndMakeVisible(mProgressBar);
    addAndMakeVisible(mModalHolder);

    mStepFollower.SetUpdate([this] { FollowViewedStep(); });
    mStepFollower.SetTriggerProperties({Properties::ViewedStepId});
    mStepFollower.SetAlwaysSynchronous(true);
    mStepFollower.AttachTo(&mWidgetController, true);

    mTopBar.SetWizardComponent(&mWizard);
    // resized reads the modal holder's bounds but never sets them, so the children follow whatever
    // size the holder has been given.
    resized();
}

MainComponent::~MainComponent()
{
    // Members are destroyed in reverse declaration order, so mWizard goes before mTopBar; the top
    // bar lets go of it first.
    mTopBar.SetWizardComponent(nullptr);
    auto& scaleManager = mAppContext.GetScaleManager();
    // The window keeps its constrainer pointer after its content is gone.
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (window->getConstrainer() == &scaleManager)
            window->setConstrainer(nullptr);
    // Unlinked in the reverse of the order the constructor set them.
    scaleManager.SetPluginEditor(nullptr);
    scaleManager.SetMainComponent(nullptr);
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(Common::ColourPalette::darkGray0);
}

void MainComponent::resized()
{
    const auto area = mModalHolder.getLocalBounds();
    mBackground.setBounds(area);
    mWizard.setBounds(area);
    // The background and wizard fill the holder; the top bar takes the top 50 pixels and the
    // progress bar the 77 below it, from y 50 to 127.
    mTopBar.setBounds(0, 0, area.getWidth(), scTopBarHeight);
    mProgressBar.setBounds(0, scTopBarHeight, area.getWidth(), scProgressBarHeight);
}

// An empty ViewedStepId leaves the current page unchanged, but IsPlayingTest is still cleared.
void MainComponent::FollowViewedStep()
{
    auto& root = mAppContext.GetRootNode();
    const auto step = root.Get(Properties::ViewedStepId).toString();
    if (step.isNotEmpty())
        mWizard.SetCurrentStep(juce::Identifier(step));
    root.Set(Properties::IsPlayingTest, false);
}
} // namespace Orn::Products::VOR4::Analysis
