// The wizard progress bar in its standard configuration on the virtual display: golden images
// at "Intro", "RoomAnalysis" and "Done" once the fill has ended, and a screenshot of one bar on
// a window at the three steps, saved as build/screenshots/wizard-progress-bar.png for a person
// to look at.
#include "Analysis/State/AnalysisVocabulary.h"
#include "OpaqueWindow.h"
#include "WidgetTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
using WizardTest::kBarHeight;
using WizardTest::kBarWidth;
using WizardTest::WizardProgressBar;

const juce::File kScreens(ORN_SCREENSHOT_DIR);
const juce::File kGolden(ORN_WIZARD_GOLDEN_DIR);
const juce::Colour kPage(0xff1b1b1b); // the wizard page behind the bar
const std::array<const char*, 3> kSteps{"Intro", "RoomAnalysis", "Done"};

class ProgressBarScreens : public WizardTest::WizardFixture
{
protected:
    // Switches the bar as the main component does: the viewed step first, then the wizard's call.
    void ShowStep(WizardProgressBar& bar, const char* step)
    {
        Root().Set(Properties::ViewedStepId, step);
        bar.CurrentStepChanged(nullptr, juce::Identifier(step));
        for (int i = 0; i < 12; ++i)
            clock->Tick();
        ASSERT_EQ(bar.GetDisplayedFill(), bar.GetTarget()) << step;
    }
};

TEST_F(ProgressBarScreens, ThreeStepsMatchTheirGoldenImages)
{
    for (const char* step : kSteps)
    {
        auto bar = WizardTest::MakeStandardBar(*context);
        ShowStep(*bar, step);

        juce::Image image(juce::Image::ARGB, kBarWidth, kBarHeight, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.fillAll(kPage);
            bar->paintEntireComponent(g, false);
        }
        const auto name = juce::String("wizard-progress-bar-") + step;
        EXPECT_TRUE(RoomTest::MatchesGolden(image, kGolden, name, 40, 0.002)) << name;
    }
}

TEST_F(ProgressBarScreens, ThreeStepsOnAWindow)
{
    // One bar on a window, taken at each step in turn and stacked into one picture.
    Orn::Test::OpaqueWindow window;
    window.setSize(kBarWidth, kBarHeight);
    auto bar = WizardTest::MakeStandardBar(*context);
    window.addAndMakeVisible(*bar);
    window.addToDesktop(0);
    window.setVisible(true);

    juce::Image shot(juce::Image::ARGB, kBarWidth, kBarHeight * 3, true, juce::SoftwareImageType());
    for (size_t i = 0; i < kSteps.size(); ++i)
    {
        ShowStep(*bar, kSteps[i]);
        const auto band = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        juce::Graphics g(shot);
        g.drawImageAt(band, 0, static_cast<int>(i) * kBarHeight);
    }
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("wizard-progress-bar.png"), shot));

    // Every band shows its labels' white titles and, from "RoomAnalysis" on, orange beyond the
    // middle of the line; only the last band's "Done" title is green.
    for (size_t i = 0; i < kSteps.size(); ++i)
    {
        const int top = static_cast<int>(i) * kBarHeight;
        int white = 0;
        for (int y = top + 50; y < top + 65; ++y)
            for (int x = 0; x < kBarWidth; ++x)
                white += shot.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
        EXPECT_GT(white, 100) << kSteps[i];
        EXPECT_EQ(shot.getPixelAt(600, top + 24).getRed() > 200, i > 0) << kSteps[i];
        int green = 0;
        for (int y = top + 51; y < top + 64; ++y)
            for (int x = 896; x < 960; ++x)
                green += shot.getPixelAt(x, y).getGreen() > shot.getPixelAt(x, y).getRed() + 40 ? 1 : 0;
        EXPECT_EQ(green > 5, i == 2) << kSteps[i];
    }

    window.removeFromDesktop();
    window.removeChildComponent(bar.get());
}
} // namespace
