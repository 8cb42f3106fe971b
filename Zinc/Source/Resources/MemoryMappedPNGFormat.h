#pragma once

// Raw-image source: pre-decoded images stored as ".raw" entries in pak archives, served straight
// from read-only mappings of those archives. Filled on one thread before use; afterwards
// LoadRawImage may be called from one thread at a time (the image cache calls it under its lock).
// Allocates.

#include "Resources/Pak.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace Orn::Zinc
{
class MemoryMappedPNGFormat
{
public:
    struct MappedArchive
    {
        Pak::Ptr archive;
        std::shared_ptr<const juce::MemoryMappedFile> mapping;
        juce::File file;
    };

    MemoryMappedPNGFormat() = default;
    ~MemoryMappedPNGFormat();

    // Opens the archive and maps it read-only as the next archive to search; false when it is
    // not a readable, non-empty file.
    bool AddArchive(const juce::File& archiveFile);

    // The raw image for rawPath from the first archive with a well-formed entry, with the image
    // property "originalImageHadAlpha"; a null image when none has one. The pixels stay in the
    // mapping until the image is written to.
    juce::Image LoadRawImage(const juce::String& rawPath) const;

    const std::vector<MappedArchive>& GetArchives() const noexcept { return mArchives; }

    MemoryMappedPNGFormat(const MemoryMappedPNGFormat&) = delete;
    MemoryMappedPNGFormat& operator=(const MemoryMappedPNGFormat&) = delete;

private:
    std::vector<MappedArchive> mArchives;
};
} // namespace Orn::Zinc
