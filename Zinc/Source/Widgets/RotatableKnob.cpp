/*
 * Holds a vertical and a horizontal value: the vertical one picks a frame of the film strip that
 * SetFilmStrip loads, and the horizontal one picks a rotation angle. DrawCurrentImage serves both
 * paint and the hit test, which draws into an off-screen image and reads its alpha. mouseDown
 * stores the start values and uses the hit test to decide whether a drag counts; mouseDrag sets
 * both values from the total drag distance; a command-click resets them; the wheel moves the
 * vertical value. SetFilmStripRange takes effect only on the next SetFilmStrip.
 */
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
    // With start above end, any value below start gives start and every other value gives end.
    if (value < start)
        return start;
    if (value > end)
        return end;
    return value;
}

constexpr float kVerticalPerPixel = 0.0066666673f; // one whole range per 150 px
// Share of the vertical range added per unit of wheel deltaY in mouseWheelMove.
constexpr float kWheelShare = 0.3f;
} // namespace

RotatableKnob::RotatableKnob() = default;

void RotatableKnob::SetVerticalRange(float start, float end) noexcept
{
    mVerticalStart = start;
    mVerticalEnd = end;
}

void RotatableKnob::SetHorizontalRange(float start, float end) noexcept
{
    mHorizontalStart = start;
    mHorizontalEnd = end;
}

void RotatableKnob::SetStartAngle(float angle)
{
    mStartAngle = angle;
    repaint();
}

void RotatableKnob::SetEndAngle(float angle)
{
    mEndAngle = angle;
    repaint();
}

void RotatableKnob::SetImageInset(int inset)
{
    mImageInset = inset;
    repaint();
}

void RotatableKnob::SetFilmStripRange(int first, int last) noexcept
{
    // The subtraction is done in 64 bits so it cannot overflow for extreme first and last values;
    // a range longer than the limit keeps its first frame and is cut at the end.
    mFirstFrame = first;
    // At most gcMaxFilmStripFrames frames: the range ends early when longer.
    mLastFrame =
        static_cast<std::int64_t>(last) - first >= gcMaxFilmStripFrames ? first + (gcMaxFilmStripFrames - 1) : last;
}

void RotatableKnob::SetFilmStrip(juce::String folder, juce::String name, juce::String format, juce::String extension,
                                 ImageLoader* loader)
{
    // Every call reloads the whole strip; a frame that fails to load stays as an entry, so entry i
    // still matches frame number first + i.
    mFrames.clear();

    if (!folder.endsWith("/"))
        folder << "/";
    if (!extension.startsWith("."))
        extension = "." + extension;

    // 64-bit counter: a range ending at INT_MAX must not overflow.
    for (std::int64_t i = mFirstFrame; i <= mLastFrame; ++i)
        mFrames.push_back(
            LoadFilmStripFrame(MakeFilmStripFramePath(folder, name, extension, format, static_cast<int>(i)), loader));

    repaint();
}

int RotatableKnob::GetCurrentFrameIndex() const noexcept
{
    // A range with first at or past last has no frames to pick; the defaults 1..11 give 11.
    if (mFirstFrame >= mLastFrame)
        return -1;

    float v = mVerticalValue;
    if (!(v > 0.0f)) // also NaN
        v = 0.0f;
    else if (v > 1.0f)
        v = 1.0f;

    // Example: first 1, last 11, v 0.55 gives span 10 and position 6.5, truncated to 6, so index
    // 5; v 1 gives index 10, the last of 11 frames.
    const float span = static_cast<float>(static_cast<std::int64_t>(mLastFrame) - mFirstFrame);
    const float position = span * v + static_cast<float>(mFirstFrame);
    // |position| stays below 2^32, so the 64-bit truncation is defined.
    const std::int64_t index = static_cast<std::int64_t>(position) - mFirstFrame;
    // This also covers a range changed after loading, or a strip that was never loaded.
    if (index < 0 || index >= static_cast<std::int64_t>(mFrames.size()))
        return -1;
    return static_cast<int>(index);
}

const juce::Image* RotatableKnob::GetCurrentFrame() const noexcept
{
    const int index = GetCurrentFrameIndex();
    // A frame that failed to load draws nothing and, through IsMouseInImage, lets every point take
    // the mouse.
    if (index < 0 || !mFrames[static_cast<std::size_t>(index)].isValid())
        return nullptr;
    return &mFrames[static_cast<std::size_t>(index)];
}

float RotatableKnob::GetCurrentAngle() const noexcept
{
    float t = 0.0f; // equal ends: the start angle
    // Example: range 0..1, value 0.5 and angles -0.1..0.1 give t 0.5 and an angle of 0; value 2 is
    // clamped to t 1, giving 0.1.
    if (mHorizontalEnd != mHorizontalStart)
    {
        t = (mHorizontalValue - mHorizontalStart) / (mHorizontalEnd - mHorizontalStart);
        if (!(t > 0.0f))
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
    }
    return mStartAngle + (mEndAngle - mStartAngle) * t;
}

void RotatableKnob::DrawCurrentImage(juce::Graphics& g)
{
    const auto* frame = GetCurrentFrame();
    if (frame == nullptr)
        return;

    // The saved state keeps the rotation from leaking into the caller's Graphics.
    const juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::rotation(GetCurrentAngle(), static_cast<float>(getWidth()) * 0.5f,
                                                   static_cast<float>(getHeight()) * 0.5f));
    // Example: width 100 with inset 10 draws at x 10 with width 80; an inset above half the width
    // gives width 0.
    const juce::Rectangle<int> destination(mImageInset, 0, std::max(0, getWidth() - 2 * mImageInset),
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
        // The inner scope ends the Graphics before the pixel is read.
        juce::Graphics g(image);
        DrawCurrentImage(g);
    }
    return image.getPixelAt(x, y).getAlpha() > 0; // transparent outside the image
}

void RotatableKnob::mouseDown(const juce::MouseEvent& e)
{
    // With right-click disabled, clearing mDragging makes the following mouseDrag do nothing.
    if (!mRightClickEnabled && e.mods.isRightButtonDown())
    {
        mDragging = false;
        return;
    }

    mVerticalValueAtDragStart = mVerticalValue;
    mHorizontalValueAtDragStart = mHorizontalValue;
    // Only a press on a visible frame pixel starts a drag.
    mDragging = IsMouseInImage(e.x, e.y);
}

void RotatableKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (!mDragging)
        return;

    const float dy = static_cast<float>(e.getDistanceFromDragStartY());
    // Dragging up raises the value, which is clamped to 0..1 and not to the vertical range: from
    // 0.5, 75 px up gives 1.0.
    mVerticalValue = juce::jlimit(0.0f, 1.0f, mVerticalValueAtDragStart - dy * kVerticalPerPixel);
    repaint();

    // Example: sensitivity 100 and velocity 5 make 50 px of dx add 0.5, or 0.1 while Shift is
    // held.
    float sensitivity = mDragSensitivity;
    if (e.mods.isShiftDown())
        sensitivity *= mVelocity;
    if (sensitivity != 0.0f) // no sensitivity: no horizontal movement
    {
        const float dx = static_cast<float>(e.getDistanceFromDragStartX());
        mHorizontalValue =
            LimitToRange(dx / sensitivity + mHorizontalValueAtDragStart, mHorizontalStart, mHorizontalEnd);
    }
    repaint();
}

void RotatableKnob::mouseUp(const juce::MouseEvent& e)
{
    // A reset needs a click without drag movement, the command modifier and a point on the frame.
    if (!e.mouseWasClicked() || !e.mods.isCommandDown() || !IsMouseInImage(e.x, e.y))
        return;

    mVerticalValue = mResetVerticalValue;
    repaint();
    mHorizontalValue = mResetHorizontalValue;
    repaint();
}

void RotatableKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Off the frame the event is swallowed, not passed to the parent.
    if (!IsMouseInImage(e.x, e.y))
        return;

    // Example: range 0..1 and deltaY 0.5 give a step of 0.15; unlike a drag, the result is clamped
    // to the vertical range.
    const float step = (mVerticalStart + kWheelShare * (mVerticalEnd - mVerticalStart)) * wheel.deltaY;
    mVerticalValue = LimitToRange(mVerticalValue + step, mVerticalStart, mVerticalEnd);
    repaint();
}

void RotatableKnob::paint(juce::Graphics& g)
{
    // No background is filled; only the frame is drawn.
    DrawCurrentImage(g);
}
} // namespace Orn::Zinc
