// GCC 12 reports a false dangling pointer inside juce::ListenerList::call (the list registers
// its iterator on the stack); the diagnostic is off where that template is parsed.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "Resources/ImageLoader.h"

#include "ImageResampler/LanczosImageResampler.h"
#include "Resources/SharedImageStore.h"

namespace Orn::Zinc
{
namespace
{
// The worker's pause between passes over the pending paths; notify() from RequestScaledImage ends
// a pause early.
constexpr int kCycleMs = 100;
// The longest the destructor and ForceStopThread wait for run to return.
constexpr int kStopTimeoutMs = 10000;

// A path as a file: relative paths are taken from the working folder.
juce::File FileFor(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
} // namespace

ImageLoader::ImageLoader(ScaleManager& scaleManager) : juce::Thread("ImageLoader"), mScaleManager(scaleManager)
{
    mScaleManager.AddListener(this);
    // JUCE's displays belong to the message thread; a plug-in may be built on a host's own.
    if (juce::MessageManager::existsAndIsCurrentThread())
        mDisplayScale.exchange(MeasureDisplayScale());
    else
    {
        // The flag is set before the update is triggered, so handleAsyncUpdate, which takes it
        // with exchange, always sees it and measures on the message thread.
        mMeasureRequested.exchange(true);
        triggerAsyncUpdate();
    }
    // Started last, so the worker's first pass sees either the measured scale or the default of 1;
    // if a later measurement differs, handleAsyncUpdate asks for the copies to be cleared.
    startThread();
}

ImageLoader::~ImageLoader()
{
    // Unregistered first so no ResizeEnded arrives during teardown; the thread is stopped before
    // pending updates are cancelled because the worker can trigger updates until it returns.
    mScaleManager.RemoveListener(this);
    stopThread(kStopTimeoutMs);
    cancelPendingUpdate();
}

float ImageLoader::MeasureDisplayScale() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;
    // The display under the centre of the visible main component, else the primary display.
    if (auto* main = mScaleManager.GetMainComponent(); main != nullptr && main->isVisible())
        display = displays.getDisplayForPoint(main->getScreenBounds().getCentre());
    else
        display = displays.getPrimaryDisplay();
    // No display (no X server): draw at scale 1.
    return display != nullptr ? static_cast<float>(display->scale) : 1.0f;
}

juce::Image ImageLoader::GetImage(const juce::String& path)
{
    const int dot = path.lastIndexOfChar('.');
    const juce::String extension = dot >= 0 ? path.substring(dot) : juce::String(".png");
    const juce::String name = path.replace(extension, {}) + mHighResSuffix + extension;

    if (auto* cache = mImageCache.load())
        return cache->getImage(name);
    return SharedImageStore::GetFromFile(FileFor(name));
}

juce::Image ImageLoader::GetUnscaledImage(const juce::String& path)
{
    if (auto* cache = mImageCache.load())
        return cache->getImage(path);
    return {};
}

void ImageLoader::SetLowResImagesSuffix(const juce::String& suffix)
{
    mLowResSuffix = suffix;
}

void ImageLoader::SetHighResImagesSuffix(const juce::String& suffix)
{
    mHighResSuffix = suffix;
}

void ImageLoader::SetHighResImagesRatio(float ratio)
{
    mHighResRatio.store(ratio);
}

void ImageLoader::SetImageCache(ImageCache& cache)
{
    mImageCache.store(&cache);
}

void ImageLoader::RequestScaledImage(const juce::String& path)
{
    const juce::ScopedLock lock(mLock);
    // A path already pending is not added twice; notify wakes the worker from its pause.
    mPending.addIfNotAlreadyThere(path);
    notify();
}

juce::Image ImageLoader::GetScaledImage(const juce::String& path) const
{
    // The key is computed before mLock is taken, so mLock is not held here while GetPathID takes
    // the store's lock.
    const auto key = KeyFor(path, mImageCache.load());
    const juce::ScopedLock lock(mLock);
    const auto found = mScaledImages.find(key);
    return found != mScaledImages.end() ? found->second : juce::Image();
}

void ImageLoader::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.add(listener);
}

void ImageLoader::RemoveListener(Listener* listener)
{
    mListeners.remove(listener);
}

void ImageLoader::ForceStopThread()
{
    stopThread(kStopTimeoutMs);
}

void ImageLoader::ResizeEnded()
{
    mDisplayScale.exchange(MeasureDisplayScale());
    // The worker clears the copies on its next check, and that clear tells the listeners to fetch
    // again.
    mClearRequested.exchange(true);
}

std::int64_t ImageLoader::KeyFor(const juce::String& path, ImageCache* cache) const
{
    // GetPathID takes the image store's lock around its id registry.
    return cache != nullptr ? ImageCache::GetPathID(path) : FileFor(path).hashCode64();
}

void ImageLoader::ClearScaledImages()
{
    {
        const juce::ScopedLock lock(mLock);
        mPending.clear();
        mScaledImages.clear();
        // The flag is reset under the same lock that empties the map, so copies made before the
        // clear are all dropped.
        mClearRequested.exchange(false);
    }
    // Listeners hear ImageLoaderReady on the message thread and request their images again.
    triggerAsyncUpdate();
}

void ImageLoader::run()
{
    while (!threadShouldExit())
    {
        juce::Array<juce::String> paths;
        {
            const juce::ScopedLock lock(mLock);
            // Only a copy is taken, so decoding and resampling run without mLock. Paths stay
            // pending: each pass walks them all and builds only the missing copies, and an image
            // that fails to load is tried again every pass.
            paths.addArray(mPending);
        }
        auto* cache = mImageCache.load();
        bool changed = false;

        for (const auto& path : paths)
        {
            if (threadShouldExit())
                return;
            // Checked before each path so that a pass does not keep resampling at the scale from
            // before a resize.
            if (mClearRequested.load())
            {
                ClearScaledImages();
                break;
            }

            const auto key = KeyFor(path, cache);
            if (mScaledImages.count(key) != 0)
                continue;

            const auto image = cache != nullptr ? cache->getImage(path) : SharedImageStore::GetFromFile(FileFor(path));
            if (!image.isValid())
                continue;

            // Example: display scale 2, width ratio 0.5 and high-res ratio 2 give a factor of 0.5,
            // so a 400 x 200 image becomes 200 x 100.
            const float factor = mDisplayScale.load() * mScaleManager.GetWidthRatio() / mHighResRatio.load();
            const float width = static_cast<float>(image.getWidth()) * factor;
            const float height = static_cast<float>(image.getHeight()) * factor;
            // A ratio of 0 or a size the resampler refuses anyway gives no copy (and no
            // out-of-range conversion to int).
            constexpr auto maxSide = static_cast<float>(LanczosImageResampler::kMaxSide);
            // Written as a negation so that a NaN size fails too; a ratio of 0 gives an infinite
            // factor, which fails the maxSide test.
            if (!(width >= 1.0f && height >= 1.0f && width <= maxSide && height <= maxSide))
                continue;
            auto scaled = LanczosImageResampler::Resample(image, static_cast<int>(width), static_cast<int>(height));
            if (scaled.isValid())
            {
                const juce::ScopedLock lock(mLock);
                // Stored under the lock because GetScaledImage reads the map on the message
                // thread.
                mScaledImages[key] = std::move(scaled);
                changed = true;
            }
        }

        // Also checked when nothing is pending, so a clear after a resize still reaches the
        // listeners.
        if (mClearRequested.load())
            ClearScaledImages();
        if (changed)
            triggerAsyncUpdate();

        wait(kCycleMs);
    }
}

void ImageLoader::handleAsyncUpdate()
{
    if (mMeasureRequested.exchange(false))
    {
        const float scale = MeasureDisplayScale();
        // Only a scale that differs from the one used so far discards the copies.
        if (mDisplayScale.exchange(scale) != scale)
            mClearRequested.exchange(true);
    }
    mListeners.call([](Listener& l) { l.ImageLoaderReady(); });
}
} // namespace Orn::Zinc
