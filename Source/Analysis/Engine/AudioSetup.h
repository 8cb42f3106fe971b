#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace Orn::Products::VOR4::Analysis::Engine
{
// One audio device setup as the application uses it: JUCE's device setup with channel lists
// instead of bit sets, so that the order of the channels carries their role (input 0 the
// microphone; outputs 0 and 1 the left and right monitors). A plain value; any thread.
struct AudioSetup
{
    AudioSetup() = default;
    // Names, rate and buffer size copied; the set bits of each channel set, lowest first.
    explicit AudioSetup(const juce::AudioDeviceManager::AudioDeviceSetup& setup);

    // Names, rate and buffer size copied; one bit per listed channel (order and repeats are
    // lost). An empty list asks for the device's default channels.
    juce::AudioDeviceManager::AudioDeviceSetup ToDeviceSetup() const;

    bool operator==(const AudioSetup& other) const;
    bool operator!=(const AudioSetup& other) const { return !(*this == other); }

    juce::String outputDeviceName; // empty: none
    juce::String inputDeviceName;  // empty: none
    double sampleRate = 0.0;
    int bufferSize = 0;
    std::vector<int> inputChannels;
    std::vector<int> outputChannels;
};

} // namespace Orn::Products::VOR4::Analysis::Engine
