/*
 * Implements LedMeter: the constructor stacks the bar layer and then the tick layer, and resized
 * gives both the full area. Each setter stores its value and repaints only the component that
 * shows it. paint draws just the optional rounded background.
 */
#include "CustomWidgets/Components/LedMeter.h"

namespace Orn::Products::VOR4::Common::Components
{
LedMeter::LedMeter()
{
    // Added in this order, so the tick layer lies above the bar layer.
    addAndMakeVisible(mBarLayer);
    addAndMakeVisible(mTickLayer);
}

void LedMeter::SetBackgroundColour(juce::Colour colour)
{
    mBackgroundColour = colour;
    repaint();
}

void LedMeter::SetDrawBackground(bool draw)
{
    mDrawBackground = draw;
    repaint();
}

void LedMeter::SetStartColour(juce::Colour colour)
{
    mStartColour = colour;
    mBarLayer.repaint();
}

void LedMeter::SetMiddleColour(juce::Colour colour)
{
    mMiddleColour = colour;
    mBarLayer.repaint();
}

void LedMeter::SetEndColour(juce::Colour colour)
{
    mEndColour = colour;
    mBarLayer.repaint();
}

void LedMeter::SetMiddleColourY(double position)
{
    mMiddleColourY = position;
    mBarLayer.repaint();
}

void LedMeter::SetEndColourY(double position)
{
    mEndColourY = position;
    mBarLayer.repaint();
}

void LedMeter::SetCornerRadius(int radius)
{
    mCornerRadius = radius;
    mBarLayer.repaint();
}

void LedMeter::SetTick(bool tick)
{
    mTick = tick;
    mTickLayer.repaint();
}

void LedMeter::SetMode(Mode mode)
{
    mMode = mode;
    // The stored level is kept in 0..1, so 1.5 would become 1.0.
    mLevel = juce::jlimit(0.0f, 1.0f, mLevel);
    mBarLayer.repaint();
}

void LedMeter::SetStereoRangeParameterId(const juce::String& id)
{
    mStereoRangeParameterId = id;
}

void LedMeter::resized()
{
    mBarLayer.setBounds(getLocalBounds());
    mTickLayer.setBounds(getLocalBounds());
}

void LedMeter::paint(juce::Graphics& g)
{
    if (!mDrawBackground)
        return;
    g.setColour(mBackgroundColour);
    // After resized the bar layer's bounds equal the meter's own bounds, so the background covers
    // the whole meter.
    g.fillRoundedRectangle(mBarLayer.getBounds().toFloat(), static_cast<float>(mCornerRadius));
}
} // namespace Orn::Products::VOR4::Common::Components
