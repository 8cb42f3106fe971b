/*
 * Each conversion uses its stored function when one is set and otherwise falls back to the
 * slider's juce::Slider version. Values pass through float in the functions, so a double such as
 * 0.1 comes back only at float precision.
 */
#include "Widgets/ValueFormatter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
// The qualified calls reach juce::Slider's own conversions, not the overrides that call these.
double ValueFormatter::ConvertTextToValue(juce::Slider& slider, const juce::String& text) const
{
    if (textToValueFunc)
        return static_cast<double>(textToValueFunc(text));
    return slider.juce::Slider::getValueFromText(text);
}

juce::String ValueFormatter::ConvertValueToText(juce::Slider& slider, double value) const
{
    if (valueToTextFunc)
        return valueToTextFunc(static_cast<float>(value));
    return slider.juce::Slider::getTextFromValue(value);
}

double ValueFormatter::ConvertProportionToValue(juce::Slider& slider, double proportion) const
{
    if (normToValueFunc)
        return static_cast<double>(normToValueFunc(static_cast<float>(proportion)));
    // An empty normToValueFunc leaves the slider's own range and skew to decide the mapping.
    return slider.juce::Slider::proportionOfLengthToValue(proportion);
}

double ValueFormatter::ConvertValueToProportion(juce::Slider& slider, double value) const
{
    if (valueToNormFunc)
        return static_cast<double>(valueToNormFunc(static_cast<float>(value)));
    return slider.juce::Slider::valueToProportionOfLength(value);
}
} // namespace Orn::Zinc
