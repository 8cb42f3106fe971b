#pragma once

// Passive picture of a multi-tap delay: the taps as bars on a time axis (height = level), over
// a dashed grid with time labels, each audible tap numbered in white, the selected tap in its
// own colour. The tap data and grid keep their construction values.
// Message thread only; painting allocates (paths, glyphs).

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Orn::Zinc
{
class DelayGraph : public juce::Component
{
public:
    static constexpr int kNumTaps = 8;

    DelayGraph();

    // Repaint.
    void SetBackgroundColour(juce::Colour colour);
    void SetBandColour(juce::Colour colour);
    void SetBandSelectedColour(juce::Colour colour);
    void SetBandDivisorColour(juce::Colour colour);
    void SetCornerRadius(float radius);
    // Width of the tap bars in pixels.
    void SetWidthBands(int width);

    void paint(juce::Graphics& g) override;

private:
    juce::Colour backgroundColour, bandColour, bandSelectedColour, bandDivisorColour; // transparent black
    std::array<float, kNumTaps> tapLevels{10.0f, 5.0f, 3.3333335f};
    std::array<float, kNumTaps> tapTimes{1000.0f, 666.6667f, 500.0f};
    float cornerRadius = 3.0f; // also the top of the grid and of the bars
    float timeScale = 1.0f;    // the labels run from 0 to twice this
    float minLevel = 0.0f;
    float maxLevel = 10.0f;
    float minTime = 0.0f;
    float maxTime = 2000.0f; // the full width of the time axis
    int numberOfTaps = kNumTaps;
    int gridDivisions = 8;
    int marginPercent = 5;
    int selectedTap = 1;
    int bandWidth = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayGraph)
};
} // namespace Orn::Zinc
