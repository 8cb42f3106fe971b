#pragma once

// Two-axis film-strip control: a vertical drag (or the wheel) moves a vertical value that picks
// the frame, a horizontal drag moves a horizontal value that turns the frame between a start and
// an end angle. Only the pixels of the frame as drawn (rotated and inset) whose alpha is above 0
// take the mouse; without a frame to draw every point counts. A Ctrl-click on the frame returns
// both values to their reset values. The values drive only the drawing; the getters are read-only.
// Message thread only; loading frames and the hit test allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::Zinc
{
class ImageLoader;

class RotatableKnob : public juce::Component
{
public:
    RotatableKnob();
    ~RotatableKnob() override = default;

    // (start, end); no repaint.
    void SetVerticalRange(float start, float end) noexcept;
    void SetHorizontalRange(float start, float end) noexcept;

    // Radians; repaint.
    void SetStartAngle(float angle);
    void SetEndAngle(float angle);

    // Pixels of horizontal drag per unit of the horizontal value, and its factor while Shift is
    // held; no repaint.
    void SetDragSensitivity(float sensitivity) noexcept { mDragSensitivity = sensitivity; }
    void SetVelocity(float factor) noexcept { mVelocity = factor; }

    // Horizontal inset of the drawn frame on each side, px; repaint.
    void SetImageInset(int inset);

    void EnableRightClick(bool enabled) noexcept { mRightClickEnabled = enabled; }

    // Frame numbers used by the next SetFilmStrip, at most gcMaxFilmStripFrames of them (a longer
    // range ends early); frames are not reloaded.
    void SetFilmStripRange(int first, int last) noexcept;

    // Loads folder + "/" + name + "_" + number + "." + extension for every frame number of the
    // range (a "/" and a "." are added only when missing). The number is written with `format`
    // when it is a valid frame-number pattern, else with "%d". `loader` may be null: files are
    // then read directly, a relative path from the working folder. A frame that cannot be loaded
    // stays a null entry. Repaint.
    void SetFilmStrip(juce::String folder, juce::String name, juce::String format, juce::String extension,
                      ImageLoader* loader);

    // The current frame turned about the component's centre and stretched into the inset bounds.
    void DrawCurrentImage(juce::Graphics& g);

    // Whether (x, y) lies on a pixel of the frame as drawn with alpha above 0; true when there
    // is no frame to draw.
    bool IsMouseInImage(int x, int y);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    float GetVerticalValue() const noexcept { return mVerticalValue; }
    float GetHorizontalValue() const noexcept { return mHorizontalValue; }
    const std::vector<juce::Image>& GetFrames() const noexcept { return mFrames; }

    // Index into the frames of the one the vertical value picks; -1 when none (a single-frame
    // range, or an index past the loaded frames).
    int GetCurrentFrameIndex() const noexcept;

    // Rotation in radians for the current horizontal value; the start angle when the horizontal
    // range has equal ends.
    float GetCurrentAngle() const noexcept;

private:
    const juce::Image* GetCurrentFrame() const noexcept;

    float mVerticalValue = 0.5f;
    float mHorizontalValue = 0.5f;
    float mVerticalValueAtDragStart = 0.0f;
    float mHorizontalValueAtDragStart = 0.0f;
    float mVerticalStart = 0.0f, mVerticalEnd = 1.0f;
    float mHorizontalStart = 0.0f, mHorizontalEnd = 1.0f;
    float mResetVerticalValue = 0.5f;
    float mResetHorizontalValue = 0.5f;
    float mStartAngle = -0.1f;
    float mEndAngle = 0.1f;
    float mDragSensitivity = 100.0f;
    float mVelocity = 5.0f;
    int mFirstFrame = 1;
    int mLastFrame = 11;
    int mImageInset = 0;
    bool mDragging = false;
    bool mRightClickEnabled = true;
    std::vector<juce::Image> mFrames; // frame `firstFrame` first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RotatableKnob)
};
} // namespace Orn::Zinc
