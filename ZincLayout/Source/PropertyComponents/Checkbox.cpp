/*
 * Keeps a toggle button in step with one boolean property. The constructor shows the current value
 * before it starts listening. Tree changes to the row's own property re-show it, and clicks pass
 * the new toggle state to SendValueChanged.
 */
#include "ZincLayout/PropertyComponents/Checkbox.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::PropertyComponents
{
Checkbox::Checkbox(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip)
    : Base(tree, property, tooltip)
{
    ShowValue();
    mButton.addListener(this);
    SetEditor(mButton);
}

Checkbox::~Checkbox()
{
    mButton.removeListener(this);
}

void Checkbox::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (IsOwnProperty(tree, property))
        ShowValue();
}

void Checkbox::buttonClicked(juce::Button*)
{
    SendValueChanged(mButton.getToggleState());
}

void Checkbox::ShowValue()
{
    // With dontSendNotification, showing a value does not trigger buttonClicked and report it
    // back.
    mButton.setToggleState(Values::ToBool(mTree[mProperty]), juce::dontSendNotification);
}
} // namespace Orn::ZincLayout::PropertyComponents
