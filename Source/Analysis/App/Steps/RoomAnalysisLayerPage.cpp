/*
 * Holds the actions the room analysis pages share, all acting on the AppContext's root node.
 * StartLayer and the warning's CONTINUE write the layer and the point before "ViewedStepId", so
 * the view changes only after both hold their new values. PlaceRoomCanvas moves the context's one
 * room canvas onto whichever page calls it.
 */
#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "Widgets/LambdaComponent.h"
#include "Windows/ModalWindowCollector.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
{
namespace Properties = State::Properties;

void StartLayer(AppContext& context, int layer)
{
    auto& root = context.GetRootNode();
    root.Set(Properties::CurrentLayerIndex, layer);
    root.Set(Properties::SelectedMeasureStepIndex, 0);
    root.Set(Properties::ViewedStepId, juce::String("RoomAnalysis"));
}

void PlaceRoomCanvas(juce::Component& page, AppContext& context, const ZincLayout::Interface::Builder* builder,
                     const juce::String& placeholder)
{
    if (builder == nullptr)
        return;
    auto* frame = dynamic_cast<Orn::Zinc::LambdaComponent*>(builder->GetWidget(placeholder));
    if (frame == nullptr)
        return;

    auto& canvas = context.GetRoomCanvas();
    page.addAndMakeVisible(canvas);
    // Converts the placeholder's bounds from its parent's coordinates into the page's, since it
    // may sit deeper in the panel. E.g. a 300x200 frame at (10,20) in a parent at (5,5) of the
    // page gives area (15,25,300,200), and the canvas (16,26,298,198).
    const auto area = page.getLocalArea(frame->getParentComponent(), frame->getBounds());
    // std::max keeps a size of zero for a placeholder narrower or lower than 2 pixels instead of a
    // negative one.
    canvas.setBounds(area.getX() + 1, area.getY() + 1, std::max(0, area.getWidth() - 2),
                     std::max(0, area.getHeight() - 2));
    // Raises the canvas above the panel's widgets without taking keyboard focus.
    canvas.toFront(false);
}

void ShowRestartWarning(juce::Component& page, AppContext& context, const juce::String& text)
{
    // Returns before anything is allocated when no collector is found.
    if (Orn::Zinc::ModalWindowCollector::Find(&page) == nullptr)
        return;

    auto alert = std::make_unique<Common::Components::AlertWindow>(context);
    // The raw pointer is what the button functions capture, since the unique_ptr gives the alert
    // up at Show.
    auto* window = alert.get();
    window->SetAlertColour(Common::ColourPalette::mainOrange);
    window->SetCloseButtonEnabled(false);
    window->SetAlertTitle("WARNING!");
    window->SetAlertDescription(text);
    window->SetDescriptionSize(17.0f);
    // Both functions end with the close, which deletes the alert.
    window->SetButton1(true, "CANCEL", [window] { window->Close(window); });
    // The context is captured by reference, so it must outlive the alert.
    window->SetButton2(true, "CONTINUE", [&context, window] {
        auto& root = context.GetRootNode();
        root.Set(Properties::LayerShouldReset, true);
        root.Set(Properties::CurrentLayerIndex, 0);
        root.Set(Properties::SelectedMeasureStepIndex, 0);
        // EasyMode is read at click time: true leads to "RoomAnalysisEasyMode", false to
        // "RoomAnalysisLayer1".
        const bool easyMode = root.Get(Properties::EasyMode);
        root.Set(Properties::ViewedStepId, juce::String(easyMode ? "RoomAnalysisEasyMode" : "RoomAnalysisLayer1"));
        window->Close(window);
    });
    // From here the unique_ptr no longer owns the alert; a button's Close ends it.
    alert.release()->Show(&page, true);
}
} // namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
