/*
 * Wraps juce::Slider's mouse handling so that a gesture starts only on the thumb. mouseDown asks
 * the look-and-feel and stores the answer in mDragAllowed, and mouseDrag forwards only while that
 * is set. mouseUp applies reset-to-default and click-to-step before clearing it.
 */
#include "Widgets/Slider.h"

#include "Widgets/ClickToStep.h"
#include "Widgets/GenericSliderLookAndFeel.h"
#include "Widgets/SliderImageLookAndFeel.h"

namespace Orn::Zinc
{
Slider::Slider()
{
    setRange(0.0, 1.0, 0.0);
    // Default reset: to 0 on a single click with the command modifier held, not on a double-click.
    SetResetToDefaultParameters(*this, 0.0, true, false, juce::ModifierKeys::commandModifier);
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::TextBoxBelow, false, 60, 15);
    // Holding Shift switches to velocity-mode dragging.
    setVelocityModeParameters(1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
}

void Slider::mouseDown(const juce::MouseEvent& e)
{
    // Other buttons are not even seen by JUCE (no popup menu).
    if (!e.mods.isLeftButtonDown())
        return;

    if (const auto* lookAndFeel = dynamic_cast<const GenericSliderLookAndFeel*>(&getLookAndFeel()))
    {
        mDragAllowed = lookAndFeel->ContainsThumb(e.getPosition(), *this);
        if (!mDragAllowed)
            return; // the value does not jump to a press beside the thumb
    }
    else
    {
        mDragAllowed = true;
    }

    juce::Slider::mouseDown(e);
}

void Slider::mouseDrag(const juce::MouseEvent& e)
{
    // Movements within JUCE's drag threshold do not move the value.
    if (e.mods.isLeftButtonDown() && mDragAllowed && e.mouseWasDraggedSinceMouseDown())
        juce::Slider::mouseDrag(e);
}

void Slider::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
    {
        // The reset runs before the base mouseUp, whether or not the press grabbed the thumb.
        ResetToDefaultOnMouseUp(*this, e);
        juce::Slider::mouseUp(e);
        mDragAllowed = false;
    }

    // Click-to-step answers any button.
    ClickToStep(*this, e, mClickToStep, mStepType);
}

void Slider::mouseDoubleClick(const juce::MouseEvent& e)
{
    // When no reset applies, the base class's own double-click handling runs.
    if (!ResetToDefaultOnDoubleClick(*this, e))
        juce::Slider::mouseDoubleClick(e);
}

void Slider::resized()
{
    juce::Slider::resized();

    const auto* lookAndFeel = dynamic_cast<const SliderImageLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return;

    // The thumb's centre travels the slider's length less the thumb.
    int distance = 0;
    if (getSliderStyle() == juce::Slider::LinearVertical)
        distance = getHeight() - lookAndFeel->GetThumbHeight();
    else if (getSliderStyle() == juce::Slider::LinearHorizontal)
        distance = getWidth() - lookAndFeel->GetThumbWidth();

    if (distance > 0)
    {
        // Example: a height of 200 with a 40 px thumb makes a 160 px drag cover the whole range.
        setMouseDragSensitivity(distance);
        setSliderSnapsToMousePosition(false);
    }
}

double Slider::getValueFromText(const juce::String& text)
{
    // All four conversions are handed to the ValueFormatter functions along with this slider.
    return ConvertTextToValue(*this, text);
}

juce::String Slider::getTextFromValue(double value)
{
    return ConvertValueToText(*this, value);
}

double Slider::proportionOfLengthToValue(double proportion)
{
    return ConvertProportionToValue(*this, proportion);
}

double Slider::valueToProportionOfLength(double value)
{
    return ConvertValueToProportion(*this, value);
}
} // namespace Orn::Zinc
