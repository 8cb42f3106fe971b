// The audio setup page on the fake interface: the refill cycle from a pick through the context
// and the engine back to the lists, selections of names and indices that are not offered, no
// devices, the rate and buffer-size lists, the "Next" rule, the microphone meter, a page
// destroyed while the engine goes on, and every box's texts (the page's placeholders, names the
// JACK and ALSA back-ends give) drawn on one line clear of the box's arrow, whole or elided.
#include "Analysis/App/Steps/AudioSetupComponent.h"

#include "AudioPageTestSupport.h"
#include "WidgetTestSupport.h"
#include "Widgets/LambdaMeter.h"
#include "WizardTestSupport.h"
#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using Page = WizardTest::Testable<Analysis::Steps::AudioSetupComponent>;
using WizardTest::FakeHardware;
using WizardTest::Properties::BufferSize;
using WizardTest::Properties::InputDevice;
using WizardTest::Properties::OutputDevice;
using WizardTest::Properties::OutputLeft;

juce::StringArray Items(const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(box.getItemText(i) + "#" + juce::String(box.getItemId(i)));
    return items;
}

std::shared_ptr<FakeHardware> StudioHardware()
{
    auto hardware = std::make_shared<FakeHardware>();
    hardware->outputDevices = {"Fake Output", "Studio Out"};
    hardware->inputDevices = {"Fake Input", "Studio In"};
    return hardware;
}

class AudioSetupPage : public WizardTest::AudioPageFixture
{
protected:
    std::unique_ptr<Page> MakePage() { return std::make_unique<Page>(*context); }
    juce::ComboBox& Box(Page& page, const char* name)
    {
        auto* box = page.Get<juce::ComboBox>(name);
        EXPECT_NE(box, nullptr) << name;
        return *box;
    }
};

TEST_F(AudioSetupPage, APickGoesThroughTheEngineAndRefillsEveryList)
{
    MakeContext(StudioHardware());
    auto page = MakePage();
    auto& output = Box(*page, "OutputDevice");
    EXPECT_EQ(Items(output), juce::StringArray({"Fake Output#1", "Studio Out#2"}));
    EXPECT_EQ(Items(Box(*page, "InputDevice")), juce::StringArray({"Fake Input#1", "Studio In#2"}));
    EXPECT_EQ(Items(Box(*page, "OutputLeft")), juce::StringArray({"Out 1#1", "Out 2#2"}));
    EXPECT_EQ(Items(Box(*page, "MicrophoneChannel")), juce::StringArray({"In 1#1", "In 2#2"}));
    EXPECT_EQ(output.getText(), Root().Get(OutputDevice).toString());
    EXPECT_EQ(output.getText(), "Fake Output");
    EXPECT_EQ(Box(*page, "OutputLeft").getSelectedItemIndex(), 0);
    EXPECT_EQ(Box(*page, "OutputRight").getSelectedItemIndex(), 1);
    EXPECT_TRUE(page->GetNextButton()->isEnabled());

    // The new device has more channels: only a refill shows them.
    hardware->outputChannels = {"A", "B", "C"};
    output.setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(OutputDevice).toString(), "Studio Out");
    EXPECT_EQ(AudioEngine().GetAudioSetup().outputDeviceName, "Fake Output"); // not before the drain
    clock->Tick();
    EXPECT_EQ(AudioEngine().GetAudioSetup().outputDeviceName, "Studio Out");
    EXPECT_EQ(Items(Box(*page, "OutputLeft")), juce::StringArray({"A#1", "B#2", "C#3"}));
    EXPECT_EQ(Items(Box(*page, "OutputRight")), juce::StringArray({"A#1", "B#2", "C#3"}));
    EXPECT_EQ(output.getText(), "Studio Out");
    EXPECT_EQ(Box(*page, "OutputLeft").getSelectedItemIndex(), static_cast<int>(Root().Get(OutputLeft)));
    EXPECT_EQ(Box(*page, "InputDevice").getText(), Root().Get(InputDevice).toString());

    // A picked channel and buffer size are written as index and id.
    Box(*page, "OutputLeft").setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(Root().Get(OutputLeft)), 2);
    Box(*page, "Buffersize").setSelectedId(256, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(Root().Get(BufferSize)), 256);
    clock->Tick();
    EXPECT_EQ(AudioEngine().GetAudioSetup().bufferSize, 256);
    EXPECT_EQ(Box(*page, "Buffersize").getSelectedId(), 256);
}

TEST_F(AudioSetupPage, NamesAndIndicesNotOfferedSelectNothing)
{
    MakeContext(StudioHardware());
    auto page = MakePage();

    // The device layer stops reporting the stored device: the property keeps its name.
    hardware->outputDevices = {"Studio Out"};
    page->AudioSetupChanged(AudioEngine());
    auto& output = Box(*page, "OutputDevice");
    EXPECT_EQ(Root().Get(OutputDevice).toString(), "Fake Output");
    EXPECT_EQ(output.getSelectedItemIndex(), -1);
    EXPECT_EQ(output.getText(), "");
    EXPECT_EQ(output.getTextWhenNothingSelected(), "Select an output device");

    Root().Set(OutputLeft, -1);
    page->AudioSetupChanged(AudioEngine());
    auto& left = Box(*page, "OutputLeft");
    EXPECT_EQ(left.getSelectedItemIndex(), -1);
    EXPECT_EQ(left.getText(), "");
    EXPECT_EQ(left.getTextWhenNothingSelected(), "Select an output channel");
    EXPECT_EQ(Box(*page, "MicrophoneChannel").getTextWhenNothingSelected(), "Select an input channel");
    EXPECT_EQ(Box(*page, "Buffersize").getTextWhenNothingSelected(), "Select a buffer size");
}

TEST_F(AudioSetupPage, NoDevicesSaySoAndKeepNextDisabled)
{
    auto hardware = std::make_shared<FakeHardware>();
    hardware->outputDevices.clear();
    hardware->inputDevices.clear();
    MakeContext(hardware);
    auto page = MakePage();

    for (const auto* name : {"OutputDevice", "InputDevice", "OutputLeft", "OutputRight", "MicrophoneChannel"})
    {
        EXPECT_EQ(Box(*page, name).getNumItems(), 0) << name;
        EXPECT_EQ(Box(*page, name).getSelectedItemIndex(), -1) << name;
    }
    EXPECT_EQ(Box(*page, "OutputDevice").getTextWhenNothingSelected(), "No output devices available");
    EXPECT_EQ(Box(*page, "OutputDevice").getTextWhenNoChoicesAvailable(), "No output devices available");
    EXPECT_EQ(Box(*page, "InputDevice").getTextWhenNothingSelected(), "No input devices available");
    EXPECT_EQ(Box(*page, "OutputLeft").getTextWhenNothingSelected(), "Select an output channel");
    EXPECT_FALSE(page->GetNextButton()->isEnabled());
}

TEST_F(AudioSetupPage, BufferSizesArePowersOfTwoTheDeviceOffers)
{
    auto hardware = std::make_shared<FakeHardware>();
    hardware->bufferSizes = {64, 128, 256, 480, 512, 1024, 8192};
    MakeContext(hardware);
    auto page = MakePage();
    auto& box = Box(*page, "Buffersize");
    EXPECT_EQ(Items(box), juce::StringArray({"128#128", "256#256", "512#512", "1024#1024"}));
    EXPECT_EQ(box.getSelectedId(), static_cast<int>(Root().Get(BufferSize)));
}

TEST_F(AudioSetupPage, ARateBoxListsTheDeviceRatesWithTheCurrentOneSelected)
{
    RoomTest::UseBuildResources();
    WizardTest::ScopedPanel panel("AudioSetup", R"(<?xml version="1.0" encoding="UTF-8"?>
<Panel Width="900" Height="500">
  <ZincComboBox Id="SampleRate" X="20" Y="20" Width="200" Height="38" Visible="1"/>
  <ZincLambdaButton Id="Next" X="760" Y="440" Width="120" Height="36" Visible="1"/>
</Panel>
)");
    auto hardware = std::make_shared<FakeHardware>();
    hardware->rates = {44100.0, 48000.0, 96000.0};
    MakeContext(hardware);
    // The device's callback has prepared the analysis engine at the rate it opened with.
    ASSERT_GT(AudioEngine().GetAnalysisEngine().getSampleRate(), 0.0);
    auto page = MakePage();
    auto& box = Box(*page, "SampleRate");
    EXPECT_EQ(Items(box), juce::StringArray({"44100 Hz#44100", "48000 Hz#48000", "96000 Hz#96000"}));
    EXPECT_EQ(box.getSelectedId(), 48000);

    // Picking another rate changes nothing.
    box.setSelectedId(44100, juce::sendNotificationSync);
    clock->Tick();
    EXPECT_EQ(static_cast<int>(AudioEngine().GetAudioSetup().sampleRate), 48000);
}

TEST_F(AudioSetupPage, NextNeedsAValidSetupAtAMeasurementRate)
{
    struct Case
    {
        const char* what;
        juce::Array<double> rates;
        double foreignRate;
        bool dropDevice;
        int outputChannel; // -2: keep
        bool enabled;
        const char* label;
    };
    const Case cases[] = {
        {"valid at 48000", {44100.0, 48000.0}, 0.0, false, -2, true, "48000 Hz"},
        {"valid at 44100", {44100.0}, 0.0, false, -2, true, "44100 Hz"},
        {"channel out of range", {44100.0, 48000.0}, 0.0, false, 7, false, "48000 Hz"},
        {"unknown device", {44100.0, 48000.0}, 0.0, true, -2, false, "48000 Hz"},
        {"device at 96000", {44100.0, 48000.0, 96000.0}, 96000.0, false, -2, false, "96000 Hz"},
    };
    for (const auto& c : cases)
    {
        auto hardware = std::make_shared<FakeHardware>();
        hardware->rates = c.rates;
        hardware->foreignRate = c.foreignRate;
        MakeContext(hardware);
        auto page = MakePage();
        if (c.dropDevice)
        {
            hardware->outputDevices = {"Other Output"};
            AudioEngine().SetAudioSetup(AudioEngine().GetAudioSetup());
        }
        if (c.outputChannel != -2)
        {
            auto setup = AudioEngine().GetAudioSetup();
            setup.outputChannels = {c.outputChannel, 1};
            AudioEngine().SetAudioSetup(setup);
        }
        EXPECT_EQ(page->GetNextButton()->isEnabled(), c.enabled) << c.what;
        auto* label = page->Get<juce::Label>("SampleRate_Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.label) << c.what;
        page.reset();
        TearDown();
    }
}

TEST_F(AudioSetupPage, TheMeterShowsTheInputLevelOnALinearScale)
{
    MakeContext();
    auto page = MakePage();
    auto* meter = page->Get<Orn::Zinc::LambdaMeter>("MicrophoneSignalMeter");
    ASSERT_NE(meter, nullptr);
    const auto toPosition = meter->GetValueToNormFunc();
    ASSERT_TRUE(toPosition);
    const struct
    {
        float db;
        float position;
    } scale[] = {{-80.0f, 0.0f}, {-70.0f, 0.0f}, {-35.0f, 0.5f}, {0.0f, 1.0f}, {6.0f, 1.0f}};
    for (const auto& point : scale)
        EXPECT_NEAR(toPosition(point.db), point.position, 1.0e-6f) << point.db;

    // Every tick of the context's timer hands the engine's level to the meter.
    auto* device = hardware->running;
    ASSERT_NE(device, nullptr);
    for (const float db : {-35.0f, -12.0f})
    {
        WizardTest::FeedLevel(*device, db);
        clock->Tick();
        EXPECT_NEAR(meter->GetValue(), db, 1.0e-3f);
        EXPECT_FLOAT_EQ(meter->GetValue(), AudioEngine().GetAnalysisEngine().GetInputLevelDb());
    }
}

TEST_F(AudioSetupPage, ADestroyedPageIsNeverCalledAgain)
{
    MakeContext(StudioHardware());
    auto page = MakePage();
    page.reset();
    // The engine keeps running and telling its listeners; the timer keeps ticking.
    Root().Set(OutputDevice, "Studio Out");
    clock->Tick();
    EXPECT_EQ(AudioEngine().GetAudioSetup().outputDeviceName, "Studio Out");
    AudioEngine().SetAudioSetup(AudioEngine().GetAudioSetup());
    WizardTest::FeedLevel(*hardware->running, -20.0f);
    clock->Tick();
    // A second page registers and is told again.
    auto second = MakePage();
    hardware->outputDevices = {"Fake Output"};
    AudioEngine().SetAudioSetup(AudioEngine().GetAudioSetup());
    EXPECT_FALSE(second->GetNextButton()->isEnabled());
}

// Names the Linux back-ends give: JACK clients and ports, ALSA device descriptions and channels.
const char* const kBackEndNames[] = {
    "system",
    "PulseAudio JACK Sink",
    "PulseAudio JACK Source",
    "Built-in Audio Analog Stereo",
    "Scarlett 18i20 USB Multichannel",
    "playback_1",
    "capture_12",
    "playback_FL",
    "capture_AUX17",
    "monitor_FR",
    "Default ALSA Output (currently PulseAudio Sound Server)",
    "PulseAudio Sound Server",
    "HDA Intel PCH, ALC3246 Analog; Front speakers",
    "HDA NVidia, HDMI 3; HDMI Audio Output",
    "Scarlett 18i20 USB, USB Audio; Direct hardware device without any conversions",
    "Discard all samples (playback) or generate zero samples (capture)",
    "channel 1",
    "channel 32",
};

// The pixels of the box's text: the box drawn as it is against the box drawn without any text
// (nothing selected, no placeholder); the selection and placeholder are put back.
juce::Rectangle<int> TextInk(juce::ComboBox& box, juce::Image* inkImage = nullptr)
{
    const auto withText = Orn::Test::Render(box);
    const auto selected = box.getSelectedId();
    const auto placeholder = box.getTextWhenNothingSelected();
    box.setSelectedId(0, juce::dontSendNotification);
    box.setTextWhenNothingSelected({});
    const auto without = Orn::Test::Render(box);
    box.setTextWhenNothingSelected(placeholder);
    box.setSelectedId(selected, juce::dontSendNotification);

    juce::Image ink(juce::Image::ARGB, withText.getWidth(), withText.getHeight(), true, juce::SoftwareImageType());
    for (int y = 0; y < ink.getHeight(); ++y)
        for (int x = 0; x < ink.getWidth(); ++x)
        {
            const auto a = withText.getPixelAt(x, y);
            const auto b = without.getPixelAt(x, y);
            const int difference =
                std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                          std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha())});
            if (difference > 4)
                ink.setPixelAt(x, y, juce::Colours::white);
        }
    if (inkImage != nullptr)
        *inkImage = ink;
    return Orn::Test::InkBounds(ink);
}

// True when the ink of the text's last columns (as wide as the ellipsis `dots`) lies only in
// the ellipsis's rows.
bool EndsInDots(const juce::Image& ink, juce::Rectangle<int> text, juce::Rectangle<int> dots)
{
    for (int y = 0; y < ink.getHeight(); ++y)
        for (int x = text.getRight() - dots.getWidth(); x < text.getRight(); ++x)
            if (ink.getPixelAt(x, y).getAlpha() > 0 && (y < dots.getY() - 1 || y > dots.getBottom()))
                return false;
    return true;
}

// Shows `text` as the box's one item, selected, without telling anyone.
void ShowItem(juce::ComboBox& box, const juce::String& text)
{
    box.clear(juce::dontSendNotification);
    box.addItem(text, 1);
    box.setSelectedId(1, juce::dontSendNotification);
}

TEST_F(AudioSetupPage, EveryBoxTextReadsOnOneLineBeforeTheArrowWholeOrElided)
{
    MakeContext(StudioHardware());
    auto page = MakePage();
    page->setSize(1140, 700);
    constexpr int kGap = Orn::ZincLayout::Wrappers::Zinc::ZincComboBox::ComboBoxLookAndFeel::scTextGapBeforeArrow;

    for (const auto* name :
         {"OutputDevice", "OutputLeft", "OutputRight", "InputDevice", "MicrophoneChannel", "Buffersize"})
    {
        auto& box = Box(*page, name);
        auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
        ASSERT_NE(label, nullptr) << name;
        const auto font = label->getFont();
        const int arrowX = static_cast<int>(page->GetBuilder()->GetTreeForWidget(name)["ArrowX"]);
        ASSERT_GT(arrowX, 100) << name;
        // The width left of the arrow's gap, from the label's border on.
        const float room = static_cast<float>(arrowX - kGap - label->getBorderSize().getLeft());

        // The ellipsis's own rows and width.
        ShowItem(box, "...");
        const auto dots = TextInk(box);
        ASSERT_FALSE(dots.isEmpty()) << name;

        // The page's placeholders as a new user sees them (nothing selected), then the names.
        juce::StringArray texts{box.getTextWhenNothingSelected()};
        for (const auto* text : {"Select an output device", "No output devices available", "Select an input device",
                                 "No input devices available", "Select an output channel", "Select an input channel",
                                 "Select a buffer size"})
            texts.addIfNotAlreadyThere(text);
        for (const auto* text : kBackEndNames)
            texts.add(text);

        for (int i = 0; i < texts.size(); ++i)
        {
            const auto& text = texts[i];
            const auto context = juce::String(name) + ": \"" + text + "\"";
            // The first text is the page's own placeholder, shown with nothing selected.
            if (i == 0)
            {
                box.setSelectedId(0, juce::dontSendNotification);
                ASSERT_EQ(box.getText(), "") << context;
            }
            else
            {
                box.setSelectedId(0, juce::dontSendNotification);
                box.setTextWhenNothingSelected(text);
                // Half the names as the selected item, half as the placeholder.
                if (i % 2 == 0)
                    ShowItem(box, text);
            }
            juce::Image ink;
            const auto bounds = TextInk(box, &ink);
            ASSERT_FALSE(bounds.isEmpty()) << context;
            // Never under the arrow, and on one line.
            EXPECT_LE(bounds.getRight(), arrowX - 2) << context;
            EXPECT_LE(static_cast<float>(bounds.getHeight()), std::ceil(font.getHeight())) << context;

            const float width = font.getStringWidthFloat(text);
            if (width <= room - 1.0f)
            {
                // Whole: as wide as the text (less its glyphs' side bearings), no dots at the end.
                EXPECT_GE(static_cast<float>(bounds.getWidth()), width - 6.0f) << context;
                EXPECT_FALSE(EndsInDots(ink, bounds, dots)) << context;
            }
            else if (width >= room + 1.0f)
            {
                // Elided: the text fills the room up to the dots that end it.
                EXPECT_GE(static_cast<float>(bounds.getWidth()), room - 2.0f * static_cast<float>(dots.getWidth()))
                    << context;
                EXPECT_TRUE(EndsInDots(ink, bounds, dots)) << context;
            }
        }
        box.setTextWhenNothingSelected(texts[0]);
    }
}
} // namespace
