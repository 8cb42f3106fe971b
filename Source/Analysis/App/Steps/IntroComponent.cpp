/*
 * Builds the welcome page for step "Intro"; the page base does all the rest.
 */
#include "Analysis/App/Steps/IntroComponent.h"

#include "Analysis/Steps/StepLookup.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
IntroComponent::IntroComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("Intro")))
{
}
} // namespace Orn::Products::VOR4::Analysis::Steps
