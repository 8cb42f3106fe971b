#pragma once

// Maps a rectangle of a component into the pixel coordinates of an OpenGL context: relative to
// the nearest translucent ancestor (which the renderer draws as a layer of its own) or else the
// context's target, optionally flipped vertically, times the rendering scale. A component outside
// the target keeps its rectangle. Runs on whatever thread paints; no allocation.

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
class OpenGLContext;
}

namespace Orn::Zinc
{
juce::Rectangle<float> GetBoundsInGLContext(const juce::OpenGLContext& context, const juce::Component& component,
                                            juce::Rectangle<float> bounds, bool flipVertically);
} // namespace Orn::Zinc
