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

    juce::Colour GetBackgroundColour() const noexcept { return mBackgroundColour; }
    juce::Colour GetBandColour() const noexcept { return mBandColour; }
    juce::Colour GetBandSelectedColour() const noexcept { return mBandSelectedColour; }
    juce::Colour GetBandDivisorColour() const noexcept { return mBandDivisorColour; }
    float GetCornerRadius() const noexcept { return mCornerRadius; }
    int GetWidthBands() const noexcept { return mBandWidth; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour mBackgroundColour, mBandColour, mBandSelectedColour, mBandDivisorColour; // transparent black
    std::array<float, kNumTaps> mTapLevels{10.0f, 5.0f, 3.3333335f};
    std::array<float, kNumTaps> mTapTimes{1000.0f, 666.6667f, 500.0f};
    float mCornerRadius = 3.0f; // also the top of the grid and of the bars
    float mTimeScale = 1.0f;    // the labels run from 0 to twice this
    float mInLevel = 0.0f;
    float mAxLevel = 10.0f;
    float mInTime = 0.0f;
    float mAxTime = 2000.0f; // the full width of the time axis
    int mNumberOfTaps = kNumTaps;
    int mGridDivisions = 8;
    int mArginPercent = 5;
    int mSelectedTap = 1;
    int mBandWidth = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayGraph)
};
} // namespace Orn::Zinc
