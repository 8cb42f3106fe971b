/*
 * Sets up a drag button from its element. The constructor registers a default for each of the
 * fifteen properties, then calls UpdatePropertiesAndChildren. valueTreePropertyChanged converts
 * each later change in the element's own tree to a bool, float, colour or font and hands it to the
 * button setter of the same meaning. Only the font is built from two properties, the font name and
 * its point height, so a change to either rebuilds it.
 */
#include "ZincLayout/Wrappers/Zinc/DragButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
DragButton::DragButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(Editable, false);
    SetDefaultPropertyValue(Sensibility, 0.3);
    SetDefaultPropertyValue(DrawBackground, true);
    SetDefaultPropertyValue(DrawBorder, true);
    SetDefaultPropertyValue(DrawShadow, true);
    SetDefaultPropertyValue(DrawLight, true);
    SetDefaultPropertyValue(CornerRadius, 4.0);
    SetDefaultPropertyValue(Font, "");
    SetDefaultPropertyValue(FontSize, 12);
    // By default the off text is darker than the on text, at 72 against 169 on each channel. Each
    // background pair has a lighter first shade and a darker second one.
    SetDefaultPropertyValue(TextOffColour, Values::ToText(juce::Colour(72, 72, 72)));
    SetDefaultPropertyValue(TextOnColour, Values::ToText(juce::Colour(169, 169, 169)));
    SetDefaultPropertyValue(BackgroundOffColour1, Values::ToText(juce::Colour(44, 44, 44)));
    SetDefaultPropertyValue(BackgroundOffColour2, Values::ToText(juce::Colour(37, 37, 37)));
    SetDefaultPropertyValue(BackgroundOnColour1, Values::ToText(juce::Colour(33, 33, 33)));
    SetDefaultPropertyValue(BackgroundOnColour2, Values::ToText(juce::Colour(31, 31, 31)));
    UpdatePropertiesAndChildren();
}

void DragButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Only the element's own properties are handled below; other trees go through the base call
    // alone.
    if (tree != mTree)
        return;

    // The font branch ignores this value and reads both font properties from the tree instead.
    const auto& value = mTree[property];
    // Each property matches at most one branch of this chain, and a name that matches none is
    // ignored.
    if (property == Editable)
        mButton.SetEditable(Values::ToBool(value));
    else if (property == Sensibility)
        mButton.SetSensibility(Values::ToFloat(value));
    else if (property == DrawBackground)
        mButton.SetDrawBackground(Values::ToBool(value));
    else if (property == DrawBorder)
        mButton.SetDrawBorder(Values::ToBool(value));
    else if (property == DrawShadow)
        mButton.SetDrawShadow(Values::ToBool(value));
    else if (property == DrawLight)
        mButton.SetDrawLight(Values::ToBool(value));
    else if (property == CornerRadius)
        mButton.SetCornerRadius(Values::ToFloat(value));
    else if (property == Font || property == FontSize)
        mButton.SetFont(
            Values::ToFont(mResourceManager, mTree[Font].toString()).withPointHeight(Values::ToFloat(mTree[FontSize])));
    else if (property == TextOffColour)
        mButton.SetTextOffColour(Values::ToColour(value));
    else if (property == TextOnColour)
        mButton.SetTextOnColour(Values::ToColour(value));
    else if (property == BackgroundOffColour1)
        mButton.SetBackgroundOffColour1(Values::ToColour(value));
    else if (property == BackgroundOffColour2)
        mButton.SetBackgroundOffColour2(Values::ToColour(value));
    else if (property == BackgroundOnColour1)
        mButton.SetBackgroundOnColour1(Values::ToColour(value));
    else if (property == BackgroundOnColour2)
        mButton.SetBackgroundOnColour2(Values::ToColour(value));
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
