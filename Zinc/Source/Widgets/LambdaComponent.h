#pragma once

// A plain component whose painting and reactions are function objects set by its owner. A hook
// that is set replaces the base behaviour; an empty one leaves the base behaviour (see the .cpp).
// Owned components are deleted newest first, before the hooks are released.
// Message thread only; setting hooks and attaching components may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class LambdaComponent : public juce::Component
{
public:
    using PaintFunction = std::function<void(LambdaComponent*, juce::Graphics&)>;
    using Function = std::function<void(LambdaComponent*)>;
    using MouseFunction = std::function<void(LambdaComponent*, const juce::MouseEvent&)>;

    LambdaComponent() = default;
    ~LambdaComponent() override;

    // Replaces the painter and repaints.
    void SetPaint(const PaintFunction& function);
    // Replaces the layout hook and runs it at once on the current bounds.
    void SetResized(const Function& function);
    // Takes ownership of the component (null is ignored). It is not made a child.
    void AttachOwnedComponent(juce::Component* component);
    // Deletes every owned component, newest first; each leaves the list before it is deleted.
    // Hooks are untouched: a painter must not go on drawing a component deleted here.
    void ClearOwnedComponents();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;

    PaintFunction paintFunc;
    PaintFunction paintOverChildrenFunc;
    Function resizedFunc;
    MouseFunction mouseMoveFunc;
    MouseFunction mouseEnterFunc;
    MouseFunction mouseExitFunc;
    MouseFunction mouseDownFunc;
    MouseFunction mouseDragFunc;
    MouseFunction mouseUpFunc;
    MouseFunction mouseDoubleClickFunc;
    std::function<void(LambdaComponent*, const juce::MouseEvent&, const juce::MouseWheelDetails&)> mouseWheelMoveFunc;
    std::function<bool(LambdaComponent*, const juce::KeyPress&)> keyPressedFunc;
    std::function<bool(LambdaComponent*, bool)> keyStateChangedFunc;
    std::function<void(LambdaComponent*, const juce::ModifierKeys&)> modifierKeysChangedFunc;
    Function visibilityChangedFunc;
    std::function<bool(LambdaComponent*, int, int)> hitTestFunc;
    Function enablementChangedFunc;

    juce::OwnedArray<juce::Component> ownedComponents;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LambdaComponent)
};
} // namespace Orn::Zinc
