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
    juce::Colour GetWaveColour() const noexcept { return mWaveColour; }

    // No repaint.
    void SetFrequencyParameterId(const juce::String& id) { mFrequencyParameterId = id; }
    void SetAmplitudeParameterId(const juce::String& id) { mAmplitudeParameterId = id; }
    const juce::String& GetFrequencyParameterId() const noexcept { return mFrequencyParameterId; }
    const juce::String& GetAmplitudeParameterId() const noexcept { return mAmplitudeParameterId; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour mWaveColour; // transparent black: invisible until set
    float mFrequency = 1.0f;  // cycles across the width
    float mAmplitude = 1.0f;
    juce::String mFrequencyParameterId, mAmplitudeParameterId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveDisplayer)
};
} // namespace Orn::Zinc
