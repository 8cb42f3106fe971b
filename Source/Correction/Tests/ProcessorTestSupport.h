#pragma once

// Driving a plug-in processor in tests: the update cycle by hand, host blocks through
// processBlock, measured spectra and correction filters as state values.
#include "Common/RefCountedAudioBuffer.h"
#include "Correction/AudioProcessor.h"
#include "Correction/State/Properties.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace ProcessorTest
{
namespace Correction = Orn::Products::VOR4::Correction;
namespace Common = Orn::Products::VOR4::Common;
namespace P = Correction::State::Properties;

// One update cycle (the metering engine's drain runs after it, as its slave).
inline void Tick(Correction::AudioProcessor& processor)
{
    processor.GetUpdateTimer().timerCallback();
}

// Ticks every few milliseconds until `done` or the timeout; returns the last value of `done`.
inline bool TickUntil(Correction::AudioProcessor& processor, const std::function<bool()>& done, int timeoutMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        Tick(processor);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Runs left/right through processBlock in host blocks of `blockSize` (through the host's bypass
// for the blocks whose start `bypassed` names); returns the output.
inline Stereo RunBlocks(juce::AudioProcessor& processor, const Stereo& input, int blockSize,
                        const std::function<bool(int)>& bypassed = nullptr)
{
    const int n = static_cast<int>(input.left.size());
    Stereo output{std::vector<float>(input.left.size()), std::vector<float>(input.right.size())};
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += blockSize)
    {
        const int length = std::min(blockSize, n - start);
        buffer.setSize(2, length, false, false, true);
        buffer.copyFrom(0, 0, input.left.data() + start, length);
        buffer.copyFrom(1, 0, input.right.data() + start, length);
        if (bypassed != nullptr && bypassed(start))
            processor.processBlockBypassed(buffer, midi);
        else
            processor.processBlock(buffer, midi);
        std::copy_n(buffer.getReadPointer(0), length, output.left.data() + start);
        std::copy_n(buffer.getReadPointer(1), length, output.right.data() + start);
    }
    return output;
}

inline Stereo Impulse(int length, float left = 1.0f, float right = 1.0f)
{
    Stereo s{std::vector<float>(static_cast<std::size_t>(length)),
             std::vector<float>(static_cast<std::size_t>(length))};
    s.left[0] = left;
    s.right[0] = right;
    return s;
}

inline Stereo Silence(int length)
{
    return {std::vector<float>(static_cast<std::size_t>(length)), std::vector<float>(static_cast<std::size_t>(length))};
}

// Two packed spectra of 32768 values, magnitude 1 (a flat room), at `rate`.
inline Common::RefCountedAudioBuffer::Ptr FlatMeasurement(double rate, float gain = 1.0f)
{
    juce::AudioBuffer<float> spectra(2, 32768);
    for (int c = 0; c < 2; ++c)
    {
        float* s = spectra.getWritePointer(c);
        for (int i = 0; i < 32768; ++i)
            s[i] = (i >= 3 && i % 2 == 1) ? 0.0f : gain;
    }
    return new Common::RefCountedAudioBuffer(std::move(spectra), rate);
}

// A correction filter for both channels: `length` samples at `rate` of noise decaying by `decay`
// per sample from its peak (0.8) at `latency`, silent before it.
inline Common::RefCountedAudioBuffer::Ptr DecayingNoiseFilter(unsigned seed, int length, int latency, float decay,
                                                              double rate)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    juce::AudioBuffer<float> ir(2, length);
    for (int c = 0; c < 2; ++c)
    {
        float* h = ir.getWritePointer(c);
        float gain = 1.0f;
        for (int i = 0; i < length; ++i)
        {
            h[i] = i < latency ? 0.0f : noise(random) * gain;
            if (i >= latency)
                gain *= decay;
        }
        h[latency] = 0.8f;
    }
    return new Common::RefCountedAudioBuffer(std::move(ir), rate);
}

// A new instance without a stored measurement loads the neutral one, and its first update
// cycle requests that measurement's filter. Tests of the pass-through filter, or of filters
// they install themselves, take the measurement away first: the first cycle then calculates
// nothing. (An instance built from settings naming a measurement requests its filter at once.)
inline void WithoutMeasurement(Correction::AudioProcessor& processor)
{
    processor.GetAppContext().rootNode.Set(P::MeasurementFFT, juce::var(new Common::RefCountedAudioBuffer()));
}

// The instance's settings file (the tests of one process share it).
inline juce::File SettingsFile()
{
    return Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name);
}

// A settings file holding exactly these keys and texts.
inline void WriteSettings(const juce::StringPairArray& values)
{
    juce::XmlElement xml("PROPERTIES");
    for (const auto& key : values.getAllKeys())
    {
        auto* value = xml.createNewChildElement("VALUE");
        value->setAttribute("name", key);
        value->setAttribute("val", values[key]);
    }
    SettingsFile().getParentDirectory().createDirectory();
    xml.writeTo(SettingsFile());
}

// The keys and texts of the settings file as it is now.
inline juce::StringPairArray ReadSettings()
{
    juce::StringPairArray values;
    if (const auto xml = juce::parseXML(SettingsFile()))
        for (const auto* value : xml->getChildIterator())
            values.set(value->getStringAttribute("name"), value->getStringAttribute("val"));
    return values;
}

// The session blob the processor hands the host.
inline juce::MemoryBlock GetState(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

inline void SetState(juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// How many of the lines equal the line.
inline int Count(const juce::StringArray& lines, const juce::String& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The index of the largest magnitude.
inline int PeakIndex(const std::vector<float>& samples)
{
    const auto it =
        std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    return static_cast<int>(it - samples.begin());
}
} // namespace ProcessorTest
