#pragma once

// Hands images from the message thread to the thread that owns an OpenGL context, where they
// are turned into OpenGL-backed images, and the results back to listeners.
//
// Convert: any number of threads at once; lock-free, allocation-free (a bounded ring of
// scCapacity slots, one sequence number per slot). TakeRequest: one consumer thread at a time.
// Listeners and NotifyConverted: message thread.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Orn::ZincLayout
{
class OpenGLImageConverter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The converted image of the request with that id.
        virtual void ImageConverted(juce::Image image, long long requestId) = 0;
    };

    // One queued image and the id Convert returned for it.
    struct Request
    {
        long long id = 0;
        juce::Image image;
    };

    static constexpr std::size_t scCapacity = 1024; // a power of two

    OpenGLImageConverter();
    ~OpenGLImageConverter();

    // Null and a listener already registered are ignored.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Queues the image for conversion and returns its request id (from 1 up), or 0 when nothing
    // was queued: a null image, an image that is already OpenGL-backed, or a full ring (the
    // image is dropped).
    long long Convert(juce::Image image);

    // Takes the oldest queued request out; false when none is queued. Single consumer.
    bool TakeRequest(Request& request);

    // Gives a converted image to the listeners, the last added first.
    void NotifyConverted(const juce::Image& image, long long requestId);

    OpenGLImageConverter(const OpenGLImageConverter&) = delete;
    OpenGLImageConverter& operator=(const OpenGLImageConverter&) = delete;

private:
    static constexpr std::uint64_t scMask = scCapacity - 1;
    static_assert((scCapacity & scMask) == 0, "the capacity must be a power of two");

    struct Slot
    {
        std::atomic<std::uint64_t> sequence{0};
        long long id = 0;
        juce::Image image;
    };

    std::array<Slot, scCapacity> mSlots;
    std::atomic<std::uint64_t> mProducerPosition{0};
    std::uint64_t mConsumerPosition = 0;
    std::atomic<long long> mRequestCounter{1}; // 0 stands for nothing queued
    juce::ListenerList<Listener> mListeners;
};
} // namespace Orn::ZincLayout
