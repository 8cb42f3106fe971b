#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Widgets/LambdaComponent.h"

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
    const auto area = page.getLocalArea(frame->getParentComponent(), frame->getBounds());
    canvas.setBounds(area.getX() + 1, area.getY() + 1, std::max(0, area.getWidth() - 2),
                     std::max(0, area.getHeight() - 2));
    canvas.toFront(false);
}
} // namespace Orn::Products::VOR4::Analysis::Steps::RoomAnalysisLayerPage
