#pragma once

// Decodes images found through a Resources object and keeps them in the program's
// SharedImageStore under a stable id per path, so every cache hands out one image per path.
// getImage may be called from any thread: it holds the cache's own lock for the whole call (the
// store has its own). Images are decoded by the image reader (ImageReader.h): a damaged or
// oversized one is refused, and the refusal log, when set, gets a line with the reason. The destructor drops the store's images that nobody holds any more.
// Allocates.

#include "Resources/MemoryMappedPNGFormat.h"
#include "Resources/Resources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace Orn::Zinc
{
class ImageCache : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ImageCache>;

    explicit ImageCache(Resources::Ptr resources);
    ~ImageCache() override;

    // The decoded image for path, or a null image when no source has a decodable file there (a
    // file the image reader refuses is missing).
    // Failures are not cached: the next request tries again.
    juce::Image getImage(const juce::String& path);

    // Installs (or, with null, removes) the raw-image source consulted before decoding: a ".png"
    // path is first looked up with every ".png" replaced by ".raw".
    void SetRawImageSource(std::unique_ptr<MemoryMappedPNGFormat> source);

    // Installs (or, with null, removes) what is told "Image '<path>' refused (<reason>)" when a
    // file is refused; called under the cache's lock on the thread that asked for the image.
    void SetRefusalLog(std::function<void(const juce::String&)> log);

    // The program-wide id of path under which the store keeps its image (one per distinct
    // path, from 0 in order of first use).
    static std::int64_t GetPathID(const juce::String& path);

private:
    Resources::Ptr mResources;
    juce::CriticalSection mLock;
    std::unique_ptr<MemoryMappedPNGFormat> mRawImageSource;
    std::function<void(const juce::String&)> mRefusalLog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageCache)
};
} // namespace Orn::Zinc
