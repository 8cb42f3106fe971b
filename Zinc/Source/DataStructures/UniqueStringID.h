#pragma once

// Hands out a stable integer per distinct string, counting from 0 in the order of first request.
// Not synchronised: every caller of one instance holds the same lock (the image store calls it
// under its own lock). Allocates when a new string is seen.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Orn::Zinc
{
class UniqueStringID
{
public:
    UniqueStringID() = default;
    ~UniqueStringID();

    // The id stored for name, or the next free id, which is stored for name from now on.
    std::int64_t GetID(const juce::String& name);

    UniqueStringID(const UniqueStringID&) = delete;
    UniqueStringID& operator=(const UniqueStringID&) = delete;

private:
    std::int64_t mNextID = 0;
    juce::HashMap<juce::String, std::int64_t> mIDs;
};
} // namespace Orn::Zinc
