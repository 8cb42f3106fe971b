#include "Resources/ImageCache.h"

#include "Resources/ImageReader.h"
#include "Resources/SharedImageStore.h"

namespace Orn::Zinc
{
ImageCache::ImageCache(Resources::Ptr resources) : mResources(std::move(resources)) {}

ImageCache::~ImageCache()
{
    // The images of a closed editor or program context go with it; those still shown stay.
    SharedImageStore::ReleaseUnusedImages();
}

std::int64_t ImageCache::GetPathID(const juce::String& path)
{
    return SharedImageStore::GetPathID(path);
}

void ImageCache::SetRawImageSource(std::unique_ptr<MemoryMappedPNGFormat> source)
{
    const juce::ScopedLock lock(mLock);
    mRawImageSource = std::move(source);
}

void ImageCache::SetRefusalLog(std::function<void(const juce::String&)> log)
{
    const juce::ScopedLock lock(mLock);
    mRefusalLog = std::move(log);
}

juce::Image ImageCache::getImage(const juce::String& path)
{
    if (mResources == nullptr)
        return {};

    const juce::ScopedLock lock(mLock);

    // Several caches (one per program context) share the store's ids and images.
    const auto id = SharedImageStore::GetPathID(path);
    if (id < 0)
        return {}; // the store is gone at exit: nothing is decoded any more
    if (auto cached = SharedImageStore::Find(id); cached.isValid())
        return cached;

    juce::Image image;
    if (mRawImageSource != nullptr)
        image = mRawImageSource->LoadRawImage(path.replace(".png", ".raw"));

    if (!image.isValid())
    {
        std::unique_ptr<juce::InputStream> stream(mResources->GetFile(path));
        if (stream != nullptr)
        {
            auto read = ReadImage(*stream);
            if (!read.image.isValid() && mRefusalLog)
                mRefusalLog("Image '" + path + "' refused (" + read.error + ")");
            image = std::move(read.image);
        }
    }

    if (!image.isValid())
        return {};

    // Another cache may have stored the same path meanwhile: the store keeps one image per id.
    return SharedImageStore::Add(id, image);
}
} // namespace Orn::Zinc
