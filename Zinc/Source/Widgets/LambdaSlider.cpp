/*
 * Routes slider callbacks to the owner's function objects. Each press first asks the mouse-down
 * filter; its verdict is stored and then gates the drag, release and double-click of that gesture
 * through IsPassedOn. Text conversion in both directions is delegated to the ValueFormatter
 * helpers, and reset-to-default is tried on the release and double-click of accepted gestures.
 * Without a painter the base slider paints through its look-and-feel.
 */
#include "Widgets/LambdaSlider.h"

namespace Orn::Zinc
{
void LambdaSlider::SetPaint(const PaintFunction& function)
{
    paintFunc = function;
    repaint();
}

bool LambdaSlider::IsPassedOn(const juce::MouseEvent& e) const noexcept
{
    // A vetoed press blocks the whole gesture; a right-button event passes only while right click
    // is enabled. Without a filter the verdict keeps its last value, true from the start.
    return mouseDownAccepted && (rightClickEnabled || !e.mods.isRightButtonDown());
}

void LambdaSlider::mouseDown(const juce::MouseEvent& e)
{
    if (mouseDownFunc)
        mouseDownAccepted = mouseDownFunc(this, e);

    if (IsPassedOn(e))
        juce::Slider::mouseDown(e);
}

void LambdaSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (IsPassedOn(e))
        juce::Slider::mouseDrag(e);
}

void LambdaSlider::mouseUp(const juce::MouseEvent& e)
{
    if (IsPassedOn(e))
    {
        ResetToDefaultOnMouseUp(*this, e);
        juce::Slider::mouseUp(e);
    }
}

void LambdaSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A reset that handles the double-click ends it. Otherwise, and for gestures not passed on,
    // the base double-click handling runs.
    if (IsPassedOn(e) && ResetToDefaultOnDoubleClick(*this, e))
        return;
    juce::Slider::mouseDoubleClick(e);
}

void LambdaSlider::visibilityChanged()
{
    juce::Component::visibilityChanged();
    if (visibilityChangedFunc)
        visibilityChangedFunc(this);
}

bool LambdaSlider::hitTest(int x, int y)
{
    if (hitTestFunc)
        return hitTestFunc(this, x, y);
    return juce::Component::hitTest(x, y);
}

void LambdaSlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    if (enablementChangedFunc)
        enablementChangedFunc(this);
}

void LambdaSlider::paint(juce::Graphics& g)
{
    if (paintFunc)
        paintFunc(this, g);
    else
        juce::Slider::paint(g);
}

void LambdaSlider::resized()
{
    juce::Slider::resized();
    if (boundsChangedFunc)
        boundsChangedFunc(this);
}

void LambdaSlider::moved()
{
    juce::Component::moved();
    if (boundsChangedFunc)
        boundsChangedFunc(this);
}

void LambdaSlider::colourChanged()
{
    repaint();
}

void LambdaSlider::startedDragging()
{
    if (startedDraggingFunc)
        startedDraggingFunc(this);
}

void LambdaSlider::stoppedDragging()
{
    if (stoppedDraggingFunc)
        stoppedDraggingFunc(this);
}

void LambdaSlider::valueChanged()
{
    if (valueChangedFunc)
        valueChangedFunc(this);
}

double LambdaSlider::getValueFromText(const juce::String& text)
{
    return ConvertTextToValue(*this, text);
}

juce::String LambdaSlider::getTextFromValue(double value)
{
    return ConvertValueToText(*this, value);
}
} // namespace Orn::Zinc
