#pragma once

// A button whose painting and click reaction are function objects set by its owner. The bounds,
// visibility and enablement hooks run after the base behaviour. Right-button gestures can be
// ignored entirely. Owned components are deleted newest first, before the hooks are released.
// Message thread only; setting hooks and attaching components may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class LambdaButton : public juce::Button
{
public:
    using PaintFunction = std::function<void(LambdaButton*, juce::Graphics&)>;
    using Function = std::function<void(LambdaButton*)>;

    explicit LambdaButton(const juce::String& name);
    ~LambdaButton() override;

    // Replaces the painter and repaints. The painter draws the whole button and asks the button
    // for its over, down and toggle state.
    void SetPaint(const PaintFunction& function);
    // Replaces the click action (no repaint).
    void SetButtonClicked(Function function);
    void EnableRightClick(bool enabled) { rightClickEnabled = enabled; }
    // Takes ownership of the component (null is ignored). It is not made a child.
    void AttachOwnedComponent(juce::Component* component);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void resized() override;
    void moved() override;
    void colourChanged() override;
    void clicked() override;
    void buttonStateChanged() override;

    PaintFunction paintFunc;
    Function clickedFunc;
    Function stateChangedFunc;
    Function boundsChangedFunc;
    Function visibilityChangedFunc;
    std::function<bool(LambdaButton*, int, int)> hitTestFunc;
    Function enablementChangedFunc;

    juce::OwnedArray<juce::Component> ownedComponents;
    bool rightClickEnabled = true;

private:
    bool IsIgnored(const juce::MouseEvent& e) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LambdaButton)
};
} // namespace Orn::Zinc
