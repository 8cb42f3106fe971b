#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Orn::Brume::TK
{
// Owned heap array of trivially copyable elements, 32-byte aligned, kept with its element count.
// Allocate/Free run on any non-audio thread and allocate; element access and Clear are
// real-time safe. Newly allocated elements are zero (value-initialised).
template <typename T>
class AlignedBuffer
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "AlignedBuffer holds plain data only");

public:
    static constexpr std::size_t scAlignment = 32;

    AlignedBuffer() noexcept = default;

    explicit AlignedBuffer(std::uint32_t count) noexcept { Allocate(count); }

    ~AlignedBuffer() { Free(); }

    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    AlignedBuffer(AlignedBuffer&& other) noexcept
        : mData(std::exchange(other.mData, nullptr)), mCount(std::exchange(other.mCount, 0u))
    {
    }

    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            mData = std::exchange(other.mData, nullptr);
            mCount = std::exchange(other.mCount, 0u);
        }
        return *this;
    }

    // Frees the old block, then allocates count zeroed elements. Returns false when the
    // allocation fails; the buffer is then empty (null data, count 0). Count 0 allocates nothing.
    bool Allocate(std::uint32_t count) noexcept
    {
        Free();
        if (count == 0)
            return true;

        void* block = nullptr;
        const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
        if (posix_memalign(&block, Alignment(), bytes) != 0 || block == nullptr)
            return false;

        mData = static_cast<T*>(block);
        for (std::uint32_t i = 0; i < count; ++i)
            new (mData + i) T();
        mCount = count;
        return true;
    }

    // Releases the block; the buffer becomes empty.
    void Free() noexcept
    {
        std::free(mData);
        mData = nullptr;
        mCount = 0;
    }

    // Sets every element to zero bytes. Real-time safe.
    void Clear() noexcept
    {
        if (mData != nullptr)
            std::memset(static_cast<void*>(mData), 0, static_cast<std::size_t>(mCount) * sizeof(T));
    }

    T* Data() noexcept { return mData; }
    const T* Data() const noexcept { return mData; }
    std::uint32_t Count() const noexcept { return mCount; }
    bool IsEmpty() const noexcept { return mCount == 0; }

    T& operator[](std::size_t i) noexcept { return mData[i]; }
    const T& operator[](std::size_t i) const noexcept { return mData[i]; }

    T* begin() noexcept { return mData; }
    T* end() noexcept { return mData + mCount; }
    const T* begin() const noexcept { return mData; }
    const T* end() const noexcept { return mData + mCount; }

    void Swap(AlignedBuffer& other) noexcept
    {
        std::swap(mData, other.mData);
        std::swap(mCount, other.mCount);
    }

private:
    // posix_memalign needs a power of two that is a multiple of sizeof(void*); over-aligned
    // element types get their own alignment.
    static constexpr std::size_t Alignment() noexcept { return alignof(T) > scAlignment ? alignof(T) : scAlignment; }

    T* mData = nullptr;
    std::uint32_t mCount = 0;
};

} // namespace Orn::Brume::TK
