#pragma once

// Look-and-feel of a fader that lays out its track over the whole slider and its value box (a
// SliderLabel) at the side the slider's text-box position names, and lets a press anywhere on
// the slider grab the thumb. It works for any slider: the layout comes from the slider's own
// size and text-box settings. The track is not drawn here beyond what LookAndFeel_V3 draws.
// Message thread only; the value box it creates is owned by the slider that asked for it. It must
// outlive the sliders it is set on.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class GenericSliderLookAndFeel : public juce::LookAndFeel_V3
{
public:
    GenericSliderLookAndFeel();
    ~GenericSliderLookAndFeel() override = default;

    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    // Whether a press at `position` (the slider's coordinates) grabs the thumb: anywhere inside
    // the slider here.
    virtual bool ContainsThumb(juce::Point<int> const& position, juce::Slider& slider) const;

    juce::Font textBoxFont;
    int maxTextLength = 10;
    juce::String allowedCharacters{"0123456789.,+-"};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GenericSliderLookAndFeel)
};
} // namespace Orn::Zinc
