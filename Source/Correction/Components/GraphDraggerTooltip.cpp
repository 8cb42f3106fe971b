/*
 * Draws the frequency-and-gain balloon for a curve point and keeps it over that point. SetFreq and
 * SetGain store a value, format its text and widen the box to fit the joined line. paint fills and
 * outlines the rounded box and fits that line into the area inside the outline.
 * PositionGraphElement turns the stored frequency and gain into a translation through the graph's
 * axes, and the graph's settings and bounds callbacks repeat it.
 */
#include "Correction/Components/GraphDraggerTooltip.h"

#include "Common/Constants.h"
#include "Common/StringUtils.h"
#include "Correction/Components/GraphDragger.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Common::Components
{
GraphDraggerTooltip::GraphDraggerTooltip(AppContext& context) : mFont(context.GetRegularFont()), mContext(context)
{
    setBufferedToImage(true);
    setAlwaysOnTop(true);
    setSize(scWidth, scHeight);
}

GraphDraggerTooltip::~GraphDraggerTooltip() = default;

// Only the numbers are copied from the handle; the texts are still those of the last SetFreq and
// SetGain calls, so a caller that wants a matching line calls those afterwards.
void GraphDraggerTooltip::SetGraphDragger(Correction::Components::GraphDragger* dragger)
{
    mDragger = dragger;
    if (dragger != nullptr)
    {
        mFreq = dragger->GetValueX();
        mGain = dragger->GetValueY();
    }
}

void GraphDraggerTooltip::SetFreq(float freq)
{
    mFreq = freq;
    mFreqText = StringUtils::MakeStringHz(freq, 1);
    FitToText();
}

void GraphDraggerTooltip::SetGain(float gain)
{
    mGain = gain;
    mGainText = StringUtils::MakeStringdB(gain, 1, -144.0f, false, true);
    FitToText();
}

void GraphDraggerTooltip::FitToText()
{
    const auto needed = static_cast<int>(std::ceil(GetFont().getStringWidthFloat(GetText()))) + 2 * scTextMargin;
    setSize(std::max(scWidth, needed), scHeight);
}

juce::Rectangle<int> GraphDraggerTooltip::GetTextArea() const
{
    // A side of less than 3 px leaves no room for text.
    const auto inner = [](int size) { return size < 3 ? 0 : size - 2; };
    const auto bounds = getLocalBounds();
    return {bounds.getX() + 1, bounds.getY() + 1, inner(bounds.getWidth()), inner(bounds.getHeight())};
}

juce::String GraphDraggerTooltip::GetText() const
{
    return "Freq: " + mFreqText + ", Gain: " + mGainText;
}

void GraphDraggerTooltip::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour(ColourPalette::tooltipBackground);
    g.fillRoundedRectangle(bounds.toFloat(), 6.0f);

    g.setColour(ColourPalette::tooltipOutline);
    g.drawRoundedRectangle(static_cast<float>(bounds.getX() + 1), static_cast<float>(bounds.getY() + 1),
                           static_cast<float>(std::max(0, bounds.getWidth() - 2)),
                           static_cast<float>(std::max(0, bounds.getHeight() - 2)), 4.0f, 1.0f);

    g.setColour(ColourPalette::mainText[0]);
    g.setFont(GetFont());
    g.drawFittedText(GetText(), GetTextArea(), juce::Justification::centred, 1, 0.0f);
}

void GraphDraggerTooltip::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    const double px = target->ValueToPosX(mFreq);
    const double py = target->ValueToPosY(mGain);
    const auto bounds = target->GetGraphBounds();
    const float top = static_cast<float>(bounds.getY()) - scGapAbovePoint;
    // Example with the plot at (75, 16), a 132 x 23 box and the point at (425, 160) in plot
    // coordinates: tx = 75 + 425 - 66 = 434 and ty = 160 - 23 + 16 - 20 = 133. The bottom edge is
    // then at 156, 20 px above the point at 176.
    const double tx = bounds.getX() + px - getWidth() * 0.5;
    const double ty = py - getHeight() + top;
    // No place for it (0 Hz after the owner hid it, on a logarithmic axis): it stays where it was.
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return;
    setTransform(juce::AffineTransform::translation(static_cast<float>(tx), static_cast<float>(ty)));
}

void GraphDraggerTooltip::GraphSettingsChanged(Graph* target, const Graph::Settings&, const Graph::Settings&)
{
    PositionGraphElement(target);
}

void GraphDraggerTooltip::GraphBoundsChanged(Graph* target)
{
    PositionGraphElement(target);
}
} // namespace Orn::Products::VOR4::Common::Components
