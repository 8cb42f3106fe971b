#pragma once

// JUCE's OpenGL context with a gamma coefficient beside it: the exponent the composite of the
// painted component image is meant to apply. JUCE 7.0.5's own composite has no such stage and
// JUCE stays unpatched, so the coefficient is only stored; at 1.0, the value the plug-in's
// editor always writes, JUCE's composite is already the identity it needs.
//
// The coefficient is written on the message thread and read on the render thread (one atomic,
// no lock); the rest is JUCE's context with its own threading rules. No allocation of its own.

#include <juce_opengl/juce_opengl.h>

#include <atomic>

namespace Orn::Zinc
{
class GammaOpenGLContext : public juce::OpenGLContext
{
public:
    GammaOpenGLContext() = default;

    // Any thread; stores the coefficient and nothing else.
    void SetGammaCoefficient(float coefficient) noexcept { mGamma.store(coefficient, std::memory_order_relaxed); }
    // Any thread (the render thread reads it for every composite); 1.0 until set.
    float GetGammaCoefficient() const noexcept { return mGamma.load(std::memory_order_relaxed); }

private:
    std::atomic<float> mGamma{1.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GammaOpenGLContext)
};
} // namespace Orn::Zinc
