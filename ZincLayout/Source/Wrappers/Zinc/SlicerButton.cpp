/*
 * Gives each slicer-button property a default and forwards each later change to the matching
 * setter of the button strip. Colours are stored in the tree as text from Values::ToText and
 * turned back with Values::ToColour on each change. Only changes on the wrapper's own element are
 * applied; child changes stop after the base.
 */
#include "ZincLayout/Wrappers/Zinc/SlicerButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
SlicerButton::SlicerButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    // Defaults: eight 13-by-13 buttons spaced 6 apart, step 0, black when on, white when off, a
    // red rectangle, and the border shown.
    SetDefaultPropertyValue(NumberButtons, 8);
    SetDefaultPropertyValue(WidthButtons, 13);
    SetDefaultPropertyValue(HeightButtons, 13);
    SetDefaultPropertyValue(SpaceButtons, 6);
    SetDefaultPropertyValue(RectangleStep, 0);
    SetDefaultPropertyValue(ButtonColourOn, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(ButtonColourOff, Values::ToText(juce::Colours::white));
    SetDefaultPropertyValue(RectangleColour, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(ShowBorder, true);
    UpdatePropertiesAndChildren();
}

void SlicerButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    // Each branch converts this one value to the type its setter takes.
    const auto& value = mTree[property];
    if (property == NumberButtons)
        mButtons.SetNumberButtons(Values::ToInt(value));
    else if (property == WidthButtons)
        mButtons.SetWidthButtons(Values::ToInt(value));
    else if (property == HeightButtons)
        mButtons.SetHeightButtons(Values::ToInt(value));
    else if (property == SpaceButtons)
        mButtons.SetSpaceButtons(Values::ToInt(value));
    else if (property == RectangleStep)
        mButtons.SetRectangleStep(Values::ToInt(value));
    else if (property == ButtonColourOn)
        mButtons.SetButtonColourOn(Values::ToColour(value));
    else if (property == ButtonColourOff)
        mButtons.SetButtonColourOff(Values::ToColour(value));
    else if (property == RectangleColour)
        mButtons.SetRectangleColour(Values::ToColour(value));
    else if (property == ShowBorder)
        mButtons.ShowBorder(Values::ToBool(value));
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
