/*
 * Mirrors the ButtonToggleState and ButtonTextLabel properties of its own tree onto a
 * juce::ToggleButton, which starts unticked with placeholder text.
 */
#include "ZincLayout/Wrappers/Juce/ToggleButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
ToggleButton::ToggleButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(ButtonToggleState, false);
    SetDefaultPropertyValue(ButtonTextLabel, "Insert text");
    UpdatePropertiesAndChildren();
}

void ToggleButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    // The toggle state is set with dontSendNotification, so the button's listeners are not
    // notified of changes that come from the tree.
    if (property == ButtonToggleState)
        mButton.setToggleState(Values::ToBool(mTree[property]), juce::dontSendNotification);
    else if (property == ButtonTextLabel)
        mButton.setButtonText(mTree[property].toString());
}
} // namespace Orn::ZincLayout::Wrappers::Juce
