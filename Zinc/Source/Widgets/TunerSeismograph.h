#pragma once

// Tuner band and history: a centre band that pulses brighter while active and fades back while
// not, and a trace drawn from a history of 198 values, one per pixel column. A history value
// strictly between -1 and 1 is a trace point, any other a gap; a gap wider than 3 columns starts
// a new segment. A history of any other length draws the band only. The setters only store:
// the owner repaints, and every paint moves the band's alpha one step.
// Message thread only; painting allocates paths.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::Zinc
{
class TunerSeismograph : public juce::Component
{
public:
    static constexpr int kHistoryLength = 198;

    TunerSeismograph();

    // No repaint.
    void SetWaveColour(juce::Colour colour) noexcept { mWaveColour = colour; }
    juce::Colour GetWaveColour() const noexcept { return mWaveColour; }
    void SetHistory(std::vector<float> values) { mHistory = std::move(values); }
    void SetActive(bool isActive) noexcept { mActive = isActive; }

    const std::vector<float>& GetHistory() const noexcept { return mHistory; }
    bool IsActive() const noexcept { return mActive; }
    float GetBandAlpha() const noexcept { return mBandAlpha; }

    void paint(juce::Graphics& g) override;

private:
    std::vector<float> mHistory;
    juce::Colour mWaveColour{juce::Colours::green};
    bool mActive = false;
    float mBandAlpha = 0.25f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TunerSeismograph)
};
} // namespace Orn::Zinc
