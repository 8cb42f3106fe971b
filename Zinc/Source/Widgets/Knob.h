#pragma once

// The toolkit's rotary control: a slider dragged vertically whose look-and-feel decides where the
// knob really is, so that only the visible knob (not the transparent corners of its image, not
// the space around it) takes the mouse. Text and value mappings come from the ValueFormatter
// functions when they are set; a Ctrl-click without movement resets it to its default; an
// optional click-to-step moves the value by one interval per click, wrapping at the ends.
// Message thread only; construction allocates.

#include "Widgets/SliderResetToDefault.h"
#include "Widgets/ValueFormatter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class Knob : public juce::Slider, public ValueFormatter, public SliderResetToDefault
{
public:
    Knob();
    ~Knob() override = default;

    void EnableRightClick(bool enabled) noexcept { mRightClickEnabled = enabled; }
    void EnableClickToStep(bool enabled) noexcept { mClickToStep = enabled; }
    // true: a click steps up; false: down.
    void SetStepType(bool up) noexcept { mStepType = up; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

protected:
    bool mDragAllowed = false;  // the current gesture may drag (decided at mouse down)
    bool mOuseOverKnob = false; // the pointer is over the knob (decided at move and enter)
    bool mRightClickEnabled = true;
    bool mClickToStep = false;
    bool mStepType = false; // direction of click-to-step: true = up

private:
    bool IsRightClickIgnored(const juce::MouseEvent& e) const noexcept;
    bool IsOverKnob(const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};
} // namespace Orn::Zinc
