#pragma once

// Small drawing helpers. Any thread; no allocation beyond what the framework does.

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class GraphicsUtils
{
public:
    // True when the image has pixel data of the OpenGL image type; false for a null image.
    static bool IsOpenGLImage(const juce::Image& image);

    // Draws the source area of the image into the target. When not enabled, the tint is laid over
    // in the image's own shape (a translucent tint keeps the image below it; an opaque one replaces it).
    static void DrawImageWithDisabledTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target,
                                          juce::Rectangle<int> source, bool enabled, juce::Colour tint);

    GraphicsUtils() = delete;
};
} // namespace Orn::Zinc
