// The built VST3 bundle in a small JUCE host: found as one effect type with two inputs and two
// outputs, loaded, prepared at the rate of its pass-through filter and passing an impulse at
// the latency it reports.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
const juce::String kBundle{ORN_VOR4_BUNDLE};

struct Host
{
    Host() { manager.addFormat(new juce::VST3PluginFormat()); }

    juce::AudioPluginFormat& Format() { return *manager.getFormat(0); }

    juce::AudioPluginFormatManager manager;
    juce::KnownPluginList list;
};

TEST(PluginHost, TheBundleHoldsOneStereoEffect)
{
    ASSERT_TRUE(juce::File(kBundle).isDirectory()) << kBundle;
    Host host;
    juce::OwnedArray<juce::PluginDescription> found;
    host.list.scanAndAddFile(kBundle, true, found, host.Format());

    ASSERT_EQ(found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ(d.name, "VOR 4");
    EXPECT_EQ(d.manufacturerName, "Ornwell");
    EXPECT_FALSE(d.isInstrument);
    EXPECT_TRUE(d.category.contains("Fx")) << d.category;
    EXPECT_EQ(d.numInputChannels, 2);
    EXPECT_EQ(d.numOutputChannels, 2);
}

TEST(PluginHost, AnImpulseComesOutThreeSamplesLate)
{
    Host host;
    juce::OwnedArray<juce::PluginDescription> found;
    host.list.scanAndAddFile(kBundle, true, found, host.Format());
    ASSERT_EQ(found.size(), 1);

    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> plugin =
        host.manager.createPluginInstance(*found[0], 44100.0, 256, error);
    ASSERT_NE(plugin, nullptr) << error;

    plugin->setPlayConfigDetails(2, 2, 44100.0, 256);
    plugin->prepareToPlay(44100.0, 256);
    EXPECT_EQ(plugin->getLatencySamples(), 3);

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    buffer.setSample(0, 0, 0.5f);
    buffer.setSample(1, 0, -0.25f);
    plugin->processBlock(buffer, midi);

    for (int i = 0; i < 256; ++i)
    {
        EXPECT_NEAR(buffer.getSample(0, i), i == 3 ? 0.5f : 0.0f, 1e-5f) << i;
        EXPECT_NEAR(buffer.getSample(1, i), i == 3 ? -0.25f : 0.0f, 1e-5f) << i;
    }
    plugin->releaseResources();
}
} // namespace
