/*
 * Stores the meter's orientation, text style, range, value, scale labels, ticks, marker and inner
 * value, and repaints after each setter; all drawing is left to the look-and-feel through
 * LookAndFeelMethods. Painting splits the local bounds with getDisplayBounds into a bar area and a
 * label area, then asks the look-and-feel to draw the labels and the bar. The look-and-feel can
 * call transform to turn a value in range units into a pixel offset along the bar.
 */
#include "Widgets/MeterPeak.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
MeterPeak::MeterPeak(Orientation orientation, TextStyle textStyle) : mOrientation(orientation), mTextStyle(textStyle) {}

void MeterPeak::setOrientation(Orientation newOrientation)
{
    mOrientation = newOrientation;
    repaint();
}

void MeterPeak::setTextStyle(TextStyle newTextStyle)
{
    mTextStyle = newTextStyle;
    repaint();
}

void MeterPeak::setRange(NonlinearRange newRange)
{
    mRange = std::move(newRange);
    const auto start = static_cast<float>(mRange.getStart());
    // The value, marker and inner value all restart at the new start, so none of them keeps a
    // position from the previous range.
    mValue = start;
    mMarkerValue = start;
    mInnerValue = start;
    repaint();
}

void MeterPeak::setValue(float newValue)
{
    // Without the NaN check a NaN would be stored, since NaN == mValue is never true; a repeated
    // equal value costs no repaint.
    if (std::isnan(newValue) || newValue == mValue)
        return;

    mValue = newValue;
    repaint();
}

void MeterPeak::setLabels(const juce::StringArray& texts, const juce::Array<float>& values)
{
    mLabelTexts = texts;
    mLabelValues = values;
    repaint();
}

void MeterPeak::setTicks(const juce::Array<float>& values)
{
    mTickValues = values;
    repaint();
}

void MeterPeak::setMarkerValue(float newValue)
{
    mMarkerValue = newValue;
    repaint();
}

void MeterPeak::setInnerValue(float newValue)
{
    mInnerValue = newValue;
    repaint();
}

juce::Rectangle<int> MeterPeak::getDisplayBounds()
{
    auto* methods = dynamic_cast<LookAndFeelMethods*>(&getLookAndFeel());
    if (methods == nullptr)
        return {};

    double proportion = methods->getMeterPeakTextProportion();
    // A non-finite proportion gives no label area. Example: proportion 0.25 and width 80 give e =
    // 20 and barWidth 60, so TextLeft yields a bar at x 20, 60 wide, and TextRight a bar at x 0,
    // 60 wide.
    proportion = std::isfinite(proportion) ? std::clamp(proportion, 0.0, 1.0) : 0.0;

    const auto bounds = getLocalBounds();

    // A vertical meter splits only for TextLeft and TextRight; NoText, TextAbove and TextBelow get
    // the whole bounds, and a horizontal meter works the same way for TextAbove and TextBelow.
    if (mOrientation == Vertical || mOrientation == VerticalReversed)
    {
        const int e = juce::roundToInt(proportion * getWidth());
        const int barWidth = std::max(0, getWidth() - e);

        if (mTextStyle == TextLeft)
            return {e, 0, barWidth, getHeight()};
        if (mTextStyle == TextRight)
            return {0, 0, barWidth, getHeight()};
        return bounds;
    }

    if (mOrientation == Horizontal || mOrientation == HorizontalReversed)
    {
        const int e = juce::roundToInt(proportion * getHeight());
        const int barHeight = std::max(0, getHeight() - e);

        if (mTextStyle == TextAbove)
            return {0, e, getWidth(), barHeight};
        if (mTextStyle == TextBelow)
            return {0, 0, getWidth(), barHeight};
        return bounds;
    }

    return bounds;
}

float MeterPeak::transform(float v, juce::Rectangle<int> area) const noexcept
{
    // Taking min and max lets the clamp also work for a range whose start is above its end.
    const double lo = std::min(mRange.getStart(), mRange.getEnd());
    const double hi = std::max(mRange.getStart(), mRange.getEnd());
    double x = static_cast<double>(v);
    if (x < lo)
        x = lo;
    else if (x > hi)
        x = hi;

    // Example: y 0.2 in an area 300 wide gives 60 for Horizontal and 240 for HorizontalReversed;
    // for Vertical at height 200, y 0.25 gives 50, VerticalReversed 150.
    const auto y = static_cast<float>(mRange.getValue(x));
    const auto width = static_cast<float>(area.getWidth());
    const auto height = static_cast<float>(area.getHeight());

    switch (mOrientation)
    {
        case Vertical: return y * height;
        case VerticalReversed: return height - y * height;
        case Horizontal: return y * width;
        case HorizontalReversed: return width - y * width;
        // An orientation outside the list gets the mapped value without scaling.
        default: return y;
    }
}

void MeterPeak::paint(juce::Graphics& g)
{
    // Look-and-feels that do not know the meter's colours leave the background transparent.
    const bool backgroundKnown =
        isColourSpecified(backgroundColourId) || getLookAndFeel().isColourSpecified(backgroundColourId);
    // The background is filled before everything else, so the labels and the bar draw over it.
    g.fillAll(backgroundKnown ? findColour(backgroundColourId) : juce::Colours::transparentBlack);

    auto* methods = dynamic_cast<LookAndFeelMethods*>(&getLookAndFeel());
    if (methods == nullptr)
    {
        // Red marks a look-and-feel without the meter methods; nothing else is drawn.
        g.fillAll(juce::Colours::red);
        return;
    }

    const auto bar = getDisplayBounds();

    // A repaint confined to the bar leaves the labels alone.
    if (!bar.contains(g.getClipBounds()))
        methods->drawMeterPeakText(g, *this, bar);

    // The bar is drawn after the labels, so it covers any overlap.
    methods->drawMeterPeak(g, *this, bar);
}

void MeterPeak::resized()
{
    // The bar area and every transform depend on the size, so a resize needs a full repaint.
    repaint();
}
} // namespace Orn::Zinc
