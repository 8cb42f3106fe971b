#pragma once

// The program's extension of the layout engine: its own categories, widget types and modifier
// types, asked before the engine's own table (Interface::Factory::spCustomFactory). The listing
// and property-editor operations serve layout-editing tools; the engine itself only creates
// wrappers and modifiers through it. Message thread only.

#include "ZincLayout/Modifiers/Base.h"
#include "ZincLayout/ResourceManager.h"
#include "ZincLayout/Wrappers/Base.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace Orn::ZincLayout::PropertyComponents
{
class Base;
}

namespace Orn::ZincLayout::Interface
{
class CustomFactory
{
public:
    virtual ~CustomFactory() = default;

    virtual juce::Array<juce::Identifier> GetAvailableCategories() = 0;
    virtual juce::Array<juce::Identifier> GetAvailableWrappers(const juce::Identifier& category) = 0;
    // The modifier types that may be put on that widget element, in order.
    virtual juce::Array<juce::Identifier> GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree) = 0;

    // A wrapper for the element, or null when its type is not this factory's.
    virtual std::unique_ptr<Wrappers::Base> CreateWrapper(juce::ValueTree& tree, ResourceManager* resourceManager) = 0;
    // A modifier for the modifier element, or null.
    virtual std::unique_ptr<Modifiers::Base> CreateModifierWrapper(juce::ValueTree& modifierTree,
                                                                   ResourceManager* resourceManager) = 0;

    // A property-editor row for a property of a widget or modifier element, or null; owned by
    // the caller.
    virtual PropertyComponents::Base* CreatePropertyComponent(juce::ValueTree widgetTree,
                                                              const juce::Identifier& property) = 0;
    virtual PropertyComponents::Base* CreatePropertyComponentForModifier(juce::ValueTree modifierTree,
                                                                         const juce::Identifier& property) = 0;
};
} // namespace Orn::ZincLayout::Interface
