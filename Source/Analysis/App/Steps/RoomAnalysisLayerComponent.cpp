#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "Windows/ModalWindowCollector.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;

const juce::String kRestartTitle{"WARNING!"};
const juce::String kRestartText{
    "If you click on CONTINUE\nall your measurement will be lost!\nDo you want to restart the process?"};
constexpr float kRestartTextSize = 17.0f;

Orn::Zinc::ModalWindowCollector* FindCollector(juce::Component* from)
{
    for (auto* component = from; component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<Orn::Zinc::ModalWindowCollector*>(component))
            return collector;
    return nullptr;
}
} // namespace

RoomAnalysisLayerComponent::RoomAnalysisLayerComponent(AppContext& context, int layer)
    : VOR4WizardStepComponent(context, GetStepForLayer(layer))
{
    if (auto* next = GetNextButton())
        next->setEnabled(false);

    const int startLayer = layer == 0 || layer == 1 ? layer : 2;
    const auto startName = "MEASURELAYER" + juce::String(startLayer + 1) + "Button";
    if (mBuilder != nullptr)
        if (auto* start = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(startName)))
            start->SetButtonClicked([this, startLayer](Orn::Zinc::LambdaButton*) {
                RoomAnalysisLayerPage::StartLayer(mAppContext, startLayer);
            });

    if (auto* prev = GetPrevButton())
    {
        if (startLayer == 0)
            prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
                mAppContext.GetRootNode().Set(Properties::ViewedStepId, juce::String("ChooseAccuracy"));
            });
        else
            prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { ShowAlertWindow(); });
    }
}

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
    if (FindCollector(this) == nullptr)
        return;

    auto alert = std::make_unique<Common::Components::AlertWindow>(mAppContext);
    auto* window = alert.get();
    window->SetAlertColour(Common::ColourPalette::mainOrange);
    window->SetCloseButtonEnabled(false);
    window->SetAlertTitle(kRestartTitle);
    window->SetAlertDescription(kRestartText);
    window->SetDescriptionSize(kRestartTextSize);
    // Both functions end with the close, which deletes the alert.
    window->SetButton1(true, "CANCEL", [window] { window->Close(window); });
    window->SetButton2(true, "CONTINUE", [this, window] {
        auto& root = mAppContext.GetRootNode();
        root.Set(Properties::LayerShouldReset, true);
        root.Set(Properties::CurrentLayerIndex, 0);
        root.Set(Properties::SelectedMeasureStepIndex, 0);
        const bool easyMode = root.Get(Properties::EasyMode);
        root.Set(Properties::ViewedStepId, juce::String(easyMode ? "RoomAnalysisEasyMode" : "RoomAnalysisLayer1"));
        window->Close(window);
    });
    alert.release()->Show(this, true);
}

void RoomAnalysisLayerComponent::visibilityChanged()
{
    if (isVisible())
        RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), "Component");
}
} // namespace Orn::Products::VOR4::Analysis::Steps
