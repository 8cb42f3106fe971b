#include "Widgets/LambdaButton.h"

namespace Orn::Zinc
{
LambdaButton::LambdaButton(const juce::String& name) : juce::Button(name) {}

LambdaButton::~LambdaButton()
{
    while (!ownedComponents.isEmpty())
        ownedComponents.removeLast();
}

void LambdaButton::SetPaint(const PaintFunction& function)
{
    paintFunc = function;
    repaint();
}

void LambdaButton::SetButtonClicked(Function function)
{
    clickedFunc = std::move(function);
}

void LambdaButton::AttachOwnedComponent(juce::Component* component)
{
    if (component != nullptr)
        ownedComponents.add(component);
}

bool LambdaButton::IsIgnored(const juce::MouseEvent& e) const noexcept
{
    return !rightClickEnabled && e.mods.isRightButtonDown();
}

void LambdaButton::mouseDown(const juce::MouseEvent& e)
{
    if (!IsIgnored(e))
        juce::Button::mouseDown(e);
}

// Dropped with the press: a right drag would otherwise show the button pressed and could start
// its auto-repeat.
void LambdaButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!IsIgnored(e))
        juce::Button::mouseDrag(e);
}

void LambdaButton::mouseUp(const juce::MouseEvent& e)
{
    if (!IsIgnored(e))
        juce::Button::mouseUp(e);
}

void LambdaButton::visibilityChanged()
{
    juce::Button::visibilityChanged();
    if (visibilityChangedFunc)
        visibilityChangedFunc(this);
}

bool LambdaButton::hitTest(int x, int y)
{
    if (hitTestFunc)
        return hitTestFunc(this, x, y);
    return juce::Component::hitTest(x, y);
}

void LambdaButton::enablementChanged()
{
    juce::Button::enablementChanged();
    if (enablementChangedFunc)
        enablementChangedFunc(this);
}

void LambdaButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (paintFunc)
        paintFunc(this, g);
}

void LambdaButton::resized()
{
    juce::Button::resized();
    if (boundsChangedFunc)
        boundsChangedFunc(this);
}

void LambdaButton::moved()
{
    juce::Button::moved();
    if (boundsChangedFunc)
        boundsChangedFunc(this);
}

void LambdaButton::colourChanged()
{
    repaint();
}

void LambdaButton::clicked()
{
    // From a copy: the function may delete this button (a window closing itself), and nothing
    // of the button is touched after it returns.
    if (auto function = clickedFunc)
        function(this);
}

void LambdaButton::buttonStateChanged()
{
    if (stateChangedFunc)
        stateChangedFunc(this);
}
} // namespace Orn::Zinc
