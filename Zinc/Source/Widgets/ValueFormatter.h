#pragma once

// Optional conversions of a slider-like widget between value, text and position. Empty functions
// leave the framework's own conversions in place. Message thread; setting a function may allocate.

#include <juce_core/juce_core.h>

#include <functional>

namespace Orn::Zinc
{
class ValueFormatter
{
public:
    ValueFormatter() = default;
    virtual ~ValueFormatter() = default;

    void SetValueToTextFunction(std::function<juce::String(float)> function)
    {
        valueToTextFunc = std::move(function);
    }

    std::function<juce::String(float)> valueToTextFunc; // value to display text
    std::function<float(juce::String)> textToValueFunc; // typed text to value
    std::function<float(float)> valueToNormFunc;        // value to proportion of the length (0..1)
    std::function<float(float)> normToValueFunc;        // proportion of the length to value
};
} // namespace Orn::Zinc
