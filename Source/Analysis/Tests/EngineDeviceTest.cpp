// The audio engine's device side on a fake interface: default and stored setups, preferred rates
// and buffer sizes, validation, setup changes and their listeners, another program's rate change,
// and the routing of the microphone and the monitors to the device's channels.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"

#include "Analysis/Engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::FakeAudio;
using Orn::Products::VOR4::Analysis::Engine::AudioSetup;
using Orn::Products::VOR4::Analysis::Engine::Engine;

// Builds the device-type list each engine takes: a single FakeDeviceType over the shared hardware,
// so the test can change what the engine finds and see what it opened. The list holds unique_ptrs
// and cannot be copied, so every engine gets a fresh one from a new call.
Engine::DeviceTypes FakeTypes(const std::shared_ptr<FakeHardware>& hardware)
{
    Engine::DeviceTypes types;
    types.push_back(std::make_unique<FakeDeviceType>(hardware));
    return types;
}

// A setup naming the fake device's own input and output; the channel lists are device channel
// indices in the setup's order, so outputs {5, 2} put the left monitor on channel 5 and the right
// one on channel 2.
AudioSetup FakeSetup(double rate, int bufferSize, std::vector<int> inputs, std::vector<int> outputs)
{
    AudioSetup setup;
    setup.outputDeviceName = "Fake Output";
    setup.inputDeviceName = "Fake Input";
    setup.sampleRate = rate;
    setup.bufferSize = bufferSize;
    setup.inputChannels = std::move(inputs);
    setup.outputChannels = std::move(outputs);
    return setup;
}

// Each test builds its engine itself, after first changing mHardware where the case needs another
// interface; SetUp only makes the context the engine writes its state into.
class EngineDevice : public ::testing::Test
{
protected:
    void SetUp() override { mContext = MakeContext(); }

    // Lets the engine pick its devices with one input and two outputs, trying `rates` in order: by
    // default 48 kHz first, then 44.1 kHz.
    std::unique_ptr<Engine> MakeDefault(const std::vector<double>& rates = {48000.0, 44100.0})
    {
        return std::make_unique<Engine>(*mContext, 1, 2, rates, FakeTypes(mHardware));
    }

    // Opens a stored setup; with no rates the setup's own rate is asked for, otherwise the rates
    // are tried in order and override it.
    std::unique_ptr<Engine> MakeStored(const AudioSetup& setup, const std::vector<double>& rates = {})
    {
        return std::make_unique<Engine>(*mContext, setup, rates, FakeTypes(mHardware));
    }

    // The fake device the engine has open; a missing one is reported as a test failure.
    FakeDevice& Running()
    {
        EXPECT_NE(mHardware->running, nullptr);
        return *mHardware->running;
    }

    LogCapture mLog;
    std::shared_ptr<FakeHardware> mHardware = std::make_shared<FakeHardware>();
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
};

TEST_F(EngineDevice, DefaultDevicesTakeTheFirstPreferredRateTheDeviceAccepts)
{
    // A rate the hardware refuses costs one warning and the next preferred rate is tried: refused
    // {48000} opens at 44100 with one warning, none refused opens at 48000, both refused leaves
    // two warnings and no device.
    struct Case
    {
        juce::Array<double> refused;
        double expected;
        int warnings;
    };
    for (const auto& c : {Case{{48000.0}, 44100.0, 1}, Case{{}, 48000.0, 0}, Case{{48000.0, 44100.0}, 44100.0, 2}})
    {
        mHardware->refusedRates = c.refused;
        // Drops the lines of earlier cases so only this engine's warnings are counted.
        mLog.Take();
        auto engine = MakeDefault();
        const auto& setup = engine->GetAudioSetup();
        const auto warnings = mLog.Take("WARNING: ");
        SCOPED_TRACE("expected " + std::to_string(c.expected));

        ASSERT_EQ(warnings.size(), c.warnings) << warnings.joinIntoString("\n");
        if (c.warnings > 0)
            EXPECT_EQ(warnings[0], "WARNING: ENGINE: Preferred SR 48000 could not be used because of error: "
                                   "The interface refuses 48000 Hz");
        if (c.warnings < 2)
        {
            EXPECT_EQ(setup.sampleRate, c.expected);
            EXPECT_EQ(Running().getCurrentSampleRate(), c.expected);
            EXPECT_TRUE(engine->ValidateAudioSetup());
        }
        else
        {
            // Neither rate opens: the last failure stays, logged, and the engine has no device.
            EXPECT_EQ(mHardware->running, nullptr);
            EXPECT_TRUE(engine->GetLastError().isNotEmpty());
        }
        // The channel lists keep their defaults even when nothing opened; only the device name is
        // left empty.
        EXPECT_EQ(setup.inputDeviceName, c.warnings < 2 ? "Fake Input" : "");
        EXPECT_EQ(setup.inputChannels, (std::vector<int>{0}));
        EXPECT_EQ(setup.outputChannels, (std::vector<int>{0, 1}));
        // Destroying the engine closes the device it opened.
        engine.reset();
        EXPECT_EQ(mHardware->running, nullptr);
    }
}

TEST_F(EngineDevice, DefaultDevicesTakeTheFirstListedPowerOfTwoBufferSizeFrom128To4096)
{
    // The rule traced: {64, 100, 128, 256} skips 64 as too small and 100 as no power of two and
    // takes 128; {96, 8192} holds no valid size, so the device's default stays, 96 or 8192,
    // without a warning; {4096, 256} takes 4096 as the first listed, not the default 256.
    struct Case
    {
        juce::Array<int> sizes;
        int deviceDefault;
        int expected;
    };
    for (const auto& c : {Case{{64, 100, 128, 256}, 64, 128}, Case{{96, 8192}, 96, 96}, Case{{96, 8192}, 8192, 8192},
                          Case{{4096, 256}, 256, 4096}, Case{{512}, 512, 512}})
    {
        mHardware->bufferSizes = c.sizes;
        mHardware->defaultBufferSize = c.deviceDefault;
        mLog.Take();
        auto engine = MakeDefault();
        SCOPED_TRACE("expected " + std::to_string(c.expected));
        EXPECT_EQ(engine->GetAudioSetup().bufferSize, c.expected);
        EXPECT_EQ(Running().getCurrentBufferSizeSamples(), c.expected);
        EXPECT_TRUE(mLog.Take("WARNING: ").isEmpty());
        EXPECT_TRUE(mLog.Take("ERROR: ").isEmpty());
    }
}

// 127, 129 and 4095 sit just beside valid sizes; 192 and 3000 are in range but no power of two; 64
// and 8192 are powers of two outside 128 to 4096.
TEST(EngineBufferSize, OnlyPowersOfTwoFrom128To4096AreValid)
{
    for (const int size : {128, 256, 512, 1024, 2048, 4096})
        EXPECT_TRUE(Engine::IsValidBufferSize(size)) << size;
    for (const int size : {127, 129, 192, 64, 8192, 0, -128, 3000, 4095})
        EXPECT_FALSE(Engine::IsValidBufferSize(size)) << size;
}

TEST_F(EngineDevice, AStoredSetupWithoutPreferredRatesKeepsItsOwnRate)
{
    // Input {1} opens only device input 1 (mask 0b10); outputs {1, 0} open channels 0 and 1 (mask
    // 0b11).
    auto engine = MakeStored(FakeSetup(48000.0, 256, {1}, {1, 0}));
    EXPECT_EQ(engine->GetAudioSetup().sampleRate, 48000.0);
    EXPECT_EQ(engine->GetAudioSetup().bufferSize, 256);
    // The device reports its channels as a set; the order of the stored list is the setup's own.
    EXPECT_EQ(engine->GetAudioSetup().outputChannels, (std::vector<int>{1, 0}));
    EXPECT_EQ(Running().getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(Running().getActiveInputChannels().toInteger(), 0b10);
    EXPECT_EQ(Running().getActiveOutputChannels().toInteger(), 0b11);
    EXPECT_TRUE(engine->ValidateAudioSetup());
    EXPECT_TRUE(mLog.Take("ERROR: ").isEmpty());
}

TEST_F(EngineDevice, AStoredSetupWithPreferredRatesTakesTheFirstThatOpens)
{
    // 48 kHz fails with one warning, then 44.1 kHz opens and replaces the stored 48 kHz.
    mHardware->refusedRates = {48000.0};
    auto engine = MakeStored(FakeSetup(48000.0, 256, {0}, {0, 1}), {48000.0, 44100.0});
    EXPECT_EQ(engine->GetAudioSetup().sampleRate, 44100.0);
    EXPECT_EQ(Running().getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(mLog.Take("WARNING: ").size(), 1);
}

TEST_F(EngineDevice, AStoredSetupTheDeviceRefusesBecomesTheManagersSetupAndIsLogged)
{
    // Without preferred rates no other rate is tried: the open fails, no device runs and the
    // engine reports whatever setup the device manager holds.
    mHardware->refusedRates = {48000.0};
    auto engine = MakeStored(FakeSetup(48000.0, 256, {0}, {0, 1}));
    const auto lines = mLog.Take("ERROR: ");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "ERROR: ENGINE: While opening audio device: The interface refuses 48000 Hz");
    EXPECT_TRUE(lines.contains("ERROR: ENGINE: Current audio setup is invalid!"));
    EXPECT_EQ(engine->GetAudioSetup(), AudioSetup(engine->GetDeviceManager().getAudioDeviceSetup()));
    EXPECT_TRUE(engine->GetAudioSetup().inputDeviceName.isEmpty());
    EXPECT_EQ(mHardware->running, nullptr);
    EXPECT_FALSE(engine->ValidateAudioSetup());
}

TEST_F(EngineDevice, ValidationNamesTheFirstRuleASetupBreaks)
{
    struct Case
    {
        std::string name;
        AudioSetup setup;
        std::function<void(FakeHardware&)> change; // after the engine opened the setup
        juce::String error;                        // empty: valid
    };
    // Every case expects exactly one error line, the first rule broken. Channel indices run from 0
    // to the count minus one, so index 2 (the count) and -1 both fail; device names must match in
    // case, so "fake input" is no match for "Fake Input".
    const std::vector<Case> cases = {
        {"valid", FakeSetup(44100.0, 512, {1}, {0, 1}), {}, {}},
        {"input index equal to the count", FakeSetup(44100.0, 512, {2}, {0, 1}), {}, "Input channel out of range!"},
        {"negative input", FakeSetup(44100.0, 512, {-1}, {0, 1}), {}, "Input channel out of range!"},
        {"output index equal to the count", FakeSetup(44100.0, 512, {0}, {0, 2}), {}, "Output channel out of range!"},
        {"input device gone", FakeSetup(44100.0, 512, {0}, {0, 1}),
         [](FakeHardware& h) { h.inputDevices = {"Other Input"}; }, "Unavailable input device!"},
        {"input device named in another case", FakeSetup(44100.0, 512, {0}, {0, 1}),
         [](FakeHardware& h) { h.inputDevices = {"fake input"}; }, "Unavailable input device!"},
        {"output device gone", FakeSetup(44100.0, 512, {0}, {0, 1}),
         [](FakeHardware& h) { h.outputDevices = {"Other Output"}; }, "Unavailable output device!"},
        {"rate no longer offered", FakeSetup(44100.0, 512, {0}, {0, 1}),
         [](FakeHardware& h) {
             h.rates = {48000.0, 96000.0};
         },
         "Invalid sample rate of 44100!"},
        {"buffer size no longer offered", FakeSetup(44100.0, 512, {0}, {0, 1}),
         [](FakeHardware& h) {
             h.bufferSizes = {128, 256};
         },
         "Invalid buffer size of 512!"},
    };
    for (const auto& c : cases)
    {
        // A fresh interface per case so one case's change does not carry into the next; MakeStored
        // reads mHardware, so it is replaced first.
        mHardware = std::make_shared<FakeHardware>();
        auto engine = MakeStored(c.setup);
        // The change comes after the open, so the device keeps running and only validation sees
        // the new lists.
        if (c.change)
            c.change(*mHardware);
        mLog.Take();
        const bool valid = engine->ValidateAudioSetup();
        EXPECT_EQ(valid, c.error.isEmpty()) << c.name;
        const auto errors = mLog.Take("ERROR: ");
        if (c.error.isEmpty())
            EXPECT_TRUE(errors.isEmpty()) << c.name;
        else
            EXPECT_EQ(errors, juce::StringArray("ERROR: ENGINE: " + c.error)) << c.name;
    }
}

TEST_F(EngineDevice, WithoutADeviceListsAreEmptyAndAnyChannelFails)
{
    // With no devices listed nothing can open.
    mHardware->inputDevices.clear();
    mHardware->outputDevices.clear();
    auto engine = MakeDefault();
    EXPECT_EQ(engine->GetDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(engine->GetChannelNames(true).isEmpty());
    EXPECT_TRUE(engine->GetChannelNames(false).isEmpty());
    EXPECT_TRUE(engine->GetAvailableSampleRates().isEmpty());
    EXPECT_TRUE(engine->GetAvailableBufferSizes().isEmpty());
    EXPECT_TRUE(engine->GetDeviceNames(true).isEmpty());
    // Checking for interference without a device does nothing.
    engine->CheckDeviceInterference();
    // The interference check opened nothing: the open count stays zero.
    EXPECT_EQ(mHardware->opens, 0);
    // Nothing listed, nothing open: such a setup cannot run either.
    EXPECT_TRUE(engine->GetAudioSetup().inputChannels.empty());
    mLog.Take();
    EXPECT_FALSE(engine->ValidateAudioSetup());
    EXPECT_EQ(mLog.Take("ERROR: "), juce::StringArray("ERROR: ENGINE: No audio device is open!"));

    engine.reset();

    // A stored setup tried at preferred rates keeps its channels when nothing opens.
    struct Case
    {
        std::vector<int> inputs;
        std::vector<int> outputs;
        juce::String error;
    };
    // With no device every channel is out of range; an empty input list passes the input check and
    // fails on the outputs, so inputs are checked first.
    for (const auto& c : {Case{{0}, {0, 1}, "ERROR: ENGINE: Input channel out of range!"},
                          Case{{}, {0, 1}, "ERROR: ENGINE: Output channel out of range!"}})
    {
        // The preferred rate opens nothing, and the stored channels stay in the engine's setup.
        auto stored = MakeStored(FakeSetup(48000.0, 512, c.inputs, c.outputs), {48000.0});
        EXPECT_EQ(stored->GetDeviceManager().getCurrentAudioDevice(), nullptr);
        EXPECT_EQ(stored->GetAudioSetup().outputChannels, c.outputs);
        mLog.Take();
        EXPECT_FALSE(stored->ValidateAudioSetup());
        EXPECT_EQ(mLog.Take("ERROR: "), juce::StringArray(c.error));
    }
}

TEST_F(EngineDevice, ListsComeFromTheOpenDeviceAndItsType)
{
    // Device names come from the device type; channel names, rates and buffer sizes from the open
    // device.
    mHardware->inputDevices = {"Fake Input", "Second Input"};
    auto engine = MakeDefault();
    EXPECT_EQ(engine->GetDeviceNames(true), juce::StringArray("Fake Input", "Second Input"));
    EXPECT_EQ(engine->GetDeviceNames(false), juce::StringArray("Fake Output"));
    EXPECT_EQ(engine->GetChannelNames(true), mHardware->inputChannels);
    EXPECT_EQ(engine->GetChannelNames(false), mHardware->outputChannels);
    EXPECT_EQ(engine->GetAvailableSampleRates(), mHardware->rates);
    EXPECT_EQ(engine->GetAvailableBufferSizes(), mHardware->bufferSizes);
}

// Records the listeners' calls in order; a listener may remove itself when called.
struct RecordingListener : Engine::Listener
{
    // mCalls refers to a vector the test owns, which must outlive the listener.
    RecordingListener(std::vector<std::string>& calls, std::string name) : mCalls(calls), mName(std::move(name)) {}

    // Stores the setup the engine reports during the call, and may remove itself from inside the
    // notification, which the engine has to tolerate.
    void AudioSetupChanged(Engine& engine) override
    {
        mCalls.push_back(mName);
        mSeen = engine.GetAudioSetup();
        if (mRemoveSelf)
            engine.RemoveListener(this);
    }

    std::vector<std::string>& mCalls;
    std::string mName;
    bool mRemoveSelf = false;
    AudioSetup mSeen;
};

TEST_F(EngineDevice, ARefusedSetupKeepsThePreviousOneAndListenersHearEitherWayLastAddedFirst)
{
    auto engine = MakeStored(FakeSetup(44100.0, 512, {0}, {0, 1}));
    const auto previous = engine->GetAudioSetup();

    std::vector<std::string> calls;
    RecordingListener a(calls, "a"), b(calls, "b"), c(calls, "c");
    c.mRemoveSelf = true;
    engine->AddListener(&a);
    engine->AddListener(&b);
    // Adding a again neither doubles its call nor moves it: the order stays c, b, a. The null
    // listener is never called.
    engine->AddListener(&a);
    engine->AddListener(nullptr);
    engine->AddListener(&c);

    // An unknown output name makes the open fail; the previous setup is opened again and the
    // listeners are still told.
    auto unknown = previous;
    unknown.outputDeviceName = "No Such Output";
    mLog.Take();
    engine->SetAudioSetup(unknown);

    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(engine->GetAudioSetup(), previous);
    EXPECT_EQ(a.mSeen, previous);
    EXPECT_TRUE(engine->ValidateAudioSetup());
    EXPECT_EQ(mLog.Take("ERROR: "),
              juce::StringArray("ERROR: ENGINE: While opening audio device: No such device: No Such Output"));
    // The previous setup runs again with the engine attached.
    ASSERT_NE(mHardware->running, nullptr);
    EXPECT_EQ(Running().getCurrentSampleRate(), 44100.0);

    // c removed itself; a accepted setup is taken and told to the rest.
    calls.clear();
    auto swapped = FakeSetup(48000.0, 256, {1}, {1, 0});
    engine->SetAudioSetup(swapped);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(engine->GetAudioSetup(), swapped);
    EXPECT_EQ(a.mSeen, swapped);
    EXPECT_EQ(Running().getCurrentSampleRate(), 48000.0);
    EXPECT_TRUE(mLog.Take("ERROR: ").isEmpty());

    // Removing a listener twice is harmless; b is then the only one left, and setting the same
    // setup again still notifies it.
    engine->RemoveListener(&a);
    engine->RemoveListener(&a);
    calls.clear();
    engine->SetAudioSetup(swapped);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EngineDevice, InterferenceIsIgnoredAtTheSetupsRateAndReopensTheDeviceAfterAForeignRateChange)
{
    auto engine = MakeStored(FakeSetup(44100.0, 512, {0}, {0, 1}));
    // Opens counted from here, after the engine's own open, so each reopen the checks cause shows
    // as one more.
    const int opens = mHardware->opens;
    mLog.Take();

    // A device still at the setup's rate is left alone: no reopen, no warning.
    engine->CheckDeviceInterference();
    EXPECT_EQ(mHardware->opens, opens);
    EXPECT_TRUE(mLog.Take("WARNING: ").isEmpty());

    // Another program moves the interface to 48 kHz with its own buffer size.
    mHardware->bufferSizes = {1024};
    // The hardware now offers only 1024 samples, so the reopened device runs at 1024; the engine's
    // setup stays at 44.1 kHz until the check.
    mHardware->defaultBufferSize = 1024;
    Running().ChangeRateForeign(48000.0);
    EXPECT_EQ(engine->GetAudioSetup().sampleRate, 44100.0);

    // The check reopens once and takes the device's new rate and buffer size as its setup instead
    // of forcing 44.1 kHz back.
    engine->CheckDeviceInterference();
    EXPECT_EQ(mLog.Take("WARNING: "), juce::StringArray("WARNING: ENGINE: Current setup had to be reapplied due to an "
                                                        "application interfering with the audio device!"));
    EXPECT_EQ(mHardware->opens, opens + 1);
    EXPECT_EQ(engine->GetAudioSetup().sampleRate, 48000.0);
    EXPECT_EQ(engine->GetAudioSetup().bufferSize, 1024);
    ASSERT_NE(mHardware->running, nullptr);
    EXPECT_EQ(Running().getCurrentSampleRate(), 48000.0);

    // From then on the setup matches the device again.
    engine->CheckDeviceInterference();
    EXPECT_EQ(mHardware->opens, opens + 1);
}

//==============================================================================
// Routing, checked with the level test's signal (left first, then right) and the input meter.

// Drives the running device with `input` on one device input channel; returns the device's
// outputs block by block.
struct Drive
{
    FakeHardware& hardware;
    int inputChannel;
    std::function<float(int)> input = [](int) { return 0.0f; };
    // Sample counter carried from block to block, so `input` sees a continuous time.
    int t = 0;

    std::vector<std::vector<float>> Block(int n)
    {
        // Channels below `inputChannel` are left empty; only the chosen one carries the signal.
        std::vector<std::vector<float>> inputs(static_cast<std::size_t>(inputChannel + 1));
        auto& channel = inputs[static_cast<std::size_t>(inputChannel)];
        for (int i = 0; i < n; ++i)
            channel.push_back(input(t + i));
        t += n;
        return hardware.running->Process(inputs, n);
    }
};

// Sum of squares in double; a channel counts as playing above 1e-6.
double Energy(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const float x : samples)
        sum += static_cast<double>(x) * x;
    return sum;
}

// The device output channels that carry signal in each block, until both monitors have played.
std::vector<std::vector<int>> ActiveOutputsOfALevelTest(Engine& engine, FakeHardware& hardware, int blockSize)
{
    engine.GetAnalysisEngine().StartLevelTest();
    Drive drive{hardware, 0};
    // Each distinct set of playing channels in order, skipping silent blocks and repeats; left,
    // both at the switch, then right already makes three entries, where the loop stops. 2000
    // blocks of 256 samples are about 10.7 s at 48 kHz.
    std::vector<std::vector<int>> active;
    for (int block = 0; block < 2000; ++block)
    {
        const auto outputs = drive.Block(blockSize);
        std::vector<int> channels;
        for (std::size_t c = 0; c < outputs.size(); ++c)
            if (Energy(outputs[c]) > 1e-6)
                channels.push_back(static_cast<int>(c));
        if (!channels.empty() && (active.empty() || active.back() != channels))
            active.push_back(channels);
        if (active.size() >= 3)
            break;
    }
    return active;
}

TEST_F(EngineDevice, OutputsListedAsFiveAndTwoSendLeftToChannelFiveAndRightToChannelTwo)
{
    // Six outputs, so index 5 exists.
    mHardware->outputChannels = {"Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6"};
    auto engine = MakeStored(FakeSetup(48000.0, 256, {0}, {5, 2}));
    ASSERT_TRUE(engine->ValidateAudioSetup());
    const auto active = ActiveOutputsOfALevelTest(*engine, *mHardware, 256);
    // Left alone, then right alone (blocks that hold the switch show both), then left again.
    ASSERT_GE(active.size(), 2u);
    EXPECT_EQ(active[0], (std::vector<int>{5}));
    const auto rightAlone = std::find(active.begin(), active.end(), std::vector<int>{2});
    EXPECT_NE(rightAlone, active.end());
    for (const auto& channels : active)
        for (const int c : channels)
            EXPECT_TRUE(c == 5 || c == 2) << c;
}

TEST_F(EngineDevice, AOneOutputSetupStillHandsTheEngineTwoChannels)
{
    // One output listed: the left monitor goes to channel 1 and the right one is dropped.
    auto engine = MakeStored(FakeSetup(48000.0, 256, {0}, {1}));
    const auto active = ActiveOutputsOfALevelTest(*engine, *mHardware, 256);
    ASSERT_FALSE(active.empty());
    // The left monitor plays on device channel 1; the right one has no channel.
    EXPECT_EQ(active[0], (std::vector<int>{1}));
    for (const auto& channels : active)
        EXPECT_EQ(channels, (std::vector<int>{1}));
}

TEST_F(EngineDevice, TheMicrophoneIsTheListedInputChannel)
{
    auto engine = MakeStored(FakeSetup(48000.0, 256, {1}, {0, 1}));
    auto& analysis = engine->GetAnalysisEngine();

    // Loud on the other channel: the meter stays silent.
    Drive other{*mHardware, 0, [](int) { return 0.5f; }};
    // Input 1 is the microphone, so 0.5 on channel 0 leaves the meter below -100 dB.
    for (int b = 0; b < 20; ++b)
        other.Block(256);
    EXPECT_LT(analysis.GetInputLevelDb(), -100.0f);

    // A constant 0.1 on channel 1 reads 20·log10(0.1) = -20 dB.
    Drive microphone{*mHardware, 1, [](int) { return 0.1f; }};
    for (int b = 0; b < 20; ++b)
        microphone.Block(256);
    EXPECT_NEAR(analysis.GetInputLevelDb(), -20.0f, 0.1f);
}

TEST_F(EngineDevice, PreparingAndReleasingAreLoggedAndFollowTheDevice)
{
    auto engine = MakeStored(FakeSetup(48000.0, 256, {0}, {0, 1}));
    const auto lines = mLog.Take();
    EXPECT_TRUE(lines.contains("ENGINE: prepareToPlay(256, 48000);")) << lines.joinIntoString("\n");

    engine->SetAudioSetup(FakeSetup(44100.0, 512, {0}, {0, 1}));
    const auto changed = mLog.Take();
    // indexOf gives -1 for a missing line, so the release must be found and the new prepare come
    // after it.
    const int released = changed.indexOf("ENGINE: releaseResources();");
    const int prepared = changed.indexOf("ENGINE: prepareToPlay(512, 44100);");
    EXPECT_GE(released, 0) << changed.joinIntoString("\n");
    EXPECT_GT(prepared, released) << changed.joinIntoString("\n");

    // Destroying the engine releases its resources once more.
    engine.reset();
    EXPECT_TRUE(mLog.Take().contains("ENGINE: releaseResources();"));
}

} // namespace
