#include "Widgets/GenericSliderLookAndFeel.h"

#include "Widgets/SliderLabel.h"
#include "Widgets/ValueBox.h"

#include <algorithm>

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

juce::Rectangle<int> GenericSliderLookAndFeel::GetTextBoxBounds(juce::Slider const& slider)
{
    const int w = slider.getWidth();
    const int h = slider.getHeight();
    const int bw = std::max(0, std::min(slider.getTextBoxWidth(), w));
    const int bh = std::max(0, std::min(slider.getTextBoxHeight(), h));

    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft: return {0, (h - bh) / 2, bw, bh};
        case juce::Slider::TextBoxRight: return {w - bw, (h - bh) / 2, bw, bh};
        case juce::Slider::TextBoxAbove: return {(w - bw) / 2, 0, bw, bh};
        case juce::Slider::TextBoxBelow: return {(w - bw) / 2, h - bh, bw, bh};
        case juce::Slider::NoTextBox:
        default: return {};
    }
}

juce::Slider::SliderLayout GenericSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    // The box overlaps the track.
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = GetTextBoxBounds(slider);
    return layout;
}

bool GenericSliderLookAndFeel::ContainsThumb(juce::Point<int> const& position, juce::Slider& slider) const
{
    return slider.getLocalBounds().contains(position);
}
} // namespace Orn::Zinc
