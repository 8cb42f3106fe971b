// The capture page from the shipped resources at 1140 x 700 on the virtual display, with each of
// the status panel's five message types, the error details and the data-loss warning, saved as
// build/screenshots/wizard-capture-*.png for a person to look at.
#include "Analysis/App/Steps/RoomAnalysisComponent.h"

#include "Analysis/State/MeasureStep.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
namespace Properties = Analysis::State::Properties;
namespace PointState = Analysis::State::MeasureStepState;
using Analysis::Steps::RoomAnalysisComponent;
using Orn::Products::VOR4::Common::Components::AlertWindow;

// Replaces the fixture's generic Show with one that prepares the root state the capture page reads
// before it is built, and adds SetCapture to fake a capture result on the current layer.
class CaptureScreens : public WizardTest::ScreenFixture
{
protected:
    // The page shown as the wizard shows it, on the given layer and mode, the room zoomed in.
    RoomAnalysisComponent& Show(int layer, bool easyMode)
    {
        // The previous page is dropped first, so it is gone before the root properties below
        // change.
        page.reset();
        Root().Set(Properties::ShowAlertCorrection, false);
        Root().Set(Properties::EasyMode, easyMode);
        Root().Set(Properties::CurrentLayerIndex, layer);
        // The reset flag is raised only around building and hosting the page, then lowered again
        // once it is hosted.
        Root().Set(Properties::LayerShouldReset, true);
        auto made = std::make_unique<RoomAnalysisComponent>(*context);
        auto& shown = *made;
        page = std::move(made);
        Root().Set(Properties::ViewedStepId, "RoomAnalysis");
        Host(page);
        Root().Set(Properties::LayerShouldReset, false);
        // Forty ticks of the test clock let the page's clock-driven changes, such as the room
        // zoom, run before a picture is taken.
        for (int i = 0; i < 40; ++i)
            clock->Tick();
        return shown;
    }

    // The points of the current layer, one letter each (R, I, O, E; anything else Disabled), and
    // the root's capture result.
    void SetCapture(const char* points, int last, int selected, const juce::String& state, int flags = 0)
    {
        // The layer is the root child at CurrentLayerIndex; points must hold at least one letter
        // per point of that layer, since it is indexed for each child, and every case here passes
        // seven.
        auto layer = Root().GetChild(static_cast<int>(Root().Get(Properties::CurrentLayerIndex)));
        for (int i = 0; i < layer.GetNumChildren(); ++i)
        {
            const char c = points[i];
            // Each letter maps to a point state; any other letter, such as D, gives Disabled.
            layer.GetChild(i).Set(Properties::MeasureStepState, c == 'R'   ? PointState::Ready
                                                                : c == 'I' ? PointState::InProgress
                                                                : c == 'O' ? PointState::Ok
                                                                : c == 'E' ? PointState::Error
                                                                           : PointState::Disabled);
        }
        Root().Set(Properties::AnalysisResultLastOkStepInd, last);
        Root().Set(Properties::SelectedMeasureStepIndex, selected);
        Root().Set(Properties::AnalysisResultErrorFlags, flags);
        Root().Set(Properties::AnalysisResultState, state);
        // CaptureInProgress follows from the state string; for example "InProgress" sets it true
        // and "Ok" false.
        Root().Set(Properties::CaptureInProgress, state == PointState::InProgress);
    }
};

TEST_F(CaptureScreens, EachMessageTypeOfTheStatusPanel)
{
    struct Case
    {
        const char* name;
        int layer;
        bool easyMode;
        const char* points;
        int last;
        int selected;
        const char* state;
        int type;
    };
    // Each case gives the layer, mode, point letters, last Ok index, selected point, result state
    // and the status panel's message type it must show; "layer-complete" and "great-work" differ
    // only in easy mode.
    const Case cases[] = {
        {"ready", 0, true, "RDDDDDD", -1, 0, "Ready", 0},  {"in-progress", 0, false, "OOIDDDD", 1, 2, "InProgress", 1},
        {"done", 1, false, "OOORDDD", 2, 3, "Ok", 2},      {"failed", 2, false, "OOOOEDD", 3, 4, "Error", 3},
        {"again", 1, false, "OOOORDD", 3, 1, "Ok", 4},     {"layer-complete", 0, false, "OOOOOOO", 6, 6, "Ok", 2},
        {"great-work", 0, true, "OOOOOOO", 6, 6, "Ok", 2},
    };
    for (const auto& c : cases)
    {
        auto& shown = Show(c.layer, c.easyMode);
        // Only the failed case (type 3) carries error flags, 0x30; the others pass none.
        SetCapture(c.points, c.last, c.selected, c.state, c.type == 3 ? 0x30 : 0);
        const auto image = Shoot("capture-" + juce::String(c.name));
        auto& panel = shown.GetStatusPanel();
        // The remaining checks read a panel that must already show the expected message, so a
        // wrong type stops this case.
        ASSERT_EQ(panel.GetMessageType(), c.type) << c.name;
        ASSERT_TRUE(panel.isVisible()) << c.name;
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(60, 390, 400, 110));
        // The message's text over the panel's background.
        EXPECT_GT(Inked(image, panel.getBounds().reduced(8), image.getPixelAt(64, 394)), 300) << c.name;
        // The room on the right, the titles and CAPTURE POINT on the left.
        const auto canvas = context->GetRoomCanvas().getBounds();
        EXPECT_EQ(canvas, juce::Rectangle<int>(601, 141, 489, 449)) << c.name;
        EXPECT_GT(Inked(image, canvas, ColourPalette::darkBackground), canvas.getWidth() * canvas.getHeight() / 4);
        EXPECT_GT(Inked(image, {60, 150, 500, 80}, ColourPalette::darkBackground), 1000) << c.name;
        // Next reads disabled until the layer is complete.
        EXPECT_EQ(shown.GetNextButton()->isEnabled(), juce::String(c.points) == "OOOOOOO") << c.name;
    }
}

TEST_F(CaptureScreens, ErrorDetailsAndDataLossWarning)
{
    auto& shown = Show(0, false);
    // One Ok point and one Error point, the error flags 0x30 and point 1 selected give the panel
    // an info button.
    SetCapture("OEDDDDD", 0, 1, "Error", 0x30);
    // One tick lets the panel take up the new state before its info button is clicked.
    clock->Tick();
    WizardTest::LeftClick(shown.GetStatusPanel().GetInfoButton());
    auto alerts = WindowsOf<AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    // The details shown must be the error messages for the same flags, joined line by line.
    ASSERT_EQ(alerts[0]->GetAlertDescription(),
              Analysis::State::MeasureStep::GetErrorMessages(0x30).joinIntoString("\n"));
    const auto details = Shoot("capture-error-details");
    EXPECT_GT(Count(details, alerts[0]->getBounds(), ColourPalette::errorRed), 100);
    // Closing the details must leave no window in the holder before the next step.
    alerts[0]->closeButtonPressed();
    ASSERT_EQ(holder->GetNumWindows(), 0);

    // With two points Ok, going back would lose data, so Prev must open a warning instead of
    // leaving.
    SetCapture("OORDDDD", 1, 2, "Ok");
    clock->Tick();
    WizardTest::LeftClick(*shown.GetPrevButton());
    alerts = WindowsOf<AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    const auto warning = Shoot("capture-warning");
    EXPECT_GT(Count(warning, alerts[0]->getBounds(), ColourPalette::mainOrange), 50);
    WizardTest::LeftClick(*WizardTest::WidgetOf<Orn::Zinc::LambdaButton>(alerts[0]->GetBuilder(), "Button0"));
    // Answering with Button0 must leave no window open.
    EXPECT_EQ(holder->GetNumWindows(), 0);
}
} // namespace
