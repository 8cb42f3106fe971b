#include "AudioProcessor.h"

namespace Orn::Products::VOR4::Correction
{
AudioProcessor::AudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

void AudioProcessor::prepareToPlay(double, int) {}
void AudioProcessor::releaseResources() {}

bool AudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void AudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Pass-through: the input buffer is the output buffer.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear(ch, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* AudioProcessor::createEditor()
{
    return nullptr;
}
bool AudioProcessor::hasEditor() const
{
    return false;
}

const juce::String AudioProcessor::getName() const
{
    return JucePlugin_Name;
}
bool AudioProcessor::acceptsMidi() const
{
    return false;
}
bool AudioProcessor::producesMidi() const
{
    return false;
}
double AudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

int AudioProcessor::getNumPrograms()
{
    return 1;
}
int AudioProcessor::getCurrentProgram()
{
    return 0;
}
void AudioProcessor::setCurrentProgram(int) {}
const juce::String AudioProcessor::getProgramName(int)
{
    return {};
}
void AudioProcessor::changeProgramName(int, const juce::String&) {}

void AudioProcessor::getStateInformation(juce::MemoryBlock&) {}
void AudioProcessor::setStateInformation(const void*, int) {}
} // namespace Orn::Products::VOR4::Correction

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Orn::Products::VOR4::Correction::AudioProcessor();
}
