#include "Resources/ImageCache.h"

namespace Orn::Zinc
{
UniqueStringID ImageCache::sUniqueStringID;
juce::CriticalSection ImageCache::sUniqueStringIDLock;

ImageCache::ImageCache(Resources::Ptr resources) : mResources(std::move(resources)) {}

ImageCache::~ImageCache() = default;

std::int64_t ImageCache::GetPathID(const juce::String& path)
{
    const juce::ScopedLock registryLock(sUniqueStringIDLock);
    return sUniqueStringID.GetID(path);
}

void ImageCache::SetRawImageSource(std::unique_ptr<MemoryMappedPNGFormat> source)
{
    const juce::ScopedLock lock(mLock);
    mRawImageSource = std::move(source);
}

juce::Image ImageCache::getImage(const juce::String& path)
{
    if (mResources == nullptr)
        return {};

    const juce::ScopedLock lock(mLock);

    std::int64_t id = 0;
    {
        // Several caches (one per program context) share the registry and the global cache.
        const juce::ScopedLock registryLock(sUniqueStringIDLock);
        id = sUniqueStringID.GetID(path);
        auto cached = juce::ImageCache::getFromHashCode(id);
        if (cached.isValid())
            return cached;
    }

    juce::Image image;
    if (mRawImageSource != nullptr)
        image = mRawImageSource->LoadRawImage(path.replace(".png", ".raw"));

    if (!image.isValid())
    {
        std::unique_ptr<juce::InputStream> stream(mResources->GetFile(path));
        if (stream != nullptr)
            image = juce::ImageFileFormat::loadFrom(*stream);
    }

    if (!image.isValid())
        return {};

    const juce::ScopedLock registryLock(sUniqueStringIDLock);
    // Another cache may have registered the same path meanwhile: keep one image per id.
    auto cached = juce::ImageCache::getFromHashCode(id);
    if (cached.isValid())
        return cached;

    juce::ImageCache::addImageToCache(image, id);
    return image;
}
} // namespace Orn::Zinc
