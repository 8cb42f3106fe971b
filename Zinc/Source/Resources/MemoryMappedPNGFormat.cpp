#include "Resources/MemoryMappedPNGFormat.h"

#include "Resources/MemoryMappedCoreGraphicsImage.h"

#include <array>

namespace Orn::Zinc
{
MemoryMappedPNGFormat::~MemoryMappedPNGFormat() = default;

bool MemoryMappedPNGFormat::AddArchive(const juce::File& archiveFile)
{
    Pak::Ptr archive(new Pak(archiveFile));
    if (! archive->Exists())
        return false;

    auto mapping = std::make_shared<const juce::MemoryMappedFile>(archiveFile, juce::MemoryMappedFile::readOnly);
    if (mapping->getData() == nullptr)
        return false;

    mArchives.push_back({ archive, std::move(mapping), archiveFile });
    return true;
}

juce::Image MemoryMappedPNGFormat::LoadRawImage(const juce::String& rawPath) const
{
    for (const auto& mapped : mArchives)
    {
        const auto info = mapped.archive->GetFileInfo(rawPath);
        std::unique_ptr<juce::InputStream> stream(mapped.archive->GetFile(rawPath));
        if (stream == nullptr)
            continue;

        std::array<char, MemoryMappedCoreGraphicsImage::scRawHeaderSize> header {};
        const auto got = stream->read(header.data(), static_cast<int>(header.size()));
        stream.reset();
        if (got != static_cast<int>(header.size()))
            continue;

        const auto width = static_cast<int>(juce::ByteOrder::littleEndianInt(header.data()));
        const auto height = static_cast<int>(juce::ByteOrder::littleEndianInt(header.data() + 4));
        const bool hasAlpha = header[8] != 0;

        // Sizes come from the file: the pixels must lie inside the entry and the mapping.
        if (! MemoryMappedCoreGraphicsImage::FitsEntry(*mapped.mapping, info, width, height))
            continue;

        juce::Image image(juce::ImagePixelData::Ptr(
            new MemoryMappedCoreGraphicsImage(mapped.mapping, mapped.file, info, width, height, hasAlpha)));
        image.getProperties()->set("originalImageHadAlpha", hasAlpha);
        return image;
    }

    return {};
}
} // namespace Orn::Zinc
