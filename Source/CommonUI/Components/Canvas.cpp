/*
 * A zoomable, pannable view: every child goes into one content component that fills the canvas,
 * and zoom and offset become a single affine transform on that content, about the canvas centre.
 */
#include "CommonUI/Components/Canvas.h"

namespace Orn::Products::VOR4::Common::Components
{
Canvas::Canvas()
{
    addAndMakeVisible(content);
}

Canvas::~Canvas() = default;

void Canvas::AddChildComponent(juce::Component* child)
{
    content.addChildComponent(child, -1);
}

void Canvas::AddAndMakeVisible(juce::Component* child)
{
    content.addAndMakeVisible(child, -1);
}

void Canvas::SetChildCentre(juce::Component* child, const juce::Point<float>& position)
{
    if (child == nullptr)
        return;
    // The translation puts the child's centre at position; e.g. a 20 by 10 child at (100, 50) is
    // moved to (90, 45).
    child->setTransform(juce::AffineTransform::translation(position.x - static_cast<float>(child->getWidth()) * 0.5f,
                                                           position.y - static_cast<float>(child->getHeight()) * 0.5f));
}

void Canvas::SetZoom(float newZoom)
{
    zoom = newZoom;
    UpdateTransform();
}

void Canvas::SetOffset(float x, float y)
{
    offsetX = x;
    offsetY = y;
    UpdateTransform();
}

void Canvas::resized()
{
    // The transform depends on the size, so it is recomputed after each resize.
    content.setBounds(getLocalBounds());
    UpdateTransform();
}

void Canvas::UpdateTransform()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Offsets are fractions of the size, taken before the zoom; e.g. w 200, offsetX 0.1, zoom 2
    // maps content x 100 to (100 - 100 - 20) × 2 + 100 = 60.
    const auto transform = juce::AffineTransform::translation(-w * 0.5f, -h * 0.5f)
                               .translated(-offsetX * w, -offsetY * h)
                               .scaled(zoom)
                               .translated(w * 0.5f, h * 0.5f);
    content.setTransform(transform);
}
} // namespace Orn::Products::VOR4::Common::Components
