/*
 * A rotary slider whose mouse handling asks a GenericKnobLookAndFeel, when one is set, where the
 * knob is. hitTest accepts points on the knob or its value box. mouseDown decides once per gesture
 * whether drags may move the value. mouseMove and mouseEnter track whether the pointer is over the
 * knob, which gates the wheel. mouseUp runs reset-to-default, then click-to-step. The text and
 * proportion mappings are passed to the ValueFormatter functions.
 */
#include "Widgets/Knob.h"

#include "Widgets/ClickToStep.h"
#include "Widgets/GenericKnobLookAndFeel.h"

namespace Orn::Zinc
{
Knob::Knob()
{
    setRange(0.0, 1.0, 0.0);
    SetResetToDefaultParameters(*this, 0.0, true, false, juce::ModifierKeys::commandModifier);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::TextBoxBelow, false, 40, 15);
    // Holding Shift during a drag swaps between normal and velocity dragging.
    setVelocityModeParameters(1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
}

bool Knob::IsRightClickIgnored(const juce::MouseEvent& e) const noexcept
{
    return !mRightClickEnabled && e.mods.isRightButtonDown();
}

bool Knob::IsOverKnob(const juce::MouseEvent& e)
{
    // Without a GenericKnobLookAndFeel, the whole slider counts as the knob.
    if (auto* lookAndFeel = dynamic_cast<GenericKnobLookAndFeel*>(&getLookAndFeel()))
        return lookAndFeel->IsMouseOverKnob(e.getPosition(), *this);
    return true;
}

void Knob::mouseMove(const juce::MouseEvent& e)
{
    juce::Slider::mouseMove(e);
    mOuseOverKnob = IsOverKnob(e);
}

void Knob::mouseEnter(const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter(e);
    mOuseOverKnob = IsOverKnob(e);
}

void Knob::mouseExit(const juce::MouseEvent& e)
{
    juce::Slider::mouseExit(e);
    mOuseOverKnob = false;
}

void Knob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Beside the knob the wheel is swallowed, not handed to the parent.
    if (mOuseOverKnob)
        juce::Slider::mouseWheelMove(e, wheel);
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    if (IsRightClickIgnored(e))
        return;

    juce::Slider::mouseDown(e);

    const bool leftAlone = e.mods.isLeftButtonDown() && e.mods.getNumMouseButtonsDown() == 1;
    // Decided once, here. A drag that starts beside the knob (on the value box, say) or with two
    // buttons down never changes the value, even if it moves onto the knob.
    mDragAllowed = leftAlone && IsOverKnob(e);
}

void Knob::mouseDrag(const juce::MouseEvent& e)
{
    if (IsRightClickIgnored(e) || !mDragAllowed)
        return;

    juce::Slider::mouseDrag(e);
}

void Knob::mouseUp(const juce::MouseEvent& e)
{
    if (!IsRightClickIgnored(e))
    {
        ResetToDefaultOnMouseUp(*this, e);
        juce::Slider::mouseUp(e);
        // Cleared here because an ignored right press returns before mouseDown would set it, and
        // must not inherit the last gesture's permission.
        mDragAllowed = false;
    }

    // Click-to-step answers any button.
    ClickToStep(*this, e, mClickToStep, mStepType);
}

void Knob::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The base class's double-click handling runs only when no reset happened, so one double-click
    // never triggers both.
    if (!ResetToDefaultOnDoubleClick(*this, e))
        juce::Slider::mouseDoubleClick(e);
}

bool Knob::hitTest(int x, int y)
{
    auto* lookAndFeel = dynamic_cast<GenericKnobLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return juce::Component::hitTest(x, y);

    bool interceptsSelf = false;
    bool interceptsChildren = false;
    getInterceptsMouseClicks(interceptsSelf, interceptsChildren);
    // A knob set not to take clicks stays transparent, as the base hitTest would make it.
    if (!interceptsSelf)
        return false;

    const juce::Point<int> position(x, y);
    // Points on neither part, such as the space around the knob, fall through to the components
    // behind.
    return lookAndFeel->IsMouseOverKnob(position, *this) || lookAndFeel->IsMouseOverLabel(position, *this);
}

double Knob::getValueFromText(const juce::String& text)
{
    return ConvertTextToValue(*this, text);
}

juce::String Knob::getTextFromValue(double value)
{
    return ConvertValueToText(*this, value);
}

double Knob::proportionOfLengthToValue(double proportion)
{
    return ConvertProportionToValue(*this, proportion);
}

double Knob::valueToProportionOfLength(double value)
{
    return ConvertValueToProportion(*this, value);
}
} // namespace Orn::Zinc
