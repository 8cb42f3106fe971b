#pragma once

// The product's painters of "ZincLambdaMeter" elements: a row of round LEDs, an image revealed up
// to the level (or a tick at the level), a range bar between the value and the second value, and
// a vertical gradient bar. Levels are the meter's values through its value-to-position function
// (0 while no range is set, and for values that do not map to a finite position); the LED count
// lit is limited to the LEDs there are. Properties are read at every paint (the image meter's
// picture once, when it attaches); nothing here repaints by itself.
//
// Message thread only; painting allocates (paths, gradients).

#include "ZincLayout/Modifiers/Base.h"

#include "Widgets/LambdaMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Tools::InterfaceBuilder
{
namespace MeterLevel
{
// The meter's value (or second value) as a position along it; 0 without a range or when the
// position is not finite. Not limited to 0..1.
float Of(const Zinc::LambdaMeter& meter, bool second = false);

// How many of `count` LEDs a level lights: rounded, halves away from zero, within 0 ... count.
int LitLeds(float level, int count);
} // namespace MeterLevel

// "LambdaMeter": LEDs along the top edge, lit from the left with a radial gradient or the
// level-test colouring (grey in the left half, green in the right). "LedNumber" (Values::ToInt)
// is held within 0 ... scMaxLeds.
class LambdaMeterModifire : public ZincLayout::Modifiers::Base
{
public:
    static constexpr int scMaxLeds = 256;

    static inline const juce::Identifier LedNumber{"LedNumber"};
    static inline const juce::Identifier LevelTest{"LevelTest"};
    static inline const juce::Identifier StartColor{"StartColor"};
    static inline const juce::Identifier StartX{"StartX"};
    static inline const juce::Identifier StartY{"StartY"};
    static inline const juce::Identifier EndColor{"EndColor"};
    static inline const juce::Identifier EndX{"EndX"};
    static inline const juce::Identifier EndY{"EndY"};

    LambdaMeterModifire(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaMeterModifire() override = default;

    void SetWidget(juce::Component* widget) override;
    void Paint(Zinc::LambdaMeter& meter, juce::Graphics& g);

    // The number of LEDs drawn: "LedNumber" within 0 ... scMaxLeds.
    int GetLedCount() const;
};

// "LambdaMeterImage": on a rounded background, the picture ("ImagesFolder"/"ImageNames", read
// when it attaches) shown from the left edge up to the level, or a white tick at the level.
class LambdaImageMeterModifire : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier ImagesFolder{"ImagesFolder"};
    static inline const juce::Identifier ImageNames{"ImageNames"};
    static inline const juce::Identifier ImageNames2{"ImageNames2"};
    static inline const juce::Identifier Tick{"Tick"};
    static inline const juce::Identifier UseImageBackground{"UseImageBackground"};
    static inline const juce::Identifier BackgroundColours{"BackgroundColours"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};

    LambdaImageMeterModifire(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaImageMeterModifire() override = default;

    void SetWidget(juce::Component* widget) override;
};

// "LambdaMeterDynamicRange": a bar from the value to the second value, empty when the second lies
// left of the first.
class LambdaDynamicRangeMeterModifire : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier ColorMeter{"ColorMeter"};

    LambdaDynamicRangeMeterModifire(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaDynamicRangeMeterModifire() override = default;

    void SetWidget(juce::Component* widget) override;
};

// "LambdaMeterVerticalPainter": a gradient bar rising from the bottom inside a 4-pixel margin,
// with a white tick at its top.
class LambdaMeterVerticalModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier BackgroundColour{"BackgroundColour"};
    static inline const juce::Identifier StartColor{"StartColor"};
    static inline const juce::Identifier StartX{"StartX"};
    static inline const juce::Identifier StartY{"StartY"};
    static inline const juce::Identifier EndColor{"EndColor"};
    static inline const juce::Identifier EndX{"EndX"};
    static inline const juce::Identifier EndY{"EndY"};
    static inline const juce::Identifier Radial{"Radial"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier Tick{"Tick"};
    static inline const juce::Identifier DrawBackground{"DrawBackground"};

    LambdaMeterVerticalModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaMeterVerticalModifier() override = default;

    void SetWidget(juce::Component* widget) override;
    void Paint(Zinc::LambdaMeter& meter, juce::Graphics& g);
};
} // namespace Orn::Tools::InterfaceBuilder
