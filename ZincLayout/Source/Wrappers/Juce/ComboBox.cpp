/*
 * Wraps a juce::ComboBox. The constructor writes defaults for the options text and the
 * justification, then replays the element. Later changes to the element's own ComboOptions refill
 * the items through ListText, and LabelTextJustification sets the text justification.
 */
#include "ZincLayout/Wrappers/Juce/ComboBox.h"

#include "ZincLayout/ListText.h"
#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
ComboBox::ComboBox(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    mComboBox.setWantsKeyboardFocus(false);
    SetDefaultPropertyValue(ComboOptions, "none");
    SetDefaultPropertyValue(LabelTextJustification, 0);
    UpdatePropertiesAndChildren();
}

void ComboBox::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Changes below the element stop here, after the base has handled them.
    if (tree != mTree)
        return;

    if (property == ComboOptions)
        ListText::FillComboBox(mComboBox, mTree[property].toString());
    else if (property == LabelTextJustification)
        mComboBox.setJustificationType(Values::ToJustification(Values::ToInt(mTree[property])));
}
} // namespace Orn::ZincLayout::Wrappers::Juce
