/*
 * Forwards slicer-slider properties to the widget. Band count and width are applied together
 * whenever either one changes. Colours are kept in the tree as text and converted on each change.
 */
#include "ZincLayout/Wrappers/Zinc/SlicerSlider.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
SlicerSlider::SlicerSlider(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    // Defaults: eight bands 13 wide, a black slider on a transparent background, a red rectangle,
    // and step 0.
    SetDefaultPropertyValue(NumberBand, 8);
    SetDefaultPropertyValue(WidthBands, 13);
    SetDefaultPropertyValue(SliderColor, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(SliderBackgroundColor, Values::ToText(juce::Colours::transparentBlack));
    SetDefaultPropertyValue(RectangleColor, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(RectangleStep, 0);
    UpdatePropertiesAndChildren();
}

void SlicerSlider::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == NumberBand || property == WidthBands)
    {
        // Count goes first, then width. Both are read from the tree, so changing one reapplies the
        // other. The width is read as a whole number and only then widened to float.
        mSlider.SetNumberBand(Values::ToInt(mTree[NumberBand]));
        mSlider.SetWidthBands(static_cast<float>(Values::ToInt(mTree[WidthBands])));
    }
    else if (property == SliderColor)
        mSlider.SetSliderColor(Values::ToColour(value));
    else if (property == SliderBackgroundColor)
        mSlider.SetSliderBackGroundColor(Values::ToColour(value));
    else if (property == RectangleColor)
        mSlider.SetRectangleColor(Values::ToColour(value));
    else if (property == RectangleStep)
        mSlider.SetRectangleStep(Values::ToInt(value));
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
