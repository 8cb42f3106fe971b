// Curve element: one data rebuild of the OpenGL mode's texture columns (the analyser's spectrum
// sampled at every device column, mapped to positions; the upload is not included) at 850,
// 1700 and 2550 columns; and one frame of three 850-column software curves painted into a
// software image at scales 1 and 2, beside cairo stroking the same polylines at the same width.
#include "Common/DataUtils.h"
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"

#include "GraphOpenGLCurveTestSeam.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurve;
using Seam = Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;
namespace DataUtils = Orn::Products::VOR4::Common::DataUtils;

// Bin count of the synthetic spectrum that CalcFFTCurvedB reads at sample rate kRate; the plot is
// 850 wide, and the benchmark arguments are multiples of that width.
constexpr int kBins = 8193;
constexpr double kRate = 48000.0;
const juce::Rectangle<int> kPlot(75, 16, 850, 320);

// Both scenes use the same 20 Hz to 20 kHz x axis; only the dB range of the y axis, top and
// bottom, differs.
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

// The fixed seed gives every run the same spectrum, uniform between -70 and -30 dB.
std::vector<float> MakeSpectrumdB()
{
    std::vector<float> spectrum(kBins);
    juce::Random random(11);
    for (auto& v : spectrum)
        v = -70.0f + 40.0f * random.nextFloat();
    return spectrum;
}

// The analyser's data: the spectrum's maximum around every column's frequency.
void BM_DataRebuild(benchmark::State& state)
{
    // The argument is a column count; dividing by the plot width gives the scale, e.g. 1700 / 850
    // = 2.
    const int scale = static_cast<int>(state.range(0)) / kPlot.getWidth();
    const auto spectrum = MakeSpectrumdB();
    Graph graph;
    graph.setSize(1000, 352);
    graph.SetSettings(Settings(6.0, -78.0));
    graph.SetGraphBounds(kPlot);
    GraphOpenGLCurve curve(true);
    graph.AddAndMakeVisible(&curve);
    curve.SetRangeX(20.0f, 20000.0f);
    curve.SetRangeY(-78.0f, 6.0f);
    curve.SetDataUpdateFunction([&spectrum](const std::vector<float>& x, std::vector<float>& y) {
        DataUtils::CalcFFTCurvedB(spectrum.data(), kBins, kRate, x.data(), static_cast<int>(x.size()), y.data());
    });
    Seam seam(curve);
    seam.TakeOverPending();
    // The device column count is the curve's width times the scale; with an 850-wide curve at
    // scale 2 this is 1700.
    const int columns = curve.getWidth() * scale;

    for (auto _ : state)
    {
        // Only the column rebuild is timed; DoNotOptimize and ClobberMemory keep the compiler from
        // dropping the positions it writes.
        seam.PrepareTextureColumns(columns, static_cast<double>(scale));
        benchmark::DoNotOptimize(seam.ColumnPositions().data());
        benchmark::ClobberMemory();
    }
    state.counters["columns"] = columns;
}
BENCHMARK(BM_DataRebuild)->Arg(850)->Arg(1700)->Arg(2550)->Unit(benchmark::kMicrosecond);

// Two sines of the decade number give a wavy response of at most 8 dB either way, inside the
// scene's ±14 dB range.
float Measured(float hz)
{
    const float l = std::log10(hz);
    return 5.0f * std::sin(2.2f * l) + 3.0f * std::sin(7.0f * l);
}

// A tilt of -1.5 dB per decade through 0 dB at 1 kHz: about +2.5 dB at 20 Hz and -1.95 dB at 20
// kHz.
float Target(float hz)
{
    return -1.5f * std::log10(hz / 1000.0f);
}

float Corrected(float hz)
{
    return 0.3f * Measured(hz) + Target(hz);
}

// The responses graph with three software curves, built and painted once so that a frame only
// strokes.
struct ResponsesScene
{
    ResponsesScene()
    {
        graph.setSize(1000, 352);
        graph.SetSettings(Settings(14.0, -14.0));
        graph.SetGraphBounds(kPlot);
        // Each response is paired with the thickness its curve is stroked at; the Cairo reference
        // reuses these thicknesses.
        const std::pair<float (*)(float), float> setups[] = {{Measured, 1.5f}, {Target, 1.0f}, {Corrected, 1.5f}};
        for (const auto& [response, thickness] : setups)
        {
            auto curve = std::make_unique<GraphOpenGLCurve>(false);
            graph.AddAndMakeVisible(curve.get());
            curve->SetRangeX(20.0f, 20000.0f);
            curve->SetRangeY(-14.0f, 14.0f);
            curve->SetCurveThickness(thickness);
            curve->SetCurveColour(juce::Colours::white);
            // The function fills each y from its x, one value per column frequency the curve asks
            // for.
            curve->SetDataUpdateFunction([response = response](const std::vector<float>& x, std::vector<float>& y) {
                for (size_t i = 0; i < x.size(); ++i)
                    y[i] = response(x[i]);
            });
            thicknesses.push_back(thickness);
            curves.push_back(std::move(curve));
        }
        // The image is thrown away; only the side effect of this first full paint is kept.
        juce::Image image(juce::Image::ARGB, 1000, 352, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        graph.paintEntireComponent(g, false);
    }

    Graph graph;
    std::vector<std::unique_ptr<GraphOpenGLCurve>> curves;
    std::vector<float> thicknesses;
};

void BM_SoftwareCurvesFrame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    ResponsesScene scene;
    // The image has device size, e.g. 2000 by 704 pixels at scale 2, and the graph is drawn into
    // it through a scale transform.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(1000 * scale), juce::roundToInt(352 * scale), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        // Clearing each frame stops the curves from blending over the previous frame's pixels.
        image.clear(image.getBounds());
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        scene.graph.paintEntireComponent(g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoftwareCurvesFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Reference: cairo strokes the same three polylines, at the same width and scale, into an ARGB
// surface of the same size.
void BM_Reference_CairoFrame(benchmark::State& state)
{
    const double scale = static_cast<double>(state.range(0));
    ResponsesScene scene;
    auto* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(1000 * scale), static_cast<int>(352 * scale));
    auto* cr = cairo_create(surface);
    for (auto _ : state)
    {
        // The CLEAR operator wipes the surface; save and restore put the default operator back
        // before stroking.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
        for (size_t c = 0; c < scene.curves.size(); ++c)
        {
            const auto& curve = *scene.curves[c];
            // The positions are read through the seam, which takes a non-const curve, hence the
            // const_cast.
            const auto& positions = Seam(const_cast<GraphOpenGLCurve&>(curve)).ColumnPositions();
            // Each polyline starts at the curve's origin and moves one unit right per column, so
            // it lines up with the software curve.
            cairo_move_to(cr, curve.getX(), curve.getY() + positions[0]);
            for (size_t i = 1; i < positions.size(); ++i)
                cairo_line_to(cr, curve.getX() + static_cast<double>(i), curve.getY() + positions[i]);
            // Each curve is stroked at its thickness times 1.2.
            cairo_set_line_width(cr, scene.thicknesses[c] * 1.2);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // Flushing finishes the surface's pending drawing inside the timed loop.
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Reference_CairoFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
