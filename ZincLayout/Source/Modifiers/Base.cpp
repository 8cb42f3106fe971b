/*
 * Keeps the modifier listening to its element for its whole lifetime, and lets subclasses fill in
 * missing properties without triggering their own change handler.
 */
#include "ZincLayout/Modifiers/Base.h"

namespace Orn::ZincLayout::Modifiers
{
Base::Base(juce::ValueTree& modifierTree, ResourceManager* resourceManager)
    : mTree(modifierTree), mResourceManager(resourceManager)
{
    mTree.addListener(this);
}

Base::~Base()
{
    mTree.removeListener(this);
}

void Base::SetDefaultPropertyValue(const juce::Identifier& property, const juce::var& value)
{
    if (!mTree.hasProperty(property))
        mTree.setPropertyExcludingListener(this, property, value, nullptr);
}
} // namespace Orn::ZincLayout::Modifiers
