#pragma once

#include "Common/State/PropertyDescriptor.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace Orn::Products::VOR4::Common::State
{
class Node;

// Hash of a juce::Identifier: identifiers are pooled, so the text's address names it.
struct IdentifierHash
{
    std::size_t operator()(const juce::Identifier& id) const noexcept
    {
        return std::hash<const void*>()(id.getCharPointer().getAddress());
    }
};

// What a node type holds: its declared properties and the functions that create and reset
// its default children. One per node type, owned by NodeTypeDB and filled once, on
// registration, by the node class's FillDescriptor. Message thread only.
struct NodeDescriptor
{
    using PropertyMap = std::unordered_map<juce::Identifier, PropertyDescriptor, IdentifierHash>;
    using NodeFunc = std::function<void(Node&)>;

    // The node type's name, also the type of its trees. Set by registration.
    juce::Identifier mType;
    // The declared properties; iteration order is unspecified.
    PropertyMap mProperties;
    // Run on every node newly built from the type, after its properties got their defaults
    // (typically appends the default children). Empty when the type has none.
    NodeFunc mInitFunc;
    // When set, replaces the recursive reset of the children in Node::SetPropertiesToDefault.
    NodeFunc mResetChildrenFunc;
};
} // namespace Orn::Products::VOR4::Common::State
