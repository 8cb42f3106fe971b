#pragma once

// The content of the application's main window. It owns the application context and builds the
// whole interface once inside a modal holder laid out at 1140 x 700 and scaled by the context's
// scale manager to this component: the background, the wizard with its fourteen pages, the top
// bar and the progress bar with its six milestones. A write of the root's "ViewedStepId" makes
// that page current inside the write (the step follower) and clears "IsPlayingTest".
//
// Message thread only; construction allocates, reads the resources and the settings and opens
// the audio device; destruction closes the device and writes the settings.

#include "Analysis/App/Background.h"
#include "Analysis/Engine/Engine.h"
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "Analysis/Widgets/WizardProgressBar.h"
#include "Common/State/UpdateFunction.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Windows/ModalHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Analysis
{
class MainComponent : public juce::Component
{
public:
    static constexpr int scTopBarHeight = 50;
    static constexpr int scProgressBarHeight = 77;
    static constexpr int scProgressBarLength = 668;

    // `deviceTypes` go to the context's engine (tests); empty: JUCE's own.
    explicit MainComponent(Engine::Engine::DeviceTypes deviceTypes = {});
    // Lets go of the scale manager, then the members go in reverse order: the modal holder
    // deletes any alert still open, the context closes the device and writes the settings.
    ~MainComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    AppContext& GetAppContext() noexcept { return mAppContext; }
    Orn::Zinc::ModalHolder& GetModalHolder() noexcept { return mModalHolder; }
    Common::Components::TopBar& GetTopBar() noexcept { return mTopBar; }
    Widgets::WizardComponent& GetWizard() noexcept { return mWizard; }
    Widgets::WizardProgressBar& GetProgressBar() noexcept { return mProgressBar; }
    Background& GetBackground() noexcept { return mBackground; }

private:
    // Body of the step follower.
    void FollowViewedStep();

    AppContext mAppContext;
    Common::State::ValueTreeWidgetController mWidgetController;
    Orn::Zinc::ModalHolder mModalHolder;
    Common::Components::TopBar mTopBar;
    Widgets::WizardComponent mWizard;
    Widgets::WizardProgressBar mProgressBar;
    Common::State::UpdateFunction mStepFollower;
    Background mBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
} // namespace Orn::Products::VOR4::Analysis
