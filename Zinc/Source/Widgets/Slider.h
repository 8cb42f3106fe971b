#pragma once

// The toolkit's linear fader: a slider whose thumb, and only its thumb, takes a press. Which
// pixels belong to the thumb is the look-and-feel's answer (GenericSliderLookAndFeel and its
// image subclass); with any other look-and-feel the whole slider takes the press. Only the left
// button presses and drags; a press beside the thumb does not move the value. With the image
// look-and-feel a drag over the track less the thumb covers the whole range, and the value
// does not jump to the mouse. Text and value mappings come from the ValueFormatter functions when
// they are set; a Ctrl-click without movement resets it to its default (also after a press
// beside the thumb); an optional click-to-step moves the value one interval per click of any
// button, wrapping at the ends.
// Message thread only; construction allocates.

#include "Widgets/SliderResetToDefault.h"
#include "Widgets/ValueFormatter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class Slider : public juce::Slider, public ValueFormatter, public SliderResetToDefault
{
public:
    Slider();
    ~Slider() override = default;

    void EnableClickToStep(bool enabled) noexcept { mClickToStep = enabled; }
    // true: a click steps up; false: down.
    void SetStepType(bool up) noexcept { mStepType = up; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void resized() override;

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

    // Whether the current gesture grabbed the thumb.
    bool IsDragAllowed() const noexcept { return mDragAllowed; }

protected:
    bool mDragAllowed = false; // the current gesture grabbed the thumb (decided at mouse down)
    bool mClickToStep = false;
    bool mStepType = false; // direction of click-to-step: true = up

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Slider)
};
} // namespace Orn::Zinc
