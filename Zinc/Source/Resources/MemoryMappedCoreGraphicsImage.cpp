/*
 * Provides ARGB pixel data for JUCE images whose pixels are read in place from an entry of a
 * memory-mapped archive, or else held in a heap block of its own. Width and height are clamped to
 * 0..scMaxDimension, and rows are packed at 4 bytes per pixel. The mapping is used only when the
 * entry holds every pixel and neither side was clamped. Any write access, and any graphics
 * context, first detaches the image by copying its pixels to the heap. Clones of a mapped image
 * share the mapping until they are written.
 */
#include "Resources/MemoryMappedCoreGraphicsImage.h"

#include <algorithm>
#include <cstring>

namespace Orn::Zinc
{
namespace
{
int ClampDimension(int value) noexcept
{
    // Negative sizes become 0 and oversized ones scMaxDimension; the constructor then compares
    // against the requested size, so a clamped image never uses the mapping.
    return std::clamp(value, 0, MemoryMappedCoreGraphicsImage::scMaxDimension);
}

int LineStrideFor(int width) noexcept
{
    // At least one pixel's worth per row: width 0 gives 4 bytes, width 10 gives 40.
    return std::max(width, 1) * 4;
}

std::int64_t TotalBytesFor(int width, int height) noexcept
{
    // Example: 10 x 3 gives 120 bytes; 0 x 0 gives 4, so even an empty image has a heap block.
    return static_cast<std::int64_t>(LineStrideFor(width)) * std::max(height, 1);
}
} // namespace

bool MemoryMappedCoreGraphicsImage::FitsEntry(const juce::MemoryMappedFile& mapping,
                                              const std::pair<std::int64_t, std::int64_t>& entry, int width,
                                              int height) noexcept
{
    if (mapping.getData() == nullptr || width < 0 || height < 0 || width > scMaxDimension || height > scMaxDimension)
        return false;

    const auto [offset, size] = entry;
    const auto needed = scRawHeaderSize + static_cast<std::int64_t>(width) * height * 4;
    const auto mappedSize = static_cast<std::int64_t>(mapping.getSize());
    // The test is written as needed <= mappedSize - offset, with offset <= mappedSize checked
    // first, so the sum offset + needed is never formed and cannot overflow. For a 10 x 3 image,
    // needed is scRawHeaderSize + 120.
    return offset >= 0 && size >= needed && offset <= mappedSize && needed <= mappedSize - offset;
}

MemoryMappedCoreGraphicsImage::MemoryMappedCoreGraphicsImage(Mapping mapping, const juce::File& archive,
                                                             const std::pair<std::int64_t, std::int64_t>& entry,
                                                             int width, int height, bool hasAlpha)
    : juce::ImagePixelData(juce::Image::ARGB, ClampDimension(width), ClampDimension(height)),
      mLineStride(LineStrideFor(this->width)), mTotalPixelBytes(TotalBytesFor(this->width, this->height)),
      mArchive(archive), mPixelPosition(entry.first + scRawHeaderSize), mEntry(entry), mFlag(hasAlpha)
{
    const bool fits = mapping != nullptr && width == this->width && height == this->height
                      && FitsEntry(*mapping, entry, width, height);

    // An image without pixels has nothing to read in the entry; it gets a small block of its own.
    if (fits && this->width > 0 && this->height > 0)
        mMapping = std::move(mapping);
    else
        mHeapPixels.allocate(static_cast<size_t>(mTotalPixelBytes), true);
}

MemoryMappedCoreGraphicsImage::MemoryMappedCoreGraphicsImage(const juce::File& archive, int width, int height,
                                                             bool clear)
    : juce::ImagePixelData(juce::Image::ARGB, ClampDimension(width), ClampDimension(height)),
      mLineStride(LineStrideFor(this->width)), mTotalPixelBytes(TotalBytesFor(this->width, this->height)),
      mArchive(archive), mFlag(clear)
{
    // With clear false the block is left uninitialised.
    mHeapPixels.allocate(static_cast<size_t>(mTotalPixelBytes), clear);
}

MemoryMappedCoreGraphicsImage::~MemoryMappedCoreGraphicsImage() = default;

juce::uint8* MemoryMappedCoreGraphicsImage::GetPixelBase() const noexcept
{
    if (mMapping != nullptr)
    {
        // The mapping is read-only: this pointer is handed out for reading only.
        auto* base = static_cast<const juce::uint8*>(mMapping->getData()) + mPixelPosition;
        return const_cast<juce::uint8*>(base);
    }
    return mHeapPixels.get();
}

void MemoryMappedCoreGraphicsImage::DetachFromMapping()
{
    if (mMapping == nullptr)
        return;

    juce::HeapBlock<juce::uint8> pixels(static_cast<size_t>(mTotalPixelBytes), true);
    // A mapped image has width, height > 0, so its rows are packed exactly as in the entry.
    std::memcpy(pixels.get(), GetPixelBase(), static_cast<size_t>(mTotalPixelBytes));
    // The heap copy is filled before the mapping is dropped, because GetPixelBase still points
    // into the mapping during the copy.
    mHeapPixels.swapWith(pixels);
    mMapping.reset();
}

void MemoryMappedCoreGraphicsImage::initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                                                         juce::Image::BitmapData::ReadWriteMode mode)
{
    // readWrite and writeOnly both detach, so a writer never receives a pointer into the read-only
    // mapping.
    if (mode != juce::Image::BitmapData::readOnly)
        DetachFromMapping();

    // Example: y = 1 and x = 2, with line stride 40 and pixel stride 4, give an offset of 48.
    const auto offset = static_cast<size_t>(y) * static_cast<size_t>(mLineStride)
                        + static_cast<size_t>(x) * static_cast<size_t>(mPixelStride);
    bitmap.data = GetPixelBase() + offset;
    // The number of bytes from that pixel to the end of the block.
    bitmap.size = static_cast<size_t>(mTotalPixelBytes) - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = mLineStride;
    bitmap.pixelStride = mPixelStride;

    if (mode != juce::Image::BitmapData::readOnly)
        sendDataChangeMessage();
}

std::unique_ptr<juce::LowLevelGraphicsContext> MemoryMappedCoreGraphicsImage::createLowLevelContext()
{
    // A context draws into the pixels, so the image detaches first; the renderer wraps this same
    // pixel data.
    DetachFromMapping();
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(juce::ImagePixelData::Ptr(this)));
}

juce::ImagePixelData::Ptr MemoryMappedCoreGraphicsImage::clone()
{
    if (mMapping != nullptr)
    {
        // Shares the mapped bytes; either copy detaches on its first write.
        return juce::ImagePixelData::Ptr(
            new MemoryMappedCoreGraphicsImage(mMapping, mArchive, mEntry, width, height, mFlag));
    }

    // Left unzeroed because the copy that follows overwrites all of it, the dimensions and so the
    // byte count being the same.
    auto* copy = new MemoryMappedCoreGraphicsImage(mArchive, width, height, false);
    std::memcpy(copy->mHeapPixels.get(), mHeapPixels.get(), static_cast<size_t>(mTotalPixelBytes));
    copy->mFlag = mFlag;
    return juce::ImagePixelData::Ptr(copy);
}

std::unique_ptr<juce::ImageType> MemoryMappedCoreGraphicsImage::createType() const
{
    return std::make_unique<juce::NativeImageType>();
}
} // namespace Orn::Zinc
