#pragma once

// A juce::ImageButton that can ignore the right mouse button: with right click disabled, a
// right press, drag or release never reaches the button, so it neither presses nor toggles.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::ZincLayout::Wrappers::Juce
{
class RightClickAwareImageButton : public juce::ImageButton
{
public:
    explicit RightClickAwareImageButton(const juce::String& name = {}) : juce::ImageButton(name) {}

    void SetRightClickEnabled(bool enabled) noexcept { mRightClickEnabled = enabled; }
    bool IsRightClickEnabled() const noexcept { return mRightClickEnabled; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool Ignores(const juce::MouseEvent& e) const noexcept;

    bool mRightClickEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightClickAwareImageButton)
};
} // namespace Orn::ZincLayout::Wrappers::Juce
