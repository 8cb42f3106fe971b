// The capture page's status panel: what each message type draws and where, the info button's
// visibility, place and clicks.
#include "Analysis/Widgets/AnalysisResultComponent.h"

#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::AnalysisResultComponent;
using Orn::Zinc::LambdaButton;

// Two lines of body text, so a body that draws leaves ink over more than one line. The title is
// compared against an empty one in the in-progress test.
const juce::String kTitle("Point 3");
const juce::String kText("Hold still while the sweep plays.\nIt takes about ten seconds.");

// RoomFixture supplies the `context` that every panel here is built from. That includes the
// second, icon-less panel in the last test.
class AnalysisResultComponentTest : public RoomTest::RoomFixture
{
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        // The panel is created only after RoomFixture::SetUp has made the context. The 320x240
        // size is the reference for the centring and text-area checks below.
        panel = std::make_unique<AnalysisResultComponent>(*context);
        panel->setSize(320, 240);
    }

    void TearDown() override
    {
        // The panel goes first, so it never outlives the context it was built with.
        panel.reset();
        RoomFixture::TearDown();
    }

    // The panel's own drawing, without the info button.
    juce::Image PaintOnly()
    {
        // A cleared ARGB image means AllTransparent and InkBounds see only what paint puts down.
        // Calling paint directly leaves out child components such as the info button, which Render
        // would include.
        juce::Image image(juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        panel->paint(g);
        return image;
    }

    std::unique_ptr<AnalysisResultComponent> panel;
};

TEST_F(AnalysisResultComponentTest, ANewPanelDrawsNothingAndHidesItsButton)
{
    EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(*panel)));
    EXPECT_FALSE(panel->GetInfoButton().isVisible());
    EXPECT_EQ(panel->GetInfoButton().getName(), "");
}

// A failed capture, type 3, centres the 18 px button horizontally, 11 px above the bottom edge.
// For 320x240 that is (151, 211, 18, 18). For 301x57 it is (141, 28). At 18x29 it lands exactly at
// (0, 0) and fills the width.
TEST_F(AnalysisResultComponentTest, OnlyAFailedCaptureShowsTheInfoButtonUnderTheText)
{
    struct Size
    {
        int w, h;
    };
    for (const auto size : {Size{320, 240}, Size{301, 57}, Size{18, 29}})
    {
        panel->setSize(size.w, size.h);
        panel->SetMessage(3, kTitle, kText);
        auto& button = panel->GetInfoButton();
        EXPECT_TRUE(button.isVisible()) << size.w << "x" << size.h;
        EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(size.w / 2 - 9, size.h - 29, 18, 18))
            << size.w << "x" << size.h;
    }

    // Type 3 is set first on each pass so the button was visible. That shows the next type hides
    // it. GetMessageType still reports unknown values such as 7 and -1 as given.
    for (const int type : {0, 1, 2, 4, 7, -1})
    {
        panel->SetMessage(3, kTitle, kText);
        panel->SetMessage(type, kTitle, kText);
        EXPECT_FALSE(panel->GetInfoButton().isVisible()) << type;
        EXPECT_EQ(panel->GetMessageType(), type);
    }
}

TEST_F(AnalysisResultComponentTest, EveryKnownTypeDrawsCentredAndOthersDrawNothing)
{
    for (const int type : {0, 1, 2, 3, 4})
    {
        panel->SetMessage(type, kTitle, kText);
        const auto ink = Orn::Test::InkBounds(PaintOnly());
        ASSERT_FALSE(ink.isEmpty()) << type;
        EXPECT_NEAR(ink.getCentreX(), panel->getWidth() / 2, 3) << type;
        // A failed capture is laid out from the top, so only its horizontal centre is checked
        // here.
        if (type != 3)
            EXPECT_NEAR(ink.getCentreY(), panel->getHeight() / 2, 3) << type;
    }

    for (const int type : {5, 7, -1})
    {
        panel->SetMessage(type, kTitle, kText);
        // Render includes the button too, so an unknown type must hide it as well as draw no text.
        EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(*panel))) << type;
    }
}

TEST_F(AnalysisResultComponentTest, ACaptureInProgressIgnoresItsTitle)
{
    panel->SetMessage(1, kTitle, kText);
    const auto withTitle = PaintOnly();
    panel->SetMessage(1, "", kText);
    const auto withoutTitle = PaintOnly();
    EXPECT_FALSE(Orn::Test::AllTransparent(withTitle));
    // Identical images with and without a title show that type 1 never draws the title.
    EXPECT_TRUE(Orn::Test::SameImages(withTitle, withoutTitle));

    // Type 0 draws the title line: more ink, reaching higher.
    panel->SetMessage(0, kTitle, kText);
    // A smaller Y is higher on screen, so the title line pushes the top of the ink upward.
    EXPECT_LT(Orn::Test::InkBounds(PaintOnly()).getY(), Orn::Test::InkBounds(withTitle).getY());
}

TEST_F(AnalysisResultComponentTest, AFailedCaptureIsDrawnFromTheTopAndStaysClearOfTheButton)
{
    // Enough lines to run past the bottom of the panel.
    juce::String longText;
    for (int line = 0; line < 20; ++line)
        longText << "Line " << line << " of the error report\n";

    panel->SetMessage(3, kTitle, longText);
    // The text area keeps the full width and loses 36 px, two button heights, at the bottom. Here
    // 240 - 36 = 204.
    EXPECT_EQ(panel->GetTextArea(), juce::Rectangle<float>(0.0f, 0.0f, 320.0f, 240.0f - 36.0f));
    const auto ink = Orn::Test::InkBounds(PaintOnly());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.getY(), 6);
    EXPECT_LE(ink.getBottom(), 240 - 36);
    EXPECT_NEAR(ink.getCentreX(), 160, 6);

    // A short message also starts at the top.
    panel->SetMessage(3, kTitle, "Too loud.");
    EXPECT_LT(Orn::Test::InkBounds(PaintOnly()).getY(), 6);

    // Lower than two buttons: no room for text at all.
    panel->setSize(200, 30);
    // At 30 px the height would be 30 - 36 = -6, and it is held at 0. Nothing is drawn.
    EXPECT_EQ(panel->GetTextArea(), juce::Rectangle<float>(0.0f, 0.0f, 200.0f, 0.0f));
    EXPECT_TRUE(Orn::Test::AllTransparent(PaintOnly()));
}

TEST_F(AnalysisResultComponentTest, TheInfoButtonCallsItsFunctionWhenThereIsOne)
{
    panel->SetMessage(3, kTitle, kText);
    auto& button = panel->GetInfoButton();

    // With no function set, the click is ignored and the button stays visible.
    Orn::Test::Click(button, juce::ModifierKeys::leftButtonModifier); // no function: nothing happens
    EXPECT_TRUE(button.isVisible());

    int clicks = 0;
    LambdaButton* clicked = nullptr;
    panel->SetButtonClickedFunc([&](LambdaButton* b) {
        ++clicks;
        clicked = b;
    });
    Orn::Test::Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
    // The callback receives the address of the button that was clicked.
    EXPECT_EQ(clicked, &button);
}

TEST_F(AnalysisResultComponentTest, TheLayerCompleteFlagDoesNotChangeTheDrawing)
{
    panel->SetMessage(2, kTitle, kText);
    const auto before = Orn::Test::Render(*panel);
    EXPECT_FALSE(panel->IsLayerComplete());
    panel->SetLayerComplete(true);
    EXPECT_TRUE(panel->IsLayerComplete());
    EXPECT_TRUE(Orn::Test::SameImages(before, Orn::Test::Render(*panel)));
}

TEST_F(AnalysisResultComponentTest, TheInfoButtonPaintsTheIconInBrightGrayOrNothingWithoutIt)
{
    panel->SetMessage(3, kTitle, kText);
    const auto icon = Orn::Test::Render(panel->GetInfoButton());
    const auto ink = Orn::Test::InkBounds(icon);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.getWidth(), 14);
    // (9, 1) is the top centre of the 18x18 button. Red equal to blue, at about 179, means a gray.
    const auto centreTop = icon.getPixelAt(9, 1); // on the ring
    EXPECT_GT(centreTop.getAlpha(), 128);
    EXPECT_NEAR(centreTop.getRed(), 179, 2);
    EXPECT_EQ(centreTop.getRed(), centreTop.getBlue());

    // The icon file is hidden only while `hidden` lives. A panel built in that scope has a button
    // that paints nothing yet still calls its function.
    const RoomTest::HiddenResource hidden("SVG/Info2.svg");
    AnalysisResultComponent bare(*context);
    bare.setSize(320, 240);
    bare.SetMessage(3, kTitle, kText);
    EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(bare.GetInfoButton())));
    int clicks = 0;
    bare.SetButtonClickedFunc([&](LambdaButton*) { ++clicks; });
    Orn::Test::Click(bare.GetInfoButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
}
} // namespace
