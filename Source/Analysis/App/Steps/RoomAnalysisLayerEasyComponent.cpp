/*
 * Builds the single Quick Mode start page. Its start button always starts layer 0 through
 * RoomAnalysisLayerPage::StartLayer, and Prev returns to "ChooseAccuracy" without a warning. Next
 * stays disabled, so the page is left through the start button or Prev.
 */
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
RoomAnalysisLayerEasyComponent::RoomAnalysisLayerEasyComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("RoomAnalysisEasyMode")))
{
    if (mBuilder != nullptr)
        if (auto* start = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget("MEASURELAYER1Button")))
            start->SetButtonClicked(
                [this](Orn::Zinc::LambdaButton*) { RoomAnalysisLayerPage::StartLayer(mAppContext, 0); });

    // Unlike layers 1 and 2 of Advanced Mode, Prev never asks here, since there is no earlier
    // layer to lose.
    if (auto* prev = GetPrevButton())
        prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            mAppContext.GetRootNode().Set(State::Properties::ViewedStepId, juce::String("ChooseAccuracy"));
        });

    if (auto* next = GetNextButton())
        next->setEnabled(false);
}

void RoomAnalysisLayerEasyComponent::visibilityChanged()
{
    // The placeholder here is "SVGBackground" rather than "Component". The canvas is re-parented
    // on each showing because other pages take it as their child too.
    if (isVisible())
        RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), "SVGBackground");
}
} // namespace Orn::Products::VOR4::Analysis::Steps
