#include "Widgets/RotatableKnob.h"

#include "Widgets/FrameNumberPattern.h"

#include <algorithm>
#include <cstdint>

namespace Orn::Zinc
{
namespace
{
// Below the start: the start; else above the end: the end.
float LimitToRange(float value, float start, float end) noexcept
{
    if (value < start)
        return start;
    if (value > end)
        return end;
    return value;
}

constexpr float kVerticalPerPixel = 0.0066666673f; // one whole range per 150 px
constexpr float kWheelShare = 0.3f;
} // namespace

RotatableKnob::RotatableKnob() = default;

void RotatableKnob::SetVerticalRange(float start, float end) noexcept
{
    verticalStart = start;
    verticalEnd = end;
}

void RotatableKnob::SetHorizontalRange(float start, float end) noexcept
{
    horizontalStart = start;
    horizontalEnd = end;
}

void RotatableKnob::SetStartAngle(float angle)
{
    startAngle = angle;
    repaint();
}

void RotatableKnob::SetEndAngle(float angle)
{
    endAngle = angle;
    repaint();
}

void RotatableKnob::SetImageInset(int inset)
{
    imageInset = inset;
    repaint();
}

void RotatableKnob::SetFilmStripRange(int first, int last) noexcept
{
    firstFrame = first;
    lastFrame = last;
}

void RotatableKnob::SetFilmStrip(juce::String folder, juce::String name, juce::String format, juce::String extension,
                                 ImageLoader* loader)
{
    frames.clear();

    if (!folder.endsWith("/"))
        folder << "/";
    if (!extension.startsWith("."))
        extension = "." + extension;

    // 64-bit counter: a range ending at INT_MAX must not overflow.
    for (std::int64_t i = firstFrame; i <= lastFrame; ++i)
        frames.push_back(
            LoadFilmStripFrame(MakeFilmStripFramePath(folder, name, extension, format, static_cast<int>(i)), loader));

    repaint();
}

int RotatableKnob::GetCurrentFrameIndex() const noexcept
{
    if (firstFrame >= lastFrame)
        return -1;

    float v = verticalValue;
    if (!(v > 0.0f)) // also NaN
        v = 0.0f;
    else if (v > 1.0f)
        v = 1.0f;

    const float span = static_cast<float>(static_cast<std::int64_t>(lastFrame) - firstFrame);
    const float position = span * v + static_cast<float>(firstFrame);
    // |position| stays below 2^32, so the 64-bit truncation is defined.
    const std::int64_t index = static_cast<std::int64_t>(position) - firstFrame;
    if (index < 0 || index >= static_cast<std::int64_t>(frames.size()))
        return -1;
    return static_cast<int>(index);
}

const juce::Image* RotatableKnob::GetCurrentFrame() const noexcept
{
    const int index = GetCurrentFrameIndex();
    if (index < 0 || !frames[static_cast<std::size_t>(index)].isValid())
        return nullptr;
    return &frames[static_cast<std::size_t>(index)];
}

float RotatableKnob::GetCurrentAngle() const noexcept
{
    float t = 0.0f; // equal ends: the start angle
    if (horizontalEnd != horizontalStart)
    {
        t = (horizontalValue - horizontalStart) / (horizontalEnd - horizontalStart);
        if (!(t > 0.0f))
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
    }
    return startAngle + (endAngle - startAngle) * t;
}

void RotatableKnob::DrawCurrentImage(juce::Graphics& g)
{
    const auto* frame = GetCurrentFrame();
    if (frame == nullptr)
        return;

    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::rotation(GetCurrentAngle(), static_cast<float>(getWidth()) * 0.5f,
                                                   static_cast<float>(getHeight()) * 0.5f));
    const juce::Rectangle<int> destination(imageInset, 0, std::max(0, getWidth() - 2 * imageInset),
                                           std::max(0, getHeight()));
    g.drawImage(*frame, destination.toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

bool RotatableKnob::IsMouseInImage(int x, int y)
{
    if (GetCurrentFrame() == nullptr)
        return true;
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;

    // Always with an alpha channel: a frame without one would otherwise count the corners
    // uncovered by the rotation.
    juce::Image image(juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        DrawCurrentImage(g);
    }
    return image.getPixelAt(x, y).getAlpha() > 0; // transparent outside the image
}

void RotatableKnob::mouseDown(const juce::MouseEvent& e)
{
    if (!rightClickEnabled && e.mods.isRightButtonDown())
    {
        dragging = false;
        return;
    }

    verticalValueAtDragStart = verticalValue;
    horizontalValueAtDragStart = horizontalValue;
    dragging = IsMouseInImage(e.x, e.y);
}

void RotatableKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    const float dy = static_cast<float>(e.getDistanceFromDragStartY());
    verticalValue = juce::jlimit(0.0f, 1.0f, verticalValueAtDragStart - dy * kVerticalPerPixel);
    repaint();

    float sensitivity = dragSensitivity;
    if (e.mods.isShiftDown())
        sensitivity *= velocity;
    if (sensitivity != 0.0f) // no sensitivity: no horizontal movement
    {
        const float dx = static_cast<float>(e.getDistanceFromDragStartX());
        horizontalValue = LimitToRange(dx / sensitivity + horizontalValueAtDragStart, horizontalStart, horizontalEnd);
    }
    repaint();
}

void RotatableKnob::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mouseWasClicked() || !e.mods.isCommandDown() || !IsMouseInImage(e.x, e.y))
        return;

    verticalValue = resetVerticalValue;
    repaint();
    horizontalValue = resetHorizontalValue;
    repaint();
}

void RotatableKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Off the frame the event is swallowed, not passed to the parent.
    if (!IsMouseInImage(e.x, e.y))
        return;

    const float step = (verticalStart + kWheelShare * (verticalEnd - verticalStart)) * wheel.deltaY;
    verticalValue = LimitToRange(verticalValue + step, verticalStart, verticalEnd);
    repaint();
}

void RotatableKnob::paint(juce::Graphics& g)
{
    DrawCurrentImage(g);
}
} // namespace Orn::Zinc
