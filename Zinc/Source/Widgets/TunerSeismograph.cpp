/*
 * Paints the centre band first, moving its alpha one step on every paint, then the history trace
 * as polylines split at wide gaps. Each segment is stroked twice: a faint 2 px glow under a 1 px
 * line in the wave colour.
 */
#include "Widgets/TunerSeismograph.h"

#include <array>

namespace Orn::Zinc
{
namespace
{
constexpr float kBandAlphaMin = 0.25f;
constexpr float kBandAlphaMax = 0.5f;
constexpr int kBandHeight = 13;
constexpr int kLargestBridgedGap = 3; // columns

void StrokeSegment(juce::Graphics& g, const juce::Point<float>* points, int count, float width, juce::Colour colour)
{
    if (count <= 0)
        return;

    juce::Path path;
    path.startNewSubPath(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);

    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(width), juce::AffineTransform());
}
} // namespace

TunerSeismograph::TunerSeismograph() : mHistory(static_cast<std::size_t>(kHistoryLength), -1.0f) {}

void TunerSeismograph::paint(juce::Graphics& g)
{
    // The alpha is multiplied by 1.2 while active and by 1/1.2 while not, held within 0.25..0.5.
    // From 0.25, active paints give 0.3, 0.36, 0.432, then 0.5.
    mBandAlpha = juce::jlimit(kBandAlphaMin, kBandAlphaMax, mBandAlpha * (mActive ? 1.2f : 0.8333333f));
    g.setColour(mWaveColour.withAlpha(mBandAlpha));
    // With kBandHeight 13, the band starts 6 px above the middle: on a 100 px component it covers
    // rows 44 to 56.
    g.fillRect(0, getHeight() / 2 - 6, getWidth(), kBandHeight);

    if (mHistory.size() != static_cast<std::size_t>(kHistoryLength))
        return;

    const float height = static_cast<float>(getHeight());
    const auto glow = mWaveColour.withAlpha(mBandAlpha / 15.0f);
    const auto stroke = [&](const juce::Point<float>* points, int count) {
        StrokeSegment(g, points, count, 2.0f, glow);
        StrokeSegment(g, points, count, 1.0f, mWaveColour);
    };

    std::array<juce::Point<float>, kHistoryLength> points;
    int n = 0;
    for (int j = 0; j < kHistoryLength; ++j)
    {
        const float c = mHistory[static_cast<std::size_t>(j)];
        if (!(c > -1.0f && c < 1.0f)) // a gap (NaN too)
            continue;

        // Maps -1..1 into the height less a 2 px inset at each edge: on a 100 px component, c = 0
        // lands at y = 50.
        const juce::Point<float> point(static_cast<float>(j), (height - 4.0f) * (c * 0.5f + 0.5f) + 2.0f);
        // A gap of up to 3 columns is bridged: after a point at column 10, one at column 13 joins
        // it, while one at column 14 starts a new segment.
        if (n > 0 && j - static_cast<int>(points[static_cast<std::size_t>(n - 1)].x) > kLargestBridgedGap)
        {
            stroke(points.data(), n - 1);
            points[0] = point;
            n = 1;
            continue;
        }

        points[static_cast<std::size_t>(n)] = point;
        stroke(points.data(), n);
        ++n;
    }
}
} // namespace Orn::Zinc
