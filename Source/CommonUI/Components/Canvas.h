#pragma once

// A component whose children live on one inner content component that is zoomed and shifted
// as a whole: the content point (centre + offset) is shown at the canvas centre, enlarged by
// the zoom. Children keep content coordinates whatever the zoom; SetChildCentre places a child
// by its transform alone. Children added here are not owned.
// Message thread only; adding children may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Common::Components
{
class Canvas : public juce::Component
{
public:
    // Zoom 1, offsets 0, the content a visible child.
    Canvas();
    ~Canvas() override;

    // Adds the component to the content on top of the others, hidden.
    void AddChildComponent(juce::Component* child);
    // Adds the component to the content on top of the others and shows it.
    void AddAndMakeVisible(juce::Component* child);

    // Gives the child a translation that puts its centre on `position` when the child sits at
    // (0, 0) of the content; its bounds are untouched.
    void SetChildCentre(juce::Component* child, const juce::Point<float>& position);

    void SetZoom(float newZoom);
    // Shift of the zoom centre as fractions of the canvas width and height.
    void SetOffset(float x, float y);

    float GetZoom() const noexcept { return zoom; }
    float GetOffsetX() const noexcept { return offsetX; }
    float GetOffsetY() const noexcept { return offsetY; }
    // The component that holds the children.
    juce::Component& GetContent() noexcept { return content; }

    void resized() override;

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

private:
    void UpdateTransform();

    juce::Component content;
    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};
} // namespace Orn::Products::VOR4::Common::Components
