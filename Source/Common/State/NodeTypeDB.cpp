/*
 * Looks descriptors up by type name in a process-wide map and lists the names in registration
 * order; both containers are created on first use.
 */
#include "Common/State/NodeTypeDB.h"

namespace Orn::Products::VOR4::Common::State
{
NodeDescriptor* NodeTypeDB::GetDescriptor(const juce::Identifier& type)
{
    if (!type.isValid())
        return nullptr;

    auto& map = DescriptorMap();
    const auto found = map.find(type);
    return found != map.end() ? found->second.get() : nullptr;
}

const std::vector<juce::Identifier>& NodeTypeDB::GetTypes()
{
    return Types();
}

NodeTypeDB::Map& NodeTypeDB::DescriptorMap()
{
    // A function-local static exists on first call, whatever order other files' static objects are
    // built in.
    static Map mDescriptorMap;
    return mDescriptorMap;
}

std::vector<juce::Identifier>& NodeTypeDB::Types()
{
    static std::vector<juce::Identifier> mTypes;
    return mTypes;
}
} // namespace Orn::Products::VOR4::Common::State
