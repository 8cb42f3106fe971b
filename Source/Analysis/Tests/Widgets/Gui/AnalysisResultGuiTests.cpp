// The capture page's status panel on the virtual display: golden images of the five message
// types with a two-line text, and a screenshot of all five on a page, saved as
// build/screenshots/analysis-result-types.png for a person to look at.
#include "Analysis/Widgets/AnalysisResultComponent.h"

#include "OpaqueWindow.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::AnalysisResultComponent;

// Both folders come from build definitions: screenshots are written under kScreens, and reference
// images are read from kGolden.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
const juce::File kGolden(ORN_ANALYSISWIDGETS_GOLDEN_DIR);
const juce::Colour kPage(0xff1b1b1b); // the wizard page behind the panel
constexpr int kWidth = 480;
constexpr int kHeight = 160;

// One message in the form SetMessage takes it: its type number, a title, and a body whose '\n'
// splits it into the two lines.
struct Message
{
    int type;
    const char* title;
    const char* text;
};
// Types run from 0 to 4 in array order, so entry i has type i; the page test relies on panels[3]
// holding type 3, the failed measurement, whose panel has the info button.
const std::array<Message, 5> kMessages{{
    {0, "Point 3", "Place the microphone on point 3.\nThen press Measure."},
    {1, "Point 3", "Measuring point 3.\nPlease keep quiet."},
    {2, "Point 3 done", "The point was measured.\nGo on with point 4."},
    {3, "Measurement failed", "The signal was too quiet.\nRaise the output level and try again."},
    {4, "Point 3 done", "This point was measured before.\nPress Measure to measure it again."},
}};

class AnalysisResultScreens : public RoomTest::RoomFixture
{
protected:
    // The panels are released before the base fixture's teardown because each one was built from
    // the fixture's context.
    void TearDown() override
    {
        panels = {};
        RoomFixture::TearDown();
    }

    // Painting the page colour gives the snapshot the same backdrop that the golden images get
    // from fillAll.
    struct Page : Orn::Test::OpaqueWindow
    {
        void paint(juce::Graphics& g) override { g.fillAll(kPage); }
    };

    std::array<std::unique_ptr<AnalysisResultComponent>, 5> panels;
};

TEST_F(AnalysisResultScreens, TheFiveMessageTypesMatchTheirGoldenImages)
{
    for (const auto& message : kMessages)
    {
        AnalysisResultComponent panel(*context);
        panel.setSize(kWidth, kHeight);
        panel.SetMessage(message.type, message.title, message.text);

        // The image starts cleared to transparent; filling it with kPage first puts the panel over
        // the page colour instead of over transparency, as the page test's window shows it.
        juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.fillAll(kPage);
            // The panel is painted straight into the image, without any window or desktop.
            panel.paintEntireComponent(g, false);
        }
        // Type 3, for example, is compared with the golden image named analysis-result-type-3; the
        // name also labels a failed match.
        const auto name = "analysis-result-type-" + juce::String(message.type);
        EXPECT_TRUE(RoomTest::MatchesGolden(image, kGolden, name, 40, 0.002)) << name;
    }
}

TEST_F(AnalysisResultScreens, AllTypesOnAPage)
{
    Page window;
    // Five 160 px bands fill a 480 x 800 window; panel i gets the band that starts at y = i * 160.
    window.setSize(kWidth, kHeight * 5);
    for (size_t i = 0; i < kMessages.size(); ++i)
    {
        panels[i] = std::make_unique<AnalysisResultComponent>(*context);
        panels[i]->SetMessage(kMessages[i].type, kMessages[i].title, kMessages[i].text);
        window.addAndMakeVisible(*panels[i]);
        panels[i]->setBounds(0, static_cast<int>(i) * kHeight, kWidth, kHeight);
    }
    window.addToDesktop(0);
    window.setVisible(true);

    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("analysis-result-types.png"), shot));

    // Each band holds text in the middle; the failed capture's has its info button too.
    for (size_t i = 0; i < kMessages.size(); ++i)
    {
        // Band i spans y from i * 160, e.g. 480 to 639 for type 3; more than 100 pixels brighter
        // than 0.4 means the panel drew something on the dark page.
        const auto band = shot.getClippedImage({0, static_cast<int>(i) * kHeight, kWidth, kHeight});
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += band.getPixelAt(x, y).getBrightness() > 0.4f ? 1 : 0;
        EXPECT_GT(lit, 100) << kMessages[i].type;
    }
    // The button's bounds are in panel 3's coordinates, so they are moved down by 3 * 160 = 480 to
    // index the window's snapshot; the pixel one below its top edge, at its centre, must be lit.
    const auto button = panels[3]->GetInfoButton().getBounds().translated(0, 3 * kHeight);
    EXPECT_GT(shot.getPixelAt(button.getCentreX(), button.getY() + 1).getBrightness(), 0.4f);

    // The panels are taken out of the window here because the fixture keeps them alive past the
    // end of this test, while the window is destroyed with it.
    window.removeFromDesktop();
    for (auto& panel : panels)
        window.removeChildComponent(panel.get());
}
} // namespace
