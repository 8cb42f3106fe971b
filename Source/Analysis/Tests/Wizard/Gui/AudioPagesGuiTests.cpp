// The audio setup and level testing pages from the shipped panels on the virtual display, on a
// fake interface with two devices each: saved as build/screenshots/audio-setup-page.png,
// audio-setup-page-placeholders.png (nothing selected yet), audio-setup-page-long-names.png
// (long names of the ALSA and JACK back-ends) and level-testing-page.png (not tested, testing at
// about 60 %, passed) for a person to look at.
#include "Analysis/App/Steps/AudioSetupComponent.h"
#include "Analysis/App/Steps/LevelTestingComponent.h"
#include "AudioPageTestSupport.h"
#include "OpaqueWindow.h"
#include "WidgetTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using WizardTest::FakeHardware;

// The same screenshot directory and 1140 x 700 editor size as the other page tests.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
constexpr int kWidth = 1140;
constexpr int kHeight = 700;

// Two output and two input devices, with "Studio Interface" in both lists, four output channels,
// three input channels and five buffer sizes.
std::shared_ptr<FakeHardware> StudioHardware()
{
    auto hardware = std::make_shared<FakeHardware>();
    hardware->outputDevices = {"Studio Interface", "Headphones"};
    hardware->inputDevices = {"Studio Interface", "Webcam Microphone"};
    hardware->outputChannels = {"Main Out L", "Main Out R", "Line Out 3", "Line Out 4"};
    hardware->inputChannels = {"Mic 1", "Mic 2", "Line In 3"};
    hardware->bufferSizes = {64, 128, 256, 512, 1024};
    return hardware;
}

// Pixels inside `area` that differ clearly from the black background.
int Drawn(const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts pixels brighter than 0.25 inside `area`. A 100 x 20 area can give at most 2000.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getBrightness() > 0.25f ? 1 : 0;
    return count;
}

// The tests use the fixture's MakeContext, `hardware`, AudioEngine, Root, `context` and `clock`.
class AudioPageScreens : public WizardTest::AudioPageFixture
{
protected:
    // The page filling a window of the editor's size on the display.
    static void ShowInWindow(Orn::Test::OpaqueWindow& window, juce::Component& page)
    {
        // The size is set before the page's bounds, so the page takes the full 1140 x 700.
        window.setSize(kWidth, kHeight);
        window.addAndMakeVisible(page);
        page.setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
    }

    template <typename Page>
    juce::Image Shoot(Orn::Test::OpaqueWindow& window, Page& page)
    {
        // The page is not used; the whole window is snapshotted.
        juce::ignoreUnused(page);
        return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    }

    // Blocks of the microphone at `db` until `done` or 10 s of signal; events pumped, the
    // context's timer ticked every 1/30 s of signal.
    template <typename Done>
    bool FeedUntil(float db, Done done)
    {
        // `running` is the device the fake hardware has started. If none is running, nothing is
        // fed and the call fails.
        auto* device = hardware->running;
        if (device == nullptr)
            return false;
        const int block = 800; // 1/60 s at 48000
        // Each block is 1/60 s, so 600 blocks is 10 s of signal.
        for (int i = 0; i < 600; ++i)
        {
            WizardTest::FeedLevel(*device, db, block);
            // Engine events are processed after each block, so the new level has reached the
            // engine before `done` is checked.
            AudioEngine().ProcessEngineEvents();
            // Ticking on odd blocks only gives one tick per two blocks, which is 30 ticks per
            // second of signal.
            if (i % 2 == 1)
                clock->Tick();
            // `done` is checked after each block, so a lambda that always returns true stops after
            // a single block.
            if (done())
                return true;
        }
        return false;
    }
};

TEST_F(AudioPageScreens, AudioSetupWithItsListsFilled)
{
    MakeContext(StudioHardware());
    Orn::Test::OpaqueWindow window;
    WizardTest::Testable<Analysis::Steps::AudioSetupComponent> page(*context);
    ShowInWindow(window, page);

    // A single block at -22 dB; the call fails if no device is running. The extra tick lets the
    // page redraw before the shot.
    ASSERT_TRUE(FeedUntil(-22.0f, [] { return true; }));
    clock->Tick();
    const auto shot = Shoot(window, page);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("audio-setup-page.png"), shot));

    // Each listed widget must draw more than 30 bright pixels within its own bounds.
    for (const auto* name : {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel",
                             "Buffersize", "SampleRate_Label"})
    {
        auto* widget = page.Get<juce::Component>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_GT(Drawn(shot, widget->getBounds()), 30) << name;
    }
    EXPECT_EQ(page.Get<juce::Label>("SampleRate_Label")->getText(), "48000 Hz");
    EXPECT_TRUE(page.GetNextButton()->isEnabled());

    window.removeFromDesktop();
    window.removeChildComponent(&page);
}

TEST_F(AudioPageScreens, AudioSetupWithNothingSelectedAndWithLongNames)
{
    // Long back-end names, to see how the boxes lay out text that overflows.
    auto hardware = std::make_shared<FakeHardware>();
    hardware->outputDevices = {"Default ALSA Output (currently PulseAudio Sound Server)",
                               "HDA Intel PCH, ALC3246 Analog; Front speakers"};
    hardware->inputDevices = {"Scarlett 18i20 USB, USB Audio; Direct hardware device without any conversions",
                              "HDA Intel PCH, ALC3246 Analog; Internal microphone"};
    // JACK's port names (ALSA's channels are "channel 1", "channel 2" ...).
    hardware->outputChannels = {"playback_AUX10", "playback_AUX11"};
    hardware->inputChannels = {"capture_AUX17", "capture_AUX18"};
    hardware->bufferSizes = {64, 128, 256, 512, 1024};
    MakeContext(hardware);
    Orn::Test::OpaqueWindow window;
    WizardTest::Testable<Analysis::Steps::AudioSetupComponent> page(*context);
    ShowInWindow(window, page);
    clock->Tick();
    // Displayed text longer than 8 characters shows that each box picked one of the long names.
    const char* const boxes[] = {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel"};
    for (const auto* name : boxes)
    {
        auto* box = page.Get<juce::ComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_GT(box->getText().length(), 8) << name;
    }
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("audio-setup-page-long-names.png"), Shoot(window, page)));

    // The stored devices, channels and buffer size are gone from the device layer's lists.
    hardware->outputDevices = {"Headphones"};
    hardware->inputDevices = {"Webcam Microphone"};
    Root().Set(WizardTest::Properties::OutputLeft, -1);
    Root().Set(WizardTest::Properties::OutputRight, -1);
    Root().Set(WizardTest::Properties::MicChannel, -1);
    hardware->bufferSizes = {4096};
    // Tells the page the audio setup changed, so it rebuilds its boxes from the new lists.
    page.AudioSetupChanged(AudioEngine());
    clock->Tick();
    for (const auto* name :
         {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel", "Buffersize"})
    {
        auto* box = page.Get<juce::ComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        // With nothing valid left, each box shows no text and falls back to a placeholder starting
        // with "Select a".
        EXPECT_EQ(box->getText(), "") << name;
        EXPECT_TRUE(box->getTextWhenNothingSelected().startsWith("Select a")) << name;
    }
    const auto shot = Shoot(window, page);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("audio-setup-page-placeholders.png"), shot));
    // Each placeholder drawn left of its arrow.
    for (const auto* name :
         {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel", "Buffersize"})
    {
        // The text area is the box shrunk by 4 px and cut to ArrowX - 6 wide. For example, a box
        // at (100, 50, 300, 40) with ArrowX 250 gives (104, 54, 244, 32).
        const int arrowX = page.GetBuilder()->GetTreeForWidget(name)["ArrowX"];
        const auto text = page.Get<juce::Component>(name)->getBounds().reduced(4).withWidth(arrowX - 6);
        EXPECT_GT(Drawn(shot, text), 30) << name;
    }

    window.removeFromDesktop();
    window.removeChildComponent(&page);
}

TEST_F(AudioPageScreens, LevelTestingNotTestedTestingAndPassed)
{
    MakeContext(StudioHardware());
    Orn::Test::OpaqueWindow window;
    WizardTest::Testable<Analysis::Steps::LevelTestingComponent> page(*context);
    ShowInWindow(window, page);
    auto& analysis = AudioEngine().GetAnalysisEngine();
    // The room drawing shows the page's step.
    Root().Set(WizardTest::Properties::ViewedStepId, "LevelTesting");
    clock->Tick();
    auto* circle = page.Get<juce::Component>("TestProgressCircle");
    ASSERT_NE(circle, nullptr);

    // One block at -40 dB before anything is pressed gives the "not tested" state.
    ASSERT_TRUE(FeedUntil(-40.0f, [] { return true; }));
    clock->Tick();
    const auto notTested = Shoot(window, page);

    auto* play = page.Get<Orn::Zinc::LambdaButton>("Playbutton");
    ASSERT_NE(play, nullptr);
    // After the click, the loop is run until the button is no longer down, before any signal is
    // fed.
    WizardTest::ClickAndWait(*play);
    // The button is released by a timer of the message loop.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !play->isDown(); }, 10000));
    // Feeds -20 dB until the analysis reports at least 60 % progress.
    ASSERT_TRUE(FeedUntil(-20.0f, [&] { return analysis.GetLevelTestProgress() >= 0.6f; }));
    clock->Tick();
    const auto testing = Shoot(window, page);

    // Keeps feeding until the root's LevelTestIsOK property becomes true. The 12 ticks after it
    // let the passed state draw.
    ASSERT_TRUE(
        FeedUntil(-20.0f, [&] { return static_cast<bool>(Root().Get(WizardTest::Properties::LevelTestIsOK)); }));
    for (int i = 0; i < 12; ++i)
        clock->Tick();
    const auto passed = Shoot(window, page);

    // The three shots are stacked vertically in one 1140 x 2100 image, cleared first. The Graphics
    // is scoped so it is finished before the PNG is written.
    juce::Image shot(juce::Image::RGB, kWidth, kHeight * 3, true, juce::SoftwareImageType());
    {
        juce::Graphics g(shot);
        g.drawImageAt(notTested, 0, 0);
        g.drawImageAt(testing, 0, kHeight);
        g.drawImageAt(passed, 0, 2 * kHeight);
    }
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("level-testing-page.png"), shot));

    // The circle only while testing in the window; "DoneLevel" only once passed.
    EXPECT_EQ(Drawn(notTested, circle->getBounds()), 0);
    EXPECT_GT(Drawn(testing, circle->getBounds()), 40);
    auto* done = page.Get<juce::Component>("DoneLevel");
    ASSERT_NE(done, nullptr);
    // The "DoneLevel" area must gain more than 100 bright pixels between the testing shot and the
    // passed shot.
    EXPECT_GT(Drawn(passed, done->getBounds()), Drawn(testing, done->getBounds()) + 100);
    EXPECT_TRUE(page.GetNextButton()->isEnabled());

    window.removeFromDesktop();
    window.removeChildComponent(&page);
}
} // namespace
