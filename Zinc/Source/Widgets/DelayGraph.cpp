/*
 * Paints a DelayGraph in one pass: a rounded background, a dashed vertical grid with time labels
 * below a baseline at 88% of the height, a dashed middle line, one bar per tap, and two divider
 * lines. All geometry is recomputed from the current size on each paint. The tap loop raises each
 * stored level and time to at least mInLevel and mInTime, writing the results back into the tap
 * arrays.
 */
#include "Widgets/DelayGraph.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
DelayGraph::DelayGraph() = default;

void DelayGraph::SetBackgroundColour(juce::Colour colour)
{
    mBackgroundColour = colour;
    repaint();
}

void DelayGraph::SetBandColour(juce::Colour colour)
{
    mBandColour = colour;
    repaint();
}

void DelayGraph::SetBandSelectedColour(juce::Colour colour)
{
    mBandSelectedColour = colour;
    repaint();
}

void DelayGraph::SetBandDivisorColour(juce::Colour colour)
{
    mBandDivisorColour = colour;
    repaint();
}

void DelayGraph::SetCornerRadius(float radius)
{
    mCornerRadius = radius;
    repaint();
}

void DelayGraph::SetWidthBands(int width)
{
    mBandWidth = width;
    repaint();
}

void DelayGraph::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float wf = static_cast<float>(w);
    const float hf = static_cast<float>(h);

    // Dash and gap are each 3% of the height.
    const float dashes[] = {0.03f * hf, 0.03f * hf};
    const int labelWidth = w / 10;
    const int labelHeight = h * 11 / 100;
    // For example, width 400 at 5% gives a margin of 20.
    const int margin = w * mArginPercent / 100;
    const int baseline = h * 88 / 100;
    const auto noJustification = juce::Justification(0); // top-left

    g.setColour(mBackgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), mCornerRadius);
    g.setColour(mBandDivisorColour);
    g.setFont(juce::Font(static_cast<float>(labelHeight)));

    if (mGridDivisions > 0)
    {
        // For example, (400 - 40) / 8 = 45 puts the lines at 20, 65 and so on up to 380.
        const int step = (w - 2 * margin) / mGridDivisions;
        for (int k = 0; k <= mGridDivisions; ++k)
        {
            const float x = static_cast<float>(margin + k * step);
            g.drawDashedLine({x, mCornerRadius, x, static_cast<float>(baseline)}, dashes, 2, 1.0f);
            // For example, k 4 of 8 with mTimeScale 1 gives 1.0, printed with one decimal.
            const float seconds = static_cast<float>(k) * 2.0f * mTimeScale / static_cast<float>(mGridDivisions);
            // Labels start at w / 50, not on their grid line.
            g.drawText(juce::String(seconds, 1), w / 50 + k * step, baseline + 1, labelWidth, labelHeight,
                       noJustification, true);
        }
    }

    g.drawDashedLine({0.0f, hf * 0.5f, wf, hf * 0.5f}, dashes, 2, 1.0f);

    const float floorY = hf * 0.88f;
    const int floor = static_cast<int>(floorY);
    // The loop never passes kNumTaps, whatever mNumberOfTaps holds.
    for (int i = 0; i < std::min(mNumberOfTaps, kNumTaps); ++i)
    {
        auto& level = mTapLevels[static_cast<std::size_t>(i)];
        auto& time = mTapTimes[static_cast<std::size_t>(i)];
        level = std::max(level, mInLevel);
        time = std::max(time, mInTime);

        const float height = level / mAxLevel;
        // For example, height 200 gives floorY 176 and a range of 173; level 5 of 10 gives 86.5,
        // which rounds to 86.
        const int bar = static_cast<int>(std::nearbyint((floorY - mCornerRadius) * height)); // halves to even
        // For example, width 400 and bar width 3 with time 1000 of 2000 give 198.5, truncated to
        // 198.
        const int x = static_cast<int>(static_cast<float>(w - mBandWidth) * time / mAxTime);

        g.setColour(i == mSelectedTap ? mBandSelectedColour : mBandColour);
        g.fillRect(x, floor - bar, mBandWidth, bar);

        // A tap whose level is 0 gets no number.
        if (height != 0.0f)
        {
            // Past the right edge the number moves left of the bar, by the label's height.
            const int labelX = x + mBandWidth + labelWidth < w ? x + mBandWidth : x - labelHeight;
            g.setColour(juce::Colours::white);
            g.drawText(juce::String(i + 1), labelX, floor - bar + 1, labelWidth, labelHeight, noJustification, true);
        }
    }

    g.setColour(mBandDivisorColour);
    // Divider lines at the top of the grid and at the baseline.
    g.fillRect(0, static_cast<int>(mCornerRadius), w, 1);
    g.fillRect(0, baseline, w, 1);
}
} // namespace Orn::Zinc
