/*
 * Converts a component-relative rectangle into an OpenGL context's pixel space. It picks a
 * reference component, maps both corners into it, optionally flips y against the reference's
 * height, and multiplies by the context's rendering scale.
 */
#include "Graphics/GetBoundsInGLContext.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>

namespace Orn::Zinc
{
juce::Rectangle<float> GetBoundsInGLContext(const juce::OpenGLContext& context, const juce::Component& component,
                                            juce::Rectangle<float> bounds, bool flipVertically)
{
    const juce::Component* target = context.getTargetComponent();
    if (target == nullptr || !target->isParentOf(&component))
        return bounds;

    // The nearest translucent ancestor up to the target, else the target.
    const juce::Component* reference = target;
    // The walk stops at the target, so translucent components above the target are never chosen.
    for (auto* c = component.getParentComponent(); c != nullptr && c != target; c = c->getParentComponent())
        if (c->getAlpha() < 1.0f)
        {
            reference = c;
            break;
        }

    auto topLeft = reference->getLocalPoint(&component, bounds.getTopLeft());
    auto bottomRight = reference->getLocalPoint(&component, bounds.getBottomRight());
    // Flipping swaps which corner is on top, so the result below takes min and abs; e.g. height
    // 100 and y from 10 to 30 become 90 and 70, giving y 70 and height 20.
    if (flipVertically)
    {
        const auto height = static_cast<float>(reference->getHeight());
        topLeft.y = height - topLeft.y;
        bottomRight.y = height - bottomRight.y;
    }

    const auto scale = static_cast<float>(context.getRenderingScale());
    return {std::min(topLeft.x, bottomRight.x) * scale, std::min(topLeft.y, bottomRight.y) * scale,
            std::abs(bottomRight.x - topLeft.x) * scale, std::abs(bottomRight.y - topLeft.y) * scale};
}
} // namespace Orn::Zinc
