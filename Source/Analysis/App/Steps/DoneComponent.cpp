/*
 * Wires the "Done" page to the root node. The name label follows CorrectionName, New clears the
 * measurement state and returns to Intro, and Quit asks the running application to quit. Nothing
 * is wired when the panel was not built.
 */
#include "Analysis/App/Steps/DoneComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;

const juce::Identifier kLabelText{"LabelText"};
} // namespace

DoneComponent::DoneComponent(AppContext& context) : VOR4WizardStepComponent(context, FindStep(juce::Identifier("Done")))
{
    if (mBuilder == nullptr)
        return;

    if (auto* label = dynamic_cast<juce::Label*>(mBuilder->GetWidget(scNameLabel)))
        mController.CreateUpdater(
            {Properties::CorrectionName},
            [this, label] {
                const auto name = mAppContext.GetRootNode().Get(Properties::CorrectionName).toString();
                // The text goes into the widget's layout tree under LabelText rather than straight
                // into the label; the repaint then makes the label draw again.
                mBuilder->GetTreeForWidget(scNameLabel).setProperty(kLabelText, name, nullptr);
                label->repaint();
            },
            false, true);

    if (auto* newButton = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(scNewButton)))
        newButton->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { StartNewMeasurement(); });

    if (auto* quitButton = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(scQuitButton)))
        quitButton->SetButtonClicked([](Orn::Zinc::LambdaButton*) {
            if (auto* application = juce::JUCEApplication::getInstance())
                application->systemRequestedQuit();
        });
}

void DoneComponent::StartNewMeasurement()
{
    auto& root = mAppContext.GetRootNode();
    root.Set(Properties::SelectedMeasureStepIndex, 0);
    root.Set(Properties::AnalysisResultErrorFlags, 0);
    root.Set(Properties::AnalysisResultState, State::MeasureStepState::Ready);
    root.Set(Properties::StepsAreLocked, false);
    // The count is read again for every layer.
    for (int i = 0; i < root.GetNumChildren(); ++i)
        root.GetChild(i).ResetChildren();
    // The page switch and LayerShouldReset come after the data is cleared, so whatever reacts to
    // them finds the cleared state.
    root.Set(Properties::ViewedStepId, juce::String("Intro"));
    root.Set(Properties::LayerShouldReset, true);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
