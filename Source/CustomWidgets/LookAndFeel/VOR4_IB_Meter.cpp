/*
 * Paints meter elements with four painter types. When attached to a LambdaMeter, each one replaces
 * the meter's paint routine with a lambda that holds the painter and reads its tree's properties
 * at every paint. Levels come from MeterLevel::Of, which maps the meter's value through its
 * value-to-position function. Drawable clamps a level before it scales sizes, and LitLeds turns a
 * level into a count of lit LEDs. Coordinates taken from the tree are fractions of the drawn area,
 * passed through Finite so that unreadable numbers paint at 0 instead of giving non-finite
 * geometry.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"

#include "ZincLayout/Values.h"

#include <algorithm>
#include <cmath>

namespace Orn::Tools::InterfaceBuilder
{
namespace Values = ZincLayout::Values;

namespace
{
// NaN and infinities become 0, so gradients and corners never get non-finite coordinates.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Levels far beyond the meter draw as much as a full one would; this keeps sizes finite.
float Drawable(float level)
{
    // A level of 1e9 on a 100-pixel meter gives 400, not 1e11.
    return juce::jlimit(-4.0f, 4.0f, level);
}
} // namespace

float MeterLevel::Of(const Zinc::LambdaMeter& meter, bool second)
{
    // An empty function, as when no range is set, yields 0; the mapped result is only checked for
    // being finite.
    const auto toNorm = meter.GetValueToNormFunc();
    if (!toNorm)
        return 0.0f;
    return Finite(toNorm(second ? meter.GetSecondValue() : meter.GetValue()));
}

int MeterLevel::LitLeds(float level, int count)
{
    // Zero or negative counts and NaN levels light nothing.
    if (count <= 0 || !std::isfinite(level))
        return 0;
    // Rounded, then held within 0 ... count. Level 0.46 with 10 LEDs gives round(4.6) = 5, level
    // 1.3 gives 13, held at 10, and negative levels give 0.
    const double lit = std::round(static_cast<double>(level) * count);
    return static_cast<int>(juce::jlimit(0.0, static_cast<double>(count), lit));
}

//==============================================================================
// LED row

LambdaMeterModifire::LambdaMeterModifire(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // With LedNumber 0, Paint draws nothing until a count is set.
    SetDefaultPropertyValue(LedNumber, 0);
    SetDefaultPropertyValue(LevelTest, false);
    SetDefaultPropertyValue(StartColor, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(StartX, 0);
    SetDefaultPropertyValue(StartY, 0);
    SetDefaultPropertyValue(EndColor, Values::ToText(juce::Colours::green));
    SetDefaultPropertyValue(EndX, 1);
    SetDefaultPropertyValue(EndY, 1);
}

void LambdaMeterModifire::SetWidget(juce::Component* widget)
{
    // Only LambdaMeter widgets get the painter; other widgets are left as they are.
    if (auto* meter = dynamic_cast<Zinc::LambdaMeter*>(widget))
        meter->SetPaint([this](Zinc::LambdaMeter* m, juce::Graphics& g) { Paint(*m, g); });
}

int LambdaMeterModifire::GetLedCount() const
{
    // Out-of-range values are held at the ends: 1000 gives 256, -3 gives 0.
    return juce::jlimit(0, scMaxLeds, Values::ToInt(mTree[LedNumber]));
}

void LambdaMeterModifire::Paint(Zinc::LambdaMeter& meter, juce::Graphics& g)
{
    const int count = GetLedCount();
    if (count <= 0)
        return;
    const auto w = static_cast<float>(meter.getWidth());
    const auto h = static_cast<float>(meter.getHeight());
    const int lit = MeterLevel::LitLeds(MeterLevel::Of(meter), count);
    // Each LED gets a slot of width w / count and a diameter of half the slot, no taller than the
    // meter. For example, w 200 with 10 LEDs gives step 20 and d 10, or d 6 on a 6-pixel-high
    // meter.
    const float step = w / static_cast<float>(count);
    const float d = std::min(step / 2.0f, h);
    // The negated test also stops when d is NaN, since the comparison is then false.
    if (!(d > 0.0f))
        return;

    // All LEDs are first drawn unlit, so the lit ones below cover their slots from the left.
    g.setColour(juce::Colour(43, 43, 43));
    for (int i = 0; i < count; ++i)
        g.fillEllipse(static_cast<float>(i) * step, 0.0f, d, d);

    // Level-test colouring replaces the configured gradient. Otherwise StartX/StartY and EndX/EndY
    // are fractions of width and height, so 0,0 to 1,1 runs corner to corner, and the gradient is
    // always radial.
    if (Values::ToBool(mTree[LevelTest]))
    {
        // A radial gradient centred at the top-left corner with radius w switches from grey to
        // green between 50% and 51% of the radius, so along the top edge the left half is grey and
        // the right half green.
        const juce::Colour grey(193, 193, 193), green(152, 212, 115);
        juce::ColourGradient gradient(grey, 0.0f, 0.0f, green, w, 0.0f, true);
        gradient.addColour(0.5, grey);
        gradient.addColour(0.51, green);
        g.setGradientFill(gradient);
    }
    else
        g.setGradientFill(juce::ColourGradient(
            Values::ToColour(mTree[StartColor]), Finite(Values::ToFloat(mTree[StartX]) * w),
            Finite(Values::ToFloat(mTree[StartY]) * h), Values::ToColour(mTree[EndColor]),
            Finite(Values::ToFloat(mTree[EndX]) * w), Finite(Values::ToFloat(mTree[EndY]) * h), true));
    // Lit LEDs reuse the unlit positions. juce cuts the 110 corner radius down to half the side,
    // so each fill is a circle for any d up to 220.
    for (int i = 0; i < lit; ++i)
        g.fillRoundedRectangle(static_cast<float>(i) * step, 0.0f, d, d, 110.0f);
}

//==============================================================================
// Image meter

LambdaImageMeterModifire::LambdaImageMeterModifire(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // The image name defaults are the property names themselves.
    SetDefaultPropertyValue(ImagesFolder, "ImagesFolder");
    SetDefaultPropertyValue(ImageNames, "ImageNames");
    SetDefaultPropertyValue(ImageNames2, "ImageNames2");
    SetDefaultPropertyValue(Tick, false);
    SetDefaultPropertyValue(UseImageBackground, false);
    SetDefaultPropertyValue(BackgroundColours, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(CornerRadius, 2.0);
}

void LambdaImageMeterModifire::SetWidget(juce::Component* widget)
{
    auto* meter = dynamic_cast<Zinc::LambdaMeter*>(widget);
    if (meter == nullptr)
        return;
    // The picture is looked up once, here, and copied into the lambda, so later changes to
    // ImagesFolder or ImageNames take effect only when SetWidget runs again. Without a resource
    // manager or cache the image stays invalid, and only the background and tick paint.
    juce::Image image;
    if (mResourceManager != nullptr)
        if (auto* cache = mResourceManager->GetImageCache())
            image = cache->getImage(mTree[ImagesFolder].toString() + "/" + mTree[ImageNames].toString());

    meter->SetPaint([this, image](Zinc::LambdaMeter* m, juce::Graphics& g) {
        const auto w = static_cast<float>(m->getWidth());
        const auto h = static_cast<float>(m->getHeight());
        const float corner = Finite(Values::ToFloat(mTree[CornerRadius]));
        g.setColour(Values::ToColour(mTree[BackgroundColours]));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);

        // x is the clamped level in pixels: 0.375 on a 100-pixel meter gives 37.5.
        const float x = Drawable(MeterLevel::Of(*m)) * w;
        // A missing Tick counts as true, though the constructor stores false. The tick returns
        // early, so the image is then skipped.
        if (Values::ToBool(mTree.getProperty(Tick, true)))
        {
            g.setColour(juce::Colours::white);
            g.drawLine(x, 0.0f, x, h, 2.0f);
            return;
        }
        // Whole pixels shown, never past the right edge: x 37.5 gives 37, and a level of 4 gives
        // 100.
        const int shown = static_cast<int>(std::min(x, w));
        if (!image.isValid() || shown <= 0 || w <= 0.0f || h <= 0.0f)
            return;
        // The clip is restored when saved goes out of scope, so later painting is not limited to
        // the revealed part.
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path background;
        background.addRoundedRectangle(0.0f, 0.0f, w, h, corner);
        // Clips to the rounded background, then to the revealed left part. The image is stretched
        // to the full area, so rising levels uncover more of a fixed picture instead of scaling
        // it.
        g.reduceClipRegion(background);
        g.reduceClipRegion(0, 0, shown, m->getHeight());
        g.setOpacity(1.0f);
        g.drawImage(image, {0.0f, 0.0f, w, h}, juce::RectanglePlacement::stretchToFit);
    });
}

//==============================================================================
// Range bar

LambdaDynamicRangeMeterModifire::LambdaDynamicRangeMeterModifire(juce::ValueTree& tree,
                                                                 ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(ColorMeter, Values::ToText(juce::Colours::blue));
}

void LambdaDynamicRangeMeterModifire::SetWidget(juce::Component* widget)
{
    if (auto* meter = dynamic_cast<Zinc::LambdaMeter*>(widget))
        meter->SetPaint([this](Zinc::LambdaMeter* m, juce::Graphics& g) {
            const auto w = static_cast<float>(m->getWidth());
            const auto h = static_cast<float>(m->getHeight());
            g.setColour(juce::Colour(41, 41, 41));
            g.fillRoundedRectangle(0.0f, 0.0f, w, h, 2.0f);
            // a and b are the positions of the value and the second value, and the bar runs from
            // the smaller one to b. With w 100, a 0.2 and b 0.7 it covers 20 ... 70; with b left
            // of a its width is 0 and nothing is filled.
            const float a = Drawable(MeterLevel::Of(*m)) * w;
            const float b = Drawable(MeterLevel::Of(*m, true)) * w;
            const float left = std::min(a, b);
            if (b - left > 0.0f)
            {
                g.setColour(Values::ToColour(mTree[ColorMeter]));
                g.fillRect(left, 0.0f, b - left, h);
            }
        });
}

//==============================================================================
// Vertical bar

LambdaMeterVerticalModifier::LambdaMeterVerticalModifier(juce::ValueTree& tree,
                                                         ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(BackgroundColour, Values::ToText(juce::Colours::blue));
    SetDefaultPropertyValue(StartColor, Values::ToText(juce::Colours::red));
    SetDefaultPropertyValue(StartX, 0);
    SetDefaultPropertyValue(StartY, 0);
    SetDefaultPropertyValue(EndColor, Values::ToText(juce::Colours::green));
    SetDefaultPropertyValue(EndX, 1);
    SetDefaultPropertyValue(EndY, 1);
    SetDefaultPropertyValue(Radial, false);
    SetDefaultPropertyValue(CornerRadius, 0);
    SetDefaultPropertyValue(Tick, false);
    SetDefaultPropertyValue(DrawBackground, true);
}

void LambdaMeterVerticalModifier::SetWidget(juce::Component* widget)
{
    if (auto* meter = dynamic_cast<Zinc::LambdaMeter*>(widget))
        meter->SetPaint([this](Zinc::LambdaMeter* m, juce::Graphics& g) { Paint(*m, g); });
}

void LambdaMeterVerticalModifier::Paint(Zinc::LambdaMeter& meter, juce::Graphics& g)
{
    // The raw level decides whether the tick shows; the clamped n sizes the bar and places the
    // tick.
    const float level = MeterLevel::Of(meter);
    const float n = Drawable(level);
    const auto w = static_cast<float>(meter.getWidth());
    const auto h = static_cast<float>(meter.getHeight());

    // A missing DrawBackground counts as true, which the constructor also stores.
    if (Values::ToBool(mTree.getProperty(DrawBackground, true)))
    {
        const float corner = Finite(Values::ToFloat(mTree[CornerRadius]));
        g.setColour(Values::ToColour(mTree[BackgroundColour]));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);

        // The bar sits inside a 4-pixel margin on every side.
        const float innerWidth = std::max(w - 8.0f, 0.0f);
        const float innerHeight = std::max(h - 8.0f, 0.0f);
        // Negative levels give no bar. With h 108 and n 0.5, innerHeight is 100 and the bar is 50
        // high, spanning y 54 ... 104 and resting on the bottom margin.
        const float barHeight = std::max(0.0f, n * innerHeight);
        if (barHeight > 0.0f && innerWidth > 0.0f)
        {
            // The corner radius shrinks in proportion to the width, and only the two bottom
            // corners are rounded.
            const float barCorner = w > 0.0f ? corner * innerWidth / w : 0.0f;
            juce::Path bar;
            bar.addRoundedRectangle(4.0f, 4.0f + innerHeight - n * innerHeight, innerWidth, barHeight, barCorner,
                                    barCorner, false, false, true, true);
            // Gradient points are fractions of the inner width and bar height, measured from the
            // component's top-left corner rather than from the bar's; Radial picks a radial
            // gradient.
            g.setGradientFill(juce::ColourGradient(
                Values::ToColour(mTree[StartColor]), Finite(Values::ToFloat(mTree[StartX]) * innerWidth),
                Finite(Values::ToFloat(mTree[StartY]) * barHeight), Values::ToColour(mTree[EndColor]),
                Finite(Values::ToFloat(mTree[EndX]) * innerWidth), Finite(Values::ToFloat(mTree[EndY]) * barHeight),
                Values::ToBool(mTree[Radial])));
            g.fillPath(bar);
        }
    }

    // The tick is drawn even without the background, but not for levels of 0.005 or less. A
    // missing Tick counts as true, though the constructor stores false.
    if (Values::ToBool(mTree.getProperty(Tick, true)) && level > 0.005f)
    {
        // Mirrors the bar's geometry, truncated to a whole pixel: h 108 and n 0.5 give y 54, the
        // bar's top. Meters under 9 pixels high put the tick at y 4, and on meters under 5 wide it
        // ends at x 0.
        const int tickHeight = meter.getHeight() < 9 ? 0 : meter.getHeight() - 8;
        const auto y = static_cast<float>(static_cast<int>(4.0f + tickHeight - n * tickHeight));
        g.setColour(juce::Colours::white);
        g.drawLine(4.0f, y, meter.getWidth() < 5 ? 0.0f : w - 4.0f, y, 1.0f);
    }
}
} // namespace Orn::Tools::InterfaceBuilder
