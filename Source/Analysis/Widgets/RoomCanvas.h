#pragma once

// The room drawing of the measurement wizard, on a zoomable canvas: the microphone-positioning
// picture, the picture of the chosen listening-area scenario with its areas outlined, the
// picture of the measuring layer, and the numbered points of the current layer, which the user
// clicks to choose the point to measure next. Everything it shows follows the root analysis
// node; it writes back only the display zoom and offsets (a one-second zoom into the listening
// area on "RoomAnalysis") and the point selection. Which pictures show depends only on
// "ViewedStepId". The context makes one; the pages that show the room take it as a child.
//
// Message thread only; allocates. The pictures are parsed once, at construction, except the
// microphone picture, parsed again on each change of microphone type or listening area.

#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/MeasureStepPoint.h"
#include "Common/State/Node.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"
#include "CommonUI/AnimatedValue.h"
#include "CommonUI/Components/Canvas.h"
#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class RoomCanvas : public juce::Component
{
public:
    // Paths of the measuring-layer pictures.
    static inline const juce::String scRoomAnalysisSVG{"SVG/Layers/RoomAnalysis.svg"};
    static inline const juce::String scLayer1VerticalDoneSVG{"SVG/Layers/Layer1_Vertical_Done.svg"};
    static inline const juce::String scLayer1HorizontalDoneSVG{"SVG/Layers/Layer1_Horizontal_Done.svg"};
    static inline const juce::String scLayer2VerticalDoneSVG{"SVG/Layers/Layer2_Vertical_Done.svg"};
    static inline const juce::String scLayer2HorizontalDoneSVG{"SVG/Layers/Layer2_Horizontal_Done.svg"};
    static inline const juce::String scRoomAnalysis2SVG{"SVG/Layers/RoomAnalysis_2-01.svg"};

    static constexpr int scPointSize = 30;
    static constexpr double scZoomSeconds = 1.0;

    // Builds everything and runs every update once.
    explicit RoomCanvas(AppContext& appContext);
    ~RoomCanvas() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Centres the point of that index on the scenario's position of the same index, selects it
    // from "SelectedMeasureStepIndex" and shows it on "RoomAnalysis" only. A point without a
    // scenario position stays hidden where it is.
    void UpdatePointPosition(int index);
    // Parses the scenario picture of the listening area and stores it under the area's name,
    // replacing a previous one.
    void LoadScenarioSVG(const juce::String& listeningArea);

    // What the room shows, for the pages' tests and screenshots.
    Common::Components::Canvas& GetCanvas() noexcept { return canvas; }
    const Orn::Zinc::LambdaComponent& GetMicLayer() const noexcept { return micLayer; }
    const Orn::Zinc::LambdaComponent& GetScenarioLayer() const noexcept { return scenarioLayer; }
    const Orn::Zinc::LambdaComponent& GetLayerOverlay() const noexcept { return layerOverlay; }
    const std::vector<std::unique_ptr<Orn::Zinc::LambdaComponent>>& GetAreaOverlays() const noexcept
    {
        return areaOverlays;
    }
    const std::vector<std::unique_ptr<MeasureStepPoint>>& GetPoints() const noexcept { return points; }
    const Common::AnimatedValue& GetZoomAnimation() const noexcept { return zoomAnimation; }

    RoomCanvas(const RoomCanvas&) = delete;
    RoomCanvas& operator=(const RoomCanvas&) = delete;

private:
    void UpdateMicPicture();
    void UpdateScenario();
    void UpdateLayerPicture();
    void UpdateViewedStep();
    void UpdatePoints();
    void UpdateDisplay();
    void UpdateSelection();

    void AddPoint(Common::State::Node& layer, int index);
    void RemovePoint(int index);
    void PointClicked(const juce::MouseEvent& event, const Common::State::Node& stepNode);

    // The drawable's picture fitted into the component: proportions kept, centred horizontally,
    // at the top.
    static Orn::Zinc::LambdaComponent::PaintFunction PicturePainter(const juce::Drawable* drawable);
    static void PaintArea(Orn::Zinc::LambdaComponent* area, juce::Graphics& g);

    AppContext& context;
    Common::State::ValueTreeController controller;
    Common::Components::Canvas canvas;
    Orn::Zinc::LambdaComponent micLayer;
    std::unordered_map<juce::Identifier, std::unique_ptr<juce::Drawable>, Common::State::IdentifierHash> scenarioSVGs;
    Orn::Zinc::LambdaComponent scenarioLayer;
    std::unique_ptr<juce::Drawable> roomAnalysisSVG;
    std::unique_ptr<juce::Drawable> layer1VerticalDoneSVG;
    std::unique_ptr<juce::Drawable> layer1HorizontalDoneSVG;
    std::unique_ptr<juce::Drawable> layer2VerticalDoneSVG;
    std::unique_ptr<juce::Drawable> layer2HorizontalDoneSVG;
    std::unique_ptr<juce::Drawable> roomAnalysis2SVG;
    Orn::Zinc::LambdaComponent layerOverlay;
    std::vector<std::unique_ptr<Orn::Zinc::LambdaComponent>> areaOverlays;
    std::vector<std::unique_ptr<MeasureStepPoint>> points;
    Common::State::UpdateFunction micPictureUpdate;
    Common::State::UpdateFunction scenarioUpdate;
    Common::State::UpdateFunction layerPictureUpdate;
    Common::State::UpdateFunction viewedStepUpdate;
    Common::State::UpdateFunction displayUpdate;
    Common::State::UpdateFunction selectionUpdate;
    std::unique_ptr<Common::State::ValueTreeController> layerController;
    Common::AnimatedValue zoomAnimation;
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
