#pragma once

// Look-and-feel of the slicer buttons: a flat fill of the button's colour over the whole button
// (buttons smaller than 2 x 2 pixels get none), no border, no rounding.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class SlicerButtonLaf : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace Orn::Zinc
