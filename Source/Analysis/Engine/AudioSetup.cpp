/*
 * Converts between JUCE's device setup, whose channels are bit sets, and AudioSetup, whose
 * channels are ordered lists. Reading a setup lists the set bits lowest first. Writing one sets a
 * bit for each non-negative listed channel, and an empty list falls back to the device's default
 * channels. A list survives a round trip unchanged only when it is already ascending and has no
 * repeats.
 */
#include "Analysis/Engine/AudioSetup.h"

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
// Walks the set bits from 0 upwards: bits {1,3} give {1,3}, and no set bits give an empty list.
std::vector<int> ChannelList(const juce::BigInteger& bits)
{
    std::vector<int> channels;
    for (int bit = bits.findNextSetBit(0); bit >= 0; bit = bits.findNextSetBit(bit + 1))
        channels.push_back(bit);
    return channels;
}

void SetChannels(const std::vector<int>& channels, juce::BigInteger& bits, bool& useDefault)
{
    bits.clear();
    // An empty list asks for the defaults. A list holding only negative channels also sets no bit,
    // but it does not ask for the defaults.
    useDefault = channels.empty();
    for (const int channel : channels)
        if (channel >= 0)
            bits.setBit(channel);
}
} // namespace

AudioSetup::AudioSetup(const juce::AudioDeviceManager::AudioDeviceSetup& setup)
    : outputDeviceName(setup.outputDeviceName), inputDeviceName(setup.inputDeviceName), sampleRate(setup.sampleRate),
      bufferSize(setup.bufferSize), inputChannels(ChannelList(setup.inputChannels)),
      outputChannels(ChannelList(setup.outputChannels))
{
}

juce::AudioDeviceManager::AudioDeviceSetup AudioSetup::ToDeviceSetup() const
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = outputDeviceName;
    setup.inputDeviceName = inputDeviceName;
    setup.sampleRate = sampleRate;
    setup.bufferSize = bufferSize;
    SetChannels(inputChannels, setup.inputChannels, setup.useDefaultInputChannels);
    SetChannels(outputChannels, setup.outputChannels, setup.useDefaultOutputChannels);
    return setup;
}

// Lists compare by order as well as content, so {0,1} and {1,0} differ even though they set the
// same bits.
bool AudioSetup::operator==(const AudioSetup& other) const
{
    return outputDeviceName == other.outputDeviceName && inputDeviceName == other.inputDeviceName
           && sampleRate == other.sampleRate && bufferSize == other.bufferSize && inputChannels == other.inputChannels
           && outputChannels == other.outputChannels;
}

} // namespace Orn::Products::VOR4::Analysis::Engine
