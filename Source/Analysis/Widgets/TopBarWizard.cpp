// The application's link between the shared top bar and the wizard: defined here, beside the
// wizard, so that the shared library (and the plug-in) never needs the wizard's code.
#include "Analysis/Widgets/WizardComponent.h"
#include "CommonUI/Components/TopBar.h"

namespace Orn::Products::VOR4::Common::Components
{
void TopBar::SetWizardComponent(Analysis::Widgets::WizardComponent* wizard)
{
    if (wizard == nullptr)
    {
        mSwitchStep = nullptr;
        return;
    }
    // A wizard deleted before the bar is no longer reached.
    juce::Component::SafePointer<Analysis::Widgets::WizardComponent> target(wizard);
    mSwitchStep = [target](const juce::Identifier& step) {
        if (auto* current = target.getComponent())
            current->SetCurrentStep(step);
    };
}
} // namespace Orn::Products::VOR4::Common::Components
