// The room canvas and its points on the virtual display, from the build's drawings: golden
// images of a measuring point in its five states, selected or not, and screenshots of the room
// for every listening area on the listening-area step and at the end of the zoom, saved as
// build/screenshots/room-canvas-*.png and measure-step-points.png for a person to look at.
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/MeasureStepPoint.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Analysis/Widgets/Scenario.h"
#include "Common/Steps/StepData.h"

#include "OpaqueWindow.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::MeasureStepPoint;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
namespace StepState = Orn::Products::VOR4::Analysis::State::MeasureStepState;
namespace StepIds = Orn::Products::VOR4::Analysis::Steps::StepIds;

// Screenshots are written to kScreens and golden images are read from kGolden; both folders come
// from build definitions.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
const juce::File kGolden(ORN_ANALYSISWIDGETS_GOLDEN_DIR);
const juce::Colour kPage(0xff1b1b1b); // the wizard page behind the room

class RoomCanvasScreens : public RoomTest::RoomFixture
{
protected:
    // Each test gets the 489 x 449 window on the display before anything is added to it.
    void SetUp() override
    {
        RoomFixture::SetUp();
        window.setSize(489, 449);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    void TearDown() override
    {
        // The room is destroyed before the window leaves the display and before the base fixture's
        // teardown runs.
        room.reset();
        window.removeFromDesktop();
        RoomFixture::TearDown();
    }

    void ShowRoom()
    {
        // The room fills the whole window from its origin, so window pixels and room pixels line
        // up.
        MakeRoom();
        window.addAndMakeVisible(*room);
        room->setBounds(window.getLocalBounds());
    }

    // The window as the display shows it.
    juce::Image Shot() { return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f); }

    // Painting the page colour lets the tests tell the room's drawing from an empty page by
    // comparing pixels with kPage.
    struct Page : Orn::Test::OpaqueWindow
    {
        void paint(juce::Graphics& g) override { g.fillAll(kPage); }
    } window;
};

TEST_F(RoomCanvasScreens, MeasureStepPointsMatchTheirGoldenImages)
{
    const juce::String states[] = {StepState::Disabled, StepState::Ready, StepState::InProgress, StepState::Ok,
                                   StepState::Error};
    // The sheet is made of 30 px cells: five columns, one per state in `states` order, and two
    // rows, unselected above and selected below, giving 150 x 60 pixels.
    juce::Image sheet(juce::Image::ARGB, 5 * 30, 2 * 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g(sheet);
        g.fillAll(kPage);
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 2; ++row)
            {
                // Column c drives the c-th step of the first layer; a progress of 0.25 is set
                // whatever the state.
                auto step = Root().GetChild(0).GetChild(column);
                step.Set(Properties::MeasureStepState, states[column]);
                step.Set(Properties::AnalysisProgress, 0.25);
                MeasureStepPoint point(*context, step);
                point.setSize(30, 30);
                point.SetSelected(row == 1);
                const auto image = Orn::Test::Render(point);
                // Row 1 adds "-selected" to the state's golden name; each image is compared and
                // then copied into its cell of the sheet.
                const auto name = "measure-step-point-" + states[column] + (row == 1 ? "-selected" : "");
                EXPECT_TRUE(RoomTest::MatchesGolden(image, kGolden, name)) << name;
                g.drawImageAt(image, column * 30, row * 30);
            }
    }
    // The sheet is enlarged four times, to 600 x 240; low resampling quality is nearest-neighbour,
    // so each pixel becomes a sharp 4 x 4 block.
    EXPECT_TRUE(Orn::Test::WritePng(
        kScreens.getChildFile("measure-step-points.png"),
        sheet.rescaled(sheet.getWidth() * 4, sheet.getHeight() * 4, juce::Graphics::lowResamplingQuality)));
}

TEST_F(RoomCanvasScreens, EveryListeningAreaOnItsStepAndAtTheEndOfTheZoom)
{
    ShowRoom();
    const char* areas[] = {"Studio1Chair", "Studio2Chairs", "Studio1ChairAndCouch", "MovieTheater", "ProjectStudio"};

    for (const auto* area : areas)
    {
        // Both properties are set in one call followed by a tick, so the room shows the new area
        // on its step before the shot.
        SetAndTick({{Properties::ListeningArea, area},
                    {Properties::ViewedStepId, StepIds::ListeningAreaSelection.toString()}});
        const auto listening = Shot();
        EXPECT_TRUE(
            Orn::Test::WritePng(kScreens.getChildFile("room-canvas-" + juce::String(area) + ".png"), listening));
        // The drawing fills the frame: the room's floor, not the page, at the centre.
        EXPECT_NE(listening.getPixelAt(20, 440), kPage) << area;

        // Through the measuring steps to the room analysis, point 3 selected, two done.
        auto layer = Root().GetChild(0);
        // The first four points of the layer get the Ok, Error, InProgress (at 0.6) and Ready
        // states; index 3 is then selected.
        layer.GetChild(0).Set(Properties::MeasureStepState, StepState::Ok);
        layer.GetChild(1).Set(Properties::MeasureStepState, StepState::Error);
        layer.GetChild(2).Set(Properties::MeasureStepState, StepState::InProgress);
        layer.GetChild(2).Set(Properties::AnalysisProgress, 0.6);
        layer.GetChild(3).Set(Properties::MeasureStepState, StepState::Ready);
        SetAndTick(
            {{Properties::SelectedMeasureStepIndex, 3}, {Properties::ViewedStepId, StepIds::RoomAnalysis.toString()}});
        // The zoom gets at most 40 ticks, so a zoom that never ends fails the check below instead
        // of hanging the test.
        for (int tick = 0; tick < 40 && room->GetZoomAnimation().IsRunning(); ++tick)
            clock->Tick();
        clock->Tick(); // the canvas takes the last zoom
        EXPECT_FALSE(room->GetZoomAnimation().IsRunning());

        const auto zoomed = Shot();
        EXPECT_TRUE(
            Orn::Test::WritePng(kScreens.getChildFile("room-canvas-" + juce::String(area) + "-zoomed.png"), zoomed));
        // Point 1 (index 0), done, shows green at its zoomed position.
        const auto& scenario = Orn::Products::VOR4::Analysis::Widgets::GetScenario(area);
        // The scenario's first point is in the content's coordinates; transformPoint changes
        // centre in place to where the zoomed content puts it.
        auto centre = scenario.points[0];
        room->GetCanvas().GetContent().getTransform().transformPoint(centre.x, centre.y);
        // The pixel is taken 6 px to the right of the point's centre and must be more green than
        // red.
        const auto pixel = zoomed.getPixelAt(juce::roundToInt(centre.x) + 6, juce::roundToInt(centre.y));
        EXPECT_GT(pixel.getGreen(), pixel.getRed()) << area << " " << pixel.toString();
    }
}

TEST_F(RoomCanvasScreens, MicrophoneAndLayerSteps)
{
    ShowRoom();
    struct Shot
    {
        const char* file;
        juce::Identifier step;
        const char* mic;
    };
    const Shot shots[] = {
        {"room-canvas-mic-vertical.png", StepIds::MicPositioning, "Condenser"},
        {"room-canvas-mic-horizontal.png", StepIds::MicPositioning, "MEMS"},
        {"room-canvas-layer1.png", StepIds::RoomAnalysisLayer1, "MEMS"},
        {"room-canvas-layer2-vertical.png", StepIds::RoomAnalysisLayer2, "Condenser"},
        {"room-canvas-layer3-horizontal.png", StepIds::RoomAnalysisLayer3, "Generic"},
        {"room-canvas-easy-mode.png", StepIds::RoomAnalysisEasyMode, "MEMS"},
    };
    for (const auto& shot : shots)
    {
        SetAndTick({{Properties::SelectedMicType, shot.mic}, {Properties::ViewedStepId, shot.step.toString()}});
        // `this->` is needed because the local struct Shot hides the fixture's Shot() inside this
        // test.
        const auto image = this->Shot();
        EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile(shot.file), image));
        // The pixel (244, 224) is near the centre of the 489 x 449 window and must show the room,
        // not the page.
        EXPECT_NE(image.getPixelAt(244, 224), kPage) << shot.file;
    }
}
} // namespace
