#include "Resources/MemoryMappedPNGFormat.h"

#include "Resources/MemoryMappedCoreGraphicsImage.h"

#include <cstdint>

namespace Orn::Zinc
{
MemoryMappedPNGFormat::~MemoryMappedPNGFormat() = default;

bool MemoryMappedPNGFormat::AddArchive(const juce::File& archiveFile)
{
    Pak::Ptr archive(new Pak(archiveFile));
    if (!archive->Exists())
        return false;

    auto mapping = std::make_shared<const juce::MemoryMappedFile>(archiveFile, juce::MemoryMappedFile::readOnly);
    if (mapping->getData() == nullptr)
        return false;

    mArchives.push_back({archive, std::move(mapping), archiveFile});
    return true;
}

juce::Image MemoryMappedPNGFormat::LoadRawImage(const juce::String& rawPath) const
{
    for (const auto& mapped : mArchives)
    {
        // The header is read from the mapping, which holds the whole archive. A path not in
        // the table gives (0, 0), an entry that cannot be opened a negative offset.
        const auto info = mapped.archive->GetFileInfo(rawPath);
        const auto [offset, size] = info;
        const auto mappedSize = static_cast<std::int64_t>(mapped.mapping->getSize());
        constexpr auto headerSize = MemoryMappedCoreGraphicsImage::scRawHeaderSize;
        if (offset < 0 || size < headerSize || offset > mappedSize - headerSize)
            continue;

        const auto* header = static_cast<const char*>(mapped.mapping->getData()) + offset;
        const auto width = static_cast<int>(juce::ByteOrder::littleEndianInt(header));
        const auto height = static_cast<int>(juce::ByteOrder::littleEndianInt(header + 4));
        const bool hasAlpha = header[8] != 0;

        // Sizes come from the file: the pixels must lie inside the entry and the mapping.
        if (!MemoryMappedCoreGraphicsImage::FitsEntry(*mapped.mapping, info, width, height))
            continue;

        // JUCE has no image without pixels (it asserts on one): an empty entry is no image.
        if (width == 0 || height == 0)
            return {};

        juce::Image image(juce::ImagePixelData::Ptr(
            new MemoryMappedCoreGraphicsImage(mapped.mapping, mapped.file, info, width, height, hasAlpha)));
        image.getProperties()->set("originalImageHadAlpha", hasAlpha);
        return image;
    }

    return {};
}
} // namespace Orn::Zinc
