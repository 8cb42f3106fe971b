#pragma once

// Tuner trace: the held sample block drawn as a glowing curve with four fading echoes of the
// curves of earlier paints. Every paint with samples dims the whole display by 1/1.1; nothing
// brightens it again. Without samples nothing is drawn. The samples are only stored: the owner
// repaints. Message thread only; painting and SetSamples allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace Orn::Zinc
{
class TunerOscilloscope : public juce::Component
{
public:
    TunerOscilloscope();

    // No repaint.
    void SetWaveColour(juce::Colour colour) noexcept { mWaveColour = colour; }
    juce::Colour GetWaveColour() const noexcept { return mWaveColour; }

    // One block in drawing order, one sample per pixel column; values are limited to -1..1
    // (NaN counts as 0). No repaint.
    void SetSamples(const float* data, int count);

    float GetBrightness() const noexcept { return mBrightness; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    static constexpr int kNumCurves = 5;

    std::array<std::vector<juce::Point<float>>, kNumCurves> mCurves; // 0 newest
    std::vector<float> mSamples;
    juce::Colour mWaveColour{juce::Colours::green};
    float mBrightness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TunerOscilloscope)
};
} // namespace Orn::Zinc
