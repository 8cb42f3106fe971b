/*
 * Forwards juce::Component callbacks to the matching public function objects, passing this
 * component first. Painting, layout, mouse, visibility and enablement callbacks do nothing while
 * their hook is empty. The wheel, key, modifier and hit-test callbacks fall back to
 * juce::Component's behaviour then. Setting the painter or the layout hook through its setter also
 * brings it into effect at once.
 */
#include "Widgets/LambdaComponent.h"

namespace Orn::Zinc
{
LambdaComponent::~LambdaComponent()
{
    // Called here, before any member is destroyed, so deletion follows ClearOwnedComponents' order
    // while every hook still exists.
    ClearOwnedComponents();
}

void LambdaComponent::SetPaint(const PaintFunction& function)
{
    paintFunc = function;
    // Assigning the painter alone does not redraw; the repaint makes it show on the next paint
    // pass.
    repaint();
}

void LambdaComponent::SetResized(const Function& function)
{
    resizedFunc = function;
    // Calls resized() directly, so the new hook lays out children on the current bounds at once.
    // An empty function does nothing here.
    resized();
}

void LambdaComponent::AttachOwnedComponent(juce::Component* component)
{
    if (component != nullptr)
        ownedComponents.add(component);
}

void LambdaComponent::ClearOwnedComponents()
{
    // Newest first; each entry leaves the list before it is deleted, so a destructor that looks
    // at the list sees it without itself.
    while (!ownedComponents.isEmpty())
        ownedComponents.removeLast();
}

void LambdaComponent::paint(juce::Graphics& g)
{
    if (paintFunc)
        paintFunc(this, g);
}

void LambdaComponent::paintOverChildren(juce::Graphics& g)
{
    if (paintOverChildrenFunc)
        paintOverChildrenFunc(this, g);
}

void LambdaComponent::resized()
{
    if (resizedFunc)
        resizedFunc(this);
}

void LambdaComponent::mouseMove(const juce::MouseEvent& e)
{
    if (mouseMoveFunc)
        mouseMoveFunc(this, e);
}

void LambdaComponent::mouseEnter(const juce::MouseEvent& e)
{
    if (mouseEnterFunc)
        mouseEnterFunc(this, e);
}

void LambdaComponent::mouseExit(const juce::MouseEvent& e)
{
    if (mouseExitFunc)
        mouseExitFunc(this, e);
}

void LambdaComponent::mouseDown(const juce::MouseEvent& e)
{
    if (mouseDownFunc)
        mouseDownFunc(this, e);
}

void LambdaComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (mouseDragFunc)
        mouseDragFunc(this, e);
}

void LambdaComponent::mouseUp(const juce::MouseEvent& e)
{
    if (mouseUpFunc)
        mouseUpFunc(this, e);
}

void LambdaComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (mouseDoubleClickFunc)
        mouseDoubleClickFunc(this, e);
}

void LambdaComponent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (mouseWheelMoveFunc)
        mouseWheelMoveFunc(this, e, wheel);
    else
        juce::Component::mouseWheelMove(e, wheel); // hands the wheel to the parent
}

bool LambdaComponent::keyPressed(const juce::KeyPress& key)
{
    // The hook's result is the handled flag given back to JUCE; returning false lets the key be
    // offered further.
    if (keyPressedFunc)
        return keyPressedFunc(this, key);
    return juce::Component::keyPressed(key);
}

bool LambdaComponent::keyStateChanged(bool isKeyDown)
{
    if (keyStateChangedFunc)
        return keyStateChangedFunc(this, isKeyDown);
    return juce::Component::keyStateChanged(isKeyDown);
}

void LambdaComponent::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    if (modifierKeysChangedFunc)
        modifierKeysChangedFunc(this, modifiers);
    else
        juce::Component::modifierKeysChanged(modifiers);
}

void LambdaComponent::visibilityChanged()
{
    if (visibilityChangedFunc)
        visibilityChangedFunc(this);
}

bool LambdaComponent::hitTest(int x, int y)
{
    // x and y are in this component's own coordinates. Without a hook the base test applies.
    if (hitTestFunc)
        return hitTestFunc(this, x, y);
    return juce::Component::hitTest(x, y);
}

void LambdaComponent::enablementChanged()
{
    if (enablementChangedFunc)
        enablementChangedFunc(this);
}
} // namespace Orn::Zinc
