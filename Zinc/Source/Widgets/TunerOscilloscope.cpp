#include "Widgets/TunerOscilloscope.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
void StrokeCurve(juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width, juce::Colour colour)
{
    if (points.empty())
        return;

    juce::Path path;
    path.startNewSubPath(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);

    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(width), juce::AffineTransform());
}
} // namespace

TunerOscilloscope::TunerOscilloscope() = default;

void TunerOscilloscope::SetSamples(const float* data, int count)
{
    mSamples.clear();
    if (data == nullptr || count <= 0)
        return;

    mSamples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        mSamples.push_back(std::isnan(data[i]) ? 0.0f : juce::jlimit(-1.0f, 1.0f, data[i]));
}

void TunerOscilloscope::resized()
{
    for (auto& curve : mCurves)
    {
        curve.clear();
        curve.resize(static_cast<std::size_t>(std::max(0, getWidth())));
    }
}

void TunerOscilloscope::paint(juce::Graphics& g)
{
    if (mSamples.empty())
        return;

    // The newest curve is exactly the block: points left from a longer curve (the blank ones
    // made by resized) would join the trace to the top-left corner.
    const float height = static_cast<float>(getHeight());
    auto& newest = mCurves[0];
    newest.resize(mSamples.size());
    for (std::size_t i = 0; i < mSamples.size(); ++i)
        newest[i] = {static_cast<float>(i), (mSamples[i] * 0.5f + 0.5f) * (height - 4.0f) + 2.0f};

    // Glow around the newest curve, then the curves themselves, each older one fainter.
    StrokeCurve(g, newest, 8.0f, mWaveColour.withAlpha(mBrightness / 15.0f));
    StrokeCurve(g, newest, 6.0f, mWaveColour.withAlpha(mBrightness / 12.0f));
    StrokeCurve(g, newest, 4.0f, mWaveColour.withAlpha(mBrightness / 10.0f));
    for (int i = 0; i < kNumCurves; ++i)
        StrokeCurve(g, mCurves[static_cast<std::size_t>(i)], 2.0f,
                    mWaveColour.withAlpha(mBrightness / static_cast<float>(i + 1)));

    for (int i = kNumCurves - 1; i > 0; --i)
        mCurves[static_cast<std::size_t>(i)] = mCurves[static_cast<std::size_t>(i - 1)];

    mBrightness *= 0.9090909f;
}
} // namespace Orn::Zinc
