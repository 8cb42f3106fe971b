/*
 * Returns the stored id for a known name; otherwise stores mNextID for it and increments the
 * counter.
 */
#include "DataStructures/UniqueStringID.h"

namespace Orn::Zinc
{
UniqueStringID::~UniqueStringID()
{
    mIDs.clear();
}

std::int64_t UniqueStringID::GetID(const juce::String& name)
{
    if (mIDs.contains(name))
        return mIDs[name];

    const auto id = mNextID++;
    mIDs.set(name, id);
    return id;
}
} // namespace Orn::Zinc
