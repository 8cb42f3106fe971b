#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// The one decoder of images from outside (the resource archive, files): PNG and JPEG. The size an
// image declares is read from its header (PNG IHDR, JPEG SOF) and checked against the limits
// before anything is allocated for its pixels; a PNG whose compressed data could not hold the
// pixels it declares is refused before its pixels are allocated too. PNG is decoded by libpng's
// simplified API, JPEG by libjpeg with an error handler that returns to the reader (a libjpeg
// warning, such as data cut short, fails the image too). GIF is refused: JUCE's GIF reader
// writes past its buffers on damaged data, and nothing shipped is a GIF. Damaged or oversized
// bytes give a null image and the reason. Any thread; allocates.
namespace Orn::Zinc
{
struct ImageReadLimits
{
    // The widest and tallest image read, in pixels (the largest picture shipped is 570 pixels a
    // side at 3x).
    int maxWidth = 8192;
    int maxHeight = 8192;
    // The most bytes an image file may hold.
    std::size_t maxBytes = 64 * 1024 * 1024;
};

struct ImageReadResult
{
    juce::Image image;  // null when refused
    juce::String error; // why, when refused
};

enum class ImageKind
{
    None,
    Png,
    Jpeg,
    Gif
};

// The kind of image the bytes start like (their signature), or None.
ImageKind GetImageKind(const void* data, std::size_t size) noexcept;

// The image in the bytes; RGB for images without alpha, ARGB (premultiplied) for those with it,
// both with the property "originalImageHadAlpha", as JUCE's own readers make them.
ImageReadResult ReadImage(const void* data, std::size_t size, const ImageReadLimits& limits = {});

// At most limits.maxBytes + 1 bytes of the stream, then ReadImage (more than maxBytes: refused).
ImageReadResult ReadImage(juce::InputStream& stream, const ImageReadLimits& limits = {});

// The file's bytes through ReadImage; a file that cannot be opened is refused with that reason.
ImageReadResult ReadImageFile(const juce::File& file, const ImageReadLimits& limits = {});
} // namespace Orn::Zinc
