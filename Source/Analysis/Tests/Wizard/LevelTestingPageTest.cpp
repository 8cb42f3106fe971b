// The level testing page on the fake interface: the meter scale and window, the play button,
// the result states with their fade, leaving and coming back, no device, and the progress
// circle's drawing.
#include "Analysis/App/Steps/LevelTestingComponent.h"

#include "Analysis/Widgets/RoomCanvas.h"
#include "AudioPageTestSupport.h"
#include "Widgets/LambdaComponent.h"
#include "Widgets/LambdaMeter.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using Page = WizardTest::Testable<Analysis::Steps::LevelTestingComponent>;
using WizardTest::FakeHardware;
using WizardTest::Properties::IsPlayingTest;
using WizardTest::Properties::LevelTestIsOK;
using WizardTest::Properties::ViewedStepId;

// These widgets make up the untested view. A pass fades them out and hides them, and
// ExpectNotTested wants them shown at alpha 1.
const char* const kFading[] = {"MicLevelMeter", "InputLabel", "CorrectStart", "CorrectLabel", "CorrectEnd"};

class LevelTestingPage : public WizardTest::AudioPageFixture
{
protected:
    // The page is shown before it is returned, so every test works on a visible page.
    std::unique_ptr<Page> MakePage()
    {
        auto page = std::make_unique<Page>(*context);
        page->setVisible(true);
        return page;
    }

    // A named widget from the page. A missing one is reported with its name.
    juce::Component& Widget(Page& page, const char* name)
    {
        auto* widget = page.Get<juce::Component>(name);
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // Not tested: every test widget shown at alpha 1, "DoneLevel" hidden, "Next" disabled.
    void ExpectNotTested(Page& page, const char* when)
    {
        for (const auto* name : kFading)
        {
            EXPECT_TRUE(Widget(page, name).isVisible()) << name << " " << when;
            EXPECT_FLOAT_EQ(Widget(page, name).getAlpha(), 1.0f) << name << " " << when;
        }
        // Only OKLabel's alpha is checked here, because its visibility follows the measured level.
        EXPECT_FLOAT_EQ(Widget(page, "OKLabel").getAlpha(), 1.0f) << when;
        EXPECT_FALSE(Widget(page, "DoneLevel").isVisible()) << when;
        EXPECT_FALSE(page.GetNextButton()->isEnabled()) << when;
    }

    // Clicks the play button through ClickAndWait. A missing button fails the test at this point.
    void Play(Page& page)
    {
        auto* play = page.Get<Orn::Zinc::LambdaButton>("Playbutton");
        ASSERT_NE(play, nullptr);
        WizardTest::ClickAndWait(*play);
    }
};

TEST_F(LevelTestingPage, TheMeterStretchesTheWindowAndShowsWhenTheLevelIsInIt)
{
    MakeContext();
    auto page = MakePage();
    auto* meter = page->Get<Orn::Zinc::LambdaMeter>("MicLevelMeter");
    ASSERT_NE(meter, nullptr);
    // Maps dB to meter position. Up to -70 gives 0, and each 20 dB up to -30 adds 7/24, about
    // 0.2917. From -10 each 5 dB adds about 0.0417, reaching 1 at 0 dB, and anything above stays
    // at 1.
    const auto toPosition = meter->GetValueToNormFunc();
    const struct
    {
        float db;
        float position;
    } scale[] = {{-80.0f, 0.0f},         {-70.0f, 0.0f},        {-50.0f, 0.2916666f}, {-30.0f, 0.5833332f},
                 {-10.0f, 0.916573912f}, {-5.0f, 0.958286956f}, {0.0f, 1.0f},         {6.0f, 1.0f}};
    for (const auto& point : scale)
        EXPECT_NEAR(toPosition(point.db), point.position, 1.0e-6f) << point.db;

    // Rising levels (the detector follows a rise at once); both ends of the window are outside.
    auto* device = hardware->running;
    ASSERT_NE(device, nullptr);
    const struct
    {
        float db;
        bool shown;
    } window[] = {{-35.0f, false}, {-30.0f, false}, {-20.0f, true}, {-10.0f, false}, {-5.0f, false}};
    // Of these levels only -20 lies inside the window, so OKLabel and the progress circle are
    // shown for that level alone.
    for (const auto& c : window)
    {
        WizardTest::FeedLevel(*device, c.db);
        // One tick carries the fed level to the meter and updates which widgets are shown.
        clock->Tick();
        EXPECT_NEAR(meter->GetValue(), c.db, 1.0e-3f);
        EXPECT_EQ(Widget(*page, "OKLabel").isVisible(), c.shown) << c.db;
        EXPECT_EQ(Widget(*page, "TestProgressCircle").isVisible(), c.shown) << c.db;
    }
}

TEST_F(LevelTestingPage, ThePlayButtonStartsAndStopsTheTest)
{
    MakeContext();
    auto page = MakePage();
    ExpectNotTested(*page, "at first");
    auto* play = page->Get<Orn::Zinc::LambdaButton>("Playbutton");
    ASSERT_NE(play, nullptr);

    Play(*page);
    // The flag is set at the click, before the audio thread has run.
    EXPECT_TRUE(static_cast<bool>(Root().Get(IsPlayingTest)));
    EXPECT_TRUE(play->getToggleState());
    EXPECT_FALSE(Widget(*page, "DoneLabel").isVisible());
    EXPECT_FALSE(Widget(*page, "DoneLevel").isVisible());
    // The audio thread takes the command and plays the test signal.
    auto* device = hardware->running;
    ASSERT_NE(device, nullptr);
    // One 256-sample block of silence goes in. The output must hold a sample above 0, the test
    // signal.
    const auto out = device->Process({std::vector<float>(256, 0.0f)}, 256);
    EXPECT_GT(juce::FloatVectorOperations::findMaximum(out[0].data(), 256), 0.0f);
    // After the engine events are handled, the flag must still be true.
    AudioEngine().ProcessEngineEvents();
    EXPECT_TRUE(static_cast<bool>(Root().Get(IsPlayingTest)));
    // Playing alone leaves the result view unchanged.
    ExpectNotTested(*page, "testing");

    Play(*page);
    EXPECT_FALSE(static_cast<bool>(Root().Get(IsPlayingTest)));
    EXPECT_FALSE(play->getToggleState());
    // After the stop, a block, the engine events and a drain still leave the result false.
    device->Process({std::vector<float>(256, 0.0f)}, 256);
    AudioEngine().ProcessEngineEvents();
    clock->Tick();
    EXPECT_FALSE(static_cast<bool>(Root().Get(LevelTestIsOK)));
    ExpectNotTested(*page, "stopped");
}

TEST_F(LevelTestingPage, APassedTestFadesToTheDoneWidgets)
{
    MakeContext();
    auto page = MakePage();
    // The page reacts to the result at the next drain, not at the write.
    Root().Set(LevelTestIsOK, true);
    EXPECT_FALSE(page->GetNextButton()->isEnabled()); // at the next drain
    clock->Tick();
    EXPECT_TRUE(page->GetNextButton()->isEnabled());
    // The done widgets appear as soon as the fade starts.
    EXPECT_TRUE(Widget(*page, "DoneLevel").isVisible());
    EXPECT_TRUE(Widget(*page, "DoneLabel").isVisible());

    // The drain's tick also ran the fade's first 1/30 s; halfway through (0.127 s) the test
    // widgets are half gone and "DoneLevel" half there.
    for (int i = 0; i < 3; ++i)
        clock->Tick(0.03125);
    EXPECT_NEAR(Widget(*page, "InputLabel").getAlpha(), 0.5f, 0.02f);
    EXPECT_NEAR(Widget(*page, "DoneLevel").getAlpha(), 0.5f, 0.02f);
    EXPECT_TRUE(Widget(*page, "InputLabel").isVisible());

    // The four extra steps bring the total to 1/30 + 7 x 0.03125, about 0.252 s, by which point
    // the fade must have ended.
    for (int i = 0; i < 4; ++i)
        clock->Tick(0.03125);
    // Once faded out, the test widgets are hidden with their alpha set back to 1. OKLabel instead
    // ends at alpha 0.
    for (const auto* name : kFading)
    {
        EXPECT_FALSE(Widget(*page, name).isVisible()) << name;
        EXPECT_FLOAT_EQ(Widget(*page, name).getAlpha(), 1.0f) << name;
    }
    EXPECT_FALSE(Widget(*page, "TestProgressCircle").isVisible());
    EXPECT_FLOAT_EQ(Widget(*page, "OKLabel").getAlpha(), 0.0f);
    EXPECT_TRUE(Widget(*page, "DoneLevel").isVisible());
    EXPECT_FLOAT_EQ(Widget(*page, "DoneLevel").getAlpha(), 1.0f);
    EXPECT_TRUE(Widget(*page, "DoneLabel").isVisible());
    EXPECT_TRUE(page->GetNextButton()->isEnabled());
}

TEST_F(LevelTestingPage, AResultTakenBackMidFadeShowsNotTestedAtOnce)
{
    MakeContext();
    auto page = MakePage();
    Root().Set(LevelTestIsOK, true);
    // One drain starts the fade, and 0.05 s more leaves it partway, as the alpha below 1 confirms.
    clock->Tick();
    clock->Tick(0.05);
    ASSERT_LT(Widget(*page, "InputLabel").getAlpha(), 1.0f);
    // Taking the result back must show the test view at full alpha on the next drain.
    Root().Set(LevelTestIsOK, false);
    clock->Tick();
    ExpectNotTested(*page, "taken back");
    // The interrupted fade never finishes later.
    for (int i = 0; i < 10; ++i)
        clock->Tick();
    ExpectNotTested(*page, "later");
}

TEST_F(LevelTestingPage, LeavingAndComingBackShowsNotTested)
{
    MakeContext();
    auto page = MakePage();
    // Twelve ticks give the fade time to finish.
    Root().Set(LevelTestIsOK, true);
    for (int i = 0; i < 12; ++i)
        clock->Tick();
    ASSERT_TRUE(Widget(*page, "DoneLabel").isVisible());

    // The page is hidden while another step is viewed and the engine gets a drain to reset the
    // result, then it is shown again.
    page->setVisible(false);
    Root().Set(ViewedStepId, "ChooseAccuracy"); // the engine resets the result
    clock->Tick();
    Root().Set(ViewedStepId, "LevelTesting");
    page->setVisible(true);
    clock->Tick();
    ExpectNotTested(*page, "back");
    EXPECT_FALSE(Widget(*page, "DoneLabel").isVisible());
    // The room drawing is this page's again, inside the placeholder.
    auto& canvas = context->GetRoomCanvas();
    EXPECT_EQ(canvas.getParentComponent(), page.get());
    // On return, the canvas is placed 1 px inside the "Component" placeholder.
    EXPECT_EQ(canvas.getBounds(), Widget(*page, "Component").getBounds().reduced(1));
}

TEST_F(LevelTestingPage, WithoutADeviceAClickStartsNothing)
{
    // This fixture's own fake interface, with no output or input devices, is passed to
    // MakeContext.
    auto hardware = std::make_shared<FakeHardware>();
    hardware->outputDevices.clear();
    hardware->inputDevices.clear();
    MakeContext(hardware);
    auto page = MakePage();
    // With no device opened, the analysis engine has no sample rate above 0.
    ASSERT_FALSE(AudioEngine().GetAnalysisEngine().getSampleRate() > 0.0);
    Play(*page);
    EXPECT_FALSE(static_cast<bool>(Root().Get(IsPlayingTest)));
    EXPECT_FALSE(page->Get<Orn::Zinc::LambdaButton>("Playbutton")->getToggleState());
    clock->Tick();
    ExpectNotTested(*page, "no device");
}

TEST_F(LevelTestingPage, WidgetsMissingOrOfAnotherTypeAreLeftAlone)
{
    RoomTest::UseBuildResources();
    // In this panel Playbutton, OKLabel and Next are buttons, MicLevelMeter is a plain component
    // and TestProgressCircle is a Label. There are no DoneLabel, DoneLevel or "Component" widgets.
    WizardTest::ScopedPanel panel("LevelTesting", R"(<?xml version="1.0" encoding="UTF-8"?>
<Panel Width="900" Height="500">
  <ZincLambdaButton Id="Playbutton" X="20" Y="20" Width="120" Height="36" Visible="1"/>
  <ZincLambdaComponent Id="MicLevelMeter" X="20" Y="80" Width="300" Height="14" Visible="1"/>
  <ZincLambdaButton Id="OKLabel" X="20" Y="120" Width="120" Height="36" Visible="1"/>
  <Label Id="TestProgressCircle" X="200" Y="120" Width="40" Height="40" Visible="1"/>
  <ZincLambdaButton Id="Next" X="760" Y="440" Width="120" Height="36" Visible="1"/>
</Panel>
)");
    MakeContext();
    auto page = MakePage();
    // Without "DoneLabel" and "DoneLevel" the play button is not bound.
    auto* play = page->Get<Orn::Zinc::LambdaButton>("Playbutton");
    ASSERT_NE(play, nullptr);
    WizardTest::ClickAndWait(*play);
    // The unbound play button starts nothing.
    EXPECT_FALSE(static_cast<bool>(Root().Get(IsPlayingTest)));

    // -50 dB lies below the level window.
    WizardTest::FeedLevel(*hardware->running, -50.0f);
    Root().Set(LevelTestIsOK, true);
    for (int i = 0; i < 12; ++i)
        clock->Tick();
    // Next is still enabled by the result even with the done widgets missing.
    EXPECT_TRUE(page->GetNextButton()->isEnabled());
    for (const auto* name : {"MicLevelMeter", "OKLabel", "TestProgressCircle"})
    {
        EXPECT_TRUE(Widget(*page, name).isVisible()) << name;
        EXPECT_FLOAT_EQ(Widget(*page, name).getAlpha(), 1.0f) << name;
    }
    // With no placeholder the canvas is never given to this page, and here it has no parent at
    // all.
    EXPECT_EQ(context->GetRoomCanvas().getParentComponent(), nullptr);
}

// The arc's pixels by quadrant of a 44 x 44 circle.
juce::Image Progress(float p)
{
    // A transparent 44 x 44 ARGB software image, so the pixels can be read back after painting.
    juce::Image image(juce::Image::ARGB, 44, 44, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    Analysis::Steps::LevelTestingComponent::PaintProgress(g, {0, 0, 44, 44}, p);
    return image;
}

// Counts the pixels with alpha over 128 in the half-open box from x0 to x1 and from y0 to y1.
int CountLit(const juce::Image& image, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    return lit;
}

TEST(LevelTestingProgress, AQuarterFromTwelveToThreeAndNothingAtZero)
{
    const auto quarter = Progress(0.25f);
    // The boxes leave out columns 21 and 22 and rows 21 to 23 near the centre lines, so the arc's
    // two ends are not counted against the empty quadrants.
    EXPECT_GT(CountLit(quarter, 23, 0, 44, 21), 40);    // top right
    EXPECT_EQ(CountLit(quarter, 0, 0, 21, 44), 0);      // left half
    EXPECT_EQ(CountLit(quarter, 23, 24, 44, 44), 0);    // bottom right
    // The colour is checked at pixel (22, 1), where the arc starts.
    EXPECT_EQ(quarter.getPixelAt(22, 1).getRed(), 128); // the green at twelve o'clock
    EXPECT_EQ(quarter.getPixelAt(22, 1).getGreen(), 205);
    EXPECT_TRUE(
        RoomTest::MatchesGolden(quarter, juce::File(ORN_WIZARD_GOLDEN_DIR), "level-progress-quarter", 40, 0.02));

    const auto none = Progress(0.0f);
    // Progress 0 lights no pixel.
    EXPECT_EQ(CountLit(none, 0, 0, 44, 44), 0);
    const auto full = Progress(1.0f);
    // Full progress also lights the bottom-left quadrant, which the quarter left empty.
    EXPECT_GT(CountLit(full, 0, 24, 21, 44), 40);
}
} // namespace
