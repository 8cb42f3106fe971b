// The microphone selection page (each card chosen, a calibration loaded, the points alert, the
// delete confirmation, the read error and the calibration file help), the listening-area page
// with each scenario and the microphone positioning page with each orientation, rendered from
// the shipped resources at 1140 x 700 on the virtual display and saved as
// build/screenshots/wizard-*.png for a person to look at.
#include "Analysis/App/Steps/ListeningAreaSelectionComponent.h"
#include "Analysis/App/Steps/MicPositioningComponent.h"
#include "Analysis/App/Steps/MicSelectionComponent.h"
#include "Analysis/App/Window/AlertCustomMicWindow.h"
#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
using Analysis::Steps::MicSelectionComponent;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

// The tests use the ScreenFixture's Show, Shoot, Count, Inked, WindowsOf, `holder`, `context` and
// `clock`; this fixture only adds a temporary folder.
class MicAndRoomScreens : public WizardTest::ScreenFixture
{
protected:
    // The base SetUp runs first, then each test gets its own temporary folder.
    void SetUp() override
    {
        WizardTest::ScreenFixture::SetUp();
        folder = Orn::Test::MakeTemporaryFolder("MicAndRoomScreens");
    }

    // The folder is deleted before the base fixture tears down.
    void TearDown() override
    {
        folder.deleteRecursively();
        WizardTest::ScreenFixture::TearDown();
    }

    juce::File folder;
};

TEST_F(MicAndRoomScreens, MicrophoneSelectionWithEachCardAndTheCalibrationWindows)
{
    // The microphone type is set before the page is shown.
    Root().Set(Properties::SelectedMicType, "MEMS");
    auto& shown = Show<MicSelectionComponent>();
    const auto calibration = folder.getChildFile("MyMic.txt");
    // A calibration file with a header row and five frequency/dB rows from 20 Hz to 20000 Hz.
    ASSERT_TRUE(calibration.replaceWithText("\"Hz\" \"dB\"\n20 -1.5\n100 0.2\n1000 0\n10000 1.2\n20000 -2\n"));
    // The file chooser is replaced by a callback that immediately hands back the calibration file,
    // so no dialog opens.
    shown.SetChooseFileFunction([calibration](MicSelectionComponent::FileChosenFunction done) { done(calibration); });
    const auto strip = shown.GetScrollView().getBounds();
    const char* const types[] = {"Condenser", "CondenserOrange", "MEMS", "Generic"};

    // Four cards in turn. Before the fourth, RightArrow is clicked, then each card is clicked and
    // its bounds must hold over 1000 orange pixels.
    for (int i = 0; i < 4; ++i)
    {
        auto& card = *shown.GetMicButtons()[static_cast<size_t>(i)];
        if (i == 3)
            LeftClick(*WidgetOf<LambdaButton>(shown.GetBuilder(), "RightArrow"));
        LeftClick(card);
        const auto image = Shoot(juce::String("mic-selection-") + types[i]);
        const auto bounds = shown.getLocalArea(&card, card.getLocalBounds());
        EXPECT_GT(Count(image, bounds, ColourPalette::mainOrange), 1000) << types[i];
        // The strip's other cards are drawn, off.
        EXPECT_GT(Inked(image, strip), 3 * 270 * 270 * 9 / 10) << types[i];
    }

    LeftClick(shown.GetLoadCalibrationButton());
    auto points = WindowsOf<Analysis::Window::AlertCustomMicWindow>();
    ASSERT_EQ(points.size(), 1u);
    const auto pointsImage = Shoot("mic-points-alert");
    // The alert is at (320, 200, 500, 300). Its centre is 320 + 250 = 570 and 200 + 150 = 350, the
    // centre of 1140 x 700.
    EXPECT_EQ(points[0]->getBounds(), juce::Rectangle<int>(320, 200, 500, 300));
    EXPECT_GT(Count(pointsImage, points[0]->getBounds(), ColourPalette::mainOrange), 500);
    LeftClick(*points[0]->GetContent().GetOkButton());

    const auto loaded = Shoot("mic-selection-calibration-loaded");
    auto& tick = shown.GetCalibrationLoadedIcon();
    // After OK, the loaded-calibration icon must show more than 20 green pixels.
    EXPECT_GT(Count(loaded, shown.getLocalArea(&tick, tick.getLocalBounds()), ColourPalette::okGreen), 20);

    LeftClick(shown.GetDeleteCalibrationButton());
    auto deletes = WindowsOf<Analysis::Window::DeleteCustomMicFileWindow>();
    ASSERT_EQ(deletes.size(), 1u);
    const auto deleteImage = Shoot("mic-delete-alert");
    EXPECT_EQ(deletes[0]->getBounds(), juce::Rectangle<int>(320, 200, 500, 300));
    EXPECT_GT(Count(deleteImage, deletes[0]->getBounds(), ColourPalette::mainOrange), 500);
    LeftClick(*deletes[0]->GetContent().GetOkButton());
    // Confirming the delete closes its window, leaving the holder empty.
    EXPECT_EQ(holder->GetNumWindows(), 0);

    // The chooser now returns a file in the folder that the test never creates, which leads to one
    // alert window. Its "Button1" closes it.
    shown.SetChooseFileFunction(
        [this](MicSelectionComponent::FileChosenFunction done) { done(folder.getChildFile("Missing.txt")); });
    LeftClick(shown.GetLoadCalibrationButton());
    ASSERT_EQ(holder->GetNumWindows(), 1);
    Shoot("mic-read-error");
    auto errors = WindowsOf<Orn::Products::VOR4::Common::Components::AlertWindow>();
    ASSERT_EQ(errors.size(), 1u);
    LeftClick(*WidgetOf<LambdaButton>(errors[0]->GetBuilder(), "Button1"));
    EXPECT_EQ(holder->GetNumWindows(), 0);

    // The card at index 2 is chosen; the tick lets its info button appear before it is clicked.
    LeftClick(*shown.GetMicButtons()[2]);
    clock->Tick();
    auto* info = WidgetOf<LambdaButton>(shown.GetBuilder(), "InfoGenericMic");
    ASSERT_NE(info, nullptr);
    LeftClick(*info);
    ASSERT_EQ(holder->GetNumWindows(), 1);
    Shoot("mic-info");
}

TEST_F(MicAndRoomScreens, ListeningAreaWithEachScenario)
{
    auto& shown = Show<Analysis::Steps::ListeningAreaSelectionComponent>();
    // Each scenario in scChoices is clicked and given 30 ticks. Its button must then show orange,
    // and the room canvas must be at (601, 151, 489, 449) with over a quarter of it inked.
    for (const auto& choice : Analysis::Steps::ListeningAreaSelectionComponent::scChoices)
    {
        auto* button = WidgetOf<LambdaButton>(shown.GetBuilder(), choice.widget);
        ASSERT_NE(button, nullptr);
        LeftClick(*button);
        for (int i = 0; i < 30; ++i)
            clock->Tick();
        const auto image = Shoot(juce::String("listening-area-") + choice.value);
        EXPECT_GT(Count(image, button->getBounds(), ColourPalette::mainOrange), 100) << choice.widget;
        const auto canvas = context->GetRoomCanvas().getBounds();
        EXPECT_EQ(canvas, juce::Rectangle<int>(601, 151, 489, 449));
        EXPECT_GT(Inked(image, canvas), canvas.getWidth() * canvas.getHeight() / 4) << choice.widget;
    }
}

TEST_F(MicAndRoomScreens, MicrophonePositioningWithEachOrientation)
{
    for (const char* type : {"MEMS", "CondenserOrange", "Generic"})
    {
        // The type is set before Show so the page is built for it; each type's picture must show
        // orange and the canvas must be over a quarter inked.
        Root().Set(Properties::SelectedMicType, type);
        auto& shown = Show<Analysis::Steps::MicPositioningComponent>();
        const auto image = Shoot(juce::String("mic-positioning-") + type);
        auto* picture = shown.GetBuilder()->GetWidget("SVG");
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(Count(image, picture->getBounds(), ColourPalette::mainOrange), 50) << type;
        const auto canvas = context->GetRoomCanvas().getBounds();
        EXPECT_GT(Inked(image, canvas), canvas.getWidth() * canvas.getHeight() / 4) << type;
    }
}
} // namespace
