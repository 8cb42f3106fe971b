/*
 * Draws a cosine across the component from the stored colour, frequency and amplitude. Only
 * SetWaveColour triggers a repaint.
 */
#include "Widgets/WaveDisplayer.h"

#include <cmath>

namespace Orn::Zinc
{
WaveDisplayer::WaveDisplayer() = default;

void WaveDisplayer::SetWaveColour(const juce::Colour& colour)
{
    mWaveColour = colour;
    repaint();
}

void WaveDisplayer::paint(juce::Graphics& g)
{
    g.setColour(mWaveColour);

    const float width = static_cast<float>(getWidth());
    const float mid = static_cast<float>(getHeight()) * 0.5f;
    const float swing = (10.0f - mid) * mAmplitude; // negative above 20 px: the curve starts at the top

    juce::Path path;
    // Steps are half a pixel: a 200 px component gives 400 points, the last at x = 199.5, so the
    // curve ends just short of the right edge.
    for (float x = 0.0f; x < width; x += 0.5f)
    {
        // With height 100, mid is 50 and swing is -40: x = 0 gives y = 10, and half the width
        // gives y = 90 at one cycle.
        const float y = std::cos(x * juce::MathConstants<float>::twoPi * mFrequency / width) * swing + mid;
        if (x == 0.0f)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }

    g.strokePath(path, juce::PathStrokeType(1.0f), juce::AffineTransform());
}
} // namespace Orn::Zinc
