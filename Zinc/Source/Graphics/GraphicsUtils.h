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

    GraphicsUtils() = delete;
};
} // namespace Orn::Zinc
