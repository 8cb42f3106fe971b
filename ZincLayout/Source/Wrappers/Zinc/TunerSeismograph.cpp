/*
 * Wraps a tuner seismograph. The constructor stores green, as text, for WaveColor and applies the
 * element. A later WaveColor edit on the element itself is turned into a colour and handed to the
 * widget.
 */
#include "ZincLayout/Wrappers/Zinc/TunerSeismograph.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
TunerSeismograph::TunerSeismograph(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(WaveColor, Values::ToText(juce::Colours::green));
    UpdatePropertiesAndChildren();
}

void TunerSeismograph::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Edits in child trees end here, after the base handling.
    if (tree != mTree)
        return;

    if (property == WaveColor)
        mDisplay.SetWaveColour(Values::ToColour(mTree[property]));
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
