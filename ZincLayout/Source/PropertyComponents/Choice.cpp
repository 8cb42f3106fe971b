/*
 * Keeps a combo box in step with one integer property that holds a 0-based position. Items get ids
 * 1 to n, so a stored position p selects id p + 1, and a selection reports id - 1. Tree changes to
 * the row's own property re-show the value without notifying the listener.
 */
#include "ZincLayout/PropertyComponents/Choice.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::PropertyComponents
{
Choice::Choice(juce::ValueTree& tree, const juce::Identifier& property, const juce::StringArray& choices,
               const juce::String& tooltip)
    : Base(tree, property, tooltip)
{
    mComboBox.addItemList(choices, 1);
    ShowValue();
    mComboBox.addListener(this);
    SetEditor(mComboBox);
}

Choice::~Choice()
{
    mComboBox.removeListener(this);
}

void Choice::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (IsOwnProperty(tree, property))
        ShowValue();
}

void Choice::comboBoxChanged(juce::ComboBox*)
{
    SendValueChanged(mComboBox.getSelectedId() - 1);
}

void Choice::ShowValue()
{
    // Positions outside the list select nothing (id 0), not an id without an item.
    const auto position = Values::ToInt(mTree[mProperty]);
    // With three items, 2 selects id 3, while 3 or -1 gives id 0.
    const auto id = position >= 0 && position < mComboBox.getNumItems() ? position + 1 : 0;
    mComboBox.setSelectedId(id, juce::dontSendNotification);
}
} // namespace Orn::ZincLayout::PropertyComponents
