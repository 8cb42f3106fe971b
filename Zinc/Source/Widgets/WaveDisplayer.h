#pragma once

// Passive picture of one oscillator cycle: a cosine across the width, starting at the top
// (10 px from the edge for components taller than 20 px). Frequency and amplitude keep their
// construction values; the parameter ids are only stored for whoever binds them.
// Message thread only; painting allocates a path.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class WaveDisplayer : public juce::Component
{
public:
    WaveDisplayer();

    // Repaint.
    void SetWaveColour(const juce::Colour& colour);

    // No repaint.
    void SetFrequencyParameterId(const juce::String& id) { frequencyParameterId = id; }
    void SetAmplitudeParameterId(const juce::String& id) { amplitudeParameterId = id; }
    const juce::String& GetFrequencyParameterId() const noexcept { return frequencyParameterId; }
    const juce::String& GetAmplitudeParameterId() const noexcept { return amplitudeParameterId; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour waveColour; // transparent black: invisible until set
    float frequency = 1.0f;  // cycles across the width
    float amplitude = 1.0f;
    juce::String frequencyParameterId, amplitudeParameterId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveDisplayer)
};
} // namespace Orn::Zinc
