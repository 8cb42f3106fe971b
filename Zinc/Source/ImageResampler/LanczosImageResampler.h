#pragma once

// Resized copies of images with a separable Lanczos filter (a = 4), row by row. ARGB images are
// filtered un-premultiplied; RGB and single-channel images channel by channel. Any thread (it
// touches nothing shared); allocates the result and its working rows.

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class LanczosImageResampler
{
public:
    // Largest accepted side, of the source and of the result.
    static constexpr int kMaxSide = 16384;

    // A new width x height image in the source's pixel format, or a null image for a null
    // source, a source or target side outside 1...kMaxSide, or a row the filter refuses.
    // The source is not changed.
    static juce::Image Resample(const juce::Image& source, int width, int height);

    LanczosImageResampler() = delete;
};
} // namespace Orn::Zinc
