/*
 * Builds the three Advanced Mode layer pages. The constructor chooses the step row for the layer
 * and hands it to the base page. It then wires the layer's start button to
 * RoomAnalysisLayerPage::StartLayer and gives Prev either a plain jump to "ChooseAccuracy" or the
 * restart warning. Each showing of the page moves the context's room canvas onto it.
 */
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;

const juce::String kRestartText{
    "If you click on CONTINUE\nall your measurement will be lost!\nDo you want to restart the process?"};
} // namespace

RoomAnalysisLayerComponent::RoomAnalysisLayerComponent(AppContext& context, int layer)
    : VOR4WizardStepComponent(context, GetStepForLayer(layer))
{
    // Next stays off from construction; this page is left through the start button, whose
    // StartLayer writes "ViewedStepId".
    if (auto* next = GetNextButton())
        next->setEnabled(false);

    // Folds every layer other than 0 or 1 into 2, as GetStepForLayer does, so the button name and
    // the started layer match the page chosen; e.g. layer 5 gives startLayer 2 and
    // "MEASURELAYER3Button".
    const int startLayer = layer == 0 || layer == 1 ? layer : 2;
    const auto startName = "MEASURELAYER" + juce::String(startLayer + 1) + "Button";
    if (mBuilder != nullptr)
        if (auto* start = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(startName)))
            start->SetButtonClicked([this, startLayer](Orn::Zinc::LambdaButton*) {
                RoomAnalysisLayerPage::StartLayer(mAppContext, startLayer);
            });

    if (auto* prev = GetPrevButton())
    {
        // Only the first layer goes back without asking; on the later layers Prev goes through the
        // restart warning, whose CONTINUE sends the analysis back to layer 0.
        if (startLayer == 0)
            prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
                mAppContext.GetRootNode().Set(Properties::ViewedStepId, juce::String("ChooseAccuracy"));
            });
        else
            prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { ShowAlertWindow(); });
    }
}

// Static, as it runs in the base class initializer before the page itself exists.
const StepData& RoomAnalysisLayerComponent::GetStepForLayer(int layer)
{
    switch (layer)
    {
        case 0: return FindStep(juce::Identifier("RoomAnalysisLayer1"));
        case 1: return FindStep(juce::Identifier("RoomAnalysisLayer2"));
        default: return FindStep(juce::Identifier("RoomAnalysisLayer3"));
    }
}

void RoomAnalysisLayerComponent::ShowAlertWindow()
{
    RoomAnalysisLayerPage::ShowRestartWarning(*this, mAppContext, kRestartText);
}

void RoomAnalysisLayerComponent::visibilityChanged()
{
    // Runs on every showing, because the one room canvas of the context is also placed on the
    // other room analysis pages; adding it here takes it from its previous parent.
    if (isVisible())
        RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), "Component");
}
} // namespace Orn::Products::VOR4::Analysis::Steps
