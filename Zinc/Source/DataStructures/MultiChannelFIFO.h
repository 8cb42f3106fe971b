#pragma once

// Fixed-capacity ring of frames (one element of every channel at the same position) on top of a
// juce::AbstractFifo, one buffer per channel, for handing samples from one writer thread to one
// reader thread without locks.
//
// Threads: `Push` on the writer thread, `Pull` on the reader thread. Both only copy memory:
// they allocate nothing, take no lock and make no system call. The constructor allocates the
// buffers; at most capacity − 1 frames are held at once.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Orn::Zinc
{
template <typename... Ts>
class MultiChannelFIFO
{
    static_assert(sizeof...(Ts) > 0, "at least one channel");
    static_assert((std::is_trivially_copyable_v<Ts> && ...), "channels are copied as plain memory");

public:
    explicit MultiChannelFIFO(int capacity) : mFifo(std::max(capacity, 1))
    {
        const auto frames = static_cast<std::size_t>(mFifo.getTotalSize());
        bool allocated = true;
        ForEachChannel([&](auto*& buffer) {
            using Element = std::remove_pointer_t<std::remove_reference_t<decltype(buffer)>>;
            buffer = static_cast<Element*>(std::malloc(frames * sizeof(Element)));
            allocated = allocated && buffer != nullptr;
        });
        // Without memory the FIFO stays empty and accepts nothing.
        mUsable = allocated;
    }

    ~MultiChannelFIFO()
    {
        mFifo.finishedRead(mFifo.getNumReady());
        ForEachChannel([](auto*& buffer) { std::free(buffer); });
    }

    MultiChannelFIFO(const MultiChannelFIFO&) = delete;
    MultiChannelFIFO& operator=(const MultiChannelFIFO&) = delete;

    // Writer: copies up to numFrames frames, one source per channel; returns the number
    // written, fewer when the ring lacks room (the rest is dropped). Sources must not be null
    // (a null source is written as zero elements).
    std::size_t Push(std::size_t numFrames, const Ts*... channels) noexcept
    {
        if (!mUsable)
            return 0;

        int start1, size1, start2, size2;
        mFifo.prepareToWrite(ClampFrames(numFrames), start1, size1, start2, size2);
        const int written = size1 + size2;
        if (written <= 0)
            return 0;

        CopyIn(std::index_sequence_for<Ts...>{}, start1, size1, start2, size2, channels...);
        mFifo.finishedWrite(written);
        return static_cast<std::size_t>(written);
    }

    // Reader: reads up to numFrames frames; a null pointer discards that channel's samples.
    // Returns the number of frames consumed.
    std::size_t Pull(std::size_t numFrames, Ts*... channels) noexcept
    {
        if (!mUsable)
            return 0;

        int start1, size1, start2, size2;
        mFifo.prepareToRead(ClampFrames(numFrames), start1, size1, start2, size2);
        const int read = size1 + size2;
        if (read <= 0)
            return 0;

        CopyOut(std::index_sequence_for<Ts...>{}, start1, size1, start2, size2, channels...);
        mFifo.finishedRead(read);
        return static_cast<std::size_t>(read);
    }

    // Either thread: frames waiting to be read / room left for writing (a snapshot).
    std::size_t GetNumReady() const noexcept { return static_cast<std::size_t>(mFifo.getNumReady()); }
    std::size_t GetFreeSpace() const noexcept { return static_cast<std::size_t>(mFifo.getFreeSpace()); }

private:
    static int ClampFrames(std::size_t numFrames) noexcept
    {
        return static_cast<int>(std::min(numFrames, static_cast<std::size_t>(INT_MAX)));
    }

    template <typename Fn>
    void ForEachChannel(Fn&& fn)
    {
        std::apply([&](auto*&... buffers) { (fn(buffers), ...); }, mBuffers);
    }

    template <typename T>
    static void CopyRangeIn(T* buffer, const T* source, int start1, int size1, int start2, int size2) noexcept
    {
        jassert(source != nullptr);
        if (source == nullptr) // a caller fault: keep the channels aligned with silence
        {
            std::memset(static_cast<void*>(buffer + start1), 0, static_cast<std::size_t>(size1) * sizeof(T));
            std::memset(static_cast<void*>(buffer + start2), 0, static_cast<std::size_t>(size2) * sizeof(T));
            return;
        }
        if (size1 > 0)
            std::memcpy(buffer + start1, source, static_cast<std::size_t>(size1) * sizeof(T));
        if (size2 > 0)
            std::memcpy(buffer + start2, source + size1, static_cast<std::size_t>(size2) * sizeof(T));
    }

    template <typename T>
    static void CopyRangeOut(const T* buffer, T* destination, int start1, int size1, int start2, int size2) noexcept
    {
        if (destination == nullptr)
            return;
        if (size1 > 0)
            std::memcpy(destination, buffer + start1, static_cast<std::size_t>(size1) * sizeof(T));
        if (size2 > 0)
            std::memcpy(destination + size1, buffer + start2, static_cast<std::size_t>(size2) * sizeof(T));
    }

    template <std::size_t... Is>
    void CopyIn(std::index_sequence<Is...>, int start1, int size1, int start2, int size2,
                const Ts*... channels) noexcept
    {
        (CopyRangeIn(std::get<Is>(mBuffers), channels, start1, size1, start2, size2), ...);
    }

    template <std::size_t... Is>
    void CopyOut(std::index_sequence<Is...>, int start1, int size1, int start2, int size2, Ts*... channels) noexcept
    {
        (CopyRangeOut(std::get<Is>(mBuffers), channels, start1, size1, start2, size2), ...);
    }

    juce::AbstractFifo mFifo;
    std::tuple<Ts*...> mBuffers{};
    bool mUsable = false;
};
} // namespace Orn::Zinc
