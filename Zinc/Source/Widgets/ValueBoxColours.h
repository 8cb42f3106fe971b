#pragma once

// The value-box colours the knob and fader look-and-feels share: white text on a clear box, grey
// selection, no outline or shadow. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
void SetValueBoxColours(juce::LookAndFeel& lookAndFeel);
} // namespace Orn::Zinc
