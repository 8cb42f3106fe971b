#pragma once

// Click-to-step of the knob and the fader: a click moves the value by one interval, wrapping
// from one end of the range to the other. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
// On a click without drag (any button), when `enabled` and the slider has an interval: one step
// up (`up`) or down; from the maximum up goes to the minimum, from the minimum down to the
// maximum. The slider limits and snaps the value and notifies asynchronously.
void ClickToStep(juce::Slider& slider, const juce::MouseEvent& e, bool enabled, bool up);
} // namespace Orn::Zinc
