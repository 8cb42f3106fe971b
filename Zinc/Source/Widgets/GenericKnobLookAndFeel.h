#pragma once

// Look-and-feel that places a knob and its value box: the box at the side the slider's text-box
// position names, the knob as the largest square left beside it. It creates the value box (a
// KnobLabel) and answers whether a point is on the knob or on the box. It works for any slider:
// the bounds come from the slider's own size and text-box settings.
// Message thread only; the value box it creates is owned by the slider that asked for it. It must
// outlive the sliders it is set on.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class GenericKnobLookAndFeel : public juce::LookAndFeel_V3
{
public:
    GenericKnobLookAndFeel();
    ~GenericKnobLookAndFeel() override = default;

    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    // Minimum pixel alpha (0..1) that counts as part of the knob in image hit tests; no repaint.
    void SetAlphaThreshold(float threshold) noexcept { mAlphaThreshold = threshold; }
    float GetAlphaThreshold() const noexcept { return mAlphaThreshold; }

    // Positions in the slider's coordinates; left and top edges inside, right and bottom outside.
    virtual bool IsMouseOverKnob(juce::Point<int> const& position, juce::Slider& slider);
    virtual bool IsMouseOverLabel(juce::Point<int> const& position, juce::Slider const& slider) const;
    // Where the knob is drawn, in the slider's coordinates.
    virtual juce::Rectangle<int> GetKnobBounds(juce::Slider& slider);
    // Where the value box is, in the slider's coordinates.
    virtual juce::Rectangle<int> GetLabelBounds(juce::Slider const& slider) const;

    juce::Font textBoxFont;
    int maxTextLength = 10;
    juce::String allowedCharacters{"0123456789.,+-"};

protected:
    float mAlphaThreshold = 0.9f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GenericKnobLookAndFeel)
};
} // namespace Orn::Zinc
