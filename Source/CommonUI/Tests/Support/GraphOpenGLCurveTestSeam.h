#pragma once

// Test access to a curve's lock, its per-column data, its path, its textures and the counters
// of what its painting side did. Read the values from the thread that paints, or after it has
// finished.

#include "CommonUI/Components/GraphOpenGLCurve.h"

namespace Orn::Products::VOR4::Common::Components
{
class GraphOpenGLCurveTestSeam
{
public:
    struct Counters
    {
        int takeOverAttempts = 0;
        int takeOvers = 0;
        int dataRebuilds = 0;
        int horizontalFadeRebuilds = 0;
        int verticalFadeRebuilds = 0;
        int textureCreations = 0;
        int releases = 0;
        int releasesWithContext = 0;
    };

    explicit GraphOpenGLCurveTestSeam(GraphOpenGLCurve& curve) : mCurve(curve) {}

    juce::CriticalSection& ParamLock() { return mCurve.mParamLock; }
    Counters GetCounters() const
    {
        const auto& c = mCurve.mCounters;
        return {c.takeOverAttempts,     c.takeOvers,        c.dataRebuilds, c.horizontalFadeRebuilds,
                c.verticalFadeRebuilds, c.textureCreations, c.releases,     c.releasesWithContext};
    }
    const std::vector<float>& ColumnX() const { return mCurve.mColumnX; }
    const std::vector<float>& ColumnY() const { return mCurve.mColumnY; }
    const std::vector<float>& ColumnPositions() const { return mCurve.mColumnPositions; }
    const juce::Path& CurvePath() const { return mCurve.mCurvePath; }
    juce::Colour CurveColour() const { return mCurve.mCurveColour; }
    float CurveThickness() const { return mCurve.mCurveThickness; }
    bool TexturesNeeded() const { return mCurve.mTexturesNeeded; }
    unsigned int MagnitudeTexture() const { return mCurve.mMagnitudeTexture; }
    unsigned int HorizontalFadeTexture() const { return mCurve.mHorizontalFadeTexture; }
    unsigned int VerticalFadeTexture() const { return mCurve.mVerticalFadeTexture; }
    double PixelScale() const { return mCurve.mPixelScale; }
    int LastWidth() const { return mCurve.mLastWidth; }

    // What a paint does first.
    void TakeOverPending() { mCurve.TakeOverPending(); }
    // The data-update function a paint would use now (pending changes taken over first):
    // whether there is one, and its values at the given column frequencies.
    bool HasDataFunction()
    {
        TakeOverPending();
        return static_cast<bool>(mCurve.mDataUpdateFunction);
    }
    std::vector<float> Evaluate(const std::vector<float>& x)
    {
        TakeOverPending();
        std::vector<float> y(x.size(), 0.0f);
        if (mCurve.mDataUpdateFunction)
            mCurve.mDataUpdateFunction(x, y);
        return y;
    }
    // The data part of an OpenGL rebuild at a pixel scale, without GL: `count` device columns
    // from the element's left edge.
    void PrepareTextureColumns(int count, double scale)
    {
        const auto plot = mCurve.graph->GetGraphBounds();
        mCurve.mPixelScale = scale;
        mCurve.PrepareTextureColumns(count, (mCurve.getX() - plot.getX()) * scale, plot.getY() - mCurve.getY(),
                                     static_cast<float>(mCurve.getHeight() * scale));
    }

private:
    GraphOpenGLCurve& mCurve;
};
} // namespace Orn::Products::VOR4::Common::Components
