#pragma once

// A graph element that draws one curve y = f(x) across a value range of its graph, one value
// per pixel column, from a data-update function of its owner. The function runs lazily on the
// painting thread, only when the data, the size, the display scale or the GL resources changed.
// Two modes, chosen at construction: OpenGL (the column positions go into a float texture and a
// fragment program draws an anti-aliased line with an optional highlight fill and edge fades,
// mixed in linear light) and software (a stroked path).
//
// Setters run on the message thread and wait for the curve's lock; they leave pending values
// that the painting side takes over only when it gets the lock without waiting, so a paint
// never blocks (a busy lock delays a change by one frame). The ranges are written at once.
// paint runs where the graph is painted (the OpenGL render thread in the editor) and may
// allocate when it rebuilds data. ReleaseResources needs the GL context that made the textures.

#include "CommonUI/Components/Graph.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Common::Components
{
class GraphOpenGLCurve : public Graph::GraphElement
{
public:
    // Fills one y value per column x value; y comes sized like x.
    using DataUpdateFunction = std::function<void(const std::vector<float>& x, std::vector<float>& y)>;

    // Entries of one texture: the largest device-pixel width or height that is drawn.
    static constexpr int kMaxDeviceSize = 128 * 128;

    explicit GraphOpenGLCurve(bool useOpenGL);
    // Deletes no GL textures: the owner calls ReleaseResources while the context is current.
    ~GraphOpenGLCurve() override;

    void SetDataUpdateFunction(const DataUpdateFunction& function);
    void SetCurveColour(juce::Colour colour);
    // Logical pixels.
    void SetCurveThickness(float thickness);
    void SetHighlightEnabled(bool enabled);
    // A y value of the graph: the far edge of the highlight fill.
    void SetHighlightThresholdValue(float value);
    void SetHighlightColour(juce::Colour colour);
    // Fade lengths at the edges, logical pixels.
    void SetVerticalFadeSizes(int top, int bottom);
    void SetHorizontalFadeSizes(int left, int right);
    // The value ranges the element covers; applied at once (the element is re-placed).
    void SetRangeX(float min, float max);
    void SetRangeY(float min, float max);
    // Deletes the textures (the GL context that made them must be current) and marks
    // everything for rebuilding at the next paint.
    void ReleaseResources();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    void PositionGraphElement(Graph* graph) override;
    void GraphSettingsChanged(Graph* graph, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    void GraphBoundsChanged(Graph* graph) override;

private:
    friend class GraphOpenGLCurveTestSeam;

    template <typename T>
    struct Pending
    {
        bool set = false;
        T value{};
    };

    // What the painting side did, for tests and benchmarks.
    struct Counters
    {
        int takeOverAttempts = 0;
        int takeOvers = 0;
        int dataRebuilds = 0;
        int horizontalFadeRebuilds = 0;
        int verticalFadeRebuilds = 0;
        int textureCreations = 0;
        // ReleaseResources calls, and those made while a GL context was current.
        int releases = 0;
        int releasesWithContext = 0;
    };

    // Runs `change` on the pending slots under the lock, raises the flag, then repaints.
    template <typename Change>
    void Defer(Change&& change);
    void MarkAllPending();
    void TakeOverPending();
    void PaintOpenGL(juce::Graphics& g);
    void PaintSoftware(juce::Graphics& g);
    void Activate(juce::OpenGLShaderProgram& program, juce::Graphics& g, juce::OpenGLContext& context);
    void CreateTextures();
    void DeleteTextures();
    // Column values and positions for `count` columns; the first lies `delta` columns right of
    // the plot rectangle's left edge, columns are `scale` per logical pixel, positions are
    // measured from `yOffset` above the element's top, with `lowerEdge` for what cannot be
    // mapped. Returns false without a graph.
    bool ComputeColumns(int count, double delta, double scale, double yOffset, float lowerEdge);
    // The texture's entries for `count` (> 0) device columns at the current pixel scale: whole
    // rows of 128, the last column repeated to the end.
    void PrepareTextureColumns(int count, double delta, double yOffset, float lowerEdge);
    void UploadFade(unsigned int texture, int unit, int leftOrTop, int rightOrBottom, int entries, int rows);

    std::unique_ptr<juce::OpenGLGraphicsContextCustomShader> mShader;
    DataUpdateFunction mDataUpdateFunction;
    juce::Colour mCurveColour{juce::Colours::white};
    float mCurveThickness = 1.0f;
    float mCurveSmoothness = 1.0f;
    bool mHighlightEnabled = false;
    float mHighlightThreshold = 0.0f;
    juce::Colour mHighlightColour{juce::Colours::red};
    int mVerticalFadeTop = 0, mVerticalFadeBottom = 0;
    int mHorizontalFadeLeft = 0, mHorizontalFadeRight = 0;
    // Written by the message thread, read while painting.
    std::atomic<float> mRangeXMin{0.0f}, mRangeXMax{1.0f}, mRangeYMin{0.0f}, mRangeYMax{1.0f};
    bool mDataDirty = true, mHorizontalFadeDirty = true, mVerticalFadeDirty = true;
    int mLastWidth = 0, mLastHeight = 0;
    std::vector<float> mColumnX, mColumnY, mColumnPositions;
    std::vector<juce::PixelARGB> mLookupTable;
    bool mTexturesNeeded = true;
    unsigned int mMagnitudeTexture = 0, mVerticalFadeTexture = 0, mHorizontalFadeTexture = 0;
    const bool mUseOpenGL;
    juce::Path mCurvePath;
    double mPixelScale = 0.0;
    Counters mCounters;

    juce::CriticalSection mParamLock;
    std::atomic<std::uint8_t> mParamsPending{0};
    // In the order in which they are taken over.
    Pending<int> mPendingVerticalFadeBottom, mPendingVerticalFadeTop;
    Pending<int> mPendingHorizontalFadeRight, mPendingHorizontalFadeLeft;
    Pending<float> mPendingThickness, mPendingHighlightThreshold;
    Pending<bool> mPendingHighlightEnabled;
    Pending<juce::Colour> mPendingCurveColour, mPendingHighlightColour;
    bool mPendingDataDirty = false, mPendingHorizontalFadeDirty = false, mPendingVerticalFadeDirty = false;
    bool mPendingFunctionSet = false;
    DataUpdateFunction mPendingDataUpdateFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphOpenGLCurve)
};
} // namespace Orn::Products::VOR4::Common::Components
