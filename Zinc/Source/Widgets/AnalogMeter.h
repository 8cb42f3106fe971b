#pragma once

// Needle meter drawn with vector paths: the needle turns about a hinge from the direction of
// the minimum point (mapped value 0) towards the maximum point (mapped value 1), with an
// optional motion-blur wedge from the previously painted position, an optional drop shadow
// and an optional overlay image on top. setValue only stores; the needle moves when the owner
// repaints.
//
// Message thread only; painting allocates paths and gradients.

#include "Widgets/Meter.h"

#include <functional>

namespace Orn::Zinc
{
class AnalogMeter : public Meter
{
public:
    enum ColourIds
    {
        needleColourId = 0x20000602
    };

    AnalogMeter();

    // Clamps to the range; does not repaint.
    void setValue(float newValue) override;
    float getValue() const override { return mValue; }

    // Takes the range; the next paint blurs from the current value to the new one, which is
    // the first point's mapped value (0 without points).
    void setRange(NonlinearRange newRange) override;
    const NonlinearRange& getRange() const noexcept { return mRange; }

    // None of the setters repaints.
    void setOverlayImage(const juce::Image& image);
    void setOverlayImageBounds(juce::Rectangle<int> bounds);
    void setIndicatorThickness(float thickness);
    void setMotionBlur(bool enabled);
    void setMotionBlurIntensity(float intensity, float alpha);
    void setShadowEnabled(bool enabled);
    void setShadow(juce::Colour colour, juce::Point<float> offset, float thickness);
    void setRefreshRate(float rate);
    void setHingePoint(juce::Point<float> point);
    void setMinPoint(juce::Point<float> point);
    void setMaxPoint(juce::Point<float> point);

    float getIndicatorThickness() const noexcept { return mIndicatorThickness; }
    bool isMotionBlurEnabled() const noexcept { return mMotionBlur; }
    float getMotionBlurIntensity() const noexcept { return mMotionBlurIntensity; }
    float getMotionBlurAlpha() const noexcept { return mMotionBlurAlpha; }
    bool isShadowEnabled() const noexcept { return mShadowEnabled; }
    juce::Colour getShadowColour() const noexcept { return mShadowColour; }
    juce::Point<float> getShadowOffset() const noexcept { return mShadowOffset; }
    float getShadowThickness() const noexcept { return mShadowThickness; }
    float getRefreshRate() const noexcept { return mRefreshRate; }
    juce::Point<float> getHingePoint() const noexcept { return mHingePoint; }
    juce::Point<float> getMinPoint() const noexcept { return mMinPoint; }
    juce::Point<float> getMaxPoint() const noexcept { return mMaxPoint; }
    const juce::Image& getOverlayImage() const noexcept { return mOverlayImage; }
    juce::Rectangle<int> getOverlayImageBounds() const noexcept { return mOverlayImageBounds; }

    // Called with the meter after every resize.
    void setResizedCallback(std::function<void(AnalogMeter&)> callback);

    // Results of the last paint: the direction of the minimum point (radians clockwise from
    // straight up), the needle's turn from it for the previous and the current value, the tip.
    float getMinAngle() const noexcept { return mMinAngle; }
    float getLastAngleOffset() const noexcept { return mLastAngleOffset; }
    float getAngleOffset() const noexcept { return mAngleOffset; }
    juce::Point<float> getNeedleTip() const noexcept { return mNeedleTip; }
    float getLastPaintedValue() const noexcept { return mLastPaintedValue; }

    // Alpha factor of the needle gradient at stop i of ten (0 at the hinge, 9 at the tip) for a
    // needle of the given length that turned by angleMoved since the last paint.
    static float MotionBlurAlpha(int stop, float angleMoved, float needleLength, float intensity,
                                 float refreshRate) noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float MapToAngleFraction(float v) const noexcept;

    std::function<void(AnalogMeter&)> mResizedCallback;
    NonlinearRange mRange{0.0, 1.0};
    float mValue = 0.0f;
    float mLastPaintedValue = 0.0f;
    float mIndicatorThickness = 1.5f;
    bool mMotionBlur = true;
    float mMotionBlurIntensity = 1.0f;
    float mMotionBlurAlpha = 1.0f;
    bool mShadowEnabled = false;
    juce::Point<float> mShadowOffset{2.0f, 2.0f};
    juce::Colour mShadowColour = juce::Colours::black.withAlpha(0.3f);
    float mShadowThickness = 1.5f;
    juce::Point<float> mHingePoint, mMinPoint, mMaxPoint;
    juce::Image mOverlayImage;
    juce::Rectangle<int> mOverlayImageBounds;
    float mMinAngle = 0.0f;
    float mLastAngleOffset = 0.0f;
    float mAngleOffset = 0.0f;
    juce::Point<float> mNeedleTip;
    float mRefreshRate = 60.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnalogMeter)
};
} // namespace Orn::Zinc
