/*
 * Flips OpenGL-backed images vertically while painting; other images take juce::ImageComponent's
 * plain path.
 */
#include "ZincLayout/Wrappers/Juce/OpenGLAwareImageComponent.h"

#include "Graphics/GraphicsUtils.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
void OpenGLAwareImageComponent::paint(juce::Graphics& g)
{
    if (!Zinc::GraphicsUtils::IsOpenGLImage(getImage()))
    {
        juce::ImageComponent::paint(g);
        return;
    }

    // Restores the transform on return, so the flip affects only this paint.
    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::verticalFlip(static_cast<float>(getHeight())));
    juce::ImageComponent::paint(g);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
