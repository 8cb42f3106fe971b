/*
 * Draws a path's glow from an image kept between calls. The image is rendered again through
 * GlowEffect::RenderPathGlow only when the path, the physical pixel scale or one of the glow's
 * settings differs from the remembered values. When the path's rounded bounds are not fully inside
 * the clip, or no image could be rendered, it draws through GlowEffect::DrawForPath instead.
 */
#include "Graphics/CachedPathGlow.h"

#include <cmath>

namespace Orn::Zinc
{
void CachedPathGlow::Draw(juce::Graphics& g, juce::Path& path, GlowEffect& glow)
{
    // DrawForPath limits the path's bounds to the clip: the same glow while they lie inside it.
    const auto bounds = path.getBounds();
    const auto clip = g.getClipBounds();
    // Bounds are widened to whole pixels before the test; e.g. an x of 10.4 floors to 10, so a
    // clip starting at x 10 still counts as holding it.
    const bool inside = std::floor(bounds.getX()) >= static_cast<float>(clip.getX())
                        && std::floor(bounds.getY()) >= static_cast<float>(clip.getY())
                        && std::ceil(bounds.getRight()) <= static_cast<float>(clip.getRight())
                        && std::ceil(bounds.getBottom()) <= static_cast<float>(clip.getBottom());
    if (!inside)
    {
        glow.DrawForPath(g, path);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool same = mImage.isValid() && scale == mScale && glow.GetGlowSize() == mSize
                      && glow.GetGlowIntensity() == mIntensity && glow.GetGlowSmoothness() == mSmoothness
                      && glow.GetGlowColour() == mColour && path == mPath;
    if (!same)
    {
        // Cleared before rendering so that a failed render leaves no earlier glow to be drawn.
        mImage = {};
        const auto alpha = glow.RenderPathGlow(path, scale, mArea);
        if (alpha.isValid())
        {
            juce::Image coloured(juce::Image::ARGB, alpha.getWidth(), alpha.getHeight(), true);
            juce::Graphics cg(coloured);
            cg.setColour(glow.GetGlowColour());
            cg.drawImageAt(alpha, 0, 0, true);
            mImage = coloured;
        }
        // The settings are remembered even when rendering failed; the invalid image keeps `same`
        // false, so the next call renders again.
        mPath = path;
        mScale = scale;
        mSize = glow.GetGlowSize();
        mIntensity = glow.GetGlowIntensity();
        mSmoothness = glow.GetGlowSmoothness();
        mColour = glow.GetGlowColour();
        ++mRenders;
    }

    if (!mImage.isValid())
    {
        glow.DrawForPath(g, path);
        return;
    }
    // The image is in physical pixels and mArea in logical ones; e.g. at scale 2 an image 100
    // pixels wide fills 50 logical pixels.
    g.drawImage(mImage, mArea.getX(), mArea.getY(), mArea.getWidth(), mArea.getHeight(), 0, 0, mImage.getWidth(),
                mImage.getHeight());
}
} // namespace Orn::Zinc
