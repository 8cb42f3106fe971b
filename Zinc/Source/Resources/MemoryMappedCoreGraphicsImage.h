#pragma once

// ARGB pixel data that reads a pre-decoded image straight from a read-only mapping of a pak
// archive, or keeps its pixels in a heap block. The first write (bitmap access for writing or a
// graphics context) copies the mapped pixels into the heap block, so the archive is never
// written. Drawing uses JUCE's software renderer.
// Any thread that owns the image; construction of a mapped image allocates nothing except for
// an image without pixels; the first write allocates.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace Orn::Zinc
{
class MemoryMappedCoreGraphicsImage : public juce::ImagePixelData
{
public:
    using Mapping = std::shared_ptr<const juce::MemoryMappedFile>;

    // Largest width or height accepted.
    static constexpr int scMaxDimension = 16384;
    // Bytes before the pixels in a raw entry: int32 width, int32 height, has-alpha flag.
    static constexpr std::int64_t scRawHeaderSize = 9;

    // Over the pixels of the raw entry at entry (offset, size) in the mapping. When the pixels
    // would not lie inside both the entry and the mapping, the image is a cleared heap image.
    MemoryMappedCoreGraphicsImage(Mapping mapping, const juce::File& archive,
                                  const std::pair<std::int64_t, std::int64_t>& entry, int width, int height,
                                  bool hasAlpha);

    // Pixels in a heap block of its own, zero-filled when clear is set.
    MemoryMappedCoreGraphicsImage(const juce::File& archive, int width, int height, bool clear);

    ~MemoryMappedCoreGraphicsImage() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;

    // True while the pixels are read from the archive mapping.
    bool IsMapped() const noexcept { return mMapping != nullptr; }
    int GetLineStride() const noexcept { return mLineStride; }
    int GetPixelStride() const noexcept { return mPixelStride; }
    std::int64_t GetTotalPixelBytes() const noexcept { return mTotalPixelBytes; }
    const juce::File& GetArchiveFile() const noexcept { return mArchive; }
    bool GetFlag() const noexcept { return mFlag; }

    // Whether the raw entry's pixels for width x height lie inside the entry and the mapping.
    static bool FitsEntry(const juce::MemoryMappedFile& mapping, const std::pair<std::int64_t, std::int64_t>& entry,
                          int width, int height) noexcept;

private:
    // Copies the mapped pixels into the heap block and lets go of the mapping.
    void DetachFromMapping();
    juce::uint8* GetPixelBase() const noexcept;

    juce::HeapBlock<juce::uint8> mHeapPixels;
    int mPixelStride = 4;
    int mLineStride = 4;
    std::int64_t mTotalPixelBytes = 0;
    Mapping mMapping;
    juce::File mArchive;
    std::int64_t mPixelPosition = 0;
    std::pair<std::int64_t, std::int64_t> mEntry{-1, -1};
    bool mFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MemoryMappedCoreGraphicsImage)
};
} // namespace Orn::Zinc
