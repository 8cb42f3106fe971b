#pragma once

// Image provider of the scalable interface: hands out the high-resolution variant of an image
// path, prepares display-scaled copies of requested images on its thread "ImageLoader", and tells
// its listeners on the message thread when images should be fetched again (after an interactive
// resize has ended, and when new scaled copies are ready).
//
// Message thread: everything public except ForceStopThread (any thread but the loader's own) and
// the constructor (any thread: made elsewhere, it measures the display on the message thread).
// The worker runs a 100 ms cycle. Allocates.

#include "Layout/ScaleManager.h"
#include "Resources/ImageCache.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <map>

namespace Orn::Zinc
{
class ImageLoader : public juce::Thread, public juce::AsyncUpdater, public ScaleManager::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void ImageLoaderReady() = 0;
    };

    // Registers with the scale manager, measures the display scale and starts the thread.
    explicit ImageLoader(ScaleManager& scaleManager);
    ~ImageLoader() override;

    // The image at path with the high-resolution suffix inserted before the extension (the part
    // from the last "."; ".png" appended when there is none), from the image cache, or read as a
    // file (kept in the SharedImageStore) when no cache is set.
    juce::Image GetImage(const juce::String& path);

    // The image at exactly path from the image cache; null without a cache.
    juce::Image GetUnscaledImage(const juce::String& path);

    void SetLowResImagesSuffix(const juce::String& suffix);
    void SetHighResImagesSuffix(const juce::String& suffix);
    void SetHighResImagesRatio(float ratio);
    // The cache must outlive the loader's thread.
    void SetImageCache(ImageCache& cache);

    // Asks the worker for a copy of the image at path resampled to the display: the image's size
    // times display scale x width ratio / high-resolution ratio. Listeners hear ImageLoaderReady
    // once it is there. Requests are forgotten when the copies are cleared after a resize.
    void RequestScaledImage(const juce::String& path);

    // The display-scaled copy of path, or a null image while there is none.
    juce::Image GetScaledImage(const juce::String& path) const;

    // Null and a listener already registered are ignored.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Asks the thread to stop and waits for it, at most 10 s.
    void ForceStopThread();

    // ScaleManager::Listener: measures the display scale again and has the worker drop the
    // scaled copies and notify the listeners.
    void ResizeEnded() override;

    float GetDisplayScale() const noexcept { return mDisplayScale.load(); }

private:
    void run() override;
    void handleAsyncUpdate() override;

    void ClearScaledImages();
    std::int64_t KeyFor(const juce::String& path, ImageCache* cache) const;
    float MeasureDisplayScale() const;

    ScaleManager& mScaleManager;
    juce::ListenerList<Listener> mListeners;
    std::atomic<ImageCache*> mImageCache{nullptr};
    juce::String mLowResSuffix;
    juce::String mHighResSuffix{"@2x"};
    std::atomic<float> mHighResRatio{2.0f};
    std::atomic<float> mDisplayScale{1.0f};
    std::map<std::int64_t, juce::Image> mScaledImages;
    juce::Array<juce::String> mPending; // guarded by mLock
    std::atomic<bool> mClearRequested{false};
    std::atomic<bool> mMeasureRequested{false};
    juce::CriticalSection mLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageLoader)
};
} // namespace Orn::Zinc
