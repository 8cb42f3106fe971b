#pragma once

// A slider whose painting and reactions are function objects set by its owner; without a painter
// the look-and-feel draws it. A mouse-down filter can veto a whole gesture, and right-button
// gestures can be ignored. Value and text conversions go through the ValueFormatter functions
// when they are set; a modifier-click resets it once SetResetToDefaultParameters has configured
// it. Message thread only; setting hooks may allocate.

#include "Widgets/SliderResetToDefault.h"
#include "Widgets/ValueFormatter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class LambdaSlider : public juce::Slider, public ValueFormatter, public SliderResetToDefault
{
public:
    using PaintFunction = std::function<void(LambdaSlider*, juce::Graphics&)>;
    using Function = std::function<void(LambdaSlider*)>;

    LambdaSlider() = default;
    ~LambdaSlider() override = default;

    // Replaces the painter and repaints.
    void SetPaint(const PaintFunction& function);
    void EnableRightClick(bool enabled) { rightClickEnabled = enabled; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void colourChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;

    Function startedDraggingFunc;
    Function valueChangedFunc;
    Function stoppedDraggingFunc;
    PaintFunction paintFunc;
    Function boundsChangedFunc;
    Function visibilityChangedFunc;
    std::function<bool(LambdaSlider*, int, int)> hitTestFunc;
    Function enablementChangedFunc;
    // Accepts (true) or vetoes (false) the gesture that a press starts.
    std::function<bool(LambdaSlider*, const juce::MouseEvent&)> mouseDownFunc;

    bool rightClickEnabled = true;
    bool mouseDownAccepted = true; // verdict of the last mouse-down filter call

private:
    bool IsPassedOn(const juce::MouseEvent& e) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LambdaSlider)
};
} // namespace Orn::Zinc
