#pragma once

#include "Common/State/NodeDescriptor.h"

#include "VexaLogger.h"

#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
// The process-wide registry from node-type name to NodeDescriptor. Types are registered
// once, on the message thread, before their first node is made, and stay registered until
// the program ends. Message thread only; registration allocates.
class NodeTypeDB
{
public:
    // Registers the node class T, which provides
    //     static juce::Identifier GetTypeName();
    //     static void FillDescriptor (NodeDescriptor&);
    // When the name is registered already nothing happens (the first descriptor stays).
    // Otherwise a new descriptor with mType = the name is filled by T::FillDescriptor,
    // stored under the name, and the name is appended to GetTypes().
    template <typename T>
    static void RegisterType()
    {
        const juce::Identifier type = T::GetTypeName();

        if (!type.isValid())
        {
            jassertfalse;
            ORN_DEBUG_LOG(VexaLogger::Severity::Error, "STATE: a node type without a name cannot be registered");
            return;
        }

        auto& map = DescriptorMap();

        if (map.find(type) != map.end())
            return;

        auto descriptor = std::make_unique<NodeDescriptor>();
        descriptor->mType = type;
        T::FillDescriptor(*descriptor);

        // FillDescriptor may register other types; should it have registered this one, that
        // registration stays.
        if (map.emplace(type, std::move(descriptor)).second)
            Types().push_back(type);
    }

    // The descriptor registered under `type`, null when there is none.
    static NodeDescriptor* GetDescriptor(const juce::Identifier& type);

    // The registered type names in registration order.
    static const std::vector<juce::Identifier>& GetTypes();

private:
    using Map = std::unordered_map<juce::Identifier, std::unique_ptr<NodeDescriptor>, IdentifierHash>;

    // mDescriptorMap and mTypes, built on first use.
    static Map& DescriptorMap();
    static std::vector<juce::Identifier>& Types();
};
} // namespace Orn::Products::VOR4::Common::State
