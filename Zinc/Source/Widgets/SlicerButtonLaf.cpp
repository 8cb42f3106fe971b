/*
 * Fills the whole button flatly in the colour it is given and ignores highlight and press; buttons
 * under 2 px either way stay unpainted.
 */
#include "Widgets/SlicerButtonLaf.h"

namespace Orn::Zinc
{
void SlicerButtonLaf::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& backgroundColour, bool, bool)
{
    if (button.getWidth() < 2 || button.getHeight() < 2)
        return;

    g.setColour(backgroundColour);
    g.fillRect(button.getLocalBounds());
}
} // namespace Orn::Zinc
