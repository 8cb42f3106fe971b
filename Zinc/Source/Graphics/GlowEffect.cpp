/*
 * Produces a coloured glow with BlurEffect in three ways: behind an image as a JUCE image effect,
 * around a path clipped to the current drawing, and as an unclipped alpha image of a path for a
 * caller to keep. Both path variants use RenderBlurredMask, which fills the path white into an
 * image at physical scale and blurs it. Each setter stores its setting in a field, which the
 * getters read back, and also passes it to the blur.
 */
#include "Graphics/GlowEffect.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// The path filled white from (left, top) at the scale, then blurred by the glow's size.
juce::Image RenderBlurredMask(BlurEffect& blur, int glowSize, const juce::Path& path, double left, double top,
                              int imageWidth, int imageHeight, float scale)
{
    juce::Image image(juce::Image::ARGB, imageWidth, imageHeight, true);
    {
        juce::Graphics ig(image);
        ig.setColour(juce::Colours::white);
        ig.fillPath(
            path,
            juce::AffineTransform::translation(static_cast<float>(-left), static_cast<float>(-top)).scaled(scale));
    }
    // The blur works in physical pixels, so its radius is scaled for this image and then set back
    // to the logical size; e.g. size 8 at scale 2 blurs with radius 16.
    blur.SetRadius(juce::roundToInt(scale * static_cast<float>(glowSize)));
    blur.BlurImage(image);
    blur.SetRadius(glowSize);
    return image;
}
} // namespace
GlowEffect::GlowEffect() = default;

void GlowEffect::SetGlowProperties(int size, juce::Colour colour)
{
    // Negative sizes count as 0 for both the stored size and the blur radius.
    glowSize = std::max(0, size);
    glowColour = colour;
    blur.SetRadius(glowSize);
}

void GlowEffect::SetGlowIntensity(float intensity)
{
    glowIntensity = intensity;
    blur.SetAlphaGain(intensity);
}

void GlowEffect::SetGlowSmoothness(BlurEffect::Quality smoothness)
{
    glowSmoothness = static_cast<int>(smoothness);
    blur.SetQuality(smoothness);
}

void GlowEffect::applyEffect(juce::Image& source, juce::Graphics& g, float, float)
{
    if (!source.isValid())
        return;

    // The blur works on a copy so the source is still sharp for the second draw.
    juce::Image glow = source.createCopy();
    blur.BlurImage(glow);
    g.setColour(glowColour);
    // With the alpha-channel fill, the blurred copy's alpha serves as the shape filled with the
    // glow colour.
    g.drawImageAt(glow, 0, 0, true);
    g.drawImageAt(source, 0, 0);
}

void GlowEffect::DrawForPath(juce::Graphics& g, juce::Path& path)
{
    // Reach of the blur, in the context's logical pixels.
    const double reach = static_cast<double>(glowSmoothness) * glowSize + 1.0;
    const auto bounds = path.getBounds();
    const auto clip = g.getClipBounds();

    // Computed in double so that far-away or non-finite bounds fail the size test below instead
    // of overflowing an int.
    const double left =
        std::max(std::floor(static_cast<double>(bounds.getX())), static_cast<double>(clip.getX())) - reach;
    const double top =
        std::max(std::floor(static_cast<double>(bounds.getY())), static_cast<double>(clip.getY())) - reach;
    const double right =
        std::min(std::ceil(static_cast<double>(bounds.getRight())), static_cast<double>(clip.getRight())) + reach;
    const double bottom =
        std::min(std::ceil(static_cast<double>(bounds.getBottom())), static_cast<double>(clip.getBottom())) + reach;
    const double width = right - left;
    const double height = bottom - top;
    // A path lying farther outside the clip than the reach leaves a width or height of zero or
    // less; the negated tests also reject NaN.
    if (!(width > 0.0) || !(height > 0.0))
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Truncation can turn a sub-pixel sliver into 0 pixels, which the next test catches.
    const int imageWidth = static_cast<int>(width * scale);
    const int imageHeight = static_cast<int>(height * scale);
    if (imageWidth <= 0 || imageHeight <= 0)
        return;

    auto image = RenderBlurredMask(blur, glowSize, path, left, top, imageWidth, imageHeight, scale);

    g.setColour(glowColour);
    // Drawing back into the logical-size rectangle undoes the scale-up used when the mask was
    // filled.
    g.drawImage(image, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height),
                0, 0, imageWidth, imageHeight, true);
}

juce::Image GlowEffect::RenderPathGlow(const juce::Path& path, float scale, juce::Rectangle<int>& area)
{
    // Sides of glow images beyond any display are not rendered.
    constexpr double kMaxSide = 32768.0;

    // Cleared first so that every failing return hands back an empty area.
    area = {};
    const double reach = static_cast<double>(glowSmoothness) * glowSize + 1.0;
    const auto bounds = path.getBounds();
    const double left = std::floor(static_cast<double>(bounds.getX())) - reach;
    const double top = std::floor(static_cast<double>(bounds.getY())) - reach;
    const double width = std::ceil(static_cast<double>(bounds.getRight())) + reach - left;
    const double height = std::ceil(static_cast<double>(bounds.getBottom())) + reach - top;
    // Rejects padded bounds far from the origin and images wider or taller than kMaxSide physical
    // pixels; written negated so that NaN also fails, and the scale must be positive.
    if (path.isEmpty() || !(width > 0.0) || !(height > 0.0) || !(std::abs(left) < kMaxSide)
        || !(std::abs(top) < kMaxSide) || !(width * scale < kMaxSide) || !(height * scale < kMaxSide)
        || !(scale > 0.0f))
        return {};

    const int imageWidth = static_cast<int>(width * scale);
    const int imageHeight = static_cast<int>(height * scale);
    if (imageWidth <= 0 || imageHeight <= 0)
        return {};

    auto image = RenderBlurredMask(blur, glowSize, path, left, top, imageWidth, imageHeight, scale);

    // Left and top are already whole numbers; the area stays in logical pixels while the image is
    // at the scale.
    area = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height)};
    return image;
}
} // namespace Orn::Zinc
