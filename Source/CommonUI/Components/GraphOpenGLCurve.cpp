/*
 * Draws a curve over a graph element in one of two ways: by stroking a path, or by filling the
 * element with a custom fragment program that reads per-column positions from a float texture and
 * two fade tables. Setters write pending slots under mParamLock through Defer and ask for a
 * repaint. paint first takes those slots over with a non-blocking try-lock, then the chosen
 * painter rebuilds only what the dirty flags mark. Both painters get column values from the
 * owner's data-update function through ComputeColumns. On the OpenGL path, the GL state the fill
 * touches is saved before the fill and restored after it.
 */
#include "CommonUI/Components/GraphOpenGLCurve.h"

#include "Graphics/GetBoundsInGLContext.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Common::Components
{
namespace
{
using namespace juce::gl;

// Each texture holds 128 x 128 entries, with column k at texel (k mod 128, k / 128); e.g. column
// 300 lies at texel 44 of row 2.
constexpr int kTextureSize = 128;
// Positions are clamped to plus or minus this many pixels, far outside any element yet held
// exactly by a float.
constexpr double kFarOff = 1.0e6;

// One texture's worth of zero bytes (as floats or as BGRA texels).
const float gcZeros[kTextureSize * kTextureSize] = {};

// Premultiplied colour of a line of the given half thickness and anti-aliased edge along the
// column positions in sMagnitude, optionally filled towards a threshold, faded by two alpha
// tables; colours are mixed in linear light.
const char* const gcFragmentProgram = R"GLSL(
uniform sampler2D sMagnitude;
uniform sampler2D sLUTHorizontal;
uniform sampler2D sLUTVertical;
uniform vec4 uCurveBaseColour;
uniform vec4 uHighlightColour;
uniform bool uHighlightEnabled;
uniform float uHighlightThresholdY;
uniform vec2 uBoundsPos;
uniform vec2 uBoundsSize;
uniform float uHalfThickness;
uniform float uSmoothness;

const float kGamma = 2.2;

vec2 Entry (float k)
{
    k = max (k, 0.0);
    return (vec2 (mod (k, 128.0), floor (k / 128.0)) + 0.5) / 128.0;
}

float Magnitude (float k)
{
    return texture2D (sMagnitude, Entry (k)).r;
}

vec4 ToLinear (vec4 c)
{
    return pow (c, vec4 (kGamma));
}

vec4 FromLinear (vec4 c)
{
    return pow (c, vec4 (1.0 / kGamma));
}

vec4 Over (vec4 a, vec4 b)
{
    float alpha = a.a + b.a * (1.0 - a.a);
    if (alpha <= 0.0)
        return vec4 (0.0);
    return vec4 ((a.rgb * a.a + b.rgb * b.a * (1.0 - a.a)) / alpha, alpha);
}

float DistanceToSegment (vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float lengthSquared = dot (ab, ab);
    float t = lengthSquared > 0.0 ? clamp (dot (p - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return length (p - (a + t * ab));
}

void main()
{
    vec2 p = pixelPos - uBoundsPos;
    if (p.x < 0.0 || p.y < 0.0 || p.x >= uBoundsSize.x || p.y >= uBoundsSize.y)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }

    float r = ceil (uHalfThickness + uSmoothness);
    float d = r + 1.0;
    float m = floor (p.x);
    float last = min (m + r, floor (uBoundsSize.x) - 1.0);
    vec2 q = vec2 (p.x - 0.5, p.y);
    for (float i = max (0.0, m - r); i < last; i += 1.0)
        d = min (d, DistanceToSegment (q, vec2 (i + 1.0, Magnitude (i + 1.0)), vec2 (i, Magnitude (i))));

    vec4 total = vec4 (0.0);
    if (uHighlightEnabled)
    {
        float curveY = Magnitude (m);
        float inside = (p.y >= min (curveY, uHighlightThresholdY) && p.y <= max (curveY, uHighlightThresholdY)) ? 1.0 : 0.0;
        inside = max (inside, 1.0 - smoothstep (0.0, 1.0, clamp (d, 0.0, 1.0)));
        vec4 highlight = uHighlightColour;
        highlight.a *= inside;
        total = Over (ToLinear (highlight), total);
    }

    float coverage = 1.0 - smoothstep (0.0, 1.0, clamp ((d - uHalfThickness) / uSmoothness, 0.0, 1.0));
    vec4 curve = uCurveBaseColour;
    curve.a *= coverage;
    total = Over (ToLinear (curve), total);
    total = FromLinear (total);

    float fade = texture2D (sLUTHorizontal, Entry (m)).a * texture2D (sLUTVertical, Entry (floor (p.y))).a;
    total.a *= pixelAlpha * fade;
    gl_FragColor = vec4 (total.rgb * total.a, total.a);
}
)GLSL";

// An edge of the element: a position limited to the graph component (0..size), 0 when it is
// no number, so that a range beyond a log axis's reach (log10 (0)) still gives a whole pixel.
int WholePixels(double position, double size) noexcept
{
    // NaN passes through std::clamp unchanged, and casting it to int is undefined, so it becomes 0
    // first.
    if (std::isnan(position))
        return 0;
    // Truncates after clamping; e.g. 250.7 in a 200-pixel graph gives 200 and -3.5 gives 0, and a
    // negative size counts as 0.
    return static_cast<int>(std::clamp(position, 0.0, std::max(size, 0.0)));
}

void SetColourUniform(juce::OpenGLShaderProgram& program, const char* name, juce::Colour colour)
{
    program.setUniform(name, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                       colour.getFloatAlpha());
}
} // namespace

GraphOpenGLCurve::GraphOpenGLCurve(bool useOpenGL)
    : mShader(std::make_unique<juce::OpenGLGraphicsContextCustomShader>(gcFragmentProgram)), mUseOpenGL(useOpenGL)
{
    setInterceptsMouseClicks(false, false);
    setOpaque(false);
}

GraphOpenGLCurve::~GraphOpenGLCurve() = default;

template <typename Change>
void GraphOpenGLCurve::Defer(Change&& change)
{
    {
        // Writing under the lock keeps TakeOverPending from copying half of a change, e.g. a top
        // fade without its bottom.
        const juce::ScopedLock lock(mParamLock);
        change();
        // The flag lets the painting side skip the lock entirely when nothing is pending.
        mParamsPending.exchange(1);
    }
    repaint();
}

void GraphOpenGLCurve::SetDataUpdateFunction(const DataUpdateFunction& function)
{
    Defer([&] {
        mPendingDataUpdateFunction = function;
        mPendingFunctionSet = true;
        mPendingDataDirty = true;
    });
}

void GraphOpenGLCurve::SetCurveColour(juce::Colour colour)
{
    Defer([&] { mPendingCurveColour = {true, colour}; });
}

void GraphOpenGLCurve::SetCurveThickness(float thickness)
{
    Defer([&] { mPendingThickness = {true, thickness}; });
}

void GraphOpenGLCurve::SetHighlightEnabled(bool enabled)
{
    Defer([&] { mPendingHighlightEnabled = {true, enabled}; });
}

void GraphOpenGLCurve::SetHighlightThresholdValue(float value)
{
    Defer([&] { mPendingHighlightThreshold = {true, value}; });
}

void GraphOpenGLCurve::SetHighlightColour(juce::Colour colour)
{
    Defer([&] { mPendingHighlightColour = {true, colour}; });
}

void GraphOpenGLCurve::SetVerticalFadeSizes(int top, int bottom)
{
    Defer([&] {
        mPendingVerticalFadeTop = {true, top};
        mPendingVerticalFadeBottom = {true, bottom};
        mPendingVerticalFadeDirty = true;
    });
}

void GraphOpenGLCurve::SetHorizontalFadeSizes(int left, int right)
{
    Defer([&] {
        mPendingHorizontalFadeLeft = {true, left};
        mPendingHorizontalFadeRight = {true, right};
        mPendingHorizontalFadeDirty = true;
    });
}

void GraphOpenGLCurve::SetRangeX(float min, float max)
{
    // Ranges bypass the pending slots: they are atomics, read without the lock by
    // PositionGraphElement and ComputeColumns.
    mRangeXMin = min;
    mRangeXMax = max;
    PositionGraphElement(graph);
}

void GraphOpenGLCurve::SetRangeY(float min, float max)
{
    mRangeYMin = min;
    mRangeYMax = max;
    PositionGraphElement(graph);
}

void GraphOpenGLCurve::ReleaseResources()
{
    // This is the lock TakeOverPending holds while it raises the same dirty flags.
    const juce::ScopedLock lock(mParamLock);
    ++mCounters.releases;
    if (juce::OpenGLContext::getCurrentContext() != nullptr)
        ++mCounters.releasesWithContext;
    // Every flag is raised, so the next paint recreates the textures and refills all three.
    mTexturesNeeded = true;
    mDataDirty = true;
    mHorizontalFadeDirty = true;
    mVerticalFadeDirty = true;
    DeleteTextures();
}

void GraphOpenGLCurve::MarkAllPending()
{
    // Goes through the pending marks because resized and visibilityChanged run on the message
    // thread, while the dirty flags belong to the painting side.
    Defer([this] { mPendingDataDirty = mPendingHorizontalFadeDirty = mPendingVerticalFadeDirty = true; });
}

void GraphOpenGLCurve::resized()
{
    MarkAllPending();
}

void GraphOpenGLCurve::visibilityChanged()
{
    if (isVisible())
        MarkAllPending();
}

void GraphOpenGLCurve::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    const auto plot = target->GetGraphBounds();
    const double width = target->getWidth(), height = target->getHeight();
    // Left and lower edges round up and right and upper edges round down, so the element stays
    // inside the range's pixels; e.g. positions 10.3 and 90.8 with the plot at x 20 give left 31,
    // right 110 and a width of 79.
    const int left = WholePixels(std::ceil(target->ValueToPosX(mRangeXMin.load())) + plot.getX(), width);
    const int right = WholePixels(std::floor(target->ValueToPosX(mRangeXMax.load())) + plot.getX(), width);
    const int lower = WholePixels(std::ceil(target->ValueToPosY(mRangeYMin.load())) + plot.getY(), height);
    const int upper = WholePixels(std::floor(target->ValueToPosY(mRangeYMax.load())) + plot.getY(), height);
    // upper is taken as the top edge. A range that maps the other way, or an empty one, gives a
    // width or height of 0.
    setBounds(std::min(left, right), upper, std::max(0, right - left), std::max(0, lower - upper));
}

void GraphOpenGLCurve::GraphSettingsChanged(Graph* target, const Graph::Settings&, const Graph::Settings&)
{
    PositionGraphElement(target);
}

void GraphOpenGLCurve::GraphBoundsChanged(Graph* target)
{
    PositionGraphElement(target);
}

void GraphOpenGLCurve::TakeOverPending()
{
    // Checked without the lock first, so a paint with nothing pending touches no lock.
    std::uint8_t seen = mParamsPending.load();
    if (seen == 0)
        return;
    ++mCounters.takeOverAttempts;
    // The try-lock never blocks the paint. While a setter holds the lock, the flag stays raised
    // and the next paint tries again.
    const juce::ScopedTryLock lock(mParamLock);
    if (!lock.isLocked())
        return;
    ++mCounters.takeOvers;

    // Copies a value only when a setter wrote it, then clears the slot so it is not taken twice.
    const auto take = [](auto& pending, auto& current) {
        if (pending.set)
        {
            current = pending.value;
            pending.set = false;
        }
    };
    // A pending mark can only raise the painting side's flag, never clear it; the painters clear
    // their flags after rebuilding.
    const auto takeMark = [](bool& pending, bool& current) {
        if (pending)
        {
            current = true;
            pending = false;
        }
    };
    take(mPendingVerticalFadeBottom, mVerticalFadeBottom);
    take(mPendingVerticalFadeTop, mVerticalFadeTop);
    take(mPendingHorizontalFadeRight, mHorizontalFadeRight);
    take(mPendingHorizontalFadeLeft, mHorizontalFadeLeft);
    take(mPendingThickness, mCurveThickness);
    take(mPendingHighlightThreshold, mHighlightThreshold);
    take(mPendingHighlightEnabled, mHighlightEnabled);
    take(mPendingCurveColour, mCurveColour);
    take(mPendingHighlightColour, mHighlightColour);
    takeMark(mPendingDataDirty, mDataDirty);
    takeMark(mPendingHorizontalFadeDirty, mHorizontalFadeDirty);
    takeMark(mPendingVerticalFadeDirty, mVerticalFadeDirty);
    if (mPendingFunctionSet)
    {
        mDataUpdateFunction = mPendingDataUpdateFunction;
        mPendingFunctionSet = false;
    }
    // Setters raise the flag only under the lock held here, so clearing it now cannot lose a
    // change; a later setter raises it again.
    mParamsPending.compare_exchange_strong(seen, 0);
}

void GraphOpenGLCurve::paint(juce::Graphics& g)
{
    TakeOverPending();
    if (mUseOpenGL)
        PaintOpenGL(g);
    else
        PaintSoftware(g);
}

bool GraphOpenGLCurve::ComputeColumns(int count, double delta, double scale, double yOffset, float lowerEdge)
{
    // Without a graph there is no mapping between values and pixels.
    if (graph == nullptr)
        return false;
    const float rangeXMax = mRangeXMax.load();
    const float rangeYMin = mRangeYMin.load();
    // Column i sits at logical position (i + delta) / scale from the plot's left edge; e.g. scale
    // 2 and delta 22 put column 0 at 11 pixels. Values past the range's maximum are capped there.
    // The callers size mColumnX to count beforehand.
    for (int i = 0; i < count; ++i)
        mColumnX[i] = std::min(static_cast<float>(graph->PosToValueX((i + delta) / scale)), rangeXMax);

    if (mDataUpdateFunction)
    {
        mDataUpdateFunction(mColumnX, mColumnY);
        mColumnY.resize(static_cast<size_t>(count), 0.0f); // a function that resized it
    }

    for (int i = 0; i < count; ++i)
    {
        // Silence (-inf dB) or a broken value lies on the range's lower end; what still cannot
        // be mapped goes to the element's lower edge, and what lies far off the element is held
        // a million pixels away (a float holds that exactly).
        const float value = std::isfinite(mColumnY[i]) ? mColumnY[i] : rangeYMin;
        // yOffset moves the plot-relative position to one measured from the element's top, and
        // scale turns logical pixels into device pixels.
        const double position = (graph->ValueToPosY(value) + yOffset) * scale;
        mColumnPositions[i] =
            std::isfinite(position) ? static_cast<float>(std::clamp(position, -kFarOff, kFarOff)) : lowerEdge;
    }
    return true;
}

void GraphOpenGLCurve::PrepareTextureColumns(int count, double delta, double yOffset, float lowerEdge)
{
    // Rounded up to whole rows; e.g. 300 columns take 3 rows of 384 entries, and entries 300 to
    // 383 repeat entry 299, so no value from an earlier, longer curve is uploaded.
    const int rows = (count + kTextureSize - 1) / kTextureSize;
    mColumnX.resize(static_cast<size_t>(count));
    mColumnY.resize(static_cast<size_t>(count));
    mColumnPositions.resize(static_cast<size_t>(rows * kTextureSize));
    ComputeColumns(count, delta, mPixelScale, yOffset, lowerEdge);
    // The rest of the last row repeats the last column.
    std::fill(mColumnPositions.begin() + count, mColumnPositions.end(),
              mColumnPositions[static_cast<size_t>(count - 1)]);
}

void GraphOpenGLCurve::PaintSoftware(juce::Graphics& g)
{
    if (graph == nullptr)
        return;

    if (mDataDirty)
    {
        const auto plot = graph->GetGraphBounds();
        // One column per logical pixel of the plot's width; a negative width gives none.
        const int n = std::max(0, plot.getWidth());
        mColumnX.resize(static_cast<size_t>(n), 0.0f);
        mColumnY.resize(static_cast<size_t>(n), 0.0f);
        mColumnPositions.resize(static_cast<size_t>(n), 0.0f);
        // delta is the element's offset from the plot in logical pixels and scale is 1, so the
        // path's x is the column index in element coordinates. Values that cannot be mapped fall
        // to the element's bottom edge.
        ComputeColumns(n, getX() - plot.getX(), 1.0, plot.getY() - getY(), static_cast<float>(getHeight()));

        mCurvePath.clear();
        if (n > 0)
        {
            mCurvePath.startNewSubPath(0.0f, mColumnPositions[0]);
            for (int i = 1; i < n; ++i)
                mCurvePath.lineTo(static_cast<float>(i), mColumnPositions[i]);
        }
        ++mCounters.dataRebuilds;
        mDataDirty = false;
    }

    g.setColour(mCurveColour);
    g.strokePath(mCurvePath, juce::PathStrokeType(mCurveThickness * 1.2f));
}

void GraphOpenGLCurve::PaintOpenGL(juce::Graphics& g)
{
    if (graph == nullptr)
        return;
    // The current context is the one this paint draws with; outside a GL render there is none.
    auto* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr)
    {
        // The names belong to a context that is gone or not current: forget them.
        mMagnitudeTexture = mVerticalFadeTexture = mHorizontalFadeTexture = 0;
        mTexturesNeeded = true;
        return;
    }

    // Everything that Activate or the fill may change is saved here and restored below: the active
    // unit, the bindings of units 0 to 2, blending and unpack alignment. The renderer that called
    // this paint then finds its state as it left it.
    GLint activeUnit = 0, unpackAlignment = 4;
    GLint bound[3] = {};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint blendEquationRgb = 0, blendEquationAlpha = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    for (int unit = 0; unit < 3; ++unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound[unit]);
    }
    const GLboolean blendWasEnabled = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);

    // Activate runs inside fillRect, once the program is in use, so uniforms and textures can be
    // set there. The callback refers to g and context, so it is cleared right after the fill.
    mShader->onShaderActivated = [this, &g, context](juce::OpenGLShaderProgram& program) {
        Activate(program, g, *context);
    };
    // Empty bounds skip the fill, and with it Activate, so the dirty flags wait for a paint with
    // real bounds.
    if (!getLocalBounds().isEmpty() && !graph->GetGraphBounds().isEmpty())
    {
        // pixelAlpha is the alpha of the fill colour: opaque, times the component's opacity.
        g.setColour(juce::Colours::white);
        mShader->fillRect(g.getInternalContext(), getLocalBounds());
    }
    mShader->onShaderActivated = nullptr;

    for (int unit = 0; unit < 3; ++unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound[unit]));
    }
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
    if (!blendWasEnabled)
        glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

void GraphOpenGLCurve::Activate(juce::OpenGLShaderProgram& program, juce::Graphics& g, juce::OpenGLContext& context)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Premultiplied blending, matching the fragment program's output of rgb times alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const double scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Column positions and fade lengths are in device pixels, so a new scale invalidates all
    // three.
    if (scale != mPixelScale)
    {
        mPixelScale = scale;
        mDataDirty = mHorizontalFadeDirty = mVerticalFadeDirty = true;
    }
    const double renderScale = context.getRenderingScale();

    // The element's area in the GL context's device pixels; the fragment program compares pixelPos
    // against it.
    const auto bounds = Orn::Zinc::GetBoundsInGLContext(context, *this, getLocalBounds().toFloat(), false);
    // Columns and rows beyond what a texture holds are not drawn.
    const int n = std::min(static_cast<int>(bounds.getWidth()), kMaxDeviceSize);
    const int m = std::min(static_cast<int>(bounds.getHeight()), kMaxDeviceSize);
    const auto plot = graph->GetGraphBounds();
    const double yOffset = plot.getY() - getY();

    program.setUniform("uHighlightEnabled", mHighlightEnabled ? 1 : 0);
    program.setUniform("uHighlightThresholdY",
                       static_cast<GLfloat>((graph->ValueToPosY(mHighlightThreshold) + yOffset) * mPixelScale));
    SetColourUniform(program, "uCurveBaseColour", mCurveColour);
    SetColourUniform(program, "uHighlightColour", mHighlightColour);
    program.setUniform("uBoundsPos", bounds.getX(), bounds.getY());
    program.setUniform("uBoundsSize", static_cast<GLfloat>(n), static_cast<GLfloat>(m));
    program.setUniform("uHalfThickness", static_cast<GLfloat>(mPixelScale * 0.5 * mCurveThickness));
    program.setUniform("uSmoothness", static_cast<GLfloat>(mCurveSmoothness * mPixelScale / renderScale));

    // Textures are made here, while the context is current. Fresh textures hold zeros, so
    // everything is uploaded again.
    if (mTexturesNeeded)
    {
        DeleteTextures();
        CreateTextures();
        mTexturesNeeded = false;
        mDataDirty = mHorizontalFadeDirty = mVerticalFadeDirty = true;
    }

    const int rowsX = (n + kTextureSize - 1) / kTextureSize;
    const int rowsY = (m + kTextureSize - 1) / kTextureSize;
    // A width change affects the column data and the horizontal table; only a height change
    // affects the vertical table.
    if (n != mLastWidth)
    {
        mDataDirty = mHorizontalFadeDirty = true;
        mLastWidth = n;
    }
    if (m != mLastHeight)
    {
        mVerticalFadeDirty = true;
        mLastHeight = m;
    }

    glActiveTexture(GL_TEXTURE0);
    // Unit 0 gets the magnitude texture whether or not it is refilled, so the sampler always reads
    // this element's data.
    glBindTexture(GL_TEXTURE_2D, mMagnitudeTexture);
    // Without a data function nothing is uploaded and the texture keeps what it held; the dirty
    // flag stays raised until a function is set.
    if (mDataDirty && mDataUpdateFunction && n > 0)
    {
        const auto plotDevice = Orn::Zinc::GetBoundsInGLContext(context, *graph, plot.toFloat(), false);
        // delta is the element's offset from the plot in device pixels, and ComputeColumns divides
        // it by the pixel scale to get logical positions.
        PrepareTextureColumns(n, bounds.getX() - plotDevice.getX(), yOffset, static_cast<float>(m));

        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, rowsX, GL_RED, GL_FLOAT, mColumnPositions.data());
        ++mCounters.dataRebuilds;
        mDataDirty = false;
    }

    if (mHorizontalFadeDirty && n > 0)
    {
        UploadFade(mHorizontalFadeTexture, 1, mHorizontalFadeLeft, mHorizontalFadeRight, n, rowsX);
        ++mCounters.horizontalFadeRebuilds;
        mHorizontalFadeDirty = false;
    }
    else
    {
        // Bound even when the table is not rebuilt, so units 1 and 2 hold their tables whenever
        // the program samples them.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mHorizontalFadeTexture);
    }

    if (mVerticalFadeDirty && m > 0)
    {
        UploadFade(mVerticalFadeTexture, 2, mVerticalFadeTop, mVerticalFadeBottom, m, rowsY);
        ++mCounters.verticalFadeRebuilds;
        mVerticalFadeDirty = false;
    }
    else
    {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, mVerticalFadeTexture);
    }

    program.setUniform("sMagnitude", 0);
    program.setUniform("sLUTHorizontal", 1);
    program.setUniform("sLUTVertical", 2);
}

void GraphOpenGLCurve::UploadFade(unsigned int texture, int unit, int leftOrTop, int rightOrBottom, int entries,
                                  int rows)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);

    const auto transparent = juce::Colours::white.withAlpha(0.0f);
    juce::ColourGradient gradient;
    gradient.addColour(0.0, transparent);
    // Fades in over leftOrTop device pixels and out over rightOrBottom; e.g. 10 logical pixels at
    // scale 2 over 400 entries puts the first white stop at 0.05, entry 20.
    gradient.addColour(leftOrTop * mPixelScale / entries, juce::Colours::white);
    gradient.addColour(1.0 - rightOrBottom * mPixelScale / entries, juce::Colours::white);
    gradient.addColour(1.0, transparent);

    // The table is cleared to whole rows first, so entries past `entries` stay transparent;
    // createLookupTable fills only the first `entries`.
    mLookupTable.assign(static_cast<size_t>(rows * kTextureSize), juce::PixelARGB(0, 0, 0, 0));
    gradient.createLookupTable(mLookupTable.data(), entries);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, rows, GL_BGRA, GL_UNSIGNED_BYTE, mLookupTable.data());
}

void GraphOpenGLCurve::CreateTextures()
{
    const auto create = [](unsigned int& texture, int unit, GLint internalFormat, GLenum format, GLenum type,
                           GLint wrap) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Nearest filtering, so each texel is read as one exact column value or table entry, never
        // a blend of neighbours.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // gcZeros holds 128 x 128 floats, 64 KiB, the size of both the float texture and a 128 x
        // 128 four-byte texture, so one zero buffer fills all three.
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, kTextureSize, kTextureSize, 0, format, type, gcZeros);
    };
    create(mMagnitudeTexture, 0, GL_R32F, GL_RED, GL_FLOAT, GL_REPEAT);
    create(mHorizontalFadeTexture, 1, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
    create(mVerticalFadeTexture, 2, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
    ++mCounters.textureCreations;
}

void GraphOpenGLCurve::DeleteTextures()
{
    for (auto* texture : {&mMagnitudeTexture, &mHorizontalFadeTexture, &mVerticalFadeTexture})
    {
        // Names are zeroed even when nothing was deleted, so a later call never deletes the same
        // name twice.
        if (*texture != 0)
            glDeleteTextures(1, texture);
        *texture = 0;
    }
}
} // namespace Orn::Products::VOR4::Common::Components
