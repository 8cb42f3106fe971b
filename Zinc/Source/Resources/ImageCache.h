#pragma once

// Decodes images found through a Resources object and keeps them in JUCE's global image cache
// under a stable id per path. getImage may be called from any thread: it holds the cache's own
// lock for the whole call, and a lock shared by all caches around the id registry and the global
// cache. Allocates.

#include "DataStructures/UniqueStringID.h"
#include "Resources/MemoryMappedPNGFormat.h"
#include "Resources/Resources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace Orn::Zinc
{
class ImageCache : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ImageCache>;

    explicit ImageCache(Resources::Ptr resources);
    ~ImageCache() override;

    // The decoded image for path, or a null image when no source has a decodable file there.
    // Failures are not cached: the next request tries again.
    juce::Image getImage(const juce::String& path);

    // Installs (or, with null, removes) the raw-image source consulted before decoding: a ".png"
    // path is first looked up with every ".png" replaced by ".raw".
    void SetRawImageSource(std::unique_ptr<MemoryMappedPNGFormat> source);

    // The registry's id for path, taken under the shared lock; for other users of the registry.
    static std::int64_t GetPathID(const juce::String& path);

    // One id per distinct path for the whole program, from 0 in order of first use. Use it only
    // while holding sUniqueStringIDLock (GetPathID does).
    static UniqueStringID sUniqueStringID;
    static juce::CriticalSection sUniqueStringIDLock;

private:
    Resources::Ptr mResources;
    juce::CriticalSection mLock;
    std::unique_ptr<MemoryMappedPNGFormat> mRawImageSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageCache)
};
} // namespace Orn::Zinc
