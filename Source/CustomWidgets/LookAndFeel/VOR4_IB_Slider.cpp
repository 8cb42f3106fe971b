/*
 * Paints three rotary knob styles for lambda sliders from their element's properties. Each
 * modifier's SetWidget makes the slider rotary and installs a paint callback that captures the
 * modifier, so the modifier must outlive the slider's painting. Every paint starts from InputsOf,
 * which reads the rotary range, the value's proportion and the centre afresh, and builds its rings
 * with Ring. The product and studio knobs share PaintPointer, which sets up a per-paint GlowEffect
 * that FillGlowing then reuses for the band, so the pointer is painted first. The CachedPathGlow
 * objects in mGlows persist between paints.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "ZincLayout/Values.h"

#include "Graphics/GlowEffect.h"
#include "Widgets/DynamicSlider.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Orn::Tools::InterfaceBuilder
{
namespace Values = ZincLayout::Values;

namespace
{
// Pointer colour of a disabled product or studio knob; in that state their band is not drawn at
// all.
const juce::Colour kDisabledPointer(54, 54, 54);

// What every knob paint starts from: rotary angles, the value's proportion and the centre.
struct KnobInputs
{
    float rotaryStart = 0.0f;
    float rotaryEnd = 0.0f;
    float proportion = 0.0f;
    float width = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float m = 0.0f; // the smaller half side, halves truncated
};

KnobInputs InputsOf(juce::Slider& slider)
{
    KnobInputs in;
    const auto rotary = slider.getRotaryParameters();
    in.rotaryStart = rotary.startAngleRadians;
    in.rotaryEnd = rotary.endAngleRadians;
    const double proportion = slider.valueToProportionOfLength(slider.getValue());
    // A non-finite proportion falls back to 0, so the pointer and bands sit at the start rather
    // than getting NaN angles.
    in.proportion = std::isfinite(proportion) ? static_cast<float>(proportion) : 0.0f;
    in.width = static_cast<float>(slider.getWidth());
    in.centreX = 0.5f * in.width;
    in.centreY = 0.5f * static_cast<float>(slider.getHeight());
    // Integer halves are taken before the min: a 41 × 60 slider gives min(20, 30) = 20, not 20.5.
    in.m = static_cast<float>(std::min(slider.getWidth() / 2, slider.getHeight() / 2));
    return in;
}

// A ring segment of outer radius `radius` around the centre; nothing for an empty angle or size.
juce::Path Ring(const KnobInputs& in, float radius, float from, float to, float innerProportion)
{
    juce::Path path;
    // Empty unless the radius is positive and the angles are finite and distinct; FillGlowing
    // relies on that emptiness to skip its fill and glow.
    if (radius > 0.0f && from != to && std::isfinite(from) && std::isfinite(to))
        path.addPieSegment(in.centreX - radius, in.centreY - radius, 2.0f * radius, 2.0f * radius, from, to,
                           innerProportion);
    return path;
}

// Slider style, label background and value text of the product and studio knobs.
void AttachProductKnob(juce::Slider& slider, const juce::ValueTree& tree, const juce::Identifier& knobColor,
                       const juce::Identifier& hzLabel)
{
    slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // Each cast may fail on its own: the label colour is set only for a DynamicSlider of
    // LambdaSlider, and the text function only when the slider is also a ValueFormatter; otherwise
    // that step is skipped.
    if (auto* dynamic = dynamic_cast<Zinc::DynamicSlider<Zinc::LambdaSlider>*>(&slider))
        dynamic->labelHandler.SetLabelBackgroundColour(Values::ToColour(tree[knobColor]));
    if (auto* formatter = dynamic_cast<Zinc::ValueFormatter*>(&slider))
        formatter->SetValueToTextFunction(Values::ToBool(tree[hzLabel]) ? &LambdaSliderPainterModifierVOR4::HzText
                                                                        : &LambdaSliderPainterModifierVOR4::DbText);
}

// The product knobs' common part: the value-changed reaction while hovered, the glow set up in
// "FillColor", and the pointer (glowing when enabled). Gives the pointer's colour.
juce::Colour PaintPointer(Zinc::LambdaSlider& slider, juce::Graphics& g, const KnobInputs& in, const KnobAngles& angles,
                          juce::Colour fill, Zinc::GlowEffect& glow, Zinc::CachedPathGlow& cached)
{
    const bool enabled = slider.isEnabled();
    const auto colour = enabled ? fill : kDisabledPointer;

    // The floating label shows the value while the knob is hovered. Its text only changes when
    // the value text does, so a label over the knob does not keep the knob repainting.
    if (slider.isMouseOver(true))
        slider.valueChanged();

    glow.SetGlowIntensity(0.8f);
    // The glow size is twice the physical pixel scale, truncated to int: scale 1.5 gives 3.
    glow.SetGlowProperties(static_cast<int>(g.getInternalContext().getPhysicalPixelScaleFactor() * 2.0f), fill);
    glow.SetGlowSmoothness(Zinc::BlurEffect::High);

    juce::Path pointer;
    // Built pointing up from the origin, x −1 to 1 and y from −0.325 w to −0.0975 w; for a
    // 100-wide knob it spans 32.5 to 9.75 pixels above the centre, before it is rotated to the
    // value's angle and moved to the centre.
    pointer.addRoundedRectangle(-1.0f, -0.325f * in.width, 2.0f, 0.2275f * in.width, 2.0f);
    pointer.applyTransform(
        juce::AffineTransform::rotation(angles.At(in.proportion)).translated(in.centreX, in.centreY));
    g.setColour(colour);
    g.fillPath(pointer);
    // Only an enabled pointer glows; a disabled one is plain grey.
    if (enabled)
        cached.Draw(g, pointer, glow);
    // The product knob fills its band in this colour; the studio knob ignores it.
    return colour;
}

void FillGlowing(juce::Graphics& g, juce::Path& band, juce::Colour colour, Zinc::GlowEffect& glow,
                 Zinc::CachedPathGlow& cached)
{
    // An empty band (zero angle or size) draws no fill and leaves the glow cache untouched.
    if (band.isEmpty())
        return;
    g.setColour(colour);
    g.fillPath(band);
    cached.Draw(g, band, glow);
}

// The defaults the product and studio knobs share, in the order they are set.
std::vector<std::pair<juce::Identifier, juce::var>> SharedKnobDefaults()
{
    using Knob = LambdaSliderPainterModifierVOR4;
    // Both product constructors set this list before their own defaults, so the shared properties
    // are set first.
    return {{Knob::ImageBackground, ""},
            {Knob::ImageKnob, ""},
            {Knob::KnobColor, Values::ToText(juce::Colour(52, 52, 52))},
            {Knob::OffTrackColor, Values::ToText(juce::Colour(26, 24, 24))},
            {Knob::FillColor, Values::ToText(juce::Colour(242, 101, 34))},
            {Knob::TicksColor, Values::ToText(juce::Colour(242, 101, 34))},
            {Knob::LimitValue1, 0},
            {Knob::LimitValue2, 0},
            {Knob::GlowIntensity, 0}};
}
} // namespace

KnobAngles KnobAngles::Of(float rotaryStart, float rotaryEnd)
{
    KnobAngles angles;
    angles.rotaryStart = rotaryStart;
    // Example: rotary 3.77 to 8.80 rad gives start 4.022 and span 4.52, so At(1) = 8.542, 0.258
    // short of the rotary end.
    angles.start = rotaryStart + 0.252f;
    angles.span = rotaryEnd - 0.51f - rotaryStart;
    return angles;
}

//==============================================================================
// Generic knob

LambdaSliderPainterModifier::LambdaSliderPainterModifier(juce::ValueTree& tree,
                                                         ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(OffTrackColor, Values::ToText(juce::Colour(26, 24, 24)));
    SetDefaultPropertyValue(FillColor, Values::ToText(juce::Colour(247, 148, 30)));
    SetDefaultPropertyValue(TicksColor, Values::ToText(juce::Colours::grey));
    SetDefaultPropertyValue(Bipolar, false);
}

void LambdaSliderPainterModifier::SetWidget(juce::Component* widget)
{
    auto* slider = dynamic_cast<Zinc::LambdaSlider*>(widget);
    // A widget that is not a LambdaSlider is left as it is, with no paint callback installed.
    if (slider == nullptr)
        return;
    slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // The callback captures this: the modifier must stay alive as long as the slider can paint.
    slider->SetPaint([this](Zinc::LambdaSlider* s, juce::Graphics& g) { Paint(*s, g); });
}

void LambdaSliderPainterModifier::Paint(Zinc::LambdaSlider& slider, juce::Graphics& g)
{
    const auto in = InputsOf(slider);
    const bool enabled = slider.isEnabled();
    // A disabled knob draws track, body and ticks at half alpha and no value band.
    const float alpha = enabled ? 1.0f : 0.5f;

    // Track and value band: a ring of outer radius 0.8 m, inner 0.64 m.
    const float ring = 0.8f * in.m;
    g.setColour(Values::ToColour(mTree[OffTrackColor]).withAlpha(alpha));
    // The track is a full circle; inner proportion 0.8 puts its inner edge at 0.64 m, e.g. 32 to
    // 40 pixels for m = 50.
    g.fillPath(Ring(in, ring, 0.0f, juce::MathConstants<float>::twoPi, 0.8f));
    if (enabled)
    {
        g.setColour(Values::ToColour(mTree[FillColor]));
        g.fillPath(
            Ring(in, ring, in.rotaryStart, in.rotaryStart + (in.rotaryEnd - in.rotaryStart) * in.proportion, 0.8f));
    }

    // Body: filled, rimmed, shaded from the top and rimmed again inside.
    const float radius = in.centreX - 11.0f;
    if (radius > 0.0f)
    {
        const juce::Rectangle<float> body(11.0f, in.centreY - radius, 2.0f * radius, 2.0f * radius);
        const juce::ColourGradient rim(juce::Colours::lightgrey.withAlpha(0.1f), 11.0f, in.centreY - radius,
                                       juce::Colours::black.withAlpha(0.8f), 11.0f, in.centreY + radius / 3.0f, false);
        g.setColour(juce::Colour(48, 48, 48).withAlpha(alpha));
        g.fillEllipse(body);
        g.setGradientFill(rim);
        g.drawEllipse(body, 1.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, 11.0f, in.centreY - radius,
                                               juce::Colours::black.withAlpha(0.4f), 11.0f, in.centreY + radius,
                                               false));
        g.fillEllipse(body);
        g.setGradientFill(rim);
        // The inner rim sits 2 pixels inside the body; its size is clamped at 0 for very small
        // bodies.
        g.drawEllipse(13.0f, in.centreY - radius + 2.0f, std::max(0.0f, 2.0f * radius - 4.0f),
                      std::max(0.0f, 2.0f * radius - 4.0f), 1.0f);
    }

    // 19 ticks outside the ring, from the start angle; the ends (and the middle when bipolar)
    // long and wide.
    const float tickRadius = ring + 2.0f;
    // Tick lengths follow the gap between the tick radius and m: for m = 50 ticks start at 42 and
    // are 6.4 (long) or 4.8 (short) pixels; at m = 10 both lengths are 0 and no tick draws.
    const float longTick = 0.8f * (in.m - tickRadius);
    const float shortTick = 0.6f * (in.m - tickRadius);
    // Eighteen steps give 19 ticks, the first at the start angle and the last at the end angle.
    const float step = (in.rotaryEnd - in.rotaryStart) / 18.0f;
    const bool bipolar = Values::ToBool(mTree[Bipolar]);
    g.setColour(Values::ToColour(mTree[TicksColor]).withAlpha(alpha));
    // Restores the graphics transform when Paint returns, undoing the rotations the loop adds.
    const juce::Graphics::ScopedSaveState saved(g);
    // Tick rectangles are drawn along +y, pointing down; rotating by start − π turns that
    // direction to the rotary start angle.
    g.addTransform(juce::AffineTransform::rotation(in.rotaryStart - juce::MathConstants<float>::pi)
                       .translated(in.centreX, in.centreY));
    for (int i = 0; i <= 18; ++i)
    {
        const bool isLong = i == 0 || i == 18 || (bipolar && i == 9);
        const float tickWidth = isLong ? 2.0f : 1.0f;
        const float length = isLong ? longTick : shortTick;
        if (length > 0.0f)
            g.drawRect(juce::Rectangle<float>(-0.5f * tickWidth, tickRadius, tickWidth, length), 1.0f);
        // Each addTransform rotates about the centre in the already rotated frame, so tick i ends
        // up at rotaryStart + i · step.
        g.addTransform(juce::AffineTransform::rotation(step));
    }
}

//==============================================================================
// Product knob

LambdaSliderPainterModifierVOR4::LambdaSliderPainterModifierVOR4(juce::ValueTree& tree,
                                                                 ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // Shared defaults first, then the four switches that only this knob reads.
    for (const auto& [property, value] : SharedKnobDefaults())
        SetDefaultPropertyValue(property, value);
    SetDefaultPropertyValue(TrimVor3, false);
    SetDefaultPropertyValue(Bipolar, false);
    SetDefaultPropertyValue(InvertDirection, false);
    SetDefaultPropertyValue(HzLabel, false);
}

juce::String LambdaSliderPainterModifierVOR4::HzText(float value)
{
    // Strictly above 1000: 1000 gives "1000.0 Hz", 1500 gives "1.5 kHz".
    if (value > 1000.0f)
        return juce::String(static_cast<double>(value) * 0.001, 1) + " kHz";
    return juce::String(static_cast<double>(value), 1) + " Hz";
}

juce::String LambdaSliderPainterModifierVOR4::DbText(float value)
{
    return juce::String(static_cast<double>(value), 1) + " dB";
}

void LambdaSliderPainterModifierVOR4::SetWidget(juce::Component* widget)
{
    auto* slider = dynamic_cast<Zinc::LambdaSlider*>(widget);
    if (slider == nullptr)
        return;
    AttachProductKnob(*slider, mTree, KnobColor, HzLabel);
    slider->SetPaint([this](Zinc::LambdaSlider* s, juce::Graphics& g) { Paint(*s, g); });
}

LambdaSliderPainterModifierVOR4::Band LambdaSliderPainterModifierVOR4::BandOf(juce::Slider& slider) const
{
    const auto rotary = slider.getRotaryParameters();
    const auto angles = KnobAngles::Of(rotary.startAngleRadians, rotary.endAngleRadians);
    const double proportion = slider.valueToProportionOfLength(slider.getValue());
    // Same NaN guard as InputsOf; the pointer's angle is the band's default end.
    const float pointer = angles.At(std::isfinite(proportion) ? static_cast<float>(proportion) : 0.0f);
    Band band;
    band.to = pointer;
    // Checked in precedence order: Bipolar wins over InvertDirection, which wins over TrimVor3.
    // Bipolar and InvertDirection start at fixed offsets of 2.51 and 4.77 rad from the rotary
    // start, whatever the range's size, and end at the pointer.
    if (Values::ToBool(mTree[Bipolar]))
        band.from = angles.rotaryStart + 2.51f;
    else if (Values::ToBool(mTree[InvertDirection]))
        band.from = angles.rotaryStart + 4.77f;
    else if (Values::ToBool(mTree[TrimVor3]))
    {
        band.limit = true;
        // The limit band ignores the pointer: both ends come from LimitValue1 and LimitValue2
        // mapped through the slider's range, and limit makes Paint fill it red.
        band.from =
            angles.At(static_cast<float>(slider.valueToProportionOfLength(Values::ToDouble(mTree[LimitValue1]))));
        band.to = angles.At(static_cast<float>(slider.valueToProportionOfLength(Values::ToDouble(mTree[LimitValue2]))));
    }
    else
        band.from = angles.start;
    return band;
}

void LambdaSliderPainterModifierVOR4::Paint(Zinc::LambdaSlider& slider, juce::Graphics& g)
{
    const auto in = InputsOf(slider);
    const auto angles = KnobAngles::Of(in.rotaryStart, in.rotaryEnd);
    // A fresh GlowEffect on each paint; PaintPointer configures it and the band reuses those
    // settings, so the pointer is painted before the band.
    Zinc::GlowEffect glow;
    const auto colour = PaintPointer(slider, g, in, angles, Values::ToColour(mTree[FillColor]), glow, mGlows.pointer);
    // Disabled: only the grey pointer, no band.
    if (!slider.isEnabled())
        return;

    const auto band = BandOf(slider);
    // A thin ring from 0.855 m to 0.9 m: 42.75 to 45 pixels for m = 50.
    auto path = Ring(in, 0.9f * in.m, band.from, band.to, 0.95f);
    FillGlowing(g, path, band.limit ? juce::Colours::red : colour, glow, mGlows.band);
}

//==============================================================================
// Studio knob

LambdaSliderPainterModifierVOR4Studio::LambdaSliderPainterModifierVOR4Studio(
    juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    for (const auto& [property, value] : SharedKnobDefaults())
        SetDefaultPropertyValue(property, value);
    SetDefaultPropertyValue(HzLabel, false);
}

void LambdaSliderPainterModifierVOR4Studio::SetWidget(juce::Component* widget)
{
    auto* slider = dynamic_cast<Zinc::LambdaSlider*>(widget);
    if (slider == nullptr)
        return;
    AttachProductKnob(*slider, mTree, KnobColor, HzLabel);
    slider->SetPaint([this](Zinc::LambdaSlider* s, juce::Graphics& g) { Paint(*s, g); });
}

void LambdaSliderPainterModifierVOR4Studio::Paint(Zinc::LambdaSlider& slider, juce::Graphics& g)
{
    const auto in = InputsOf(slider);
    const auto angles = KnobAngles::Of(in.rotaryStart, in.rotaryEnd);
    Zinc::GlowEffect glow;
    PaintPointer(slider, g, in, angles, Values::ToColour(mTree[FillColor]), glow, mGlows.pointer);
    if (!slider.isEnabled())
        return;
    // Always from 2.51 rad past the rotary start to the pointer, in a fixed colour; FillColor
    // still colours the pointer.
    auto band = Ring(in, 0.9f * in.m, in.rotaryStart + 2.51f, angles.At(in.proportion), 0.95f);
    FillGlowing(g, band, juce::Colour(222, 55, 42), glow, mGlows.band);
}
} // namespace Orn::Tools::InterfaceBuilder
