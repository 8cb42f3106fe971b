/*
 * Builds a wizard page from the panel named after its step id and wires the panel's Prev and Next
 * buttons to step navigation. The builder is created and rebuilt once, in the constructor. The
 * button getters look their widget up in it by name on each call, so they return null whenever the
 * builder is missing. Navigation only writes the target step's id into the root node; whatever
 * reacts to that property changes the page.
 */
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
const juce::String kPrevButton{"Prev"};
const juce::String kNextButton{"Next"};
} // namespace

VOR4WizardStepComponent::VOR4WizardStepComponent(AppContext& context, const StepData& stepData)
    : StepComponent(stepData), mAppContext(context), mController(&context.GetUpdateQueue(), context.GetRootNode())
{
    // For a step whose id reads "Measure", the panel looked for is "Measure.xml".
    const auto panelName = stepData.id.toString() + ".xml";
    mBuilder = context.CreatePanelBuilder(this, panelName);
    if (mBuilder == nullptr)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: missing panel " + panelName);
        return;
    }
    // The button lookups below run after Rebuild, since they search the widgets it builds.
    mBuilder->Rebuild();

    if (auto* prev = GetPrevButton())
        prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { ViewStep(GetPreviousStep(GetStepData().id)); });
    if (auto* next = GetNextButton())
        next->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { ViewStep(GetNextStep(GetStepData().id)); });
}

// The controller's bindings end before the builder deletes the widgets they name.
VOR4WizardStepComponent::~VOR4WizardStepComponent() = default;

Orn::Zinc::LambdaButton* VOR4WizardStepComponent::GetPrevButton() const
{
    return GetButton(kPrevButton);
}

Orn::Zinc::LambdaButton* VOR4WizardStepComponent::GetNextButton() const
{
    return GetButton(kNextButton);
}

Orn::Zinc::LambdaButton* VOR4WizardStepComponent::GetButton(const juce::String& name) const
{
    if (mBuilder == nullptr)
        return nullptr;
    // A widget of another type under the name makes the cast return null.
    return dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(name));
}

void VOR4WizardStepComponent::ViewStep(const StepData& step)
{
    // The id goes into the property as a string var, not as the id type itself.
    mAppContext.GetRootNode().Set(State::Properties::ViewedStepId, juce::var(step.id.toString()));
}
} // namespace Orn::Products::VOR4::Analysis::Steps
