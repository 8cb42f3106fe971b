/*
 * Two drawing helpers: one tests whether an image's pixel data is of JUCE's OpenGL image type, the
 * other draws an image and, when disabled, lays a tint over it in the image's shape.
 */
#include "Graphics/GraphicsUtils.h"

#include <juce_opengl/juce_opengl.h>

namespace Orn::Zinc
{
bool GraphicsUtils::IsOpenGLImage(const juce::Image& image)
{
    auto* pixelData = image.getPixelData();
    if (pixelData == nullptr)
        return false;

    const auto type = pixelData->createType();
    // createType builds a new type object only so that its dynamic type can be tested.
    return dynamic_cast<const juce::OpenGLImageType*>(type.get()) != nullptr;
}

void GraphicsUtils::DrawImageWithDisabledTint(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target,
                                              juce::Rectangle<int> source, bool enabled, juce::Colour tint)
{
    const auto draw = [&](bool fillAlphaChannel) {
        g.drawImage(image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), source.getX(),
                    source.getY(), source.getWidth(), source.getHeight(), fillAlphaChannel);
    };

    if (enabled)
    {
        draw(false);
        return;
    }

    // The image itself is drawn only when the tint lets it show through; an opaque tint covers it
    // completely.
    if (!tint.isOpaque())
    {
        // Full opacity, so an opacity left from earlier drawing does not fade the image.
        g.setOpacity(1.0f);
        draw(false);
    }

    if (!tint.isTransparent())
    {
        g.setColour(tint);
        draw(true); // the tint in the image's shape
    }
}
} // namespace Orn::Zinc
