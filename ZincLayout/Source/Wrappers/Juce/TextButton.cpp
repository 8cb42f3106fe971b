/*
 * Keeps a juce::TextButton's text equal to its own tree's ButtonText property.
 */
#include "ZincLayout/Wrappers/Juce/TextButton.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
TextButton::TextButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(ButtonText, "Insert text");
    UpdatePropertiesAndChildren();
}

void TextButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Changes from other trees, or to other properties, leave the text alone.
    if (tree == mTree && property == ButtonText)
        mButton.setButtonText(mTree[property].toString());
}
} // namespace Orn::ZincLayout::Wrappers::Juce
