/*
 * Paints an animated activity wheel on a LambdaComponent. SetWidget installs a paint callback that
 * calls PaintAt with the current millisecond counter. PaintAt reads inset, stroke width and
 * colours from the tree, sizes an ellipse with Geometry and gets time-dependent arc angles and a
 * rotation from Frame. It then strokes a full background ring and the rotated wheel arc over it.
 * The wheel advances only as often as the component is repainted.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_ActivityIndicator.h"

#include "ZincLayout/Values.h"

#include <algorithm>
#include <cmath>

namespace Orn::Tools::InterfaceBuilder
{
namespace Values = ZincLayout::Values;

namespace
{
// NaN or infinite tree values become 0, so geometry and stroke width stay finite.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

LambdaComponentActivityIndicatorModifier::LambdaComponentActivityIndicatorModifier(
    juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(Inset, 0.0);
    SetDefaultPropertyValue(StrokeWidth, 4.0);
    SetDefaultPropertyValue(BackgroundColor, Values::ToText(juce::Colours::transparentBlack));
    SetDefaultPropertyValue(WheelColor, Values::ToText(juce::Colour(216, 153, 68)));
}

void LambdaComponentActivityIndicatorModifier::SetWidget(juce::Component* widget)
{
    // A widget that is not a LambdaComponent gets no painter. The callback captures this, so the
    // modifier must outlive the component's use of it.
    if (auto* component = dynamic_cast<Zinc::LambdaComponent*>(widget))
        component->SetPaint([this](Zinc::LambdaComponent* c, juce::Graphics& g) {
            PaintAt(g, c->getLocalBounds(), juce::Time::getMillisecondCounter());
        });
}

LambdaComponentActivityIndicatorModifier::WheelFrame
LambdaComponentActivityIndicatorModifier::Frame(juce::uint32 milliseconds, float strokeWidth)
{
    WheelFrame frame;
    // One step per 10 ms, 360 steps in a 3.6 s cycle; at 1234 ms the step is 123.
    frame.step = static_cast<int>((milliseconds / 10u) % 360u);
    const float step = static_cast<float>(frame.step);
    // The phase splits the cycle into a fixed arc (steps 0 to 89), a growing end (90 to 179) and a
    // catching-up start (180 to 359).
    const float phase = step / 360.0f;
    if (phase < 0.25f)
    {
        frame.startDegrees = step;
        frame.endDegrees = step + 22.5f;
    }
    else if (phase < 0.5f)
    {
        // The growth follows the stroke width; with the default 4 it meets both neighbours.
        frame.startDegrees = step;
        // With stroke width 4, at step 90 the end is 90 − 292.5 + 1260 × 0.25 = 112.5, matching
        // the fixed arc. At step 180 it reaches 517.5, the third part's end there.
        frame.endDegrees = step - 292.5f + 315.0f * strokeWidth * phase;
    }
    else
    {
        // The start moves 2.75° per step, from 180 at step 180 to 672.25 at step 359. The end
        // moves 1°, so the arc shrinks back to about 24°.
        frame.startDegrees = 2.75f * step - 315.0f;
        frame.endDegrees = step + 337.5f;
    }
    // 1.125° per step adds 405° of rotation over one cycle.
    frame.rotationDegrees = step * 1.125f;
    return frame;
}

LambdaComponentActivityIndicatorModifier::WheelGeometry
LambdaComponentActivityIndicatorModifier::Geometry(juce::Rectangle<int> bounds, float inset, float strokeWidth)
{
    WheelGeometry geometry;
    // For a 40 px wide bounds with inset 0 and stroke 4, the margin is 8 and the x radius is 16.
    // Bounds smaller than the margin give radius 0.
    const float margin = 2.0f * (inset + strokeWidth);
    geometry.radiusX = std::max(0.0f, static_cast<float>(bounds.getWidth()) - margin) / 2.0f;
    geometry.radiusY = std::max(0.0f, static_cast<float>(bounds.getHeight()) - margin) / 2.0f;
    // Integer division puts the centre on a whole pixel; a 41 px width starting at 0 gives 20.
    geometry.centreX = static_cast<float>(bounds.getX() + bounds.getWidth() / 2);
    geometry.centreY = static_cast<float>(bounds.getY() + bounds.getHeight() / 2);
    return geometry;
}

void LambdaComponentActivityIndicatorModifier::PaintAt(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                       juce::uint32 milliseconds)
{
    const float inset = Finite(Values::ToFloat(mTree[Inset]));
    const float stroke = Finite(Values::ToFloat(mTree[StrokeWidth]));
    const auto geometry = Geometry(bounds, inset, stroke);
    const auto frame = Frame(milliseconds, stroke);
    // Butt ends, so the arc ends exactly at its angles without caps extending it.
    const juce::PathStrokeType strokeType(stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path ring;
    // A closed full ellipse from 0 to 2π, drawn beneath the wheel as its track.
    ring.addCentredArc(geometry.centreX, geometry.centreY, geometry.radiusX, geometry.radiusY, 0.0f, 0.0f,
                       juce::MathConstants<float>::twoPi, true);
    g.setColour(Values::ToColour(mTree[BackgroundColor]));
    g.strokePath(ring, strokeType);

    const float toRadians = juce::MathConstants<float>::pi / 180.0f;
    juce::Path sweep;
    // JUCE measures arc angles clockwise from twelve o'clock, and Frame's degrees are converted to
    // radians here.
    sweep.addCentredArc(geometry.centreX, geometry.centreY, geometry.radiusX, geometry.radiusY, 0.0f,
                        frame.startDegrees * toRadians, frame.endDegrees * toRadians, true);
    // The whole arc is rotated about the wheel's centre, on top of its own start and end angles.
    sweep.applyTransform(
        juce::AffineTransform::rotation(frame.rotationDegrees * toRadians, geometry.centreX, geometry.centreY));
    g.setColour(Values::ToColour(mTree[WheelColor]));
    g.strokePath(sweep, strokeType);
}
} // namespace Orn::Tools::InterfaceBuilder
