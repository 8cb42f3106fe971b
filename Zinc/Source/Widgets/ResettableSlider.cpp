/*
 * Adds the reset-to-default helpers around juce::Slider's mouse-up and double-click handlers.
 */
#include "Widgets/ResettableSlider.h"

namespace Orn::Zinc
{
void ResettableSlider::mouseUp(const juce::MouseEvent& e)
{
    ResetToDefaultOnMouseUp(*this, e);
    juce::Slider::mouseUp(e);
}

void ResettableSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The slider's own double-click action runs only when no reset took place.
    if (!ResetToDefaultOnDoubleClick(*this, e))
        juce::Slider::mouseDoubleClick(e);
}
} // namespace Orn::Zinc
