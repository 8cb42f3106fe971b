/*
 * Passes the three mouse handlers through Ignores and hands events on to juce::Button unless they
 * must be dropped.
 */
#include "ZincLayout/Wrappers/Juce/RightClickAwareImageButton.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
bool RightClickAwareImageButton::Ignores(const juce::MouseEvent& e) const noexcept
{
    // True only when right click is disabled and the right button is held; left-button events
    // always pass.
    return !mRightClickEnabled && e.mods.isRightButtonDown();
}

void RightClickAwareImageButton::mouseDown(const juce::MouseEvent& e)
{
    if (!Ignores(e))
        juce::Button::mouseDown(e);
}

void RightClickAwareImageButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!Ignores(e))
        juce::Button::mouseDrag(e);
}

void RightClickAwareImageButton::mouseUp(const juce::MouseEvent& e)
{
    if (!Ignores(e))
        juce::Button::mouseUp(e);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
