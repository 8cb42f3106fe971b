#include "Widgets/GenericSliderLookAndFeel.h"

#include "Widgets/SliderLabel.h"
#include "Widgets/ValueBox.h"

namespace Orn::Zinc
{
GenericSliderLookAndFeel::GenericSliderLookAndFeel()
{
    SetValueBoxColours(*this);
}

juce::Label* GenericSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // A plain number for now: the slider replaces it with its own text right after. Read through
    // the value object, which a two-value slider allows too.
    return CreateValueBox<SliderLabel>(*this, textBoxFont, maxTextLength, allowedCharacters,
                                       juce::String(static_cast<double>(slider.getValueObject().getValue())));
}

juce::Slider::SliderLayout GenericSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    // The box overlaps the track.
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = GetValueBoxBounds(slider);
    return layout;
}

bool GenericSliderLookAndFeel::ContainsThumb(juce::Point<int> const& position, juce::Slider& slider) const
{
    return slider.getLocalBounds().contains(position);
}
} // namespace Orn::Zinc
