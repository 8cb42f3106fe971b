#pragma once

// Optional conversions of a slider-like widget between value, text and position. Empty functions
// leave the framework's own conversions in place. Message thread; setting a function may allocate.

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class Slider;
}

namespace Orn::Zinc
{
class ValueFormatter
{
public:
    ValueFormatter() = default;
    virtual ~ValueFormatter() = default;

    void SetValueToTextFunction(std::function<juce::String(float)> function) { valueToTextFunc = std::move(function); }

    std::function<juce::String(float)> valueToTextFunc; // value to display text
    std::function<float(juce::String)> textToValueFunc; // typed text to value
    std::function<float(float)> valueToNormFunc;        // value to proportion of the length (0..1)
    std::function<float(float)> normToValueFunc;        // proportion of the length to value

protected:
    // A slider's conversions: through the function when it is set (narrowed to float), else the
    // slider's own juce::Slider implementation.
    double ConvertTextToValue(juce::Slider& slider, const juce::String& text) const;
    juce::String ConvertValueToText(juce::Slider& slider, double value) const;
    double ConvertProportionToValue(juce::Slider& slider, double proportion) const;
    double ConvertValueToProportion(juce::Slider& slider, double value) const;
};
} // namespace Orn::Zinc
