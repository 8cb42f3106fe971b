/*
 * Wraps a wave displayer. The constructor sets defaults for the colour and for both parameter ids,
 * then applies the element. Edits to those three attributes on the element itself go to the
 * widget: the colour after conversion, the ids as text.
 */
#include "ZincLayout/Wrappers/Zinc/WaveDisplayer.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
WaveDisplayer::WaveDisplayer(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(WaveColour, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(FreqParameterId, "");
    SetDefaultPropertyValue(AmpParameterId, "");
    UpdatePropertiesAndChildren();
}

void WaveDisplayer::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    // Read back from mTree, which is the same tree as the argument once the check above has
    // passed.
    const auto& value = mTree[property];
    if (property == WaveColour)
        mDisplay.SetWaveColour(Values::ToColour(value));
    else if (property == FreqParameterId)
        mDisplay.SetFrequencyParameterId(value.toString());
    else if (property == AmpParameterId)
        mDisplay.SetAmplitudeParameterId(value.toString());
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
