#pragma once

// Button that steps through a list of state images: each left click shows the next image,
// wrapping to the first. Clicks without a mouse button (keyboard, code) keep the state but
// still reach the click listeners.
//
// Message thread only; SetImages and painting may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class MultipleStatesImageButton : public juce::Button
{
public:
    explicit MultipleStatesImageButton(const juce::String& name);

    // Replaces the images; the current state index is kept (an index past the new list shows
    // nothing until the next left click wraps it to 0). Repaints.
    void SetImages(juce::Array<juce::Image> images);

    int GetCurrentState() const noexcept { return mCurrentState; }
    int GetNumStates() const noexcept { return mStateImages.size(); }

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    using juce::Button::clicked;
    void clicked(const juce::ModifierKeys& modifiers) override;

private:
    int mCurrentState = 0;
    juce::Array<juce::Image> mStateImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultipleStatesImageButton)
};
} // namespace Orn::Zinc
