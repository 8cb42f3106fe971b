#pragma once

// One path's glow kept between paints, coloured: the image is made again only when the path, the
// context's physical pixel scale or the glow's size, intensity, smoothness or colour change, and
// is then drawn as it is (no blur, no mask). Where the clip does not hold the whole path, or the
// glow is larger than any display, it is drawn as GlowEffect::DrawForPath draws it, uncached.
// Thread of the painter that owns it; a new image allocates.

#include "Graphics/GlowEffect.h"

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class CachedPathGlow
{
public:
    // Draws the glow of the path with the glow's settings, as GlowEffect::DrawForPath does.
    void Draw(juce::Graphics& g, juce::Path& path, GlowEffect& glow);

    // How often the glow image was made.
    int GetRenders() const noexcept { return mRenders; }

private:
    juce::Path mPath;
    float mScale = 0.0f;
    int mSize = -1;
    float mIntensity = 0.0f;
    int mSmoothness = 0;
    juce::Colour mColour;
    juce::Image mImage; // the glow in its colour, at the scale
    juce::Rectangle<int> mArea;
    int mRenders = 0;
};
} // namespace Orn::Zinc
