// The built VST3 bundle in a small JUCE host: found as one effect type with two inputs and two
// outputs; started from a settings file, it calculates its first filter on its own and the host
// hears it at the latency it reads, the same with and without audio running, from the prepare
// step on, with one notice per filter at most; its state moves into a fresh instance; and what
// a plug-in validator tries: many instances, every rate and block size with a filter installed,
// damaged states; the host's bypass keeps the latency. The room the end-to-end run measured,
// handed over by its script, is corrected: its mode at 120 Hz is cut.
#include "JuceAssertionLog.h"
#include "MessageLoop.h"

#include "Common/Engine/AnalysisData.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const juce::String kBundle{ORN_VOR4_BUNDLE};
constexpr const char* kPrivateDataMagic = "JUCEPrivateData";

struct Host
{
    Host()
    {
        manager.addFormat(new juce::VST3PluginFormat());
        juce::OwnedArray<juce::PluginDescription> found;
        list.scanAndAddFile(kBundle, true, found, *manager.getFormat(0));
        if (found.size() == 1)
            description = *found[0];
    }

    // This host attaches no run loop (it opens no editor), so on Linux the plug-in's JUCE runs
    // its messages on a thread of its own, and a latency notice reaches restartComponent there:
    // JUCE's host asserts that it is off its message thread and passes it on to that thread.
    // That is the only assertion a host run may log.
    ~Host()
    {
        for (const auto& message : offThreadRestarts.Take())
            EXPECT_TRUE(message.contains("juce_VST3PluginFormat.cpp:")) << message;
    }

    std::unique_ptr<juce::AudioPluginInstance> Create(double rate, int block)
    {
        juce::String error;
        auto plugin = manager.createPluginInstance(description, rate, block, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }

    Orn::Test::ExpectedJuceAssertions offThreadRestarts;
    juce::AudioPluginFormatManager manager;
    juce::KnownPluginList list;
    juce::PluginDescription description;
};

// The plug-in's settings file in this test process's configuration folder.
juce::File SettingsFile()
{
    const auto* config = std::getenv("XDG_CONFIG_HOME");
    return juce::File(config != nullptr ? config : "")
        .getChildFile("Ornwell/VOR4 Correction/VOR4 Correction.properties");
}

// Linear phase (4096 taps at 48 kHz, so 2048 samples of filter latency), light mode, RMS meters.
void WriteLinearSettings()
{
    juce::XmlElement xml("PROPERTIES");
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"PhaseType", "Linear"}, {"LightMode", "1"}, {"MeterType", "RMS"}})
    {
        auto* element = xml.createNewChildElement("VALUE");
        element->setAttribute("name", name);
        element->setAttribute("val", value);
    }
    ASSERT_TRUE(SettingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(xml.writeTo(SettingsFile()));
}

// A settings file with the phase type only.
void WritePhaseSettings(const char* phase)
{
    juce::XmlElement xml("PROPERTIES");
    auto* element = xml.createNewChildElement("VALUE");
    element->setAttribute("name", "PhaseType");
    element->setAttribute("val", phase);
    ASSERT_TRUE(SettingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(xml.writeTo(SettingsFile()));
}

// The latency as a VST3 host reads it after activating the plug-in: from the plug-in's
// IAudioProcessor (JUCE's own host keeps the value it read before the activation until the
// plug-in's notice arrives).
int ComponentLatency(juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    if (visitor.component == nullptr)
        return -1;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor))
            != Steinberg::kResultOk
        || processor == nullptr)
        return -1;
    const auto latency = static_cast<int>(processor->getLatencySamples());
    processor->release();
    return latency;
}

// The latencies the host is told, in order (JUCE's host takes them from the plug-in's notices).
struct LatencyWatcher : juce::AudioProcessorListener
{
    explicit LatencyWatcher(juce::AudioPluginInstance& p) : plugin(p) { plugin.addListener(this); }
    ~LatencyWatcher() override { plugin.removeListener(this); }

    void audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            told.push_back(processor->getLatencySamples());
    }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}

    juce::AudioPluginInstance& plugin;
    std::vector<int> told;
};

// Processes `samples` of `input` (a function of the sample index) in host blocks; returns the
// left output and whether every output sample was finite.
std::pair<std::vector<float>, bool> Process(juce::AudioPluginInstance& plugin, int samples, int block,
                                            const std::function<float(int)>& input)
{
    std::vector<float> left(static_cast<size_t>(samples));
    bool finite = true;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < samples; start += block)
    {
        const int n = std::min(block, samples - start);
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
            buffer.setSample(0, i, input(start + i)), buffer.setSample(1, i, input(start + i));
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite(buffer.getSample(c, i));
        std::copy_n(buffer.getReadPointer(0), n, left.data() + start);
    }
    return {std::move(left), finite};
}

float Silence(int)
{
    return 0.0f;
}

// Processes silence and runs the host's message loop (which takes the plug-in's latency
// notices) until `done`.
bool PumpUntil(juce::AudioPluginInstance& plugin, int block, const std::function<bool()>& done, int timeoutMs = 60000)
{
    return Orn::Test::RunMessageLoopUntil(
        [&] {
            Process(plugin, block, block, Silence);
            Orn::Test::RunMessageLoopFor(5);
            return done();
        },
        timeoutMs);
}

float Impulse(int i)
{
    return i == 0 ? 1.0f : 0.0f;
}

// The index and value of the largest magnitude.
std::pair<int, float> Peak(const std::vector<float>& samples)
{
    const auto peak =
        std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    return {static_cast<int>(peak - samples.begin()), *peak};
}

// The IComponent part of a host state: the plug-in's own state followed by the wrapper's
// private data.
juce::MemoryBlock ComponentState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    juce::MemoryBlock component;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize())))
        if (const auto* element = xml->getChildByName("IComponent"))
            component.fromBase64Encoding(element->getAllSubText());
    return component;
}

void SetComponentState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(component.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(xml, state);
    plugin.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// Splits an IComponent state into the plug-in's own bytes and the wrapper's private data.
std::pair<juce::MemoryBlock, juce::MemoryBlock> SplitPrivateData(const juce::MemoryBlock& component)
{
    const auto magic = std::strlen(kPrivateDataMagic);
    const auto* bytes = static_cast<const char*>(component.getData());
    const auto size = component.getSize();
    if (size < magic + 16 || std::memcmp(bytes + size - magic, kPrivateDataMagic, magic) != 0)
        return {component, {}};
    std::uint64_t privateSize = 0;
    std::memcpy(&privateSize, bytes + size - magic - 8, 8);
    const auto suffix = static_cast<size_t>(privateSize) + magic + 16;
    if (suffix > size)
        return {component, {}};
    return {juce::MemoryBlock(bytes, size - suffix), juce::MemoryBlock(bytes + size - suffix, suffix)};
}

// The IComponent state with CorrectionEnabled set to `on`.
juce::MemoryBlock WithCorrection(const juce::MemoryBlock& component, bool on)
{
    const auto [own, privateData] = SplitPrivateData(component);
    auto tree = juce::ValueTree::readFromData(own.getData(), own.getSize());
    tree.setProperty("CorrectionEnabled", on, nullptr);
    juce::MemoryBlock changed;
    {
        juce::MemoryOutputStream out(changed, false);
        tree.writeToStream(out);
    }
    changed.append(privateData.getData(), privateData.getSize());
    return changed;
}

// A whole correction state: the root type, eleven session properties, six points.
bool IsWholeState(const juce::MemoryBlock& own)
{
    const auto tree = juce::ValueTree::readFromData(own.getData(), own.getSize());
    if (!tree.hasType("VOR4CorrectionNode") || tree.getNumProperties() != 11 || tree.getNumChildren() != 6)
        return false;
    for (const auto& point : tree)
        if (!point.hasType("CustomPointNode") || point.getNumProperties() != 2)
            return false;
    return true;
}

// Every test needs the bundle and starts and ends without a settings file.
template <typename Base>
class WithBundle : public Base
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(juce::File(kBundle).isDirectory()) << kBundle;
        SettingsFile().deleteFile();
    }
    void TearDown() override { SettingsFile().deleteFile(); }
};

class PluginHost : public WithBundle<::testing::Test>
{
};

TEST_F(PluginHost, TheBundleHoldsOneStereoEffect)
{
    Host host;
    const auto& d = host.description;
    EXPECT_EQ(d.name, "VOR 4");
    EXPECT_EQ(d.manufacturerName, "Ornwell");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_TRUE(d.category.contains("Fx")) << d.category;
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);
}

TEST_F(PluginHost, TheFirstFilterIsHeardAtTheLatencyTheHostReads)
{
    WriteLinearSettings();
    Host host;
    auto plugin = host.Create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);

    // Stereo only.
    auto layout = plugin->getBusesLayout();
    layout.getChannelSet(true, 0) = juce::AudioChannelSet::mono();
    layout.getChannelSet(false, 0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE(plugin->setBusesLayout(layout));
    EXPECT_EQ(plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(plugin->getMainBusNumOutputChannels(), 2);

    plugin->prepareToPlay(48000.0, 512);

    // The neutral measurement's linear-phase filter: 2048 samples and the alignment's 3.
    ASSERT_TRUE(PumpUntil(*plugin, 512, [&] { return plugin->getLatencySamples() == 2051; }))
        << plugin->getLatencySamples();

    const auto [out, finite] = Process(*plugin, 8192, 512, [](int i) { return i == 0 ? 1.0f : 0.0f; });
    EXPECT_TRUE(finite);
    const auto peak =
        std::max_element(out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - out.begin(), 2051);
    EXPECT_NEAR(*peak, 1.0f, 0.1f);
    plugin->releaseResources();
}

// The host's bypass parameter, sent to the plug-in with the next block.
void SetBypass(juce::AudioPluginInstance& plugin, bool on)
{
    auto* bypass = plugin.getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    bypass->setValueNotifyingHost(on ? 1.0f : 0.0f);
}

// What the host reads is what it hears: after prepare, after a second of message loop without
// audio (the first filter is calculated meanwhile), after a second with audio; and the host is
// told one change at most for the one filter.
struct LatencyCase
{
    const char* name;
    const char* phase; // settings file, or none
    bool correctionOn;
    int latency;
};

class PluginHostLatency : public WithBundle<::testing::TestWithParam<LatencyCase>>
{
protected:
    // An instance at 48 kHz with the case's settings file and switch, not yet prepared.
    std::unique_ptr<juce::AudioPluginInstance> CreateForCase()
    {
        const auto& c = GetParam();
        if (c.phase != nullptr)
            WritePhaseSettings(c.phase);
        auto plugin = host.Create(48000.0, 512);
        if (plugin != nullptr && !c.correctionOn)
            SetComponentState(*plugin, WithCorrection(ComponentState(*plugin), false));
        return plugin;
    }

    Host host;
};

TEST_P(PluginHostLatency, IsTheSameWithAndWithoutAudioAndIsWhereAnImpulsePeaks)
{
    const auto& c = GetParam();
    auto plugin = CreateForCase();
    ASSERT_NE(plugin, nullptr);

    LatencyWatcher watcher(*plugin);
    plugin->prepareToPlay(48000.0, 512);
    const int atPrepare = ComponentLatency(*plugin);

    Orn::Test::RunMessageLoopFor(1000);
    const int withoutAudio = plugin->getLatencySamples();
    EXPECT_EQ(ComponentLatency(*plugin), withoutAudio);

    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        Process(*plugin, 512, 512, Silence);
        Orn::Test::RunMessageLoopFor(5);
    }
    const int withAudio = plugin->getLatencySamples();

    const auto [out, finite] = Process(*plugin, 8192, 512, Impulse);
    EXPECT_TRUE(finite);
    const auto [at, value] = Peak(out);

    EXPECT_EQ(atPrepare, c.latency);
    EXPECT_EQ(withoutAudio, c.latency);
    EXPECT_EQ(withAudio, c.latency);
    EXPECT_EQ(at, c.latency);
    EXPECT_NEAR(value, 1.0f, 0.1f);

    // JUCE's host reads the latency once before it activates the plug-in (the value of the new
    // instance), then takes the plug-in's notices: one at most, to the filter's latency.
    ASSERT_FALSE(watcher.told.empty());
    EXPECT_LE(watcher.told.size(), 2u) << ::testing::PrintToString(watcher.told);
    EXPECT_EQ(watcher.told.back(), c.latency) << ::testing::PrintToString(watcher.told);
    plugin->releaseResources();
}

// Bypassed while audio runs, the plug-in still reports its latency and delays the input by it.
TEST_P(PluginHostLatency, StaysWhenTheHostBypassesThePlugIn)
{
    const auto& c = GetParam();
    auto plugin = CreateForCase();
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    ASSERT_TRUE(PumpUntil(*plugin, 512, [&] { return plugin->getLatencySamples() == c.latency; }))
        << plugin->getLatencySamples();

    SetBypass(*plugin, true);
    const auto [out, finite] = Process(*plugin, 8192, 512, Impulse);
    EXPECT_TRUE(finite);
    int misplaced = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        misplaced += out[static_cast<size_t>(i)] != (i == c.latency ? 1.0f : 0.0f);
    EXPECT_EQ(misplaced, 0) << "peak at " << Peak(out).first;
    EXPECT_EQ(ComponentLatency(*plugin), c.latency);
    EXPECT_EQ(plugin->getLatencySamples(), c.latency);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(At48k, PluginHostLatency,
                         ::testing::Values(LatencyCase{"DefaultState", nullptr, true, 3},
                                           LatencyCase{"LinearPhase", "Linear", true, 2051},
                                           LatencyCase{"LinearPhaseCorrectionOff", "Linear", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A steady sine through the neutral linear-phase correction, bypassed for a second and released:
// the output follows the input delayed by the latency throughout (times the correction's gain
// at that frequency while it is heard), with no gap and no jump in time at either switch, and
// the correction's first samples after the release are those of a correction never bypassed.
TEST_F(PluginHost, BypassingASteadySineLeavesNoGapOrJumpInTime)
{
    WritePhaseSettings("Linear");
    Host host;
    auto plugin = host.Create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    constexpr int latency = 2051;
    ASSERT_TRUE(PumpUntil(*plugin, 512, [&] { return plugin->getLatencySamples() == latency; }))
        << plugin->getLatencySamples();

    constexpr int block = 512;
    constexpr int on = 96 * block;   // about 1 s of corrected sine first
    constexpr int off = 192 * block; // bypassed for about 1 s
    constexpr int total = 288 * block;
    auto sine = [](int i) {
        return 0.25f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 997.0 * i / 48000.0));
    };

    std::vector<float> out(static_cast<size_t>(total));
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        if (start == on || start == off)
            SetBypass(*plugin, start == on);
        for (int i = 0; i < block; ++i)
            buffer.setSample(0, i, sine(start + i)), buffer.setSample(1, i, sine(start + i));
        plugin->processBlock(buffer, midi);
        std::copy_n(buffer.getReadPointer(0), block, out.data() + start);
    }

    // The correction's gain at the sine, from the steady corrected part before the bypass.
    double cross = 0.0, power = 0.0;
    for (int i = on / 2; i < on; ++i)
    {
        cross += static_cast<double>(out[static_cast<size_t>(i)]) * sine(i - latency);
        power += static_cast<double>(sine(i - latency)) * sine(i - latency);
    }
    const double gain = cross / power;
    EXPECT_NEAR(gain, 1.0, 0.5);

    // Up to three samples after a switch are the alignment's, from before it.
    constexpr int held = 3;
    double corrected = 0.0, bypassed = 0.0, atSwitch = 0.0;
    for (int i = on / 2; i < total; ++i)
    {
        const double heard = out[static_cast<size_t>(i)];
        const double dry = sine(i - latency);
        const double wet = gain * dry;
        if ((i >= on && i < on + held) || (i >= off && i < off + held))
            atSwitch = std::max(atSwitch, std::min(std::abs(heard - dry), std::abs(heard - wet)));
        else if (i >= on && i < off)
            bypassed = std::max(bypassed, std::abs(heard - dry));
        else
            corrected = std::max(corrected, std::abs(heard - wet));
    }
    EXPECT_EQ(bypassed, 0.0);
    EXPECT_LT(corrected, 1e-3) << "gain " << gain;
    EXPECT_LT(atSwitch, 1e-3);
    plugin->releaseResources();
}

// A fresh instance given a stored state reports its filter's latency from the prepare step on
// and plays the impulse there from the first block.
struct PrepareCase
{
    const char* phase;
    int latency;
};

class PluginHostPrepare : public WithBundle<::testing::TestWithParam<PrepareCase>>
{
};

TEST_P(PluginHostPrepare, AFreshInstanceWithARestoredStateReportsItsFilterFromTheFirstRead)
{
    WritePhaseSettings(GetParam().phase);
    Host host;
    juce::MemoryBlock stored;
    {
        auto earlier = host.Create(48000.0, 512);
        ASSERT_NE(earlier, nullptr);
        stored = ComponentState(*earlier);
    }

    auto plugin = host.Create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    SetComponentState(*plugin, stored);
    plugin->prepareToPlay(48000.0, 512);
    EXPECT_EQ(ComponentLatency(*plugin), GetParam().latency);

    const auto [out, finite] = Process(*plugin, 8192, 512, Impulse);
    EXPECT_TRUE(finite);
    const auto [at, value] = Peak(out);
    EXPECT_EQ(at, GetParam().latency);
    EXPECT_NEAR(value, 1.0f, 0.1f);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(At48k, PluginHostPrepare,
                         ::testing::Values(PrepareCase{"Linear", 2051}, PrepareCase{"Natural", 3}),
                         [](const auto& info) { return std::string(info.param.phase); });

TEST_F(PluginHost, AStateLoadedIntoAFreshInstanceGivesThatState)
{
    WriteLinearSettings();
    Host host;
    auto a = host.Create(48000.0, 256);
    ASSERT_NE(a, nullptr);
    const auto stateA = ComponentState(*a);
    ASSERT_TRUE(IsWholeState(SplitPrivateData(stateA).first));

    // B starts without the settings that set A's light mode and meters.
    SettingsFile().deleteFile();
    auto b = host.Create(48000.0, 256);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(ComponentState(*b), stateA);

    SetComponentState(*b, stateA);
    EXPECT_EQ(ComponentState(*b), stateA); // at once, as queued
    b->prepareToPlay(48000.0, 256);
    Orn::Test::RunMessageLoopFor(300); // the plug-in's own update cycles apply it
    EXPECT_EQ(ComponentState(*b), stateA);

    juce::MemoryBlock full;
    b->getStateInformation(full);
    juce::MemoryBlock fullA;
    a->getStateInformation(fullA);
    EXPECT_EQ(full, fullA);
}

TEST_F(PluginHost, EightInstancesAtOnceProcessCleanly)
{
    Host host;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (int i = 0; i < 8; ++i)
    {
        plugins.push_back(host.Create(44100.0, 256));
        ASSERT_NE(plugins.back(), nullptr);
        plugins.back()->prepareToPlay(i % 2 == 0 ? 44100.0 : 48000.0, 256);
    }
    for (int round = 0; round < 20; ++round)
    {
        for (auto& plugin : plugins)
        {
            const auto result = Process(*plugin, 1024, 256, [](int i) { return 0.5f * std::sin(0.05f * (float)i); });
            ASSERT_TRUE(result.second);
        }
        Orn::Test::RunMessageLoopFor(10);
    }
    for (auto& plugin : plugins)
        EXPECT_TRUE(IsWholeState(SplitPrivateData(ComponentState(*plugin)).first));
    for (auto& plugin : plugins)
        plugin->releaseResources();
}

TEST_F(PluginHost, EveryRateAndBlockSizeWithAFilterGivesFiniteOutput)
{
    WriteLinearSettings();
    Host host;
    auto plugin = host.Create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    ASSERT_TRUE(PumpUntil(*plugin, 512, [&] { return plugin->getLatencySamples() == 2051; }));

    const auto noise = [](int i) {
        std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
        return 0.9f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    };

    for (const double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0})
        for (const int block : {1, 7, 64, 480, 4096, 8192})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, blocks of " + juce::String(block));
            plugin->prepareToPlay(rate, block);
            const auto [out, finite] = Process(*plugin, std::max(4 * block, 16384), block, noise);
            EXPECT_TRUE(finite);
            Orn::Test::RunMessageLoopFor(1);
        }

    // A rate the correction does not support passes the audio through, 3 samples late.
    plugin->prepareToPlay(768000.0, 256);
    EXPECT_TRUE(PumpUntil(
        *plugin, 256, [&] { return plugin->getLatencySamples() == 3; }, 10000))
        << plugin->getLatencySamples();
    const auto [out, finite] = Process(*plugin, 4096, 256, noise);
    EXPECT_TRUE(finite);
    for (int i = 3; i < 4096; ++i)
        ASSERT_NEAR(out[(size_t)i], noise(i - 3), 1e-5f) << i;
    plugin->releaseResources();
}

TEST_F(PluginHost, DamagedStatesNeverCrashAndLeaveAWholeState)
{
    Host host;
    auto plugin = host.Create(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 256);

    const auto [own, privateData] = SplitPrivateData(ComponentState(*plugin));
    ASSERT_TRUE(IsWholeState(own));
    ASSERT_GT(privateData.getSize(), 0u);

    std::mt19937 random(2026);
    for (int round = 0; round < 200; ++round)
    {
        juce::MemoryBlock damaged;
        const auto* bytes = static_cast<const std::uint8_t*>(own.getData());
        switch (round % 3)
        {
            case 0: // random bytes
            {
                damaged.setSize(std::uniform_int_distribution<size_t>(0, 2 * own.getSize())(random));
                for (size_t i = 0; i < damaged.getSize(); ++i)
                    damaged[i] = static_cast<char>(random());
                break;
            }
            case 1: // truncated
                damaged.replaceAll(bytes, std::uniform_int_distribution<size_t>(0, own.getSize() - 1)(random));
                break;
            default: // bit flips
            {
                damaged = own;
                const int flips = std::uniform_int_distribution<int>(1, 8)(random);
                for (int f = 0; f < flips; ++f)
                {
                    const auto at = std::uniform_int_distribution<size_t>(0, own.getSize() - 1)(random);
                    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
                }
                break;
            }
        }
        const auto before = SplitPrivateData(ComponentState(*plugin)).first;
        juce::MemoryBlock component(damaged);
        component.append(privateData.getData(), privateData.getSize());
        SetComponentState(*plugin, component);

        const auto [out, finite] = Process(*plugin, 512, 256, [](int i) { return 0.25f * std::sin(0.01f * (float)i); });
        ASSERT_TRUE(finite) << "round " << round;
        Orn::Test::RunMessageLoopFor(round % 10 == 0 ? 60 : 2);

        const auto after = SplitPrivateData(ComponentState(*plugin)).first;
        ASSERT_TRUE(after == before || IsWholeState(after)) << "round " << round;
    }

    // Still working: a state of its own goes in and comes back.
    SetComponentState(*plugin, [&] {
        juce::MemoryBlock component(own);
        component.append(privateData.getData(), privateData.getSize());
        return component;
    }());
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_EQ(SplitPrivateData(ComponentState(*plugin)).first, own);
    plugin->releaseResources();
}

//==============================================================================
// The result of the end-to-end run: its path comes from the run's script, which alone runs the
// case (disabled in the suite's own runs).
constexpr const char* kRoomResult = "ORN_E2E_ROOM_RESULT";

// Copies the measured result into this process's documents as "Room1" and writes the plug-in's
// settings naming it, the flat target and linear phase. An empty text, or what went wrong.
juce::String PrepareMeasuredRoom()
{
    const auto path = juce::SystemStats::getEnvironmentVariable(kRoomResult, {});
    if (path.isEmpty())
        return juce::String(kRoomResult)
               + " is not set: this case checks the result of the end-to-end run and is run by its script";
    const juce::File measured(path);
    if (!measured.existsAsFile())
        return juce::String(kRoomResult) + " names no file: " + path;
    const auto results = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                             .getChildFile("Ornwell/VOR System 4/AnalysisResults");
    if (!results.createDirectory().wasOk() || !measured.copyFileTo(results.getChildFile("Room1.vor4a")))
        return "cannot copy " + path + " into " + results.getFullPathName();

    juce::XmlElement xml("PROPERTIES");
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"Measurement", "Room1"}, {"Target", "Flat"}, {"PhaseType", "Linear"}})
    {
        auto* element = xml.createNewChildElement("VALUE");
        element->setAttribute("name", name);
        element->setAttribute("val", value);
    }
    if (!SettingsFile().getParentDirectory().createDirectory().wasOk() || !xml.writeTo(SettingsFile()))
        return "cannot write " + SettingsFile().getFullPathName();
    return {};
}

// What tells why the plug-in did not correct the measured room: the result file as the plug-in
// reads it (2 x 32768 finite values at 44.1 or 48 kHz), the results folder, and the settings
// file with any copy of it set aside. Read after the plug-in is gone: it writes its settings
// then, with the measurement and phase it ended on.
juce::String DescribeMeasuredRoom()
{
    const auto results = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                             .getChildFile("Ornwell/VOR System 4/AnalysisResults");
    const auto file = results.getChildFile("Room1.vor4a");
    juce::String text = file.getFullPathName() + ": " + juce::String(file.getSize()) + " bytes";
    if (const auto data = Orn::Products::VOR4::Common::Engine::AnalysisData::CreateFromFile(file, false, {}))
    {
        const auto finite = [](const std::vector<float>& v) {
            return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
        };
        text << ", " << juce::String(data->fftL.size()) << " and " << juce::String(data->fftR.size()) << " values at "
             << juce::String(data->sampleRate) << " Hz"
             << (finite(data->fftL) && finite(data->fftR) ? "" : ", not finite") << ", sha "
             << (data->sha.isEmpty() ? juce::String("none") : data->sha);
    }
    else
    {
        text << ", not readable";
    }

    text << "\nin " << results.getFullPathName() << ":";
    for (const auto& entry :
         results.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        text << " " << entry.getFileName() << " (" << juce::String(entry.getSize()) << ")";
    for (const auto& entry : SettingsFile().getParentDirectory().findChildFiles(juce::File::findFiles, false))
        text << "\n" << entry.getFullPathName() << ":\n" << entry.loadFileAsString();
    return text;
}

// The magnitude in dB of a response at `hz` (48 kHz), summed over all its samples.
double ResponseDb(const std::vector<float>& response, double hz)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / 48000.0;
    std::complex<double> sum;
    for (size_t n = 0; n < response.size(); ++n)
        sum += static_cast<double>(response[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum) + 1e-30);
}

TEST(PluginHostRoom, DISABLED_TheMeasuredRoomsModeIsCutByTheFirstFilter)
{
    ASSERT_TRUE(juce::File(kBundle).isDirectory()) << kBundle;
    const auto problem = PrepareMeasuredRoom();
    ASSERT_TRUE(problem.isEmpty()) << problem;

    auto host = std::make_unique<Host>();
    auto plugin = host->Create(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    auto watcher = std::make_unique<LatencyWatcher>(*plugin);
    plugin->prepareToPlay(48000.0, 512);

    // The linear-phase filter (4096 taps: 2048 samples and the alignment's 3) of the measured
    // room, told apart from the neutral one by a response that is not flat.
    std::vector<float> response;
    double low = 0.0;
    double mid = 0.0;
    const bool arrived = PumpUntil(*plugin, 512, [&] {
        if (plugin->getLatencySamples() != 2051)
            return false;
        bool finite = false;
        std::tie(response, finite) = Process(*plugin, 8192, 512, Impulse);
        low = ResponseDb(response, 120.0);
        mid = ResponseDb(response, 1000.0);
        return finite && std::abs(low - mid) > 1.0;
    });
    if (!arrived)
    {
        const auto latency = plugin->getLatencySamples();
        const auto component = ComponentLatency(*plugin);
        juce::StringArray told;
        for (const auto value : watcher->told)
            told.add(juce::String(value));
        plugin->releaseResources();
        watcher.reset();
        plugin.reset();
        host.reset();
        FAIL() << "latency " << latency << " (the plug-in's own " << component << ", told " << told.joinIntoString(", ")
               << "), 120 Hz " << low << " dB, 1 kHz " << mid << " dB\n"
               << DescribeMeasuredRoom();
    }
    EXPECT_EQ(plugin->getLatencySamples(), 2051);
    EXPECT_EQ(ComponentLatency(*plugin), 2051);
    EXPECT_LE(low, mid - 3.0) << "120 Hz " << low << " dB, 1 kHz " << mid << " dB";
    std::cout << "[ room     ] 120 Hz " << low << " dB, 1 kHz " << mid << " dB" << std::endl;
    // Heard at the latency the host reads.
    EXPECT_EQ(Peak(response).first, 2051);
    plugin->releaseResources();
}
} // namespace
