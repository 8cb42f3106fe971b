#pragma once

// A coloured glow behind an image (as an image effect) or around a path, made with the box blur.
// Painters configure it in this order: SetGlowIntensity, SetGlowProperties, SetGlowSmoothness,
// then applyEffect or DrawForPath. Runs on whatever thread paints; one object must not be used by
// two threads at once. Drawing allocates images.

#include "Graphics/BlurEffect.h"

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class GlowEffect : public juce::ImageEffectFilter
{
public:
    GlowEffect();
    ~GlowEffect() override = default;

    // Glow size in pixels (negative sizes count as 0) and colour; the blur radius becomes the size.
    void SetGlowProperties(int size, juce::Colour colour);
    // The blur's alpha gain becomes the intensity.
    void SetGlowIntensity(float intensity);
    // The blur's number of passes becomes the smoothness.
    void SetGlowSmoothness(BlurEffect::Quality smoothness);

    int GetGlowSize() const noexcept { return glowSize; }
    juce::Colour GetGlowColour() const noexcept { return glowColour; }
    float GetGlowIntensity() const noexcept { return glowIntensity; }
    int GetGlowSmoothness() const noexcept { return glowSmoothness; }

    // Draws the glow of the source, then the source, both at (0, 0). Scale and alpha are unused.
    void applyEffect(juce::Image& source, juce::Graphics& g, float scale, float alpha) override;

    // Draws only the glow of the path, rendered at the context's physical pixel scale over the
    // part of the path's bounds inside the clip, widened by the reach of the blur.
    void DrawForPath(juce::Graphics& g, juce::Path& path);

    // The glow of the whole path (no clip) as an alpha image at the scale, and the area in
    // logical pixels that it covers: what DrawForPath draws when the clip holds the whole glow.
    // A null image for an empty path, one beyond any display or non-finite bounds.
    juce::Image RenderPathGlow(const juce::Path& path, float scale, juce::Rectangle<int>& area);

private:
    BlurEffect blur{1, BlurEffect::Low, 1.0f};
    int glowSize = 8;
    juce::Colour glowColour = juce::Colours::orange;
    float glowIntensity = 1.0f;
    int glowSmoothness = 1;
};
} // namespace Orn::Zinc
