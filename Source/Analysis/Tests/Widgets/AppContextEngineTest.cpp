// The application context's audio side on the fake interface: the stored setup or the default
// devices at start-up, the engine's setup written back into the root node, root changes applied
// at the next drain, the setup kept across a restart, the room canvas it owns, the measurement
// saved as a result file, and a context destroyed while a level test runs.
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Common/RefCountedAudioBuffer.h"

#include "AppContextTestSupport.h"
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"
#include "RoomRecordings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Products::VOR4::Analysis::AppContext;
using Orn::Products::VOR4::Analysis::Engine::AudioSetup;
using Orn::Products::VOR4::Analysis::Engine::Engine;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Test::EngineTest::LogCapture;
using Orn::Test::FakeAudio::FakeDevice;
using Orn::Test::FakeAudio::FakeHardware;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

// Two interfaces of four channels each way; the first is the default one.
std::shared_ptr<FakeHardware> StudioHardware()
{
    // The second name in each list is the studio device. Four channels each way make indices 0 to
    // 3 valid in the cases below.
    auto hardware = std::make_shared<FakeHardware>();
    hardware->inputDevices = {"Fake Input", "Studio In"};
    hardware->outputDevices = {"Fake Output", "Studio Out"};
    hardware->inputChannels = {"In 1", "In 2", "In 3", "In 4"};
    hardware->outputChannels = {"Out 1", "Out 2", "Out 3", "Out 4"};
    return hardware;
}

// Lists the set bit indices in ascending order. Bits 1 and 3 give {1, 3}, and no set bits give an
// empty list.
std::vector<int> Bits(const juce::BigInteger& bits)
{
    std::vector<int> indices;
    for (int i = bits.findNextSetBit(0); i >= 0; i = bits.findNextSetBit(i + 1))
        indices.push_back(i);
    return indices;
}

// What the running fake device and the device manager say is open.
struct Opened
{
    juce::String output;
    juce::String input;
    double rate = 0.0;
    int bufferSize = 0;
    std::vector<int> inputs;
    std::vector<int> outputs;

    // Compares all six fields. The rate is compared exactly, so 44100.0 and 44100.5 differ.
    bool operator==(const Opened& o) const
    {
        return output == o.output && input == o.input && rate == o.rate && bufferSize == o.bufferSize
               && inputs == o.inputs && outputs == o.outputs;
    }
};

// gtest uses this to print an Opened in failure messages, for example "Studio Out / Studio In
// 44100 Hz 128 in 2 out 1 3".
void PrintTo(const Opened& o, std::ostream* os)
{
    *os << o.output << " / " << o.input << " " << o.rate << " Hz " << o.bufferSize << " in";
    for (int i : o.inputs)
        *os << " " << i;
    *os << " out";
    for (int i : o.outputs)
        *os << " " << i;
}

// With no running device this returns an empty Opened with a rate of 0, which matches neither
// kStudio nor kDefault. The output name comes from the device and the input name from the device
// manager's setup.
Opened Observe(AppContext& context, FakeHardware& hardware)
{
    Opened opened;
    FakeDevice* device = hardware.running;
    if (device == nullptr)
        return opened;
    opened.output = device->getName();
    opened.input = context.GetEngine().GetDeviceManager().getAudioDeviceSetup().inputDeviceName;
    opened.rate = device->getCurrentSampleRate();
    opened.bufferSize = device->getCurrentBufferSizeSamples();
    opened.inputs = Bits(device->getActiveInputChannels());
    opened.outputs = Bits(device->getActiveOutputChannels());
    return opened;
}

// The root node's seven audio properties in the same form.
Opened Stored(AppContext& context)
{
    // The single mic channel becomes a one-element input list and left/right become a two-element
    // output list. That puts it in the same shape as Observe for a direct comparison.
    auto& root = context.GetRootNode();
    return {root.Get(Properties::OutputDevice).toString(),
            root.Get(Properties::InputDevice).toString(),
            static_cast<double>(root.Get(Properties::SampleRate)),
            static_cast<int>(root.Get(Properties::BufferSize)),
            {static_cast<int>(root.Get(Properties::MicChannel))},
            {static_cast<int>(root.Get(Properties::OutputLeft)), static_cast<int>(root.Get(Properties::OutputRight))}};
}

// kStudio mirrors StudioSettings. kDefault is the first device of each list at 48000 Hz, with
// input 0 and outputs 0 and 1.
const Opened kStudio{"Studio Out", "Studio In", 44100.0, 128, {2}, {1, 3}};
const Opened kDefault{"Fake Output", "Fake Input", 48000.0, 128, {0}, {0, 1}};

using Settings = std::vector<std::pair<const char*, juce::String>>;

// Values are stored as strings. The rate is written with a " Hz" suffix, which the restart test
// compares through getDoubleValue.
Settings StudioSettings()
{
    return {{"OutputDevice", "Studio Out"},
            {"InputDevice", "Studio In"},
            {"SampleRate", "44100 Hz"},
            {"BufferSize", "128"},
            {"MicChannel", "2"},
            {"OutputLeft", "1"},
            {"OutputRight", "3"}};
}

// Replaces the value of every entry with this key. A key that is absent stays absent rather than
// being added.
Settings With(Settings settings, const char* key, const juce::String& value)
{
    for (auto& [k, v] : settings)
        if (juce::String(k) == key)
            v = value;
    return settings;
}

// Removes every entry with this key, so the file then lacks it entirely.
Settings Without(Settings settings, const char* key)
{
    settings.erase(std::remove_if(settings.begin(), settings.end(),
                                  [key](const auto& entry) { return juce::String(entry.first) == key; }),
                   settings.end());
    return settings;
}

// Deleting first keeps keys from an earlier case out of this one. An empty list leaves a saved
// file with no keys. The ASSERT only returns from Write, so the calling test continues.
void Write(const Settings& settings)
{
    RoomTest::SettingsPath().deleteFile();
    Orn::Products::VOR4::Common::State::SettingsFile file(RoomTest::SettingsPath());
    for (const auto& [key, value] : settings)
        file.setValue(key, value);
    ASSERT_TRUE(file.Save());
}

class AppContextEngine : public ::testing::Test
{
protected:
    // Each test starts with no stored settings file, and TearDown removes whatever a destroyed
    // context wrote.
    void SetUp() override
    {
        RoomTest::UseBuildResources();
        RoomTest::SettingsPath().deleteFile();
    }

    void TearDown() override { RoomTest::SettingsPath().deleteFile(); }

    // Tests call Take before the step under test. That way only that step's lines are inspected
    // afterwards.
    LogCapture mLog;
};

// The hardware's natural rate is 44100, yet without a complete stored setup the default devices
// open at 48000. 44100 appears only when 48000 is refused. A single missing, empty or zero value
// anywhere discards the whole stored setup.
TEST_F(AppContextEngine, OpensTheStoredSetupOnlyWhenItIsCompleteElseTheDefaultDevices)
{
    struct Case
    {
        const char* name;
        Settings settings;
        juce::Array<double> refused;
        Opened expected;
    };
    const Case cases[] = {
        {"all seven keys", StudioSettings(), {}, kStudio},
        {"empty output device", With(StudioSettings(), "OutputDevice", ""), {}, kDefault},
        {"empty input device", With(StudioSettings(), "InputDevice", ""), {}, kDefault},
        {"no buffer size key", Without(StudioSettings(), "BufferSize"), {}, kDefault},
        {"no output right key", Without(StudioSettings(), "OutputRight"), {}, kDefault},
        {"rate 0", With(StudioSettings(), "SampleRate", "0"), {}, kDefault},
        {"rate no number", With(StudioSettings(), "SampleRate", "abc"), {}, kDefault},
        {"buffer size 0", With(StudioSettings(), "BufferSize", "0"), {}, kDefault},
        {"no settings", {}, {}, kDefault},
        {"default device refusing 48000", {}, {48000.0}, {"Fake Output", "Fake Input", 44100.0, 128, {0}, {0, 1}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.settings);
        auto hardware = StudioHardware();
        hardware->naturalRate = 44100.0;
        hardware->refusedRates = c.refused;
        auto context = RoomTest::MakeContext(hardware);

        // Each case checks three views against each other: the running device, the root node's
        // properties and the engine's own setup.
        EXPECT_EQ(Observe(*context, *hardware), c.expected);
        EXPECT_EQ(Stored(*context), c.expected);
        const auto& setup = context->GetEngine().GetAudioSetup();
        EXPECT_EQ(setup.inputChannels, c.expected.inputs);
        EXPECT_EQ(setup.outputChannels, c.expected.outputs);
    }
}

// Each case gives the engine's channel lists and the expected root values. One input becomes the
// mic channel, and two outputs become left and right. Otherwise the root keeps what was set below:
// two inputs leave MicChannel at 3, and one output leaves left 3, right 0.
TEST_F(AppContextEngine, StoresTheEngineSetupButKeepsChannelsItCannotHold)
{
    struct Case
    {
        const char* name;
        std::vector<int> inputs;
        std::vector<int> outputs;
        int micChannel;
        int left;
        int right;
    };
    // The root asks for 44100 Hz, which the interface now refuses: the engine stays on the
    // setup below and the context writes that one back.
    for (const auto& c : {Case{"two inputs", {0, 1}, {2, 3}, 3, 2, 3}, Case{"one output", {2}, {1}, 2, 3, 0}})
    {
        SCOPED_TRACE(c.name);
        auto hardware = StudioHardware();
        auto context = RoomTest::MakeContext(hardware);
        RoomTest::ManualClock clock(*context);
        auto& engine = context->GetEngine();

        // The engine is switched straight to the studio devices at 256 samples, bypassing the root
        // node.
        AudioSetup setup = engine.GetAudioSetup();
        setup.outputDeviceName = "Studio Out";
        setup.inputDeviceName = "Studio In";
        setup.bufferSize = 256;
        setup.inputChannels = c.inputs;
        setup.outputChannels = c.outputs;
        engine.SetAudioSetup(setup);
        ASSERT_EQ(engine.GetAudioSetup().inputChannels, c.inputs);
        ASSERT_EQ(engine.GetAudioSetup().outputChannels, c.outputs);

        // Refusing 44100 only now lets the engine run the setup above before the root asks for a
        // rate it cannot open.
        hardware->refusedRates = {44100.0};
        auto& root = context->GetRootNode();
        root.Set(Properties::OutputDevice, "Fake Output");
        root.Set(Properties::InputDevice, "Fake Input");
        root.Set(Properties::SampleRate, 44100.0);
        root.Set(Properties::BufferSize, 512);
        root.Set(Properties::MicChannel, 3);
        root.Set(Properties::OutputLeft, 3);
        root.Set(Properties::OutputRight, 0);
        // The tick drains the update queue. The refused request leaves the engine unchanged, and
        // the context then writes the engine's setup back over the root's values.
        clock.Tick();

        EXPECT_EQ(root.Get(Properties::OutputDevice).toString(), "Studio Out");
        EXPECT_EQ(root.Get(Properties::InputDevice).toString(), "Studio In");
        // 48000 is the rate the engine opened at start-up, so it survives the refused 44100.
        EXPECT_EQ(static_cast<double>(root.Get(Properties::SampleRate)), 48000.0);
        EXPECT_EQ(static_cast<int>(root.Get(Properties::BufferSize)), 256);
        EXPECT_EQ(static_cast<int>(root.Get(Properties::MicChannel)), c.micChannel);
        EXPECT_EQ(static_cast<int>(root.Get(Properties::OutputLeft)), c.left);
        EXPECT_EQ(static_cast<int>(root.Get(Properties::OutputRight)), c.right);
    }
}

struct SetupRecorder : Engine::Listener
{
    // Recording the buffer size at each notification gives both the count of setup changes and the
    // value each one applied.
    void AudioSetupChanged(Engine& engine) override { bufferSizes.push_back(engine.GetAudioSetup().bufferSize); }
    std::vector<int> bufferSizes;
};

TEST_F(AppContextEngine, RootChangesReachTheEngineOnceAtTheNextTick)
{
    auto hardware = StudioHardware();
    auto context = RoomTest::MakeContext(hardware);
    RoomTest::ManualClock clock(*context);
    SetupRecorder recorder;
    context->GetEngine().AddListener(&recorder);

    auto& root = context->GetRootNode();
    // Three changes before any tick. Only the last one, 256, should be applied.
    for (const int size : {512, 128, 256})
        root.Set(Properties::BufferSize, size);
    EXPECT_TRUE(recorder.bufferSizes.empty());
    // Before the tick the device still runs at its start-up 128.
    EXPECT_EQ(hardware->running->getCurrentBufferSizeSamples(), 128);

    clock.Tick();
    EXPECT_EQ(recorder.bufferSizes, std::vector<int>{256});
    EXPECT_EQ(hardware->running->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ(static_cast<int>(root.Get(Properties::BufferSize)), 256);

    // A tick with nothing queued must not notify again.
    clock.Tick();
    EXPECT_EQ(recorder.bufferSizes.size(), 1u);
    // The recorder is declared after the context and so is destroyed first. Removing it stops the
    // engine keeping a pointer to it.
    context->GetEngine().RemoveListener(&recorder);
}

TEST_F(AppContextEngine, ARestartOpensTheSetupLastUsed)
{
    // Both contexts share this hardware, so the restart sees the devices the first one chose.
    auto hardware = StudioHardware();
    {
        // Leaving this scope destroys the context, which closes the device and writes the settings
        // file checked below.
        auto context = RoomTest::MakeContext(hardware);
        RoomTest::ManualClock clock(*context);
        auto& root = context->GetRootNode();
        root.Set(Properties::OutputDevice, kStudio.output);
        root.Set(Properties::InputDevice, kStudio.input);
        root.Set(Properties::SampleRate, kStudio.rate);
        root.Set(Properties::BufferSize, kStudio.bufferSize);
        root.Set(Properties::MicChannel, kStudio.inputs[0]);
        root.Set(Properties::OutputLeft, kStudio.outputs[0]);
        root.Set(Properties::OutputRight, kStudio.outputs[1]);
        clock.Tick();
        ASSERT_EQ(Observe(*context, *hardware), kStudio);
    }
    EXPECT_EQ(hardware->running, nullptr);

    // Values are compared as numbers, so "44100 Hz" matches whatever numeric form was saved. The
    // device names have no number, so they are compared as strings next.
    Orn::Products::VOR4::Common::State::SettingsFile saved(RoomTest::SettingsPath());
    for (const auto& [key, value] : StudioSettings())
    {
        ASSERT_TRUE(saved.containsKey(key)) << key;
        EXPECT_EQ(saved.getValue(key).getDoubleValue(), value.getDoubleValue()) << key;
    }
    EXPECT_EQ(saved.getValue("OutputDevice"), "Studio Out");
    EXPECT_EQ(saved.getValue("InputDevice"), "Studio In");

    auto restarted = RoomTest::MakeContext(hardware);
    EXPECT_EQ(Observe(*restarted, *hardware), kStudio);
    EXPECT_EQ(Stored(*restarted), kStudio);
}

// Notes whether the interface still ran when the room canvas went.
struct CanvasDeletion : juce::ComponentListener
{
    explicit CanvasDeletion(FakeHardware& h) : hardware(h) {}
    void componentBeingDeleted(juce::Component&) override
    {
        deleted = true;
        // Captures, at the moment the canvas dies, whether the fake device is still running.
        deviceRan = hardware.running != nullptr;
    }
    FakeHardware& hardware;
    bool deleted = false;
    bool deviceRan = false;
};

TEST_F(AppContextEngine, EachContextOwnsOneRoomCanvasDeletedBeforeTheEngine)
{
    auto firstHardware = StudioHardware();
    auto secondHardware = StudioHardware();
    auto first = RoomTest::MakeContext(firstHardware);
    auto second = RoomTest::MakeContext(secondHardware);

    auto* canvas = &first->GetRoomCanvas();
    // Repeated calls give the same canvas, and each context has its own.
    EXPECT_EQ(&first->GetRoomCanvas(), canvas);
    EXPECT_NE(&second->GetRoomCanvas(), canvas);
    EXPECT_EQ(&second->GetRoomCanvas(), &second->GetRoomCanvas());

    // A page takes the canvas; it stays the context's.
    juce::Component page;
    // Adding the canvas to a page does not change which canvas the context returns.
    page.addAndMakeVisible(first->GetRoomCanvas());
    EXPECT_EQ(&first->GetRoomCanvas(), canvas);
    // Detached again, so the page does not hold it when the context deletes it.
    page.removeChildComponent(canvas);

    CanvasDeletion deletion(*firstHardware);
    canvas->addComponentListener(&deletion);
    first.reset();
    EXPECT_TRUE(deletion.deleted);
    // The device still ran when the canvas went, so the canvas is deleted before the engine shuts
    // down.
    EXPECT_TRUE(deletion.deviceRan);
    EXPECT_EQ(firstHardware->running, nullptr);
    EXPECT_NE(secondHardware->running, nullptr);
}

class SaveMeasure : public AppContextEngine
{
protected:
    // With no settings file the defaults open at 48000, which the spectra buffers below also use.
    // The correction name becomes the result file's name.
    void SetUp() override
    {
        AppContextEngine::SetUp();
        context = RoomTest::MakeContext(hardware);
        ASSERT_EQ(static_cast<double>(Root().Get(Properties::SampleRate)), 48000.0);
        Root().Set(Properties::EasyMode, true);
        Root().Set(Properties::CorrectionName, "Living room");
        // One-channel, four-sample buffers serve as placeholder spectra. Tests check whether a
        // save replaced them or left these exact objects in place.
        left = new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 4), 48000.0);
        right = new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 4), 48000.0);
        Root().Set(Properties::MeasurementFFT_L, juce::var(left.get()));
        Root().Set(Properties::MeasurementFFT_R, juce::var(right.get()));
        Target().deleteRecursively();
    }

    void TearDown() override
    {
        Target().deleteRecursively();
        // The context is destroyed before the base TearDown, so the settings file it writes on
        // destruction is deleted too.
        context.reset();
        AppContextEngine::TearDown();
    }

    void Record()
    {
        // Captures into all seven steps of the root's first child. The varying term differs per
        // step; step 6 uses 132 and 306. It also differs between sides, so the two spectra differ.
        for (int p = 0; p < 7; ++p)
            Orn::Test::Rooms::Capture(Root().GetChild(0).GetChild(p), 48000.0, {{30, 1.0}, {90 + 7 * p, 0.4}},
                                      {{30, 1.0}, {240 + 11 * p, -0.3}}, 1);
    }

    static juce::File Target()
    {
        // The result file name is the correction name plus ".vor4a" in the analysis results
        // folder.
        return Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().getChildFile("Living room.vor4a");
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return context->GetRootNode(); }

    void ExpectSpectraUntouched()
    {
        // Same objects as stored in SetUp, not merely equal contents.
        EXPECT_EQ(Root().Get(Properties::MeasurementFFT_L).getObject(), left.get());
        EXPECT_EQ(Root().Get(Properties::MeasurementFFT_R).getObject(), right.get());
    }

    // Built as a member initialiser, so it exists before SetUp makes the context from it.
    std::shared_ptr<FakeHardware> hardware = StudioHardware();
    std::unique_ptr<AppContext> context;
    RefCountedAudioBuffer::Ptr left;
    RefCountedAudioBuffer::Ptr right;
};

TEST_F(SaveMeasure, WritesTheResultAndStoresTheSpectraItHolds)
{
    Record();
    mLog.Take();
    ASSERT_TRUE(context->SaveCurrentMeasure()) << mLog.Take().joinIntoString("\n");
    ASSERT_TRUE(Target().existsAsFile());

    const auto read = AnalysisData::CreateFromFile(Target(), false, {});
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Living room");
    const std::pair<const juce::Identifier*, const std::vector<float>*> spectra[] = {
        {&Properties::MeasurementFFT_L, &read->fftL}, {&Properties::MeasurementFFT_R, &read->fftR}};
    for (const auto& [property, expected] : spectra)
    {
        SCOPED_TRACE(property->toString());
        // After a save the root holds buffers whose first channel equals the spectra read back
        // from the file, at 48000 Hz.
        auto* stored = dynamic_cast<RefCountedAudioBuffer*>(Root().Get(*property).getObject());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->sampleRate, 48000.0);
        ASSERT_GE(stored->buffer.getNumChannels(), 1);
        ASSERT_EQ(static_cast<size_t>(stored->buffer.getNumSamples()), expected->size());
        const std::vector<float> samples(stored->buffer.getReadPointer(0),
                                         stored->buffer.getReadPointer(0) + stored->buffer.getNumSamples());
        EXPECT_EQ(samples, *expected);
    }
    // The two sides were recorded with different data, so equal spectra would mean one side was
    // stored twice.
    EXPECT_NE(read->fftL, read->fftR);
    EXPECT_FALSE(mLog.Take().joinIntoString("\n").contains("ERROR"));
}

TEST_F(SaveMeasure, AFailedSaveWritesNothingAndKeepsTheSpectra)
{
    struct Case
    {
        const char* name;
        bool record;
        juce::String correctionName;
        bool plantDirectory;
        const char* logged;
    };
    // Only the no-recordings case names its message. The other cases just require that something
    // was logged.
    for (const auto& c : {Case{"no recordings", false, "Living room", false, "ENGINE: Could not save current measure!"},
                          Case{"empty name", true, "", false, nullptr},
                          Case{"directory at the target", true, "Living room", true, nullptr}})
    {
        SCOPED_TRACE(c.name);
        // Resets the seven steps, so a case without Record carries no captures from an earlier
        // case.
        Root().GetChild(0).ResetChildren();
        if (c.record)
            Record();
        Root().Set(Properties::CorrectionName, c.correctionName);
        if (c.plantDirectory)
            ASSERT_TRUE(Target().createDirectory().wasOk());
        // A recursive snapshot of the results folder, compared afterwards to show the failed save
        // added or changed nothing.
        const auto before = Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().findChildFiles(
            juce::File::findFilesAndDirectories, true);
        mLog.Take();

        EXPECT_FALSE(context->SaveCurrentMeasure());

        const auto log = mLog.Take();
        EXPECT_FALSE(log.isEmpty());
        if (c.logged != nullptr)
            EXPECT_TRUE(log.joinIntoString("\n").contains(c.logged)) << log.joinIntoString("\n");
        EXPECT_EQ(Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().findChildFiles(
                      juce::File::findFilesAndDirectories, true),
                  before);
        // In the planted-directory case the target exists, but as a directory, not a file.
        EXPECT_EQ(Target().existsAsFile(), false);
        ExpectSpectraUntouched();
        // Removes the planted directory so the next case starts without it.
        Target().deleteRecursively();
    }
}

TEST_F(AppContextEngine, ADestroyedContextEndsARunningLevelTestAndClosesTheDevice)
{
    auto hardware = StudioHardware();
    auto context = RoomTest::MakeContext(hardware);
    auto& root = context->GetRootNode();
    auto& engine = context->GetEngine();
    FakeDevice* device = hardware->running;
    ASSERT_NE(device, nullptr);

    engine.GetAnalysisEngine().StartLevelTest();
    // A silent microphone: the test never passes, so it still plays when the context goes.
    const std::vector<float> mic(128, 0.0f);
    // The 10 s deadline ends the loop if the test never starts. The ASSERT below then fails
    // instead of hanging.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (!static_cast<bool>(root.Get(Properties::IsPlayingTest))
           && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        // Each pass feeds one 128-sample silent block, then lets the engine post its events into
        // the root node.
        device->Process({mic}, 128);
        engine.ProcessEngineEvents();
    }
    ASSERT_TRUE(static_cast<bool>(root.Get(Properties::IsPlayingTest)));
    const auto playing = device->Process({mic}, 128);
    // A positive peak in the next output block shows the test signal is actually playing.
    EXPECT_GT(juce::FloatVectorOperations::findMaximum(playing[0].data(), 128), 0.0f);

    mLog.Take();
    // Destroying the context mid-test must close the device without logging any ERROR.
    context.reset();
    EXPECT_EQ(hardware->running, nullptr);
    EXPECT_FALSE(mLog.Take().joinIntoString("\n").contains("ERROR"));
}
} // namespace
