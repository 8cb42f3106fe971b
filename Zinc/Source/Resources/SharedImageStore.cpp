#include "Resources/SharedImageStore.h"

#include "DataStructures/UniqueStringID.h"
#include "Resources/ImageReader.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orn::Zinc
{
namespace
{
// Constant-initialised and trivially destructible: still readable while (and after) the
// program's other statics are destroyed.
std::atomic<bool> gsStoreGone{false};

struct Store
{
    // JUCE's leak counters of software images (debug builds) are made before the store, so they
    // are destroyed after it and count none of its images as leaked.
    Store() { const juce::Image counted(juce::Image::ARGB, 1, 1, false, juce::SoftwareImageType()); }

    // Releases every image at exit; later calls see gsStoreGone and leave the store alone.
    ~Store()
    {
        std::unordered_map<std::int64_t, juce::Image> images;
        std::map<juce::String, juce::Image> files;
        {
            const std::lock_guard<std::mutex> guard(lock);
            gsStoreGone.store(true);
            images.swap(byId);
            files.swap(byFile);
        }
    }

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::mutex lock;
    UniqueStringID pathIds;
    std::unordered_map<std::int64_t, juce::Image> byId;
    std::map<juce::String, juce::Image> byFile;
};

// The store, made on first use; null once it is destroyed.
Store* GetStore()
{
    if (gsStoreGone.load())
        return nullptr;
    static Store store;
    return &store;
}

// Moves out every image of map that only the map references.
template <typename Map>
void TakeUnused(Map& map, std::vector<juce::Image>& unused)
{
    for (auto it = map.begin(); it != map.end();)
    {
        if (it->second.getReferenceCount() <= 1)
        {
            unused.push_back(std::move(it->second));
            it = map.erase(it);
        }
        else
            ++it;
    }
}
} // namespace

std::int64_t SharedImageStore::GetPathID(const juce::String& path)
{
    auto* store = GetStore();
    if (store == nullptr)
        return -1;
    const std::lock_guard<std::mutex> guard(store->lock);
    return store->pathIds.GetID(path);
}

juce::Image SharedImageStore::Find(std::int64_t id)
{
    auto* store = GetStore();
    if (store == nullptr)
        return {};
    const std::lock_guard<std::mutex> guard(store->lock);
    const auto found = store->byId.find(id);
    return found != store->byId.end() ? found->second : juce::Image();
}

juce::Image SharedImageStore::Add(std::int64_t id, const juce::Image& image)
{
    auto* store = GetStore();
    if (store == nullptr || !image.isValid())
        return image;
    const std::lock_guard<std::mutex> guard(store->lock);
    // Another caller may have stored one meanwhile: keep one image per id.
    return store->byId.try_emplace(id, image).first->second;
}

juce::Image SharedImageStore::GetFromFile(const juce::File& file, juce::String* error)
{
    if (auto found = FindFile(file); found.isValid())
        return found;
    if (gsStoreGone.load())
    {
        if (error != nullptr)
            *error = "the image store is gone";
        return {};
    }

    // Decoded outside the lock; a caller that stored the same file meanwhile wins.
    auto read = ReadImageFile(file);
    if (error != nullptr)
        *error = read.error;
    auto image = std::move(read.image);
    auto* store = GetStore();
    if (store == nullptr || !image.isValid())
        return image;
    const std::lock_guard<std::mutex> guard(store->lock);
    return store->byFile.try_emplace(file.getFullPathName(), image).first->second;
}

juce::Image SharedImageStore::FindFile(const juce::File& file)
{
    auto* store = GetStore();
    if (store == nullptr)
        return {};
    const std::lock_guard<std::mutex> guard(store->lock);
    const auto found = store->byFile.find(file.getFullPathName());
    return found != store->byFile.end() ? found->second : juce::Image();
}

int SharedImageStore::ReleaseUnusedImages()
{
    auto* store = GetStore();
    if (store == nullptr)
        return 0;

    // Destroyed after the lock is left: a deleted image tells its listeners (the OpenGL
    // texture caches) and they must not run under the store's lock.
    std::vector<juce::Image> unused;
    {
        const std::lock_guard<std::mutex> guard(store->lock);
        TakeUnused(store->byId, unused);
        TakeUnused(store->byFile, unused);
    }
    return static_cast<int>(unused.size());
}

int SharedImageStore::GetNumImages()
{
    auto* store = GetStore();
    if (store == nullptr)
        return 0;
    const std::lock_guard<std::mutex> guard(store->lock);
    return static_cast<int>(store->byId.size() + store->byFile.size());
}
} // namespace Orn::Zinc
