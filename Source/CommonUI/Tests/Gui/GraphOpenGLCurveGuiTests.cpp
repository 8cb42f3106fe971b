// Curve element in OpenGL mode on the virtual display (Mesa llvmpipe): frames are painted on the
// GL thread into an OpenGL framebuffer image and read back, the textures read with
// glGetTexImage. Checked: the line against the software path at scales 1 and 2, the highlight
// fill, the fade tables, the texture rows, what triggers which rebuild, and the texture life
// cycle. Last, a screenshot of an analyser curve and three response curves over a grid.
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLambdaElement.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"

#include "GraphOpenGLCurveTestSeam.h"
#include "MessageLoop.h"
#include "OpaqueWindow.h"
#include "OpenGLDriverSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using namespace juce::gl;
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLambdaElement;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurve;
using Seam = Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;

// x runs from 20 to 20000 and y from 6 at yStart to -78 at yEnd. These are the same limits
// AddCurve passes to SetRangeY, so a value maps to the same row in the graph and in the curve.
Graph::Settings AnalyserSettings()
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    s.yStart = 6.0;
    s.yEnd = -78.0;
    return s;
}

// A smooth response in dB over log frequency, between -50 and -10 dB.
float Response(float hz)
{
    // Since sin stays within [-1, 1], the result stays within -50..-10 dB. At 20 Hz, log10 is
    // 1.301 and sin(2.602) is 0.514, giving -19.7 dB. At 1 kHz, sin(6) is -0.279, giving -35.6 dB.
    return -30.0f + 20.0f * std::sin(2.0f * std::log10(hz));
}

// Writes y[i] without resizing, so y must already hold at least x.size() entries. The signature is
// the one SetDataUpdateFunction takes.
void FillResponse(const std::vector<float>& x, std::vector<float>& y)
{
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = Response(x[i]);
}

// Sets the desktop's global scale for the scope and puts back 1.0, not the earlier value. A
// failing ASSERT that returns early still leaves the next test at scale 1.
struct GlobalScale
{
    explicit GlobalScale(float scale) { juce::Desktop::getInstance().setGlobalScaleFactor(scale); }
    ~GlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
};

// Counts frames; the context's rendering scale is known from the first frame on.
struct FrameCounter : juce::OpenGLRenderer
{
    // Both are empty: the renderer is only there to have frames rendered and counted.
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}
    void renderOpenGL() override
    {
        juce::OpenGLHelpers::clear(juce::Colours::black);
        ++frames;
    }
    // Atomic because renderOpenGL increments it on the GL thread while Open polls it on the
    // message thread.
    std::atomic<int> frames{0};
};

// A window on the display, an OpenGL context attached to it, and work run on the GL thread
// while the message thread is held, as JUCE's own component painting does. The graph sits on a
// hidden stage that covers the window: the window's own (software) painting never reaches it,
// and the tests paint the stage themselves.
class CurveWindow
{
public:
    CurveWindow(int width, int height, juce::Rectangle<int> plot)
    {
        window.setOpaque(true);
        window.setBounds(0, 0, width, height);
        stage.setBounds(window.getLocalBounds());
        // addChildComponent leaves the stage invisible, so the window's own paint skips the graph.
        // Capture and PaintInSoftware paint the stage directly with paintEntireComponent.
        window.addChildComponent(stage);
        graph.setBounds(stage.getLocalBounds());
        graph.SetSettings(AnalyserSettings());
        graph.SetGraphBounds(plot);
        stage.addAndMakeVisible(graph);
    }

    // The context is detached before the window leaves the desktop, so rendering stops while the
    // peer it draws into still exists.
    ~CurveWindow()
    {
        context.detach();
        window.removeFromDesktop();
    }

    ::testing::AssertionResult Open()
    {
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        // Without a peer there is no native window to attach a context to, so the test stops here.
        if (window.getPeer() == nullptr)
            return ::testing::AssertionFailure() << "no window";
        // Component painting is off, so the context does not paint the window's components itself.
        // Continuous repainting keeps frames coming until three have been counted.
        context.setRenderer(&frames);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(true);
        context.attachTo(window);
        if (!Orn::Test::RunMessageLoopUntil([&] { return frames.frames.load() >= 3; }, 20000))
            return ::testing::AssertionFailure() << "no OpenGL frame was rendered";
        Orn::Test::KeepOpenGLDriverLoaded();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult OnGLThread(const std::function<void()>& work)
    {
        // The flag is shared and captured by value, so it stays valid even if the loop gives up
        // and the GL thread sets it later.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The call does not block (false), so the message thread keeps running its loop. The
        // MessageManager::Lock taken on the GL thread is only granted while that loop is serviced.
        context.executeOnGLThread(
            [work, done](juce::OpenGLContext&) {
                juce::MessageManager::Lock mmLock;
                const juce::MessageManager::Lock::ScopedLockType lock(mmLock);
                work();
                done->store(true);
            },
            false);
        if (!Orn::Test::RunMessageLoopUntil([&] { return done->load(); }, 20000))
            return ::testing::AssertionFailure() << "the GL thread did not run the work";
        return ::testing::AssertionSuccess();
    }

    // Paints the stage into an OpenGL framebuffer image (`scale` device pixels per logical
    // pixel) and reads it back; `glError` receives glGetError after the paint.
    juce::Image Capture(float scale, GLenum* glError = nullptr)
    {
        juce::Image result;
        GLenum error = GL_NO_ERROR;
        EXPECT_TRUE(OnGLThread([&] {
            // Reads and discards an error left by earlier work, so the second read reports only
            // what the paint caused.
            error = glGetError(); // whatever was left before
            // The image is backed by an OpenGL framebuffer and sized in device pixels. A 600 x 300
            // window at scale 2 gives 1200 x 600, cleared to transparent.
            juce::Image target(juce::OpenGLImageType().create(juce::Image::ARGB,
                                                              juce::roundToInt(window.getWidth() * scale),
                                                              juce::roundToInt(window.getHeight() * scale), true));
            {
                // The Graphics lives in its own block so it is finished with target before the
                // error is read and the pixels are converted.
                juce::Graphics g(target);
                g.addTransform(juce::AffineTransform::scale(scale));
                stage.paintEntireComponent(g, false);
            }
            error = glGetError();
            // The framebuffer image is converted to a software image so its pixels can be read on
            // the message thread after the work is done.
            result = juce::SoftwareImageType().convert(target);
        }));
        // If the GL work never ran, the caller still receives GL_NO_ERROR.
        if (glError != nullptr)
            *glError = error;
        return result;
    }

    // Entries of a texture (128 x 128), read on the GL thread.
    std::vector<float> ReadMagnitudeTexture(unsigned int texture)
    {
        // Prefilled with -1 so untouched entries stand out. glGetTexImage writes the whole level,
        // so the texture must be exactly 128 x 128 with one float per texel.
        std::vector<float> entries(128 * 128, -1.0f);
        EXPECT_TRUE(OnGLThread([&] {
            glBindTexture(GL_TEXTURE_2D, texture);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, entries.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }));
        return entries;
    }

    // The texture is read as four bytes per texel in BGRA order, and only the byte at offset 3 of
    // each texel, the alpha, is kept. The result is 16384 alphas in row-major texel order.
    std::vector<int> ReadLookupAlphas(unsigned int texture)
    {
        std::vector<juce::uint8> texels(128 * 128 * 4, 0);
        EXPECT_TRUE(OnGLThread([&] {
            glBindTexture(GL_TEXTURE_2D, texture);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }));
        std::vector<int> alphas;
        for (size_t i = 3; i < texels.size(); i += 4)
            alphas.push_back(texels[i]);
        return alphas;
    }

    // Paints the stage on the calling thread into a software image.
    juce::Image PaintInSoftware() { return Orn::Test::Render(stage); }

    Orn::Test::OpaqueWindow window;
    juce::Component stage;
    Graph graph;
    // Declared before context, so it is destroyed after it: the context's renderer pointer never
    // outlives the counter.
    FrameCounter frames;
    juce::OpenGLContext context;
};

// The element's curve, set up as the tests need it.
std::unique_ptr<GraphOpenGLCurve> AddCurve(Graph& graph, bool useOpenGL, float xMin = 18.0f, float xMax = 21000.0f)
{
    // The caller keeps ownership and the graph gets a raw pointer. The default x range of
    // 18..21000 is wider than the graph's 20..20000.
    auto curve = std::make_unique<GraphOpenGLCurve>(useOpenGL);
    graph.AddAndMakeVisible(curve.get());
    curve->SetRangeX(xMin, xMax);
    curve->SetRangeY(-78.0f, 6.0f);
    curve->SetDataUpdateFunction(FillResponse);
    return curve;
}

// Distance from (x, y) to the polyline through (i, positions[i]), over the segments near x.
double DistanceToLine(const std::vector<float>& positions, int columns, double x, double y)
{
    // Starts far away so any segment wins. If no segment lies in the window, for example when
    // there are fewer than two columns, 1e9 comes back.
    double best = 1.0e9;
    const int centre = static_cast<int>(std::floor(x));
    // Segment i joins points i and i + 1, and segments centre-4 through centre+3 are tried. For x
    // = 10.3 that is segments 6..13, clipped to the existing columns.
    for (int i = std::max(0, centre - 4); i < std::min(columns - 1, centre + 4); ++i)
    {
        const juce::Line<double> segment({double(i), double(positions[i])}, {i + 1.0, double(positions[i + 1])});
        juce::Point<double> nearest;
        best = std::min(best, segment.getDistanceFromPoint({x, y}, nearest));
    }
    return best;
}

// Each channel, alpha included, may differ by at most 2 out of 255.
bool Near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 2 && std::abs(a.getGreen() - b.getGreen()) <= 2
           && std::abs(a.getBlue() - b.getBlue()) <= 2 && std::abs(a.getAlpha() - b.getAlpha()) <= 2;
}

// ---------------------------------------------------------------------------------------------

class CurveAtScale : public ::testing::TestWithParam<float>
{
};

TEST_P(CurveAtScale, LitPixelsOfEachColumnFollowTheSoftwarePath)
{
    const float scale = GetParam();
    // The scale is set before the window and context are created, so the context renders at that
    // scale from its first frame.
    const GlobalScale globalScale(scale);
    const juce::Rectangle<int> plot(40, 10, 520, 270);
    CurveWindow scene(600, 300, plot);
    auto curve = AddCurve(scene.graph, true);
    ASSERT_TRUE(scene.Open());
    double renderingScale = 0.0; // written by the GL thread on every frame: read it there
    ASSERT_TRUE(scene.OnGLThread([&] { renderingScale = scene.context.getRenderingScale(); }));
    ASSERT_EQ(renderingScale, static_cast<double>(scale));

    // The same curve in software mode on a graph of the same geometry.
    Graph reference;
    // A second graph with the same geometry, off screen, carrying a software-mode curve as the
    // reference.
    reference.setSize(600, 300);
    reference.SetSettings(AnalyserSettings());
    reference.SetGraphBounds(plot);
    auto software = AddCurve(reference, false);
    {
        // Painting the reference once fills the software curve's column positions that the seam
        // reads below.
        juce::Image image(juce::Image::ARGB, 600, 300, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        reference.paintEntireComponent(g, false);
    }
    // Equal bounds make the two curves' logical columns and rows comparable.
    ASSERT_EQ(software->getBounds(), curve->getBounds());
    // path[i] is the line's row at logical column i, relative to the curve's top. expectedRow adds
    // getY to it.
    const auto path = Seam(*software).ColumnPositions();
    const int n = static_cast<int>(path.size());

    GLenum error = GL_NO_ERROR;
    const auto image = scene.Capture(scale, &error);
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    // The OpenGL curve must have drawn at device width, that is its logical width times the scale,
    // rounded.
    ASSERT_EQ(Seam(*curve).LastWidth(), juce::roundToInt(curve->getWidth() * scale));

    // Software path at a device column, in device rows of the window.
    const auto expectedRow = [&](int column) {
        // Device column to logical x, clamped to the path, and i capped at n-2 so i + 1 stays
        // valid. At scale 2, column 101 gives x = 50.5, midway between path[50] and path[51].
        const double x = std::clamp(column / static_cast<double>(scale), 0.0, n - 1.0);
        const int i = std::min(static_cast<int>(x), n - 2);
        const double y = path[i] + (path[i + 1] - path[i]) * (x - i);
        return (curve->getY() + y) * scale;
    };
    // That is 1.5 device pixels at scale 1 and 2.0 at scale 2.
    const double tolerance = 0.5 * scale + 1.0; // half the line, plus one device pixel
    const int left = juce::roundToInt(curve->getX() * scale);
    // Only columns 1..columns-1 are walked, so j - 1 and j + 1 stay inside the interpolated path.
    const int columns = juce::roundToInt((n - 2) * scale);
    int checked = 0;
    for (int j = 1; j < columns; ++j)
    {
        // The band spans the expected rows of both neighbours, because a steep segment lights
        // every row between them.
        const double low = std::min({expectedRow(j - 1), expectedRow(j), expectedRow(j + 1)}) - tolerance;
        const double high = std::max({expectedRow(j - 1), expectedRow(j), expectedRow(j + 1)}) + tolerance;
        int lit = 0;
        for (int row = 0; row < image.getHeight(); ++row)
        {
            // Pixels with alpha below 128 count as unlit anti-aliasing.
            if (image.getPixelAt(left + j, row).getAlpha() < 128)
                continue;
            ++lit;
            const double centre = row + 0.5;
            EXPECT_TRUE(centre >= low && centre <= high)
                << "column " << j << " row " << row << " outside " << low << ".." << high;
        }
        // Every column must have some ink: the line has no gaps.
        EXPECT_GE(lit, 1) << "column " << j;
        ++checked;
    }
    // At scale 1 this needs more than 502 path columns.
    EXPECT_GT(checked, 500);
}

// Names the instances Scale1 and Scale2.
INSTANTIATE_TEST_SUITE_P(Scales, CurveAtScale, ::testing::Values(1.0f, 2.0f),
                         [](const auto& info) { return "Scale" + std::to_string(static_cast<int>(info.param)); });

TEST(CurveOpenGL, HighlightFillsBetweenCurveAndThresholdAndOnlyTheLineOnTheOtherSide)
{
    const juce::Rectangle<int> plot(40, 10, 520, 270);
    CurveWindow scene(600, 300, plot);
    auto curve = AddCurve(scene.graph, true);
    curve->SetCurveColour(juce::Colours::lime);
    curve->SetHighlightEnabled(true);
    curve->SetHighlightColour(juce::Colours::red);
    curve->SetHighlightThresholdValue(-60.0f);
    ASSERT_TRUE(scene.Open());
    const auto image = scene.Capture(1.0f);

    const Seam seam(*curve);
    const auto& magnitude = seam.ColumnPositions();
    const int columns = seam.LastWidth();
    // ValueToPosY is relative to the plot. Adding the plot's top and subtracting the curve's top
    // gives the threshold as a row inside the curve.
    const double threshold = scene.graph.ValueToPosY(-60.0) + plot.getY() - curve->getY();
    // Line thickness 1 and one pixel of smoothing: pixels this close to the line blend line and
    // fill, so they are not checked for red.
    const double halfThickness = 0.5, smoothness = 1.0;
    int filled = 0, line = 0;
    // The last column is skipped because DistanceToLine needs a segment starting at each checked
    // column.
    for (int j = 0; j < columns - 1; ++j)
    {
        for (int r = 0; r < curve->getHeight() - 1; ++r)
        {
            const double y = r + 0.5;
            const double d = DistanceToLine(magnitude, columns, j, y);
            const auto pixel = image.getPixelAt(curve->getX() + j, curve->getY() + r);
            // Below the line (larger y) and above the threshold row, pure fill is expected. Rows
            // below the threshold and near-line pixels are not checked.
            if (y >= magnitude[j] && y <= threshold && d >= halfThickness + smoothness)
            {
                ASSERT_TRUE(Near(pixel, juce::Colours::red))
                    << "column " << j << " row " << r << ": " << pixel.toString();
                ++filled;
            }
            else if (y < magnitude[j])
            {
                if (pixel.getAlpha() > 0)
                {
                    ASSERT_LT(d, halfThickness + 1.0 + 1e-3) << "column " << j << " row " << r;
                    ++line;
                }
            }
        }
    }
    EXPECT_GT(filled, 10000);
    EXPECT_GT(line, columns);
}

TEST(CurveOpenGL, FadeTablesRampOverTheScaledFadeLengths)
{
    // At scale 2 the fade sizes double in device pixels: 16 becomes 32, and 8 becomes 16.
    const GlobalScale globalScale(2.0f);
    CurveWindow scene(600, 300, {40, 10, 520, 270});
    auto curve = AddCurve(scene.graph, true);
    curve->SetVerticalFadeSizes(16, 0);
    curve->SetHorizontalFadeSizes(16, 8);
    ASSERT_TRUE(scene.Open());
    scene.Capture(2.0f);

    const Seam seam(*curve);
    // Table indexes are device rows and columns. ReadLookupAlphas returns the flattened texture,
    // so a table longer than 128 continues on the next texel row.
    const int rows = curve->getHeight() * 2, columns = curve->getWidth() * 2;
    const auto vertical = scene.ReadLookupAlphas(seam.VerticalFadeTexture());
    // The top 32 rows ramp strictly up from 0 without reaching 255, then stay full. The bottom
    // size is 0, so there is no ramp at the bottom; the last row is left unchecked.
    EXPECT_EQ(vertical[0], 0);
    for (int i = 1; i < 32; ++i)
        EXPECT_GT(vertical[i], vertical[i - 1]) << i;
    EXPECT_LT(vertical[31], 255);
    for (int i = 32; i < rows - 1; ++i)
        ASSERT_EQ(vertical[i], 255) << i;

    const auto horizontal = scene.ReadLookupAlphas(seam.HorizontalFadeTexture());
    // 32 columns ramp up on the left and 16 ramp down to 0 on the right. Column columns-17,
    // between the flat part and the ramp, is left unchecked.
    EXPECT_EQ(horizontal[0], 0);
    for (int i = 1; i < 32; ++i)
        EXPECT_GT(horizontal[i], horizontal[i - 1]) << i;
    for (int i = 32; i < columns - 17; ++i)
        ASSERT_EQ(horizontal[i], 255) << i;
    for (int i = columns - 16; i < columns; ++i)
        EXPECT_LT(horizontal[i], horizontal[i - 1]) << i;
    EXPECT_EQ(horizontal[columns - 1], 0);
}

TEST(CurveOpenGL, A300PixelCurveUploadsThreeRowsAndRepeatsItsLastColumn)
{
    CurveWindow scene(400, 200, {50, 10, 300, 180});
    // With the same x range as the graph, the curve spans the 300-pixel plot exactly.
    auto curve = AddCurve(scene.graph, true, 20.0f, 20000.0f);
    ASSERT_EQ(curve->getWidth(), 300);
    ASSERT_TRUE(scene.Open());
    scene.Capture(1.0f);

    const Seam seam(*curve);
    const auto entries = scene.ReadMagnitudeTexture(seam.MagnitudeTexture());
    const auto& positions = seam.ColumnPositions();
    // The positions are padded to whole texture rows: 300 becomes 3 x 128 = 384. The padding
    // repeats column 299, and later rows read 0 rather than the -1 prefill, meaning they were
    // never uploaded.
    ASSERT_EQ(positions.size(), 384u);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(entries[i], positions[i]) << i;
    for (int i = 300; i < 384; ++i)
        ASSERT_EQ(entries[i], positions[299]) << i;
    for (int i = 384; i < 128 * 128; ++i)
        ASSERT_EQ(entries[i], 0.0f) << "row " << i / 128 << " was uploaded";
}

TEST(CurveOpenGL, TexturesAreReCreatedAfterReleaseAndAfterAPaintWithoutContext)
{
    CurveWindow scene(600, 300, {40, 10, 520, 270});
    auto curve = AddCurve(scene.graph, true);
    const Seam seam(*curve);

    // Without a current context nothing is drawn.
    EXPECT_TRUE(Orn::Test::AllTransparent(scene.PaintInSoftware()));
    EXPECT_EQ(seam.GetCounters().textureCreations, 0);

    ASSERT_TRUE(scene.Open());
    GLenum error = GL_NO_ERROR;
    scene.Capture(1.0f, &error);
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(seam.GetCounters().textureCreations, 1);
    EXPECT_NE(seam.MagnitudeTexture(), 0u);

    ASSERT_TRUE(scene.OnGLThread([&] {
        // Runs on the GL thread with the context current. All three names return to 0 and the
        // curve marks its textures as needed again.
        curve->ReleaseResources();
        error = glGetError();
    }));
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(seam.MagnitudeTexture(), 0u);
    EXPECT_EQ(seam.HorizontalFadeTexture(), 0u);
    EXPECT_EQ(seam.VerticalFadeTexture(), 0u);
    EXPECT_TRUE(seam.TexturesNeeded());

    const auto afterRelease = scene.Capture(1.0f, &error);
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(seam.GetCounters().textureCreations, 2);
    EXPECT_NE(seam.MagnitudeTexture(), 0u);

    // A paint on a thread without a context forgets the names; the next paint with one makes
    // new textures and draws again.
    scene.PaintInSoftware();
    EXPECT_EQ(seam.MagnitudeTexture(), 0u);
    EXPECT_TRUE(seam.TexturesNeeded());
    const auto again = scene.Capture(1.0f, &error);
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(seam.GetCounters().textureCreations, 3);

    // The frame after the third creation must match the one after the second pixel for pixel, and
    // more than 500 lit pixels show it is not blank.
    int differing = 0, lit = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 600; ++x)
        {
            lit += again.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            differing += again.getPixelAt(x, y) != afterRelease.getPixelAt(x, y) ? 1 : 0;
        }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(differing, 0);
}

TEST(CurveOpenGL, RebuildTriggers)
{
    CurveWindow scene(600, 300, {40, 10, 520, 270});
    auto curve = AddCurve(scene.graph, true);
    // Counts calls of the data function, checked against the seam's dataRebuilds.
    int calls = 0;
    const auto counting = [&](const std::vector<float>& x, std::vector<float>& y) {
        ++calls;
        FillResponse(x, y);
    };
    curve->SetDataUpdateFunction(counting);
    ASSERT_TRUE(scene.Open());
    scene.Capture(1.0f);
    const Seam seam(*curve);

    // Expected increases in each counter after the action and one capture at captureScale.
    struct Step
    {
        const char* name;
        std::function<void()> action;
        float captureScale;
        int data, horizontal, vertical, textures;
    };
    // The steps run in order, each measured from the state the previous one left. "visible again"
    // relies on "hidden" coming first, and the scale steps rely on the capture scale changing
    // between them.
    const Step steps[] = {
        {"new data function", [&] { curve->SetDataUpdateFunction(counting); }, 1.0f, 1, 0, 0, 0},
        {"resized", [&] { curve->SetRangeY(-70.0f, 6.0f); }, 1.0f, 1, 1, 1, 0},
        {"hidden", [&] { curve->setVisible(false); }, 1.0f, 0, 0, 0, 0},
        {"visible again", [&] { curve->setVisible(true); }, 1.0f, 1, 1, 1, 0},
        {"vertical fade sizes", [&] { curve->SetVerticalFadeSizes(10, 4); }, 1.0f, 0, 0, 1, 0},
        {"horizontal fade sizes", [&] { curve->SetHorizontalFadeSizes(6, 12); }, 1.0f, 0, 1, 0, 0},
        {"colours, thickness, highlight",
         [&] {
             // None of these style changes rebuilds data, fades or textures.
             curve->SetCurveColour(juce::Colours::orange);
             curve->SetCurveThickness(2.0f);
             curve->SetHighlightEnabled(true);
             curve->SetHighlightThresholdValue(-50.0f);
             curve->SetHighlightColour(juce::Colours::blue);
         },
         1.0f, 0, 0, 0, 0},
        {"new pixel scale", [] {}, 2.0f, 1, 1, 1, 0},
        {"pixel scale back", [] {}, 1.0f, 1, 1, 1, 0},
        {"nothing", [] {}, 1.0f, 0, 0, 0, 0},
        {"released resources", [&] { ASSERT_TRUE(scene.OnGLThread([&] { curve->ReleaseResources(); })); }, 1.0f, 1, 1,
         1, 1},
    };
    for (const auto& step : steps)
    {
        // Failures are labelled with the step's name.
        SCOPED_TRACE(step.name);
        const auto before = seam.GetCounters();
        const int callsBefore = calls;
        step.action();
        scene.Capture(step.captureScale);
        const auto after = seam.GetCounters();
        EXPECT_EQ(after.dataRebuilds - before.dataRebuilds, step.data);
        // The function's own call count must agree with the seam's counter.
        EXPECT_EQ(calls - callsBefore, step.data);
        EXPECT_EQ(after.horizontalFadeRebuilds - before.horizontalFadeRebuilds, step.horizontal);
        EXPECT_EQ(after.verticalFadeRebuilds - before.verticalFadeRebuilds, step.vertical);
        EXPECT_EQ(after.textureCreations - before.textureCreations, step.textures);
    }
}
} // namespace
