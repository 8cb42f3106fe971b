/*
 * Lays out a knob slider. The value box takes the bounds GetValueBoxBounds gives, and the knob
 * takes the centred square left once the box's width or height is taken off. getSliderLayout,
 * IsMouseOverKnob and IsMouseOverLabel all go through the virtual GetKnobBounds and
 * GetLabelBounds, so a subclass that overrides them moves drawing and hit testing together.
 */
#include "Widgets/GenericKnobLookAndFeel.h"

#include "Widgets/KnobLabel.h"
#include "Widgets/ValueBox.h"

#include <algorithm>

namespace Orn::Zinc
{
GenericKnobLookAndFeel::GenericKnobLookAndFeel()
{
    SetValueBoxColours(*this);
}

juce::Label* GenericKnobLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The box starts with the slider's own text for its current value, so the slider's formatting
    // shows from the start.
    return CreateValueBox<KnobLabel>(*this, textBoxFont, maxTextLength, allowedCharacters,
                                     slider.getTextFromValue(slider.getValue()));
}

juce::Slider::SliderLayout GenericKnobLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = GetKnobBounds(slider);
    layout.textBoxBounds = GetLabelBounds(slider);
    return layout;
}

juce::Rectangle<int> GenericKnobLookAndFeel::GetLabelBounds(juce::Slider const& slider) const
{
    return GetValueBoxBounds(slider);
}

juce::Rectangle<int> GenericKnobLookAndFeel::GetKnobBounds(juce::Slider& slider)
{
    int areaWidth = slider.getWidth();
    int areaHeight = slider.getHeight();
    // The box size is clamped to 0..slider size, so a box larger than the slider leaves a
    // zero-size area rather than a negative one.
    const int bw = std::max(0, std::min(slider.getTextBoxWidth(), areaWidth));
    const int bh = std::max(0, std::min(slider.getTextBoxHeight(), areaHeight));

    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft:
        case juce::Slider::TextBoxRight: areaWidth = std::max(0, areaWidth - bw); break;
        case juce::Slider::TextBoxAbove:
        case juce::Slider::TextBoxBelow: areaHeight = std::max(0, areaHeight - bh); break;
        case juce::Slider::NoTextBox:
        default: break;
    }

    // Measured from the top-left corner, whichever side the box is on.
    const int side = std::min(areaWidth, areaHeight);
    // Example: a 60×80 slider with a 15-high box below leaves a 60×65 area, so the side is 60 and
    // the knob sits at (0, 2).
    return {(areaWidth - side) / 2, (areaHeight - side) / 2, side, side};
}

bool GenericKnobLookAndFeel::IsMouseOverKnob(juce::Point<int> const& position, juce::Slider& slider)
{
    return GetKnobBounds(slider).contains(position);
}

bool GenericKnobLookAndFeel::IsMouseOverLabel(juce::Point<int> const& position, juce::Slider const& slider) const
{
    return GetLabelBounds(slider).contains(position);
}
} // namespace Orn::Zinc
