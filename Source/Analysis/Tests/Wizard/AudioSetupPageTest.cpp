// The audio setup page on the fake interface: the refill cycle from a pick through the context
// and the engine back to the lists, selections of names and indices that are not offered, no
// devices, the rate and buffer-size lists, the "Next" rule, the microphone meter, and a page
// destroyed while the engine goes on.
#include "Analysis/App/Steps/AudioSetupComponent.h"

#include "AudioPageTestSupport.h"
#include "Widgets/LambdaMeter.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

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
} // namespace
