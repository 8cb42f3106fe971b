#pragma once

// The product's painters of "ZincLambdaSlider" elements: a generic rotary knob (ring track, value
// band, shaded body, 19 ticks), the product knob (a glowing pointer and a glowing value band from
// the start, the centre, the end, or a fixed limit band) and the studio knob (pointer and a red
// centre band). Each sets the slider rotary; the product and studio knobs also set the floating
// label's background ("KnobColor") and the value text (Hz/kHz or dB, "HzLabel") when they attach.
// Everything else is read at every paint; nothing here repaints by itself. The product and
// studio knobs keep their glow images between paints, made again only when the knob's size,
// value or band, the display scale or the colours change.
//
// Message thread only; painting allocates (paths, the glow's images when they change).

#include "ZincLayout/Modifiers/Base.h"

#include "Graphics/CachedPathGlow.h"

#include "Widgets/LambdaSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Tools::InterfaceBuilder
{
// Angles (radians, clockwise from twelve o'clock) of the product knobs for a slider's rotary
// range: the pointer runs from `start` over `span`, leaving 0.252 rad after the rotary start and
// 0.258 rad before its end.
struct KnobAngles
{
    float rotaryStart = 0.0f;
    float start = 0.0f;
    float span = 0.0f;

    static KnobAngles Of(float rotaryStart, float rotaryEnd);
    // The pointer's angle at a proportion (0..1) of the range.
    float At(float proportion) const noexcept { return start + proportion * span; }
};

// The glows of a product knob's pointer and band, kept between paints.
struct KnobGlows
{
    Zinc::CachedPathGlow pointer;
    Zinc::CachedPathGlow band;
};

// "LambdaSliderPainter": the generic knob.
class LambdaSliderPainterModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier OffTrackColor{"OffTrackColor"};
    static inline const juce::Identifier FillColor{"FillColor"};
    static inline const juce::Identifier TicksColor{"TicksColor"};
    static inline const juce::Identifier Bipolar{"Bipolar"};

    LambdaSliderPainterModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaSliderPainterModifier() override = default;

    void SetWidget(juce::Component* widget) override;
    void Paint(Zinc::LambdaSlider& slider, juce::Graphics& g);
};

// "LambdaSliderPainterVOR4" (also "LambdaSliderPainterVOR3"): the product knob. While hovered, a
// paint runs the slider's value-changed reaction first, so its floating label shows the value.
class LambdaSliderPainterModifierVOR4 : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier ImageBackground{"ImageBackground"};
    static inline const juce::Identifier ImageKnob{"ImageKnob"};
    static inline const juce::Identifier KnobColor{"KnobColor"};
    static inline const juce::Identifier OffTrackColor{"OffTrackColor"};
    static inline const juce::Identifier FillColor{"FillColor"};
    static inline const juce::Identifier TicksColor{"TicksColor"};
    static inline const juce::Identifier LimitValue1{"LimitValue1"};
    static inline const juce::Identifier LimitValue2{"LimitValue2"};
    static inline const juce::Identifier GlowIntensity{"GlowIntensity"};
    static inline const juce::Identifier TrimVor3{"TrimVor3"};
    static inline const juce::Identifier Bipolar{"Bipolar"};
    static inline const juce::Identifier InvertDirection{"InvertDirection"};
    static inline const juce::Identifier HzLabel{"HzLabel"};

    LambdaSliderPainterModifierVOR4(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaSliderPainterModifierVOR4() override = default;

    void SetWidget(juce::Component* widget) override;
    void Paint(Zinc::LambdaSlider& slider, juce::Graphics& g);

    // The band's angles for the slider's state, by precedence "Bipolar", "InvertDirection",
    // "TrimVor3" (limit band, red), else from the start to the pointer.
    struct Band
    {
        float from = 0.0f;
        float to = 0.0f;
        bool limit = false;
    };
    Band BandOf(juce::Slider& slider) const;

    // The value texts: "440.0 Hz", "1.5 kHz" above 1000; "-3.5 dB".
    static juce::String HzText(float value);
    static juce::String DbText(float value);

    const KnobGlows& GetGlows() const noexcept { return mGlows; }

private:
    KnobGlows mGlows;
};

// "LambdaSliderPainterVOR4Studio": the product knob's pointer and a band from the centre in a
// fixed red.
class LambdaSliderPainterModifierVOR4Studio : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier ImageBackground{"ImageBackground"};
    static inline const juce::Identifier ImageKnob{"ImageKnob"};
    static inline const juce::Identifier KnobColor{"KnobColor"};
    static inline const juce::Identifier OffTrackColor{"OffTrackColor"};
    static inline const juce::Identifier FillColor{"FillColor"};
    static inline const juce::Identifier TicksColor{"TicksColor"};
    static inline const juce::Identifier LimitValue1{"LimitValue1"};
    static inline const juce::Identifier LimitValue2{"LimitValue2"};
    static inline const juce::Identifier GlowIntensity{"GlowIntensity"};
    static inline const juce::Identifier HzLabel{"HzLabel"};

    LambdaSliderPainterModifierVOR4Studio(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaSliderPainterModifierVOR4Studio() override = default;

    void SetWidget(juce::Component* widget) override;
    void Paint(Zinc::LambdaSlider& slider, juce::Graphics& g);

    const KnobGlows& GetGlows() const noexcept { return mGlows; }

private:
    KnobGlows mGlows;
};
} // namespace Orn::Tools::InterfaceBuilder
