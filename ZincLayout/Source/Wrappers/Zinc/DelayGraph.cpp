/*
 * Applies a delay graph element's properties to the graph widget. Defaults come first, and then
 * each change in the element's own tree goes to the matching setter. Corner radius and band width
 * are always sent as a pair read from the tree, so a change to either one re-sends both.
 */
#include "ZincLayout/Wrappers/Zinc/DelayGraph.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
DelayGraph::DelayGraph(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(BackgroundColour, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(BandColour, Values::ToText(juce::Colour(219, 47, 32)));
    SetDefaultPropertyValue(BandSelectedColour, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(BandDivisorColour, Values::ToText(juce::Colour(255, 159, 10)));
    SetDefaultPropertyValue(CornerRadius, 3.0);
    SetDefaultPropertyValue(WidthBands, 3);
    UpdatePropertiesAndChildren();
}

void DelayGraph::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == BackgroundColour)
        mGraph.SetBackgroundColour(Values::ToColour(value));
    else if (property == BandColour)
        mGraph.SetBandColour(Values::ToColour(value));
    else if (property == BandSelectedColour)
        mGraph.SetBandSelectedColour(Values::ToColour(value));
    else if (property == BandDivisorColour)
        mGraph.SetBandDivisorColour(Values::ToColour(value));
    else if (property == CornerRadius || property == WidthBands)
    {
        // Both values are read from the tree rather than from the changed value. For example,
        // changing CornerRadius to 5 under the defaults still re-sends WidthBands 3.
        mGraph.SetCornerRadius(Values::ToFloat(mTree[CornerRadius]));
        mGraph.SetWidthBands(Values::ToInt(mTree[WidthBands]));
    }
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
