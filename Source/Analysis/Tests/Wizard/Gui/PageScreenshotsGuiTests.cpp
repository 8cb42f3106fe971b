// The accuracy choice (both choices), the four room analysis pages, the restart warning and the
// correction notice over a page, rendered from the shipped resources at 1140 x 700 on the
// virtual display and saved as build/screenshots/wizard-*.png for a person to look at.
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerEasyComponent.h"
#include "Analysis/App/Window/AlertCorrectionWindow.h"

#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

// Adds only an orange-pixel counter to the shared screen fixture; Show, Shoot, Count, Inked,
// window, page, holder and context used by the tests all come from WizardTest::ScreenFixture.
class PageScreens : public WizardTest::ScreenFixture
{
protected:
    // Counts, through the fixture's Count, the pixels of image inside area that have the palette's
    // main orange, which tells which choice or window is drawn highlighted.
    static int Orange(const juce::Image& image, juce::Rectangle<int> area)
    {
        return Count(image, area, ColourPalette::mainOrange);
    }
};

// The first shot is taken before any click, so it expects the page to open with Advanced
// highlighted (over 1000 orange pixels) and Quick with none; one click on Quick must move all of
// that orange over.
TEST_F(PageScreens, AccuracyChoiceWithEitherChoice)
{
    auto& shown = Show<Analysis::Steps::ChooseAccuracyComponent>();
    auto* quick = WidgetOf<LambdaButton>(shown.GetBuilder(), "QuickMode");
    auto* advanced = WidgetOf<LambdaButton>(shown.GetBuilder(), "AdvancedMode");
    // Both buttons are dereferenced for their bounds below, so a missing Id stops the test here.
    ASSERT_NE(quick, nullptr);
    ASSERT_NE(advanced, nullptr);

    const auto advancedImage = Shoot("accuracy-advanced");
    EXPECT_GT(Orange(advancedImage, advanced->getBounds()), 1000);
    EXPECT_EQ(Orange(advancedImage, quick->getBounds()), 0);

    LeftClick(*quick);
    const auto quickImage = Shoot("accuracy-quick");
    EXPECT_GT(Orange(quickImage, quick->getBounds()), 1000);
    EXPECT_EQ(Orange(quickImage, advanced->getBounds()), 0);
}

TEST_F(PageScreens, RoomAnalysisPagesShowTheRoomInTheirPlaceholder)
{
    struct Case
    {
        int layer;
        const char* name;
    };
    // Layer -1 stands for the easy page, which takes no layer; layers 0 to 2 are shown on the
    // layered page and named layer1 to layer3.
    for (const auto& c : {Case{-1, "room-analysis-quick"}, Case{0, "room-analysis-layer1"},
                          Case{1, "room-analysis-layer2"}, Case{2, "room-analysis-layer3"}})
    {
        if (c.layer < 0)
            Show<Analysis::Steps::RoomAnalysisLayerEasyComponent>();
        else
            Show<Analysis::Steps::RoomAnalysisLayerComponent>(c.layer);
        const auto image = Shoot(c.name);
        const auto canvas = context->GetRoomCanvas().getBounds();
        EXPECT_EQ(canvas, juce::Rectangle<int>(601, 141, 489, 449)) << c.name;
        // At least a quarter of the canvas must be inked: 489 x 449 = 219561 pixels, so more than
        // 54890.
        EXPECT_GT(Inked(image, canvas), canvas.getWidth() * canvas.getHeight() / 4) << c.name;
        // Texts and the start button on the left.
        EXPECT_GT(Inked(image, {60, 150, 500, 420}), 5000) << c.name;
    }
}

TEST_F(PageScreens, RestartWarningAndCorrectionNoticeOverAPage)
{
    // Layer index 1 is the page the screenshots call layer2.
    auto& layer2 = Show<Analysis::Steps::RoomAnalysisLayerComponent>(1);
    // This picture without the warning is the brightness reference for the dimming check below.
    const auto plain = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    LeftClick(*layer2.GetPrevButton());
    ASSERT_EQ(holder->GetNumWindows(), 1);
    const auto warning = Shoot("restart-warning");
    // Dimmed outside the warning.
    const auto corner = juce::Point<int>(700, 300);
    EXPECT_LT(warning.getPixelAt(corner.x, corner.y).getBrightness(),
              plain.getPixelAt(corner.x, corner.y).getBrightness());
    auto alerts = WindowsOf<Orn::Products::VOR4::Common::Components::AlertWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_GT(Orange(warning, alerts[0]->getBounds()), 50);
    // The warning is answered with its Button0 before the layer 1 page replaces this one.
    LeftClick(*WidgetOf<LambdaButton>(alerts[0]->GetBuilder(), "Button0"));

    Show<Analysis::Steps::RoomAnalysisLayerComponent>(0);
    auto* notice = new Analysis::Window::AlertCorrectionWindow(*context);
    notice->Show(page.get());
    const auto image = Shoot("correction-alert");
    // The notice sits centred on the 1140 x 700 window: (1140 - 500) / 2 = 320 and (700 - 300) / 2
    // = 200.
    EXPECT_EQ(notice->getBounds(), juce::Rectangle<int>(320, 200, 500, 300));
    EXPECT_GT(Orange(image, notice->getBounds()), 500);
    // Near black at (100, 100) shows the page outside the notice is dimmed.
    EXPECT_EQ(image.getPixelAt(100, 100).getBrightness() < 0.05f, true);
    // Clicking OK must close the notice and leave the holder with no windows.
    LeftClick(*notice->GetContent().GetOkButton());
    EXPECT_EQ(holder->GetNumWindows(), 0);
}
} // namespace
