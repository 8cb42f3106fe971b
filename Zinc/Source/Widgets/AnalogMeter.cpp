/*
 * Turns a clamped value into a needle drawing. paint maps the value through the NonlinearRange to
 * a fraction of the turn from the minimum point's direction to the maximum point's, and rotates
 * the hinge-to-minimum arm by that turn. It then draws a plain line, or, with motion blur, a
 * dimmed wedge swept since the last paint plus a needle whose alpha fades towards the tip as the
 * turn grows. Each paint ends by storing the painted value, where the next wedge starts.
 */
#include "Widgets/AnalogMeter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// Gradient stops; stop i lies at i / 9 of the gradient radius, the same fraction MotionBlurAlpha
// uses.
constexpr int kNumBlurStops = 10;

// Direction of p seen from the hinge h, radians clockwise from straight up.
float Direction(juce::Point<float> h, juce::Point<float> p) noexcept
{
    // Screen y grows downwards: a point straight up gives 0, one to the right pi/2, one to the
    // left -pi/2; results lie in -pi..pi.
    return std::atan2(p.x - h.x, h.y - p.y);
}

// A range given in either direction clamps to its smaller and larger end; a NaN fails both tests
// and is returned as it is.
float ClampToRange(float v, const NonlinearRange& range) noexcept
{
    const double lo = std::min(range.getStart(), range.getEnd());
    const double hi = std::max(range.getStart(), range.getEnd());
    const auto x = static_cast<double>(v);
    if (x < lo)
        return static_cast<float>(lo);
    if (x > hi)
        return static_cast<float>(hi);
    return v;
}

juce::Rectangle<float> ImageArea(juce::Rectangle<int> bounds, const juce::Component& c)
{
    // Empty overlay bounds (width or height below 1) mean the whole component.
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return c.getLocalBounds().toFloat();
    return bounds.toFloat();
}
} // namespace

AnalogMeter::AnalogMeter()
{
    setColour(needleColourId, juce::Colours::black);
}

void AnalogMeter::setValue(float newValue)
{
    mValue = ClampToRange(newValue, mRange);
}

void AnalogMeter::setRange(NonlinearRange newRange)
{
    mRange = std::move(newRange);
    // Keeps the value shown so far as the blur's starting point before setValue below replaces
    // mValue.
    mLastPaintedValue = mValue;

    const auto& points = mRange.getPoints();
    setValue(points.isEmpty() ? 0.0f : static_cast<float>(points.getReference(0).mMapped));
}

void AnalogMeter::setOverlayImage(const juce::Image& image)
{
    mOverlayImage = image.createCopy();
}
void AnalogMeter::setOverlayImageBounds(juce::Rectangle<int> bounds)
{
    mOverlayImageBounds = bounds;
}
void AnalogMeter::setIndicatorThickness(float thickness)
{
    mIndicatorThickness = thickness;
}
void AnalogMeter::setMotionBlur(bool enabled)
{
    mMotionBlur = enabled;
}

void AnalogMeter::setMotionBlurIntensity(float intensity, float alpha)
{
    mMotionBlurIntensity = intensity;
    mMotionBlurAlpha = alpha;
}

void AnalogMeter::setShadowEnabled(bool enabled)
{
    mShadowEnabled = enabled;
}

void AnalogMeter::setShadow(juce::Colour colour, juce::Point<float> offset, float thickness)
{
    mShadowColour = colour;
    mShadowOffset = offset;
    mShadowThickness = thickness;
}

void AnalogMeter::setRefreshRate(float rate)
{
    mRefreshRate = rate;
}
void AnalogMeter::setHingePoint(juce::Point<float> point)
{
    mHingePoint = point;
}
void AnalogMeter::setMinPoint(juce::Point<float> point)
{
    mMinPoint = point;
}
void AnalogMeter::setMaxPoint(juce::Point<float> point)
{
    mMaxPoint = point;
}

void AnalogMeter::setResizedCallback(std::function<void(AnalogMeter&)> callback)
{
    mResizedCallback = std::move(callback);
}

void AnalogMeter::resized()
{
    // The callback runs first so that points or bounds it sets are used by this repaint.
    if (mResizedCallback)
        mResizedCallback(*this);
    repaint();
}

float AnalogMeter::MapToAngleFraction(float v) const noexcept
{
    // Non-finite values map to the first point (NonlinearRange's rule); a non-finite mapped
    // point counts as 0 so that no path gets NaN coordinates.
    const auto m = static_cast<float>(mRange.getValue(static_cast<double>(ClampToRange(v, mRange))));
    return std::isfinite(m) ? m : 0.0f;
}

float AnalogMeter::MotionBlurAlpha(int stop, float angleMoved, float needleLength, float intensity,
                                   float refreshRate) noexcept
{
    const float p = static_cast<float>(stop) / static_cast<float>(kNumBlurStops - 1);
    const float s = p * std::abs(angleMoved) * needleLength;
    if (!(s > 0.0f))
        return 1.0f;

    // A rate that is not positive gives root 0; the division then yields infinity, clamped to 1,
    // or with intensity 0 a NaN, returned as 1.
    const float root = std::abs(refreshRate) < FLT_MIN || !(refreshRate > 0.0f) ? 0.0f : std::sqrt(refreshRate);
    // Alpha falls with the distance the stop's point travelled and with the rate: stop 9,
    // angleMoved 0.5, length 100, intensity 1 and rate 64 give s = 50, root = 8, alpha = 10 / 400
    // = 0.025; stop 1 gives s = 5.56 and alpha = 0.225.
    const float alpha = 10.0f * intensity / (s * root);
    return std::isnan(alpha) ? 1.0f : std::clamp(alpha, 0.0f, 1.0f);
}

void AnalogMeter::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    const float v = ClampToRange(mValue, mRange);
    mMinAngle = Direction(mHingePoint, mMinPoint);
    // The span may be negative, which turns the needle anticlockwise; hinge (100, 100), minimum
    // (50, 100) and maximum (150, 100) give mMinAngle -pi/2 and span pi, so a mapped 0.5 points
    // straight up.
    const float span = Direction(mHingePoint, mMaxPoint) - mMinAngle;
    mAngleOffset = MapToAngleFraction(v) * span;
    mLastAngleOffset = MapToAngleFraction(mLastPaintedValue) * span;

    const auto arm = mMinPoint - mHingePoint;
    const float c = std::cos(mAngleOffset);
    const float s = std::sin(mAngleOffset);
    // Rotates the hinge-to-minimum arm; with y pointing down a positive angle turns clockwise, as
    // in Direction. The needle keeps the minimum point's distance from the hinge.
    mNeedleTip = mHingePoint + juce::Point<float>(arm.x * c - arm.y * s, arm.x * s + arm.y * c);

    const auto needleColour = findColour(needleColourId);
    const juce::Line<float> needle(mHingePoint, mNeedleTip);

    if (!mMotionBlur)
    {
        juce::Path line;
        line.addLineSegment(needle, mIndicatorThickness);
        g.setColour(needleColour);
        g.fillPath(line);
    }
    else
    {
        juce::Path wedge;
        wedge.startNewSubPath(mHingePoint);
        // A pie slice from the hinge over the turn since the last paint; JUCE arc angles run
        // clockwise from 12 o'clock like Direction's, with x and y radii the distances to the
        // minimum and maximum points.
        wedge.addCentredArc(mHingePoint.x, mHingePoint.y, mHingePoint.getDistanceFrom(mMinPoint),
                            mHingePoint.getDistanceFrom(mMaxPoint), 0.0f, mMinAngle + mLastAngleOffset,
                            mMinAngle + mAngleOffset, false);
        wedge.closeSubPath();

        juce::ColourGradient needleGradient;
        needleGradient.point1 = mHingePoint;
        needleGradient.point2 = mMaxPoint;
        needleGradient.isRadial = true;

        juce::ColourGradient shadowGradient;
        shadowGradient.point1 = mHingePoint + mShadowOffset;
        shadowGradient.point2 = mMaxPoint + mShadowOffset;
        shadowGradient.isRadial = true;

        const float length = mHingePoint.getDistanceFrom(mNeedleTip);
        const float moved = mAngleOffset - mLastAngleOffset;

        for (int i = 0; i < kNumBlurStops; ++i)
        {
            const double position = static_cast<double>(i) / (kNumBlurStops - 1);
            const float alpha = MotionBlurAlpha(i, moved, length, mMotionBlurIntensity, mRefreshRate);
            needleGradient.addColour(position, needleColour.withMultipliedAlpha(alpha));
            if (mShadowEnabled)
                shadowGradient.addColour(position, mShadowColour.withMultipliedAlpha(alpha));
        }

        if (mShadowEnabled)
        {
            // The shadow is wider than the needle by grow / 2 on each side and reaches grow / 2
            // past hinge and tip, with corner radius grow (0 when the shadow is thinner).
            const float grow = mShadowThickness - mIndicatorThickness;
            juce::Path shadow;
            shadow.addRoundedRectangle(mHingePoint.x - mShadowThickness / 2.0f, mHingePoint.y - grow / 2.0f,
                                       mShadowThickness, length + grow, std::max(0.0f, grow));
            // The rectangle is built pointing straight down (direction pi) from the hinge; turning
            // it by the needle's direction minus pi lays it along the needle before the offset
            // shifts it.
            shadow.applyTransform(
                juce::AffineTransform::rotation(mMinAngle - juce::MathConstants<float>::pi + mAngleOffset,
                                                mHingePoint.x, mHingePoint.y)
                    .translated(mShadowOffset));
            g.setGradientFill(shadowGradient);
            g.fillPath(shadow);
        }

        // Copied before multiplyOpacity so that only the wedge is dimmed by mMotionBlurAlpha; the
        // needle line keeps the per-stop alpha.
        const auto solidGradient = needleGradient;
        needleGradient.multiplyOpacity(mMotionBlurAlpha);
        g.setGradientFill(needleGradient);
        g.fillPath(wedge);

        juce::Path line;
        line.addLineSegment(needle, mIndicatorThickness);
        g.setGradientFill(solidGradient);
        g.fillPath(line);
    }

    if (mOverlayImage.isValid())
    {
        // Resets the fill opacity so that a translucent needle colour left as the current fill
        // does not dim the image.
        g.setOpacity(1.0f);
        g.drawImage(mOverlayImage, ImageArea(mOverlayImageBounds, *this));
    }

    mLastPaintedValue = v;
}
} // namespace Orn::Zinc
