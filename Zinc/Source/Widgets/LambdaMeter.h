#pragma once

// A value display whose painting is a function object: it holds a value, a second value and the
// mapping between values and positions (0..1) along the meter, installed from a range. It draws
// what it is given; it has no ballistics or timer of its own.
// Message thread only; SetRange and setting hooks allocate, SetValue does not.

#include "DataStructures/NonlinearRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class LambdaMeter : public juce::Component
{
public:
    using PaintFunction = std::function<void(LambdaMeter*, juce::Graphics&)>;
    using MapFunction = std::function<float(float)>;

    explicit LambdaMeter(const juce::String& name);
    ~LambdaMeter() override = default;

    // Replaces the painter and repaints.
    void SetPaint(const PaintFunction& function);

    // Store the value (also when unchanged), then call the value-changed hook with the old and
    // the new value, or repaint when there is none.
    void SetValue(float newValue);
    float GetValue() const noexcept { return value; }
    // The same for the second value.
    void SetSecondValue(float newValue);
    float GetSecondValue() const noexcept { return secondValue; }

    // Installs both mappings from a copy of the range, then repaints. Values are limited to the
    // range first (NaN maps like the start); proportions are limited to 0..1.
    void SetRange(const NonlinearRange& range);
    // Installs both mappings from a copy of the range, then repaints. A value is snapped to the
    // range's legal values (its snapping function or interval, then its ends) and normalised by
    // the range (linear, skewed or its own conversion); NaN maps to 0. A proportion is limited to
    // 0..1 (NaN to 0) and converted back without snapping.
    void SetRange(const juce::NormalisableRange<float>& range);

    // Value to position (0..1); empty until a range is set.
    MapFunction GetValueToNormFunc() const { return valueToNormFunc; }
    // Position (0..1) to value; empty until a range is set.
    MapFunction GetNormToValueFunc() const { return normToValueFunc; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    PaintFunction paintFunc;
    std::function<void(LambdaMeter*)> resizedFunc;
    std::function<void(LambdaMeter*, float, float)> valueChangedFunc; // (meter, old, new)
    MapFunction valueToNormFunc;
    MapFunction normToValueFunc;
    float value = 0.0f;
    float secondValue = 0.0f;

private:
    // Stores into `slot` (also when unchanged), then the hook with the old and new value, or a
    // repaint.
    void Store(float& slot, float newValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LambdaMeter)
};
} // namespace Orn::Zinc
