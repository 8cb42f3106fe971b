/*
 * Applies a lambda button element's toggling, right click, connected edges, radio group and
 * painter choice to the button. The constructor sets defaults before UpdatePropertiesAndChildren.
 * Each later change in the element's own tree goes to one button call, except that the four edge
 * flags are combined into one mask and PaintFunction is passed to SelectPainter.
 */
#include "ZincLayout/Wrappers/Zinc/LambdaButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
LambdaButton::LambdaButton(juce::ValueTree& tree, ResourceManager* resourceManager)
    : PainterSelection(tree, resourceManager)
{
    SetDefaultPropertyValue(ClickingToggleState, true);
    SetDefaultPropertyValue(Toggled, false);
    SetDefaultPropertyValue(EnableRightClick, false);
    SetDefaultPropertyValue(ConnectedOnLeft, false);
    SetDefaultPropertyValue(ConnectedOnTop, false);
    SetDefaultPropertyValue(ConnectedOnRight, false);
    SetDefaultPropertyValue(ConnectedOnBottom, false);
    SetDefaultPropertyValue(RadioGroupId, 0);
    SetDefaultPropertyValue(RadioGroupValue, 0);
    SetDefaultPropertyValue(PaintFunction, 0);
    UpdatePropertiesAndChildren();
}

void LambdaButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    // Toggled and the radio group id are applied without notification, so loading the layout does
    // not fire the button's state callbacks.
    if (property == ClickingToggleState)
        mButton.setClickingTogglesState(Values::ToBool(value));
    else if (property == Toggled)
        mButton.setToggleState(Values::ToBool(value), juce::dontSendNotification);
    else if (property == EnableRightClick)
        mButton.EnableRightClick(Values::ToBool(value));
    else if (property == ConnectedOnLeft || property == ConnectedOnTop || property == ConnectedOnRight
             || property == ConnectedOnBottom)
        ApplyConnectedEdges();
    else if (property == RadioGroupId)
        mButton.setRadioGroupId(Values::ToInt(value), juce::dontSendNotification);
    else if (property == RadioGroupValue)
        mButton.getProperties().set(ValueProperty, Values::ToInt(value));
    else if (property == PaintFunction)
        SelectPainter();
}

void LambdaButton::ApplyConnectedEdges()
{
    // Each edge flag is a separate bit, so adding them works like or-ing them. For example, left
    // and right alone give 1 + 2 = 3.
    int edges = 0;
    if (Values::ToBool(mTree[ConnectedOnLeft]))
        edges += juce::Button::ConnectedOnLeft;
    if (Values::ToBool(mTree[ConnectedOnTop]))
        edges += juce::Button::ConnectedOnTop;
    if (Values::ToBool(mTree[ConnectedOnRight]))
        edges += juce::Button::ConnectedOnRight;
    if (Values::ToBool(mTree[ConnectedOnBottom]))
        edges += juce::Button::ConnectedOnBottom;
    // All four flags are read from the tree each time, so changing one flag re-sends the whole
    // mask.
    mButton.setConnectedEdges(edges);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
