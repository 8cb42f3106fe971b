// The graph section on the virtual display: its grid and labels against reference images in both
// looks (software renderer), the analyser curve fed with pink noise in screenshots, and the
// release of the curves' OpenGL objects on the render thread when the context goes.
#include "EditorTestSupport.h"
#include "GraphOpenGLCurveTestSeam.h"
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Correction/Components/GraphSection.h"
#include "Correction/State/Properties.h"
#include "MessageLoop.h"
#include "OpenGLDriverSupport.h"
#include "PinkNoise.h"
#include "Utils/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;
using Correction::Components::GraphSection;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;

void Show(juce::Component& editor)
{
    editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor.setTopLeftPosition(0, 0);
    editor.setVisible(true);
    ASSERT_NE(editor.getPeer(), nullptr);
}

void SaveScreenshot(const juce::Image& image, const juce::String& name)
{
    const juce::File file(juce::String(ORN_SCREENSHOT_DIR) + "/" + name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Pink noise into the analyser, then one pump.
void FeedPinkNoise(AudioProcessor& processor, AudioProcessorEditor& editor, int frames)
{
    auto* source = processor.GetMeteringEngine().GetFFTSource();
    source->SetEnabled(true);
    Orn::Test::PinkNoise noise(42);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const float pink = noise.Next();
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = pink;
    }
    const float* channels[] = {left.data(), right.data()};
    for (int done = 0; done < frames; done += 4096)
    {
        source->Process(channels, std::min(4096, frames - done));
        channels[0] += 4096;
        channels[1] += 4096;
        Tick(editor);
    }
}

// What the display shows of the window at the top left, through ImageMagick's import (what the
// OpenGL context rendered, which a component snapshot cannot show).
void GrabDisplay(const juce::Component& window, const juce::String& name)
{
    const juce::File file(juce::String(ORN_SCREENSHOT_DIR) + "/" + name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::ChildProcess import;
    const juce::String crop = juce::String(window.getWidth()) + "x" + juce::String(window.getHeight()) + "+0+0";
    ASSERT_TRUE(import.start(juce::StringArray{"import", "-window", "root", "-crop", crop, file.getFullPathName()}))
        << "import (ImageMagick) is needed";
    import.waitForProcessToFinish(20000);
    EXPECT_EQ(import.getExitCode(), 0u) << import.readAllProcessOutput();
    EXPECT_TRUE(file.existsAsFile());
}

class GraphSectionOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override { UseBuildResources(); }
};

// Grid and labels alone (the analyser switched off), in both looks.
TEST_F(GraphSectionOnDisplay, GridAndLabelsMatchTheirReferences)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    root.Set(P::RTAEnabled, false);
    for (const auto& flag :
         {P::CurveEnabledBeforeL, P::CurveEnabledBeforeR, P::CurveEnabledAfterL, P::CurveEnabledAfterR})
        root.Set(flag, false);
    auto editor = OpenEditor(processor);
    Show(*editor);
    auto& section = editor->GetGraphSection();

    for (const int look : {0, 1})
    {
        SCOPED_TRACE(look);
        root.Set(P::LightMode, look);
        Tick(*editor);
        // Without the layers of the target curve and of the points.
        section.GetTargetLayer().setVisible(false);
        section.GetCustomLayer().setVisible(false);
        juce::Image image(juce::Image::ARGB, section.getWidth(), section.getHeight(), true);
        {
            juce::Graphics g(image);
            section.paint(g);
            for (auto* graph : {&section.GetRTAGraph(), &section.GetGraph()})
            {
                juce::Graphics::ScopedSaveState state(g);
                g.setOrigin(graph->getPosition());
                graph->paintEntireComponent(g, true);
            }
        }
        const juce::String name = look == 0 ? "graph-section-grid-dark" : "graph-section-grid-light";
        SaveScreenshot(image, name);
        EXPECT_TRUE(GraphWidgetTest::MatchesGolden(image, name));
    }
}

// A room's spectra, packed (measured) or one level per bin (corrected, flatter).
juce::var RoomSpectra(bool packed)
{
    constexpr int bins = 16384;
    juce::AudioBuffer<float> buffer(2, packed ? 2 * bins : bins);
    buffer.clear();
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < bins; ++k)
        {
            const double f = std::max(k, 1) * 24000.0 / bins;
            const double octaves = std::log2(f / 1000.0);
            const double bump = 7.0 * std::exp(-2.0 * std::pow(std::log2(f / 70.0), 2.0));
            const double ripple = 2.5 * std::sin(9.0 * octaves + c) + 1.5 * std::sin(23.0 * octaves);
            const double dB = packed ? -1.2 * octaves + bump + ripple - 2.0 * c : 0.25 * ripple - 1.0 * c;
            buffer.setSample(c, packed ? 2 * k : k, static_cast<float>(std::pow(10.0, dB / 20.0)));
        }
    return juce::var(new Orn::Products::VOR4::Common::RefCountedAudioBuffer(std::move(buffer), 48000.0));
}

// Pixels of the plot area (editor at 1140 x 700) near `colour`.
int CountInPlot(const juce::Image& image, juce::Colour colour)
{
    const juce::Rectangle<int> plot{75, 140, 850, 320};
    int count = 0;
    for (int y = plot.getY(); y < plot.getBottom(); ++y)
        for (int x = plot.getX(); x < plot.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) < 30 && std::abs(p.getGreen() - colour.getGreen()) < 30
                && std::abs(p.getBlue() - colour.getBlue()) < 30)
                ++count;
        }
    return count;
}

// The whole editor with a room's measured and corrected curves, the target curve and, on the
// Edit panel, the points, the range handles with their shades and the selected point's balloon,
// in both looks (software renderer); saved for review.
TEST_F(GraphSectionOnDisplay, CurvesPointsAndHandlesOnBothPanels)
{
    namespace Palette = Orn::Products::VOR4::Common::ColourPalette;
    namespace PanelId = Correction::State::ViewedMainPanelId;
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    double now = 1000.0;
    Orn::Zinc::Timer::SetClockForTesting([&now] { return now; });
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    root.Set(P::RTAEnabled, false);
    auto editor = OpenEditor(processor);
    Show(*editor);
    if (auto* alert = editor->GetOpenAlert())
        alert->setVisible(false);

    root.Set(P::MeasurementFFT, RoomSpectra(true));
    root.Set(P::AfterFFT, RoomSpectra(false));
    root.GetChild(1).Set(P::PointGain, 3.0);
    root.GetChild(3).Set(P::PointFreq, 2500.0);
    root.GetChild(3).Set(P::PointGain, -2.5);
    root.Set(P::LowRange, 60.0);
    root.Set(P::HighRange, 12000.0);

    for (const int look : {0, 1})
        for (const auto& panel : {PanelId::PanelPlay, PanelId::PanelEdit})
        {
            const bool edit = panel == PanelId::PanelEdit;
            SCOPED_TRACE(juce::String(look) + panel);
            root.Set(P::LightMode, look);
            root.Set(P::ViewedMainPanelId, panel);
            root.Set(P::SelectedCustomPoint, edit ? 3 : -1);
            Tick(*editor);
            now += 1.0;
            Tick(*editor);
            const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
            SaveScreenshot(image, juce::String("graph-section-curves-") + (edit ? "edit-" : "play-")
                                      + (look == 0 ? "dark" : "light"));

            EXPECT_GT(CountInPlot(image, Palette::curveBeforeL), 300);
            EXPECT_GT(CountInPlot(image, Palette::curveAfterL), 300);
            const auto target = Palette::curveTarget[static_cast<size_t>(look)];
            EXPECT_GT(CountInPlot(image, target), 300);
            // The dot of point 1 (140 Hz, +3 dB) shows on the Edit panel only.
            auto& graph = editor->GetGraphSection().GetGraph();
            const auto dot = image.getPixelAt(juce::roundToInt(75 + graph.ValueToPosX(140.0)),
                                              juce::roundToInt(140 + graph.ValueToPosY(3.0)));
            const bool atDot =
                std::abs(dot.getRed() - target.getRed()) < 12 && std::abs(dot.getBlue() - target.getBlue()) < 12;
            EXPECT_EQ(atDot, edit) << dot.toDisplayString(true);
        }
    Orn::Zinc::Timer::SetClockForTesting({});
}

// The whole editor with the analyser showing pink noise, in both looks, through the software
// renderer; the frames are saved for review.
TEST_F(GraphSectionOnDisplay, AnalyserShowsPinkNoiseInBothLooks)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    root.Set(P::RTAEnabled, true);
    auto editor = OpenEditor(processor);
    Show(*editor);
    if (auto* alert = editor->GetOpenAlert())
        alert->setVisible(false);

    for (const int look : {0, 1})
    {
        root.Set(P::LightMode, look);
        FeedPinkNoise(processor, *editor, 48000);
        auto& curve = editor->GetGraphSection().GetCurveRTA();
        ASSERT_TRUE(curve.isVisible());
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds());
        SaveScreenshot(image,
                       look == 0 ? "graph-section-analyser-dark-software" : "graph-section-analyser-light-software");
        // The curve has data covering its columns, and not the empty analyser's floor.
        GraphOpenGLCurveTestSeam seam(curve);
        ASSERT_FALSE(seam.ColumnY().empty());
        const auto loudest = *std::max_element(seam.ColumnY().begin(), seam.ColumnY().end());
        EXPECT_GT(loudest, -100.0f);
    }
}

// Detaching the context (as closing the editor does first) releases the seven curves on the
// render thread while the context is current, with every section still there.
TEST_F(GraphSectionOnDisplay, ClosingTheContextReleasesEveryCurveWhileItIsCurrent)
{
    AudioProcessor processor;
    processor.GetAppContext().rootNode.Set(P::RTAEnabled, true);
    auto editor = OpenEditor(processor);
    ASSERT_TRUE(editor->IsUsingOpenGL()) << "the test display offers GLX";
    Show(*editor);
    auto& context = editor->GetOpenGLContext();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return context.getRawContext() != nullptr; }, 20000));
    if (auto* alert = editor->GetOpenAlert())
        alert->setVisible(false);
    for (const int look : {0, 1})
    {
        processor.GetAppContext().rootNode.Set(P::LightMode, look);
        FeedPinkNoise(processor, *editor, 48000);
        Orn::Test::RunMessageLoopFor(300);
        GrabDisplay(*editor, look == 0 ? "graph-section-analyser-dark-opengl" : "graph-section-analyser-light-opengl");
    }

    auto curves = editor->GetGraphSection().GetCurves();
    ASSERT_EQ(curves.size(), 7u);
    for (auto* curve : curves)
        EXPECT_EQ(GraphOpenGLCurveTestSeam(*curve).GetCounters().releases, 0);

    Orn::Test::KeepOpenGLDriverLoaded();
    context.detach();
    for (auto* curve : curves)
    {
        const auto counters = GraphOpenGLCurveTestSeam(*curve).GetCounters();
        EXPECT_EQ(counters.releases, 1);
        EXPECT_EQ(counters.releasesWithContext, 1);
    }
    editor.reset();
}
// Real presses through the window: on an empty part of either graph the point is deselected and
// its tooltip goes; on the tooltip, a child of the custom layer, the section hears nothing.
TEST_F(GraphSectionOnDisplay, PressesOnTheGraphsDeselectButNotOnALayersChild)
{
    const Orn::Test::ScopedEnvironment software(AudioProcessorEditor::scSoftwareRendererVariable, "1");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    auto editor = OpenEditor(processor);
    Show(*editor);
    if (auto* alert = editor->GetOpenAlert())
        alert->setVisible(false);
    auto& section = editor->GetGraphSection();
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);

    auto press = [&](juce::Component& component, juce::Point<int> at) {
        const auto position = peer->globalToLocal(component.localPointToGlobal(at).toFloat());
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                               juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(), 1.0f,
                               0.0f, time + 10);
    };
    auto select = [&](int point) {
        root.Set(P::SelectedCustomPoint, point);
        Tick(*editor);
        ASSERT_NE(section.GetPointTooltip(), nullptr);
    };

    // Empty places of the plot area: the main graph's layer on top, and below the plot area.
    const juce::Point<int> places[] = {{400, 200}, {600, 380}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.toString());
        select(3);
        auto* hit = editor->getComponentAt(editor->getLocalPoint(&section.GetGraph(), place));
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == &section.GetGraph() || hit == &section.GetCustomLayer() || hit == &section.GetTargetLayer())
            << hit->getName();
        press(section.GetGraph(), place);
        EXPECT_EQ(static_cast<int>(root.Get(P::SelectedCustomPoint)), -1);
        Tick(*editor);
        EXPECT_EQ(section.GetPointTooltip(), nullptr);
    }

    // The point's tooltip (on the custom layer, shown in the Edit panel).
    root.Set(P::ViewedMainPanelId, Correction::State::ViewedMainPanelId::PanelEdit);
    Orn::Test::RunMessageLoopUntil([&] { return !section.GetTargetLayer().isVisible(); }, 5000);
    select(2);
    auto* tooltip = section.GetPointTooltip();
    ASSERT_NE(tooltip, nullptr) << "selected " << static_cast<int>(root.Get(P::SelectedCustomPoint));
    ASSERT_TRUE(tooltip->isShowing());
    const auto centre = tooltip->getLocalBounds().getCentre();
    ASSERT_TRUE(tooltip->isParentOf(editor->getComponentAt(editor->getLocalPoint(tooltip, centre)))
                || editor->getComponentAt(editor->getLocalPoint(tooltip, centre)) == tooltip);
    press(*tooltip, centre);
    Tick(*editor);
    EXPECT_EQ(static_cast<int>(root.Get(P::SelectedCustomPoint)), 2);
    EXPECT_EQ(section.GetPointTooltip(), tooltip);
}
} // namespace
