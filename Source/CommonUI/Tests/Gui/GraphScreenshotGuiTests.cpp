// The editor's response display in a window painted through an OpenGL context, as the plug-in
// paints it: the analyser graph (an OpenGL curve, filled and faded) under the responses graph
// (grid, labels and three software curves). The screen is grabbed with ImageMagick's import
// (component snapshots do not see OpenGL drawing) and the window's part is written to
// build/screenshots for a person to look at; what is checked is that the drawing reached the
// screen.
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLambdaElement.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"

#include "MessageLoop.h"
#include "OpenGLDriverSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLambdaElement;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurve;

// Leaves 75 pixels on the left for dB labels and 16 below the plot for frequency labels (16 + 320
// + 16 = 352, the window height).
const juce::Rectangle<int> kPlot(75, 16, 850, 320);
const juce::Colour kBackground(0xff16181c);
const juce::Colour kMeasured(0xffff9a3c);
// Translucent white. It is not among the colours counted on screen.
const juce::Colour kTarget(0xccffffff);
const juce::Colour kCorrected(0xff3cc8ff);

Graph::Settings Settings(double top, double bottom)
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    s.yStart = top;
    s.yEnd = bottom;
    return s;
}

struct Window : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(kBackground); }
};

// Frequency and level lines over the plot rectangle, with their labels beside it.
std::unique_ptr<GraphLambdaElement> Grid()
{
    // The second lambda sets the element's bounds to the whole graph, so labels outside the plot
    // can be drawn. origin shifts plot-relative positions into element coordinates.
    return std::make_unique<GraphLambdaElement>(
        [](juce::Graphics& g, GraphLambdaElement* element) {
            auto* graph = element->graph;
            const auto plot = graph->GetGraphBounds().toFloat();
            const auto origin = plot.getPosition() - element->getPosition().toFloat();
            g.setFont(11.0f);
            for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
            {
                // ValueToPosX is relative to the plot, so origin is added to get the element's x.
                const float x = origin.x + static_cast<float>(graph->ValueToPosX(hz));
                g.setColour(graph->GetGridColour());
                g.drawVerticalLine(juce::roundToInt(x), origin.y, origin.y + plot.getHeight());
                g.setColour(graph->GetFreqLabelColour());
                // Values from 1000 upward are divided by 1000 and get a "k" suffix.
                const auto text = hz >= 1000.0 ? juce::String(hz / 1000.0) + "k" : juce::String(hz);
                g.drawText(text, juce::Rectangle<float>(x - 20.0f, origin.y + plot.getHeight(), 40.0f, 14.0f),
                           juce::Justification::centred);
            }
            // Five level lines, -12 to 12 dB, inside the responses graph's ±14 range.
            for (int db = -12; db <= 12; db += 6)
            {
                const float y = origin.y + static_cast<float>(graph->ValueToPosY(db));
                g.setColour(graph->GetGridColour());
                g.drawHorizontalLine(juce::roundToInt(y), origin.x, origin.x + plot.getWidth());
                g.setColour(graph->GetGainLabelColour());
                // The label box ends 6 pixels left of the plot and is right-justified against it.
                g.drawText(juce::String(db) + " dB", juce::Rectangle<float>(origin.x - 56.0f, y - 7.0f, 50.0f, 14.0f),
                           juce::Justification::centredRight);
            }
        },
        [](Graph* graph, GraphLambdaElement* element) { element->setBounds(graph->getLocalBounds()); });
}

float Measured(float hz)
{
    // The last term only acts below 10^1.6, about 40 Hz. At 20 Hz, l = 1.301, so it subtracts 2 x
    // 0.299 x 4 = 2.39 dB.
    const float l = std::log10(hz);
    return 5.0f * std::sin(2.2f * l) + 3.0f * std::sin(7.0f * l) - 2.0f * std::max(0.0f, 1.6f - l) * 4.0f;
}

float Target(float hz)
{
    // A tilt through 0 dB at 1 kHz: +1.5 dB at 100 Hz and -1.5 dB at 10 kHz.
    return -1.5f * std::log10(hz / 1000.0f);
}

float Spectrum(float hz)
{
    // The peak lies at 120 Hz, where the log term is 0, giving -22 dB plus ripple. At 12 kHz the
    // base is -50 dB. max keeps it at or above -90.
    const float level = -22.0f - 14.0f * std::abs(std::log10(hz / 120.0f)) + 4.0f * std::sin(hz * 0.013f)
                        + 2.5f * std::sin(hz * 0.0031f + 1.0f);
    return std::max(level, -90.0f);
}

std::unique_ptr<GraphOpenGLCurve> ResponseCurve(float (*response)(float), juce::Colour colour, float thickness)
{
    // false makes it a software curve, drawn through the context's component painting.
    auto curve = std::make_unique<GraphOpenGLCurve>(false);
    curve->SetCurveColour(colour);
    curve->SetCurveThickness(thickness);
    curve->SetDataUpdateFunction([response](const std::vector<float>& x, std::vector<float>& y) {
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = response(x[i]);
    });
    return curve;
}

TEST(ResponseGraphScreenshot, AnalyserAndResponseCurvesOverAGrid)
{
    Window window;
    window.setOpaque(true);
    window.setBounds(0, 0, 1000, 352);

    Graph analyser, responses;
    // analyser is added first, so responses is painted over it. Neither takes clicks itself; their
    // children can.
    for (auto* graph : {&analyser, &responses})
    {
        graph->setBounds(window.getLocalBounds());
        graph->setInterceptsMouseClicks(false, true);
        window.addAndMakeVisible(graph);
    }
    analyser.SetSettings(Settings(6.0, -78.0));
    analyser.SetGraphBounds(kPlot);
    responses.SetSettings(Settings(14.0, -14.0));
    responses.SetGraphBounds(kPlot);
    responses.SetGridColour(juce::Colours::white.withAlpha(0.12f));
    responses.SetFreqLabelColour(juce::Colours::white.withAlpha(0.6f));
    responses.SetGainLabelColour(juce::Colours::white.withAlpha(0.6f));
    responses.AddAndMakeVisible(Grid());

    // The editor's analyser set-up.
    GraphOpenGLCurve rta(true);
    // Line and fill share one translucent grey. The -78 threshold is the bottom of the range, so
    // the fill reaches the floor.
    const auto grey = juce::Colour(128, 128, 128).withAlpha(0.2f);
    rta.SetCurveColour(grey);
    rta.SetCurveThickness(0.5f);
    rta.SetHighlightEnabled(true);
    rta.SetHighlightThresholdValue(-78.0f);
    rta.SetHighlightColour(grey);
    rta.SetVerticalFadeSizes(16, 0);
    rta.SetHorizontalFadeSizes(16, 16);
    rta.SetDataUpdateFunction([](const std::vector<float>& x, std::vector<float>& y) {
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = Spectrum(x[i]);
    });
    analyser.AddAndMakeVisible(&rta);
    rta.SetRangeX(18.0f, 21000.0f);
    rta.SetRangeY(-78.0f, 6.0f);

    std::vector<std::unique_ptr<GraphOpenGLCurve>> curves;
    curves.push_back(ResponseCurve(Measured, kMeasured, 1.5f));
    curves.push_back(ResponseCurve(Target, kTarget, 1.0f));
    curves.push_back(ResponseCurve([](float hz) { return 0.3f * Measured(hz) + Target(hz); }, kCorrected, 1.5f));
    for (auto& curve : curves)
    {
        responses.AddAndMakeVisible(curve.get());
        curve->SetRangeX(20.0f, 20000.0f);
        curve->SetRangeY(-14.0f, 14.0f);
    }

    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);

    // openGLContextClosing runs while the context is still current, so the analyser curve's GL
    // resources are released there. renderOpenGL does not clear, leaving the frame to component
    // painting.
    struct ReleaseOnClose : juce::OpenGLRenderer
    {
        explicit ReleaseOnClose(GraphOpenGLCurve& c) : curve(c) {}
        void newOpenGLContextCreated() override {}
        void renderOpenGL() override { ++frames; }
        void openGLContextClosing() override { curve.ReleaseResources(); }
        GraphOpenGLCurve& curve;
        std::atomic<int> frames{0};
    } renderer(rta);

    juce::OpenGLContext context;
    context.setRenderer(&renderer);
    // Component painting on: the context paints the window's components, software and OpenGL
    // curves alike.
    context.setComponentPaintingEnabled(true);
    context.setContinuousRepainting(true);
    context.attachTo(window);
    // After ten frames, another 300 of running the message loop lets the picture settle before the
    // grab.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return renderer.frames.load() >= 10; }, 20000));
    Orn::Test::KeepOpenGLDriverLoaded();
    Orn::Test::RunMessageLoopFor(300);

    const auto grab = juce::File::createTempFile(".png");
    juce::ChildProcess import;
    // "-window root" grabs the whole screen into a temporary PNG.
    ASSERT_TRUE(import.start(juce::StringArray{"import", "-window", "root", grab.getFullPathName()}))
        << "ImageMagick's import is missing (tools/install-deps)";
    ASSERT_TRUE(import.waitForProcessToFinish(30000));
    ASSERT_EQ(import.getExitCode(), 0u) << import.readAllProcessOutput();
    const auto screen = juce::ImageFileFormat::loadFrom(grab);
    // The temporary file is deleted before the checks that might stop the test.
    grab.deleteFile();
    // Detached only after the grab so the drawing stays on screen until it is captured. Detaching
    // also runs openGLContextClosing.
    context.detach();
    ASSERT_TRUE(screen.isValid());

    // The window's area is cut out of the screen. Because the graphs fill the window, shot
    // coordinates equal graph coordinates.
    const auto area = window.getScreenBounds();
    ASSERT_TRUE(screen.getBounds().contains(area));
    const auto shot = screen.getClippedImage(area).createCopy();

    // The drawing is on the screen: the three response colours, and the analyser's fill lifting
    // the background where the spectrum is high (around 120 Hz) but not above it.
    const auto count = [&](juce::Colour colour) {
        int n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const auto p = shot.getPixelAt(x, y);
                n += std::abs(p.getRed() - colour.getRed()) < 24 && std::abs(p.getGreen() - colour.getGreen()) < 24
                             && std::abs(p.getBlue() - colour.getBlue()) < 24
                         ? 1
                         : 0;
            }
        return n;
    };
    EXPECT_GT(count(kMeasured), 400);
    EXPECT_GT(count(kCorrected), 400);
    // At 120 Hz the spectrum is near -22 dB. So -60 dB lies inside the fill, and 3 dB lies above
    // the curve, where only the background shows.
    const int fillX = kPlot.getX() + juce::roundToInt(analyser.ValueToPosX(120.0));
    const int fillY = kPlot.getY() + juce::roundToInt(analyser.ValueToPosY(-60.0));
    const int aboveY = kPlot.getY() + juce::roundToInt(analyser.ValueToPosY(3.0)); // clear of grid lines
    EXPECT_GT(shot.getPixelAt(fillX, fillY).getBrightness(), kBackground.getBrightness() + 0.02f);
    EXPECT_NEAR(shot.getPixelAt(fillX, aboveY).getBrightness(), kBackground.getBrightness(), 0.02f);

    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("response-graph-curves.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    // The context was detached earlier; now the window itself leaves the desktop.
    window.removeFromDesktop();
}
} // namespace
