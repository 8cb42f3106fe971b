/*
 * Draws a vertical MeterPeak: a filled bar background, a light blue band for the inner value, a
 * darker band between it and the level, a cyan marker strip, an outline, and ticks and labels on
 * the side the text style picks. Each value goes through meter.transform against a scale area 10
 * pixels shorter than the bar. The resulting offset is measured upward from the bar's bottom row.
 * RoundToPixel and TruncateToPixel turn those float offsets into ints, mapping non-finite ones to
 * 0 and clamping huge ones.
 */
#include "Widgets/DefaultMeterPeakLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// Pixel offsets far beyond any screen are clamped before the conversion to int; a non-finite
// offset counts as 0.
constexpr float kPixelLimit = 1.0e7f;

// With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
int RoundToPixel(float v) noexcept // halves to even
{
    if (!std::isfinite(v))
        return 0;
    // The clamp comes before the cast because converting a float outside the int range is
    // undefined.
    return static_cast<int>(std::nearbyint(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

int TruncateToPixel(float v) noexcept
{
    if (!std::isfinite(v))
        return 0;
    // Truncates toward zero: 3.9 becomes 3 and -3.9 becomes -3.
    return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Rows between two offsets measured upward from `bottom`, across the bar.
juce::Rectangle<int> Band(juce::Rectangle<int> bar, int bottom, int offsetA, int offsetB)
{
    // The order of the offsets does not matter: bottom 100 with offsets 30 and 10 gives rows 70 to
    // 90.
    const int top = bottom - std::max(offsetA, offsetB);
    const int lower = bottom - std::min(offsetA, offsetB);
    return juce::Rectangle<int>::leftTopRightBottom(bar.getX(), top, bar.getRight(), lower);
}

// The scale sits at the origin with the bar's width. A bar 25 pixels tall gives a 15-pixel scale,
// and one shorter than 10 gives 0.
juce::Rectangle<int> ScaleArea(juce::Rectangle<int> bar)
{
    // The top 10 pixels of the bar are never reached by a level.
    return {0, 0, bar.getWidth(), std::max(0, bar.getHeight() - 10)};
}
} // namespace

DefaultMeterPeakLookAndFeel::DefaultMeterPeakLookAndFeel()
{
    setColour(MeterPeak::textColourId, juce::Colour(128, 128, 128));
    setColour(MeterPeak::outlineColourId, juce::Colours::black);
    setColour(MeterPeak::barBackgroundColourId, juce::Colour(25, 20, 20));
    setColour(MeterPeak::backgroundColourId, juce::Colours::transparentBlack);
}

double DefaultMeterPeakLookAndFeel::getMeterPeakTextProportion()
{
    // Labels get half the meter's width; a meter 60 wide gives a 30-pixel label column.
    return 0.5;
}

void DefaultMeterPeakLookAndFeel::drawMeterPeakText(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds)
{
    const auto style = meter.getTextStyle();
    if (style == MeterPeak::NoText)
        return;

    g.setColour(findColour(MeterPeak::textColourId));
    g.setFont(mFont);

    if (meter.getOrientation() != MeterPeak::Vertical)
    {
        g.fillAll(juce::Colours::red);
        return;
    }

    if (style != MeterPeak::TextLeft && style != MeterPeak::TextRight)
        return;

    const int textWidth = static_cast<int>(meter.getWidth() * getMeterPeakTextProportion());
    const int fontHeight = static_cast<int>(mFont.getHeight());
    const auto scale = ScaleArea(barBounds);
    const int bottom = barBounds.getBottom();

    const auto& texts = meter.getLabelTexts();
    const auto& values = meter.getLabelValues();

    for (int j = 0; j < texts.size(); ++j)
    {
        // A label without a matching value sits at value 0.
        const float value = j < values.size() ? values.getUnchecked(j) : 0.0f;
        // Centres the label on its value's row: with bottom 200, a 13-pixel font and offset 95,
        // top is 200 - 6 - 95 = 99.
        const int top = bottom - fontHeight / 2 - RoundToPixel(meter.transform(value, scale));

        if (style == MeterPeak::TextLeft)
            g.drawFittedText(texts[j], 0, top, textWidth < 4 ? 0 : textWidth - 3, fontHeight,
                             juce::Justification::centredRight, 1);
        else
            g.drawFittedText(texts[j], barBounds.getWidth() + 3, top, textWidth, fontHeight,
                             juce::Justification::centredLeft, 1);
    }
}

void DefaultMeterPeakLookAndFeel::drawMeterPeak(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds)
{
    if (meter.getOrientation() != MeterPeak::Vertical)
        return;

    const auto scale = ScaleArea(barBounds);
    const int bottom = barBounds.getBottom();
    // All three offsets are computed before any drawing, against the same scale.
    const int tv = RoundToPixel(meter.transform(meter.getValue(), scale));
    const int ti = RoundToPixel(meter.transform(meter.getInnerValue(), scale));
    const int tm = RoundToPixel(meter.transform(meter.getMarkerValue(), scale));

    g.setColour(findColour(MeterPeak::barBackgroundColourId));
    g.fillRect(barBounds);

    {
        juce::Graphics::ScopedSaveState state(g);
        // The clip keeps bands and marker inside the bar when an offset runs past it.
        g.reduceClipRegion(barBounds);

        g.setColour(juce::Colour(41, 162, 217));
        // The light band runs from the bottom up to the inner value.
        g.fillRect(Band(barBounds, bottom, 0, ti));

        g.setColour(juce::Colour(0, 106, 227));
        // The darker band is drawn over the light one, between the level and the inner value. With
        // tv 80 and ti 50 it covers bottom - 80 to bottom - 50.
        g.fillRect(Band(barBounds, bottom, tv, ti));

        g.setColour(juce::Colour(0, 255, 255));
        // The 3-pixel marker strip is centred on row bottom - tm.
        g.fillRect(barBounds.getX(), bottom - tm - 1, barBounds.getWidth(), 3);
    }

    const auto outline = findColour(MeterPeak::outlineColourId);
    g.setColour(outline);
    // The outline is drawn after the clip is restored, so it is not clipped.
    g.drawRect(barBounds, 1);

    const auto style = meter.getTextStyle();
    if (style != MeterPeak::TextLeft && style != MeterPeak::TextRight)
        return;

    g.setColour(outline.brighter(0.4f).withAlpha(0.8f));
    const float tickLength = 0.2f * static_cast<float>(barBounds.getWidth());

    for (const float tick : meter.getTickValues())
    {
        // Unlike the labels, the tick row is truncated from the float difference, not rounded
        // offset first.
        const int row = TruncateToPixel(static_cast<float>(bottom) - meter.transform(tick, scale));
        const auto left = static_cast<float>(barBounds.getX());
        const auto right = static_cast<float>(barBounds.getRight());

        // Each tick takes 20% of the bar width on the labelled side.
        if (style == MeterPeak::TextLeft)
            g.drawHorizontalLine(row, left, left + tickLength);
        else
            g.drawHorizontalLine(row, right - tickLength, right);
    }
}
} // namespace Orn::Zinc
