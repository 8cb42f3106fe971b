#pragma once

// The program's one store of decoded images: kept per id (the path ids every ImageCache hands
// out) and per file, one image per key, until ReleaseUnusedImages drops those nobody else holds.
// No timer and no JUCE singleton: it lives in a function-local static whose destruction at exit
// (or at the plug-in's unload) releases every image; calls made after that (from later static
// destructors) keep nothing, find nothing and decode nothing (JUCE's image formats may be gone). Any thread; one lock around the store, never held
// while a file is decoded. Allocates.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Orn::Zinc
{
class SharedImageStore
{
public:
    SharedImageStore() = delete;

    // One id per distinct path for the whole program, from 0 in order of first request
    // (-1 once the store is gone at exit).
    static std::int64_t GetPathID(const juce::String& path);

    // The image kept under id, or a null image.
    static juce::Image Find(std::int64_t id);

    // Keeps image under id unless one is kept there already, and returns the kept one (image
    // itself when it is null or the store is gone).
    static juce::Image Add(std::int64_t id, const juce::Image& image);

    // The image decoded from file by the image reader (ImageReader.h), read once and kept under
    // the file's full path. A file that cannot be read, or that the reader refuses (damaged,
    // oversized), gives a null image and, when error is set, the reason there; it is not kept:
    // the next request tries again. A null image once the store is gone.
    static juce::Image GetFromFile(const juce::File& file, juce::String* error = nullptr);

    // The image kept for file, or a null image; never reads the file.
    static juce::Image FindFile(const juce::File& file);

    // Drops every kept image that nobody outside the store references; returns how many.
    static int ReleaseUnusedImages();

    // How many images are kept (per id and per file together).
    static int GetNumImages();
};
} // namespace Orn::Zinc
