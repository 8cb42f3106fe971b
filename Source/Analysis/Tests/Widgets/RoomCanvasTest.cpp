// The room canvas on a real application context and the build's drawings, ticked by hand under
// the timer's test clock: what each viewed step shows, the zoom into the listening area, the
// points of the current layer as steps and layers come and go, the click rules, the pictures
// each layer paints and what missing drawings leave.
#include "Analysis/Widgets/RoomCanvas.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/Widgets/Scenario.h"
#include "Common/Steps/StepData.h"

#include "DebugLogCapture.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Analysis::Widgets;
using Orn::Products::VOR4::Common::State::Node;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
namespace StepState = Orn::Products::VOR4::Analysis::State::MeasureStepState;
namespace StepIds = Orn::Products::VOR4::Analysis::Steps::StepIds;
using RoomTest::RoomFixture;

// Counts the property changes of one node.
struct ChangeCounter : Node::Listener
{
    // Keeps its own copy of the node handle and registers itself on it. Changed property names are
    // appended in the order the changes arrive.
    explicit ChangeCounter(const Node& node) : handle(node) { handle.AddListener(this); }
    void PropertyChanged(Node&, juce::Identifier property) override { changed.add(property.toString()); }
    Node handle;
    juce::StringArray changed;
};

// Translates a point so its centre sits on `position`. With a point size of 30 and a position of
// (100, 50), the translation is (85, 35).
juce::AffineTransform CentredOn(juce::Point<float> position)
{
    const auto half = static_cast<float>(RoomCanvas::scPointSize) * 0.5f;
    return juce::AffineTransform::translation(position.x - half, position.y - half);
}

using RoomCanvasVisibility = RoomFixture;

TEST_F(RoomCanvasVisibility, EachViewedStepShowsItsLayers)
{
    struct Row
    {
        juce::Identifier step;
        bool mic, scenario, layer, areas, points;
    };
    // Each row gives what shows while that step is viewed: the microphone layer, the scenario
    // layer, the layer overlay, the area outlines and the points. For example, RoomAnalysis shows
    // the scenario, the outlines and the points, but not the overlay.
    const Row rows[] = {
        {StepIds::Intro, false, false, false, false, false},
        {StepIds::MicSelection, false, false, false, false, false},
        {StepIds::AudioSetup, false, false, false, false, false},
        {StepIds::ListeningAreaSelection, false, true, false, true, false},
        {StepIds::MicPositioning, true, false, false, false, false},
        {StepIds::LevelTesting, false, true, false, false, false},
        {StepIds::ChooseAccuracy, false, false, false, false, false},
        {StepIds::RoomAnalysisLayer1, false, false, true, false, false},
        {StepIds::RoomAnalysisLayer2, false, false, true, false, false},
        {StepIds::RoomAnalysisLayer3, false, false, true, false, false},
        {StepIds::RoomAnalysis, false, true, false, true, true},
        {StepIds::RoomAnalysisEasyMode, false, false, true, false, false},
        {StepIds::Save, false, false, false, false, false},
        {StepIds::Done, false, false, false, false, false},
    };

    // This listening area gives two area outlines, and the current layer holds seven steps, hence
    // seven points.
    Root().Set(Properties::ListeningArea, "Studio1ChairAndCouch");
    MakeRoom();
    ASSERT_EQ(room->GetAreaOverlays().size(), 2u);
    ASSERT_EQ(room->GetPoints().size(), 7u);

    const auto check = [this](const Row& row, const char* when) {
        const auto name = row.step.toString() + " " + when;
        EXPECT_EQ(room->GetMicLayer().isVisible(), row.mic) << name;
        EXPECT_EQ(room->GetScenarioLayer().isVisible(), row.scenario) << name;
        EXPECT_EQ(room->GetLayerOverlay().isVisible(), row.layer) << name;
        for (const auto& area : room->GetAreaOverlays())
            EXPECT_EQ(area->isVisible(), row.areas) << name;
        for (const auto& point : room->GetPoints())
            EXPECT_EQ(point->isVisible(), row.points) << name;
    };

    for (const auto& row : rows)
    {
        SetAndTick({{Properties::ViewedStepId, row.step.toString()}});
        check(row, "viewed");

        // A page giving the room its bounds, and a new scenario, keep the step's choice.
        room->setSize(600, 500);
        check(row, "after a resize");
        SetAndTick({{Properties::ListeningArea, "Studio2Chairs"}});
        check(row, "after a new listening area");
        SetAndTick({{Properties::ListeningArea, "Studio1ChairAndCouch"}});
        room->setSize(489, 449);
    }
}

using RoomCanvasZoom = RoomFixture;

TEST_F(RoomCanvasZoom, ZoomsIntoTheListeningAreaInOneSecondAndReturnsAtOnce)
{
    Root().Set(Properties::ListeningArea, "Studio1Chair");
    MakeRoom();
    const auto& animation = room->GetZoomAnimation();
    EXPECT_FALSE(animation.IsRunning());

    // The tick that drains the change starts the zoom and runs its first step with the nominal
    // period; then steps of 0.1 s.
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysis.toString()}});
    ASSERT_TRUE(animation.IsRunning());
    // The first step counts one nominal period of 0.033 s. Steps of 0.1 s while the sum stays
    // under 1 give 0.133 up to 0.933, which is 9 ticks.
    double elapsed = 0.033;
    int ticks = 0;
    while (elapsed + 0.1 < 1.0)
    {
        clock->Tick(0.1);
        elapsed += 0.1;
        ++ticks;
        EXPECT_TRUE(animation.IsRunning()) << elapsed;
        EXPECT_LT(static_cast<double>(Root().Get(Properties::DisplayZoom)), 2.5) << elapsed;
    }
    EXPECT_EQ(ticks, 9);
    // At 0.933 s, 0.067 s remain. The ease-out half gives 1 - 2 * 0.067² = 0.991022, so the zoom
    // is 1 + 1.5 * 0.991022 ≈ 2.48653.
    EXPECT_NEAR(static_cast<double>(Root().Get(Properties::DisplayZoom)), 1.0 + 1.5 * (1.0 - 2.0 * 0.067 * 0.067),
                1.0e-5);

    // The tick past one second stops the animation exactly at the target: zoom 2.5 and Y offset
    // -0.03 for this area.
    clock->Tick(0.1);
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(Properties::DisplayZoom)), 2.5);
    EXPECT_NEAR(static_cast<double>(Root().Get(Properties::DisplayOffsetY)), -0.03, 1.0e-7);
    EXPECT_DOUBLE_EQ(static_cast<double>(Root().Get(Properties::DisplayOffsetX)), 0.0);

    // The canvas follows the display properties at the next drain.
    clock->Tick();
    EXPECT_FLOAT_EQ(room->GetCanvas().GetZoom(), 2.5f);
    EXPECT_NEAR(room->GetCanvas().GetOffsetY(), -0.03f, 1.0e-7f);
}

TEST_F(RoomCanvasZoom, LeavingMidwayStopsAndViewingAgainRestartsFromZero)
{
    Root().Set(Properties::ListeningArea, "MovieTheater");
    MakeRoom();
    const auto& animation = room->GetZoomAnimation();

    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysis.toString()}});
    for (int i = 0; i < 5; ++i)
        clock->Tick(0.1);
    ASSERT_GT(static_cast<double>(Root().Get(Properties::DisplayZoom)), 1.0);

    // Leaving the step stops the zoom and puts zoom and offsets back to identity in the same tick,
    // with no return animation.
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysisLayer1.toString()}});
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_EQ(static_cast<double>(Root().Get(Properties::DisplayZoom)), 1.0);
    EXPECT_EQ(static_cast<double>(Root().Get(Properties::DisplayOffsetX)), 0.0);
    EXPECT_EQ(static_cast<double>(Root().Get(Properties::DisplayOffsetY)), 0.0);
    clock->Tick();
    EXPECT_EQ(room->GetCanvas().GetZoom(), 1.0f);
    EXPECT_TRUE(room->GetCanvas().GetContent().getTransform().isIdentity());
    // Further ticks leave the zoom at 1, which proves the animation did not keep running.
    for (int i = 0; i < 5; ++i)
        clock->Tick(0.1);
    EXPECT_EQ(static_cast<double>(Root().Get(Properties::DisplayZoom)), 1.0);

    // Again: the first step starts from progress 0 (one nominal period in).
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysis.toString()}});
    EXPECT_TRUE(animation.IsRunning());
    EXPECT_NEAR(animation.progress, 0.033, 1.0e-9);
    // At progress 0.033 the ease-in half gives 2 * 0.033² = 0.002178. The expected value implies a
    // zoom span of 0.1 for this area, so about 1.000218.
    const double eased = 2.0 * 0.033 * 0.033;
    EXPECT_NEAR(static_cast<double>(Root().Get(Properties::DisplayZoom)), 1.0 + 0.1 * eased, 1.0e-6);
}

using RoomCanvasPoints = RoomFixture;

TEST_F(RoomCanvasPoints, ANewLayerReplacesAllSevenPoints)
{
    Root().Set(Properties::ListeningArea, "Studio2Chairs");
    Root().Set(Properties::ViewedStepId, StepIds::RoomAnalysis.toString());
    MakeRoom();
    ASSERT_EQ(room->GetPoints().size(), 7u);
    // Old points carry a mark (addresses may be reused by the new ones).
    const auto markOld = [this] {
        for (const auto& point : room->GetPoints())
            point->getProperties().set("old", true);
    };
    markOld();

    for (const bool onRoomAnalysis : {true, false})
    {
        if (!onRoomAnalysis)
            SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysisLayer2.toString()}});
        const int layerIndex = onRoomAnalysis ? 1 : 2;
        // The selection and the current layer change in one tick. Points show on RoomAnalysis and
        // are hidden on the Layer2 step.
        SetAndTick({{Properties::SelectedMeasureStepIndex, 3}, {Properties::CurrentLayerIndex, layerIndex}});

        const auto layer = Root().GetChild(layerIndex);
        const auto& scenario = GetScenario("Studio2Chairs");
        ASSERT_EQ(room->GetPoints().size(), 7u);
        for (int i = 0; i < 7; ++i)
        {
            const auto& point = *room->GetPoints()[static_cast<size_t>(i)];
            EXPECT_FALSE(point.getProperties().contains("old")) << i;
            // Point i must be bound to step i of the new layer and placed on point i of the
            // scenario.
            EXPECT_EQ(point.GetStep().GetNode(), layer.GetChild(i).GetNode()) << i;
            EXPECT_EQ(point.IsSelected(), i == 3) << i;
            EXPECT_EQ(point.isVisible(), onRoomAnalysis) << i;
            EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(0, 0, 30, 30)) << i;
            EXPECT_EQ(point.getTransform(), CentredOn(scenario.points[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(point.getParentComponent(), &room->GetCanvas().GetContent()) << i;
            EXPECT_TRUE(point.isAlwaysOnTop()) << i;
        }
        markOld();
    }
}

TEST_F(RoomCanvasPoints, SelectionFollowsTheRootAndMinusOneSelectsNone)
{
    MakeRoom();
    // -1 and 9 match no point index, so no point is selected.
    for (const int selected : {4, -1, 0, 9})
    {
        SetAndTick({{Properties::SelectedMeasureStepIndex, selected}});
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(room->GetPoints()[static_cast<size_t>(i)]->IsSelected(), i == selected) << selected << " " << i;
    }
}

TEST_F(RoomCanvasPoints, RemovingAStepLeavesTheLaterPointsWhereTheyWere)
{
    Root().Set(Properties::ViewedStepId, StepIds::RoomAnalysis.toString());
    MakeRoom();
    const auto& scenario = GetScenario("Studio1Chair");
    auto layer = Root().GetChild(0);
    const auto fifth = layer.GetChild(4).GetNode();

    // After step 2 goes away, the old fifth step sits at index 3. Its point keeps the place of
    // scenario point 4, and point 1 keeps its own place.
    layer.GetNodeRef().removeChild(2, nullptr);

    ASSERT_EQ(room->GetPoints().size(), 6u);
    const auto& moved = *room->GetPoints()[3];
    EXPECT_EQ(moved.GetStep().GetNode(), fifth);
    EXPECT_EQ(moved.getTransform(), CentredOn(scenario.points[4]));
    EXPECT_EQ(room->GetPoints()[1]->getTransform(), CentredOn(scenario.points[1]));
    EXPECT_TRUE(moved.isVisible());
}

TEST_F(RoomCanvasPoints, AnEighthStepAndAMissingLayerShowNothingExtra)
{
    Root().Set(Properties::ViewedStepId, StepIds::RoomAnalysis.toString());
    MakeRoom();
    auto layer = Root().GetChild(0);

    // The scenario has seven positions, so the eighth step's point gets no transform and stays
    // hidden.
    layer.AppendChild(Node(Orn::Products::VOR4::Analysis::State::MeasureStep::GetTypeName()));
    ASSERT_EQ(room->GetPoints().size(), 8u);
    const auto& extra = *room->GetPoints()[7];
    EXPECT_FALSE(extra.isVisible());
    EXPECT_TRUE(extra.getTransform().isIdentity());

    // Viewing the room again re-places every point; the eighth stays hidden.
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysisLayer1.toString()}});
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysis.toString()}});
    room->setSize(600, 500);
    EXPECT_FALSE(extra.isVisible());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(room->GetPoints()[static_cast<size_t>(i)]->isVisible()) << i;

    // The current layer taken from the root: no points, and the old layer is no longer watched.
    const auto removed = Root().GetChild(2);
    Root().GetNodeRef().removeChild(2, nullptr);
    SetAndTick({{Properties::CurrentLayerIndex, 2}});
    EXPECT_TRUE(room->GetPoints().empty());
    layer.AppendChild(Node(Orn::Products::VOR4::Analysis::State::MeasureStep::GetTypeName()));
    EXPECT_TRUE(room->GetPoints().empty());
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysisLayer1.toString()}});
    EXPECT_TRUE(room->GetPoints().empty());
}

TEST_F(RoomCanvasPoints, PointsAreLoggedOnlyWhileTheLogIsOn)
{
    // The context's own canvas, the only one here (a second would log the same lines).
    context->GetRoomCanvas().setSize(489, 449);
    auto layer = Root().GetChild(0);
    {
        // While the capture is alive, adding and then removing the eighth step logs both lines,
        // each with index 7.
        Orn::Test::DebugLogCapture log(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("room.log"));
        layer.AppendChild(Node(Orn::Products::VOR4::Analysis::State::MeasureStep::GetTypeName()));
        layer.GetNodeRef().removeChild(7, nullptr);
        EXPECT_EQ(log.Take(),
                  juce::StringArray({"GUI: Adding RoomCanvas Point 7", "GUI: Removing RoomCanvas Point 7"}));
    }
    // With the capture gone, a further change writes no log file at all.
    const auto file = Orn::Test::TemporaryUserFolders::GetHome().getChildFile("room.log");
    layer.AppendChild(Node(Orn::Products::VOR4::Analysis::State::MeasureStep::GetTypeName()));
    EXPECT_FALSE(file.exists());
}

using RoomCanvasClicks = RoomFixture;

TEST_F(RoomCanvasClicks, ClicksSelectOnlyWhenTheRulesAllow)
{
    struct Case
    {
        const char* name;
        bool locked;
        bool capturing;
        juce::String clickedState;
        int clicked;
        int expectedIndex;
        bool expectedFlag;
        int expectedChanges; // property changes of the root
    };
    // A click selects only when the steps are unlocked, no capture runs, the clicked step is not
    // Disabled, and its point is not already selected. A step in Error is still selectable. A
    // selecting click changes two root properties: the button flag first, then the index.
    const Case cases[] = {
        {"steps locked", true, false, StepState::Ready, 4, 1, false, 0},
        {"capture running", false, true, StepState::Ready, 4, 1, false, 0},
        {"disabled step", false, false, StepState::Disabled, 4, 1, false, 0},
        {"locked and disabled", true, false, StepState::Disabled, 4, 1, false, 0},
        {"another point", false, false, StepState::Ready, 4, 4, true, 2},
        {"another point that failed", false, false, StepState::Error, 6, 6, true, 2},
        {"the selected point again", false, false, StepState::Ok, 1, 1, false, 0},
    };

    Root().Set(Properties::ViewedStepId, StepIds::RoomAnalysis.toString());
    MakeRoom();
    for (const auto& c : cases)
    {
        // Each case starts from selection 1 with the flag cleared. The tick drains these writes so
        // the click sees them.
        Root().Set(Properties::SelectedMeasureStepIndex, 1);
        Root().Set(Properties::MeasureStepButtonClicked, false);
        Root().Set(Properties::StepsAreLocked, c.locked);
        Root().Set(Properties::CaptureInProgress, c.capturing);
        Root().GetChild(0).GetChild(c.clicked).Set(Properties::MeasureStepState, c.clickedState);
        clock->Tick();

        // The counter is made after the tick, so it records only what the click itself changes.
        ChangeCounter counter(Root());
        auto& point = *room->GetPoints()[static_cast<size_t>(c.clicked)];
        point.mouseDown(Orn::Test::MakeMouseEvent(point, {15.0f, 15.0f}, juce::ModifierKeys::leftButtonModifier));

        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), c.expectedIndex) << c.name;
        EXPECT_EQ(static_cast<bool>(Root().Get(Properties::MeasureStepButtonClicked)), c.expectedFlag) << c.name;
        EXPECT_EQ(counter.changed.size(), c.expectedChanges) << c.name << ": " << counter.changed.joinIntoString(",");
        if (c.expectedChanges == 2)
            EXPECT_EQ(counter.changed, juce::StringArray({"MeasureStepButtonClicked", "SelectedMeasureStepIndex"}))
                << c.name;
    }
}

using RoomCanvasPictures = RoomFixture;

// The drawing at `path` as the picture painter places it in a layer of the room's size.
juce::Image Expected(Orn::Products::VOR4::Analysis::AppContext& context, const juce::String& path, int width,
                     int height)
{
    // The image starts cleared, so a missing drawing leaves it blank while EXPECT_NE records the
    // failure.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const auto drawable = context.CreateSVG(path);
    EXPECT_NE(drawable, nullptr) << path;
    if (drawable != nullptr)
        drawable->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement(44), 1.0f);
    return image;
}

juce::Image RenderLayer(const juce::Component& layer)
{
    juce::Image image(juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // The cast is needed because paintEntireComponent is not const; the layer and its children
    // paint into an image of the layer's size.
    const_cast<juce::Component&>(layer).paintEntireComponent(g, true);
    return image;
}

TEST_F(RoomCanvasPictures, EachLayerStepAndMicrophonePaintsItsDrawing)
{
    struct Case
    {
        juce::Identifier step;
        const char* mic;
        const char* path;
    };
    // For the Layer2 and Layer3 steps the microphone picks the drawing: MEMS and Generic give the
    // horizontal one, Condenser and CondenserOrange the vertical one.
    const Case cases[] = {
        {StepIds::RoomAnalysisLayer1, "MEMS", "SVG/Layers/RoomAnalysis.svg"},
        {StepIds::RoomAnalysisLayer2, "MEMS", "SVG/Layers/Layer1_Horizontal_Done.svg"},
        {StepIds::RoomAnalysisLayer2, "Generic", "SVG/Layers/Layer1_Horizontal_Done.svg"},
        {StepIds::RoomAnalysisLayer2, "Condenser", "SVG/Layers/Layer1_Vertical_Done.svg"},
        {StepIds::RoomAnalysisLayer3, "CondenserOrange", "SVG/Layers/Layer2_Vertical_Done.svg"},
        {StepIds::RoomAnalysisLayer3, "MEMS", "SVG/Layers/Layer2_Horizontal_Done.svg"},
        {StepIds::RoomAnalysisEasyMode, "Condenser", "SVG/Layers/RoomAnalysis_2-01.svg"},
    };

    MakeRoom(600, 449); // wider than the drawings: they are centred horizontally
    for (const auto& c : cases)
    {
        SetAndTick({{Properties::SelectedMicType, c.mic}, {Properties::ViewedStepId, c.step.toString()}});
        EXPECT_TRUE(Orn::Test::SameImages(RenderLayer(room->GetLayerOverlay()), Expected(*context, c.path, 600, 449)))
            << c.step.toString() << " " << c.mic;
    }

    // The microphone picture of the scenario, vertical or horizontal.
    SetAndTick({{Properties::ListeningArea, "ProjectStudio"}, {Properties::SelectedMicType, "Condenser"}});
    EXPECT_TRUE(Orn::Test::SameImages(RenderLayer(room->GetMicLayer()),
                                      Expected(*context, "SVG/MicVertical/ProjectStudio.svg", 600, 449)));
    SetAndTick({{Properties::SelectedMicType, "Generic"}});
    EXPECT_TRUE(Orn::Test::SameImages(RenderLayer(room->GetMicLayer()),
                                      Expected(*context, "SVG/MicHorizontal/ProjectStudio.svg", 600, 449)));
    // A new microphone picture replaces the old one rather than stacking on it.
    EXPECT_EQ(room->GetMicLayer().ownedComponents.size(), 1);

    // Other steps fill the layer white.
    SetAndTick({{Properties::ViewedStepId, StepIds::Save.toString()}});
    const auto white = RenderLayer(room->GetLayerOverlay());
    EXPECT_EQ(white.getPixelAt(10, 10), juce::Colour(255, 255, 255));
    EXPECT_EQ(white.getPixelAt(590, 440), juce::Colour(255, 255, 255));
}

TEST_F(RoomCanvasPictures, ResizeRebuildsTheAreaOutlinesAtTheSameRectangles)
{
    Root().Set(Properties::ListeningArea, "Studio1ChairAndCouch");
    MakeRoom();
    // The outlines are rebuilt as new components (the first pointer differs) but keep the
    // scenario's fixed rectangles at the new size.
    const std::vector<juce::Rectangle<int>> expected = GetScenario("Studio1ChairAndCouch").areas;
    const auto* first = room->GetAreaOverlays().front().get();
    room->setSize(700, 640);
    ASSERT_EQ(room->GetAreaOverlays().size(), expected.size());
    EXPECT_NE(room->GetAreaOverlays().front().get(), first);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(room->GetAreaOverlays()[i]->getBounds(), expected[i]) << i;
    EXPECT_EQ(room->GetScenarioLayer().getBounds(), juce::Rectangle<int>(0, 0, 700, 640));
    EXPECT_EQ(room->GetCanvas().getBounds(), juce::Rectangle<int>(0, 0, 700, 640));

    // The outline: the dashed orange ellipse over a dark translucent fill, nothing outside it.
    const auto outline = RenderLayer(*room->GetAreaOverlays()[0]);
    EXPECT_EQ(outline.getPixelAt(1, 1).getAlpha(), 0);
    const auto centre = outline.getPixelAt(outline.getWidth() / 2, outline.getHeight() / 2);
    EXPECT_NEAR(centre.getAlpha(), 77, 2);
    int orange = 0;
    for (int y = 0; y < outline.getHeight(); ++y)
        for (int x = 0; x < outline.getWidth(); ++x)
            if (const auto pixel = outline.getPixelAt(x, y); pixel.getRed() > 200 && pixel.getBlue() < 100)
                ++orange;
    EXPECT_GT(orange, 200);
}

TEST_F(RoomCanvasPictures, MissingDrawingsLeaveTheOtherPictures)
{
    Root().Set(Properties::SelectedMicType, "MEMS");
    Root().Set(Properties::ListeningArea, "Studio1Chair");
    // These objects stay alive for the whole test, so the named drawings are missing while the
    // room is built and changed.
    std::unique_ptr<RoomTest::HiddenResource> hiddenScenario, hiddenLayer, hiddenMic;
    hiddenScenario = std::make_unique<RoomTest::HiddenResource>("SVG/Scenarios/MovieMixing.svg");
    hiddenLayer = std::make_unique<RoomTest::HiddenResource>("SVG/Layers/Layer1_Vertical_Done.svg");
    hiddenMic = std::make_unique<RoomTest::HiddenResource>("SVG/MicVertical/Studio1Chair.svg");
    MakeRoom();
    // The current picture and its render are kept, so the failed vertical load can be shown to
    // leave the same component and pixels.
    const auto* micPicture = room->GetMicLayer().ownedComponents[0];
    const auto before = RenderLayer(room->GetMicLayer());

    // The vertical picture is missing: the horizontal one stays.
    SetAndTick({{Properties::SelectedMicType, "Condenser"}});
    EXPECT_EQ(room->GetMicLayer().ownedComponents.size(), 1);
    EXPECT_EQ(room->GetMicLayer().ownedComponents[0], micPicture);
    EXPECT_TRUE(Orn::Test::SameImages(RenderLayer(room->GetMicLayer()), before));

    // The layer drawing is missing: white.
    SetAndTick({{Properties::ViewedStepId, StepIds::RoomAnalysisLayer2.toString()}});
    const auto layer = RenderLayer(room->GetLayerOverlay());
    // (244, 224) is near the middle of the default 489 by 449 room.
    EXPECT_EQ(layer.getPixelAt(244, 224), juce::Colour(255, 255, 255));

    // The scenario drawing is missing: the layer paints nothing; the outline stays.
    SetAndTick({{Properties::ListeningArea, "MovieTheater"},
                {Properties::ViewedStepId, StepIds::ListeningAreaSelection.toString()}});
    EXPECT_TRUE(Orn::Test::AllTransparent(RenderLayer(room->GetScenarioLayer())));
    EXPECT_EQ(room->GetAreaOverlays().size(), 1u);
    EXPECT_FALSE(Orn::Test::AllTransparent(Orn::Test::Render(*room)));
}
} // namespace
