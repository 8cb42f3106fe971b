/*
 * Steps a slider one interval on a plain click, wrapping from the exact maximum to the minimum and
 * back; a disabled call, a zero interval or a drag changes nothing.
 */
#include "Widgets/ClickToStep.h"

namespace Orn::Zinc
{
void ClickToStep(juce::Slider& slider, const juce::MouseEvent& e, bool enabled, bool up)
{
    if (!enabled || slider.getInterval() == 0.0 || !e.mouseWasClicked())
        return;

    const double value = slider.getValue();
    double next;
    if (up)
        next = value == slider.getMaximum() ? slider.getMinimum() : value + slider.getInterval();
    else
        next = value == slider.getMinimum() ? slider.getMaximum() : value - slider.getInterval();

    slider.setValue(next, juce::sendNotificationAsync);
}
} // namespace Orn::Zinc
