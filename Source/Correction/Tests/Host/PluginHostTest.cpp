// The built VST3 bundle in a small JUCE host: found as one effect type with two inputs and two
// outputs; started from a settings file, it calculates its first filter on its own and the host
// hears it at the latency it reads; its state moves into a fresh instance; and what a plug-in
// validator tries: many instances, every rate and block size with a filter installed, damaged
// states.
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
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

    std::unique_ptr<juce::AudioPluginInstance> Create(double rate, int block)
    {
        juce::String error;
        auto plugin = manager.createPluginInstance(description, rate, block, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }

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

class PluginHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(juce::File(kBundle).isDirectory()) << kBundle;
        SettingsFile().deleteFile();
    }
    void TearDown() override { SettingsFile().deleteFile(); }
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
} // namespace
