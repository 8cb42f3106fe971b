#pragma once

// "LambdaComponentActivityIndicator", the third painter of "ZincLambdaComponent" elements: a ring
// with a sweep that grows, runs round and shrinks, one cycle every 3.6 s. It has no timer: each
// paint shows the moment of the millisecond counter, so whoever shows it repaints it. Frame and
// Geometry give the drawing for any time, so it can be checked without a clock.
//
// Construction and attachment: message thread. Painting: where JUCE paints the component;
// painting allocates (paths).

#include "ZincLayout/Modifiers/Base.h"

#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Tools::InterfaceBuilder
{
class LambdaComponentActivityIndicatorModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Inset{"Inset"};
    static inline const juce::Identifier StrokeWidth{"StrokeWidth"};
    static inline const juce::Identifier BackgroundColor{"BackgroundColor"};
    static inline const juce::Identifier WheelColor{"WheelColor"};

    // The sweep at one moment: the step (0 ... 359, one per 10 ms), the sweep's start and end in
    // degrees clockwise from twelve o'clock, and the rotation of the whole sweep in degrees.
    struct WheelFrame
    {
        int step = 0;
        float startDegrees = 0.0f;
        float endDegrees = 0.0f;
        float rotationDegrees = 0.0f;
    };

    // Centre and radii of the ring in a widget's bounds; a side shorter than twice the inset
    // and stroke has radius 0.
    struct WheelGeometry
    {
        float centreX = 0.0f;
        float centreY = 0.0f;
        float radiusX = 0.0f;
        float radiusY = 0.0f;
    };

    LambdaComponentActivityIndicatorModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaComponentActivityIndicatorModifier() override = default;

    void SetWidget(juce::Component* widget) override;

    static WheelFrame Frame(juce::uint32 milliseconds, float strokeWidth);
    static WheelGeometry Geometry(juce::Rectangle<int> bounds, float inset, float strokeWidth);

    // Draws ring and sweep for the moment given (milliseconds of juce::Time::getMillisecondCounter).
    void PaintAt(juce::Graphics& g, juce::Rectangle<int> bounds, juce::uint32 milliseconds);
};
} // namespace Orn::Tools::InterfaceBuilder
