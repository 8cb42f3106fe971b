#pragma once

// Maps element names to wrappers and modifier names to modifiers: the program's custom factory
// (spCustomFactory) first, then the engine's own table. Message thread only; allocates.

#include "ZincLayout/Interface/CustomFactory.h"
#include "ZincLayout/Modifiers/Base.h"
#include "ZincLayout/ResourceManager.h"
#include "ZincLayout/Wrappers/Base.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace Orn::ZincLayout::Interface
{
class Factory
{
public:
    // The program's factory; replacing it deletes the previous one. Empty at start.
    static std::unique_ptr<CustomFactory> spCustomFactory;

    // A new wrapper for the element, or null when no factory knows its type.
    static std::unique_ptr<Wrappers::Base> CreateWrapper(juce::ValueTree& tree, ResourceManager* resourceManager);

    // A new modifier for the modifier element, or null when no factory knows its type.
    static std::unique_ptr<Modifiers::Base> CreateModifierWrapper(juce::ValueTree& modifierTree,
                                                                  ResourceManager* resourceManager);

    // What the custom factory lists for the widget element (a copy, in its order); empty
    // without a custom factory. The built-in modifiers never appear in it.
    static juce::Array<juce::Identifier> GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree);

    Factory() = delete;
};
} // namespace Orn::ZincLayout::Interface
