/*
 * Builds the room view from stacked layers on a zoomable canvas and keeps those layers in step
 * with the root node through update functions, each run when its trigger properties change. The
 * viewed step picks which layers show and starts or cancels the zoom animation. The animation's
 * callback writes zoom and offset back to the root, which in turn re-runs UpdateDisplay. The
 * current layer index rebuilds the points through a per-layer controller that calls AddPoint and
 * RemovePoint as the layer's children change. A click on a point writes the selection to the root,
 * which re-marks the selected point.
 */
#include "Analysis/Widgets/RoomCanvas.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/Scenario.h"
#include "Common/Constants.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/EasingFunctions.h"
#include "VexaLogger.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace Properties = State::Properties;
namespace StepIds = Steps::StepIds;
using Common::State::Node;
using Orn::VexaLogger::Severity;

// Which parts of the room a step shows.
struct Visibility
{
    bool mic = false;
    bool scenario = false;
    bool layer = false;
    bool areas = false;
    bool points = false;
};

// Maps each viewed step to the layers it shows; any step not listed, an unset one included, shows
// nothing. For example, RoomAnalysis shows the scenario picture and its areas, but neither the
// microphone picture nor a layer picture.
Visibility VisibilityFor(const juce::Identifier& step)
{
    if (step == StepIds::MicPositioning)
        return {true, false, false, false, false};
    if (step == StepIds::ListeningAreaSelection)
        return {false, true, false, true, false};
    if (step == StepIds::LevelTesting)
        return {false, true, false, false, false};
    if (step == StepIds::RoomAnalysisLayer1 || step == StepIds::RoomAnalysisLayer2
        || step == StepIds::RoomAnalysisLayer3 || step == StepIds::RoomAnalysisEasyMode)
        return {false, false, true, false, false};
    if (step == StepIds::RoomAnalysis)
        return {false, true, false, true, true};
    return {};
}

juce::Identifier ViewedStep(const Node& root)
{
    // An unset id yields the null Identifier instead of an Identifier built from an empty string.
    const auto text = root.Get(Properties::ViewedStepId).toString();
    return text.isEmpty() ? juce::Identifier() : juce::Identifier(text);
}
} // namespace

RoomCanvas::RoomCanvas(AppContext& appContext) : context(appContext), controller(&appContext.GetUpdateQueue())
{
    auto& root = context.GetRootNode();
    // Every update below listens through this controller, so the root is added to it first.
    controller.AddNode(root);

    addAndMakeVisible(canvas);
    // The microphone layer starts hidden; UpdateViewedStep sets its visibility along with that of
    // the other layers.
    canvas.AddChildComponent(&micLayer);
    canvas.AddAndMakeVisible(&scenarioLayer);
    canvas.AddAndMakeVisible(&layerOverlay);

    micPictureUpdate.SetUpdate([this] { UpdateMicPicture(); });
    micPictureUpdate.SetTriggerProperties({Properties::SelectedMicType, Properties::ListeningArea});
    micPictureUpdate.AttachTo(&controller, true);

    // The scenario pictures are parsed before scenarioUpdate is attached, because UpdateScenario
    // only looks them up in scenarioSVGs.
    for (const auto& area : {State::ListeningArea::Studio1Chair, State::ListeningArea::Studio2Chairs,
                             State::ListeningArea::Studio1ChairAndCouch, State::ListeningArea::MovieTheater,
                             State::ListeningArea::ProjectStudio})
        LoadScenarioSVG(area);

    scenarioUpdate.SetUpdate([this] { UpdateScenario(); });
    scenarioUpdate.SetTriggerProperties({Properties::ListeningArea});
    scenarioUpdate.AttachTo(&controller, true);

    // The layer pictures likewise exist before layerPictureUpdate is attached, since
    // UpdateLayerPicture only reads these members.
    roomAnalysisSVG = context.CreateSVG(scRoomAnalysisSVG);
    layer1VerticalDoneSVG = context.CreateSVG(scLayer1VerticalDoneSVG);
    layer1HorizontalDoneSVG = context.CreateSVG(scLayer1HorizontalDoneSVG);
    layer2VerticalDoneSVG = context.CreateSVG(scLayer2VerticalDoneSVG);
    layer2HorizontalDoneSVG = context.CreateSVG(scLayer2HorizontalDoneSVG);
    roomAnalysis2SVG = context.CreateSVG(scRoomAnalysis2SVG);

    layerPictureUpdate.SetUpdate([this] { UpdateLayerPicture(); });
    layerPictureUpdate.SetTriggerProperties({Properties::SelectedMicType, Properties::ViewedStepId});
    layerPictureUpdate.AttachTo(&controller, true);

    // The animation is fully configured before viewedStepUpdate is attached, because
    // UpdateViewedStep may start it.
    zoomAnimation.SetEasingFunction(&Common::EasingFunctions::easeInOutQuad);
    zoomAnimation.timer.AttachToMaster(&context.GetMasterTimer());
    zoomAnimation.SetDuration(scZoomSeconds);

    viewedStepUpdate.SetUpdate([this] { UpdateViewedStep(); });
    viewedStepUpdate.SetTriggerProperties({Properties::ViewedStepId});
    viewedStepUpdate.AttachTo(&controller, true);

    // A change of layer index throws away every point and rebuilds the points from the new layer
    // through UpdatePoints.
    controller.CreateUpdater(
        {Properties::CurrentLayerIndex}, [this] { UpdatePoints(); }, false, true);

    displayUpdate.SetUpdate([this] { UpdateDisplay(); });
    displayUpdate.SetTriggerProperties(
        {Properties::DisplayZoom, Properties::DisplayOffsetX, Properties::DisplayOffsetY});
    displayUpdate.AttachTo(&controller, true);

    selectionUpdate.SetUpdate([this] { UpdateSelection(); });
    selectionUpdate.SetTriggerProperties({Properties::SelectedMeasureStepIndex});
    selectionUpdate.AttachTo(&controller, true);
}

RoomCanvas::~RoomCanvas() = default;

void RoomCanvas::paint(juce::Graphics&) {}

void RoomCanvas::resized()
{
    canvas.setBounds(getLocalBounds());
    // The picture layers take their bounds only inside these updates, so a resize re-runs them
    // instead of waiting for a property change.
    scenarioUpdate.ForceUpdate();
    micPictureUpdate.ForceUpdate();
    layerPictureUpdate.ForceUpdate();
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        UpdatePointPosition(i);
}

void RoomCanvas::UpdatePointPosition(int index)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
        return;

    auto& root = context.GetRootNode();
    const int selectedIndex = root.Get(Properties::SelectedMeasureStepIndex);
    const auto step = ViewedStep(root);
    const auto& scenario = GetScenario(root.Get(Properties::ListeningArea).toString());
    auto& point = *points[static_cast<size_t>(index)];

    // The selection is set before the scenario check, so even a hidden point carries the right
    // selected state.
    point.SetSelected(index == selectedIndex);

    // A scenario may have fewer positions than the layer has points. With 5 positions, points 5
    // and up stay hidden wherever they were last placed.
    if (index >= static_cast<int>(scenario.points.size()))
    {
        point.setVisible(false);
        return;
    }

    canvas.SetChildCentre(&point, scenario.points[static_cast<size_t>(index)]);
    // A point with a position shows only while RoomAnalysis is the viewed step.
    point.setVisible(step == StepIds::RoomAnalysis);
}

void RoomCanvas::LoadScenarioSVG(const juce::String& listeningArea)
{
    const juce::Identifier key(listeningArea);
    // emplace leaves an existing key untouched, so the old picture is erased first to let the new
    // one replace it.
    scenarioSVGs.erase(key);
    scenarioSVGs.emplace(key, context.CreateSVG(GetScenario(listeningArea).scenarioSvg));
}

void RoomCanvas::UpdateMicPicture()
{
    auto& root = context.GetRootNode();
    const auto micType = root.Get(Properties::SelectedMicType).toString();
    const auto& scenario = GetScenario(root.Get(Properties::ListeningArea).toString());

    micLayer.setBounds(getLocalBounds());

    // The picture is parsed again on every call; the microphone type picks the scenario's vertical
    // or horizontal microphone picture.
    auto drawable = context.CreateSVG(IsVerticalMic(micType) ? scenario.verticalMicSvg : scenario.horizontalMicSvg);
    // If parsing fails, the previous picture and painter stay in place.
    if (drawable == nullptr)
        return;

    // The painter holds only a raw pointer. The previous owned drawable is cleared after the new
    // painter is set, and the new drawable is then handed to micLayer to own, so the painter
    // always points at the drawable micLayer keeps.
    micLayer.SetPaint(PicturePainter(drawable.get()));
    micLayer.ClearOwnedComponents();
    micLayer.AttachOwnedComponent(drawable.release());
}

void RoomCanvas::UpdateScenario()
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Updating RoomCanvas SVG");

    auto& root = context.GetRootNode();
    const auto listeningArea = root.Get(Properties::ListeningArea).toString();
    scenarioLayer.setBounds(getLocalBounds());
    const auto areas = GetScenario(listeningArea).areas;

    // Destroying the old outlines also removes them from the canvas before the new area's outlines
    // are built.
    areaOverlays.clear();

    // New outlines follow the viewed step, as the rest of the room does.
    const bool areasVisible = VisibilityFor(ViewedStep(root)).areas;
    for (const auto& rectangle : areas)
    {
        auto area = std::make_unique<Orn::Zinc::LambdaComponent>();
        area->SetPaint(&RoomCanvas::PaintArea);
        canvas.AddChildComponent(area.get());
        area->setVisible(areasVisible);
        area->setBounds(rectangle);
        areaOverlays.push_back(std::move(area));
    }

    const auto found = scenarioSVGs.find(juce::Identifier(listeningArea));
    // A listening area without a stored picture gets a painter over null, which draws nothing.
    scenarioLayer.SetPaint(PicturePainter(found != scenarioSVGs.end() ? found->second.get() : nullptr));
}

void RoomCanvas::UpdateLayerPicture()
{
    auto& root = context.GetRootNode();
    const bool vertical = IsVerticalMic(root.Get(Properties::SelectedMicType).toString());
    const auto step = ViewedStep(root);

    const juce::Drawable* picture = nullptr;
    // Each later layer step shows the picture loaded as the previous layer's done state, chosen as
    // vertical or horizontal by the microphone type.
    if (step == StepIds::RoomAnalysisEasyMode)
        picture = roomAnalysis2SVG.get();
    else if (step == StepIds::RoomAnalysisLayer1)
        picture = roomAnalysisSVG.get();
    else if (step == StepIds::RoomAnalysisLayer2)
        picture = vertical ? layer1VerticalDoneSVG.get() : layer1HorizontalDoneSVG.get();
    else if (step == StepIds::RoomAnalysisLayer3)
        picture = vertical ? layer2VerticalDoneSVG.get() : layer2HorizontalDoneSVG.get();

    layerOverlay.setBounds(getLocalBounds());

    // With no picture, either for a step not listed above or for a picture that failed to load,
    // the overlay is filled white.
    if (picture != nullptr)
        layerOverlay.SetPaint(PicturePainter(picture));
    else
        layerOverlay.SetPaint(
            [](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { g.fillAll(juce::Colour(255, 255, 255)); });
}

void RoomCanvas::UpdateViewedStep()
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Updating RoomCanvas viewed step");

    auto& root = context.GetRootNode();
    const auto step = ViewedStep(root);
    const auto visibility = VisibilityFor(step);

    for (auto& area : areaOverlays)
        area->setVisible(visibility.areas);
    scenarioLayer.setVisible(visibility.scenario);
    layerOverlay.setVisible(visibility.layer);
    micLayer.setVisible(visibility.mic);

    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        UpdatePointPosition(i);

    // Writing these properties re-runs UpdateDisplay through displayUpdate, so every step starts
    // unzoomed and unshifted.
    root.Set(Properties::DisplayZoom, 1.0);
    root.Set(Properties::DisplayOffsetX, 0.0);
    root.Set(Properties::DisplayOffsetY, 0.0);

    if (step == StepIds::RoomAnalysis)
    {
        ORN_DEBUG_LOG(Severity::Info, "GUI: Starting RoomCanvas zoom animation");
        const auto& scenario = GetScenario(root.Get(Properties::ListeningArea).toString());
        const float zoomRange = scenario.zoom - 1.0f;
        const double yOffset = scenario.yOffset;
        // The value runs from 0 to 1 over scZoomSeconds with ease-in-out, giving zoom = 1 +
        // (scenario zoom - 1) * v and y offset = v * yOffset. For example, a scenario zoom of 1.8
        // and a yOffset of 40 give 1.4 and 20 at v = 0.5; the x offset stays 0.
        zoomAnimation.SetValueCallback([this, zoomRange, yOffset](double v) {
            auto& node = context.GetRootNode();
            node.Set(Properties::DisplayZoom, static_cast<double>(zoomRange) * v + 1.0);
            node.Set(Properties::DisplayOffsetY, v * yOffset);
        });
        zoomAnimation.Start(0.0, 1.0);
    }
    else
    {
        // Stops a running zoom and, once a zoom has been set up, reports its start at once.
        zoomAnimation.SetProgress(0.0);
    }
}

void RoomCanvas::UpdatePoints()
{
    // The old points are destroyed first, which also takes them off the canvas.
    points.clear();

    auto& root = context.GetRootNode();
    const int layerIndex = root.Get(Properties::CurrentLayerIndex);
    auto layer = root.GetChild(layerIndex);

    // Replacing the controller drops the previous layer's child callbacks, so only the current
    // layer can add or remove points.
    layerController = std::make_unique<Common::State::ValueTreeController>(nullptr);

    // A layer missing from the root has no points to show.
    if (!layer.GetNode().isValid())
        return;

    layerController->AddNode(layer);
    layerController->SetChildAdded([this](Node& parent, int index) { AddPoint(parent, index); });
    layerController->SetChildRemoved([this](Node&, Node&, int index) { RemovePoint(index); });
    // From here on, AddPoint and RemovePoint keep the points in the same order as the layer's
    // children.
    layerController->InitChildren();
}

void RoomCanvas::UpdateDisplay()
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Updating RoomCanvas Display");
    auto& root = context.GetRootNode();
    // The zoom and offsets come from the root, where UpdateViewedStep and its animation write
    // them.
    canvas.SetZoom(static_cast<float>(root.Get(Properties::DisplayZoom)));
    canvas.SetOffset(static_cast<float>(root.Get(Properties::DisplayOffsetX)),
                     static_cast<float>(root.Get(Properties::DisplayOffsetY)));
}

void RoomCanvas::UpdateSelection()
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Updating RoomCanvas selected point");
    const int selectedIndex = context.GetRootNode().Get(Properties::SelectedMeasureStepIndex);
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        points[static_cast<size_t>(i)]->SetSelected(i == selectedIndex);
}

void RoomCanvas::AddPoint(Node& layer, int index)
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Adding RoomCanvas Point " + juce::String(index));

    const auto stepNode = layer.GetChild(index);
    auto point = std::make_unique<MeasureStepPoint>(context, stepNode);
    // The step node is captured by value, so the click handler still refers to this step after
    // other points are inserted or removed.
    point->onClick = [this, stepNode](const juce::MouseEvent& event) { PointClicked(event, stepNode); };

    canvas.AddChildComponent(point.get());
    // The point is kept above the picture layers and area outlines, including outlines added
    // later.
    point->setAlwaysOnTop(true);
    point->setSize(scPointSize, scPointSize);

    // The insert position is clamped to the vector: with 3 points, index 7 appends at position 3
    // and a negative index inserts at 0.
    const auto position = std::min(static_cast<size_t>(std::max(0, index)), points.size());
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(position), std::move(point));
    UpdatePointPosition(static_cast<int>(position));
}

void RoomCanvas::RemovePoint(int index)
{
    ORN_DEBUG_LOG(Severity::Info, "GUI: Removing RoomCanvas Point " + juce::String(index));
    // An index outside points is ignored; erasing a point destroys it and takes it off the canvas.
    if (index < 0 || index >= static_cast<int>(points.size()))
        return;
    points.erase(points.begin() + index);
}

void RoomCanvas::PointClicked(const juce::MouseEvent&, const Node& stepNode)
{
    auto& root = context.GetRootNode();

    // A click does nothing while the steps are locked, on a disabled step, or during a capture.
    if (static_cast<bool>(root.Get(Properties::StepsAreLocked)))
        return;
    if (stepNode.Get(Properties::MeasureStepState).toString() == State::MeasureStepState::Disabled)
        return;
    if (static_cast<bool>(root.Get(Properties::CaptureInProgress)))
        return;

    const int index = stepNode.GetIndexInParent();
    // The click flag is set only when the selection moves to another point; clicking the selected
    // point again just rewrites the same index.
    if (index != static_cast<int>(root.Get(Properties::SelectedMeasureStepIndex)))
        root.Set(Properties::MeasureStepButtonClicked, true);
    root.Set(Properties::SelectedMeasureStepIndex, index);
}

Orn::Zinc::LambdaComponent::PaintFunction RoomCanvas::PicturePainter(const juce::Drawable* drawable)
{
    // The drawable is captured by raw pointer, so it must outlive the painter; the drawables
    // passed here are held by this canvas's members or by micLayer.
    return [drawable](Orn::Zinc::LambdaComponent* component, juce::Graphics& g) {
        if (drawable == nullptr)
            return;
        // xMid | yTop | yMid: yTop wins, so the picture touches the top edge.
        drawable->drawWithin(g, component->getLocalBounds().toFloat(),
                             juce::RectanglePlacement(juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop
                                                      | juce::RectanglePlacement::yMid),
                             1.0f);
    };
}

void RoomCanvas::PaintArea(Orn::Zinc::LambdaComponent* area, juce::Graphics& g)
{
    const auto b = area->getLocalBounds().toFloat();
    juce::Path ellipse;
    // The ellipse is inset by half of the 1.666 stroke width on each side, so the dashed outline
    // stays inside the bounds. For example, a 100 x 60 area gets a 98.334 x 58.334 ellipse at
    // 0.833, 0.833.
    ellipse.addEllipse(b.getX() + 0.833f, b.getY() + 0.833f, std::max(0.0f, b.getWidth() - 1.666f),
                       std::max(0.0f, b.getHeight() - 1.666f));

    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillPath(ellipse);

    juce::Path dashed;
    // Each dash is 6.666 long with a gap of 3.333, drawn in orange over the 30 % black fill.
    const float dashes[] = {6.666f, 3.333f};
    juce::PathStrokeType(1.666f).createDashedStroke(dashed, ellipse, dashes, 2, juce::AffineTransform(), 1.0f);
    g.setColour(Common::ColourPalette::brightOrange);
    g.fillPath(dashed);
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
