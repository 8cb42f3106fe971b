// Milliseconds per paint of the room canvas while it zooms into "MovieTheater" (the largest
// listening area), at 1x (489 x 449) and 2x (978 x 898), against the 33 ms tick of the update
// timer; beside it the same scenario drawing pre-rendered once to an image and drawn with the
// zoom's transform each frame, which is what caching the picture per zoom step would cost.
#include "BenchmarkUserFolders.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/EasingFunctions.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;

constexpr int kFrames = 30; // one second of zoom at 30 Hz

// A temporary home naming the build's archive, set before the first context reads it.
void Prepare()
{
    Orn::Test::PrepareBenchmarkUserFolders("room-canvas-benchmark", juce::File(ORN_RESOURCE_PAK));
}

double Zoom(int frame)
{
    const auto eased = Orn::Products::VOR4::Common::EasingFunctions::easeInOutQuad(frame / double(kFrames - 1));
    return (1.1 - 1.0) * eased + 1.0;
}

void BM_RoomCanvasZoomPaint(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    const int scale = static_cast<int>(state.range(0));
    Analysis::AppContext context;
    context.GetMasterTimer().stopTimer();
    auto& root = context.GetRootNode();
    root.Set(Properties::ListeningArea, "MovieTheater");
    root.Set(Properties::ViewedStepId, Analysis::Steps::StepIds::RoomAnalysis.toString());
    Analysis::Widgets::RoomCanvas room(context);
    room.setSize(489 * scale, 449 * scale);
    context.GetUpdateQueue().RunQueue();

    juce::Image image(juce::Image::ARGB, room.getWidth(), room.getHeight(), true, juce::SoftwareImageType());
    int frame = 0;
    for (auto _ : state)
    {
        root.Set(Properties::DisplayZoom, Zoom(frame));
        frame = (frame + 1) % kFrames;
        context.GetUpdateQueue().RunQueue();
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        room.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
    context.GetRootNode().Set(Properties::ViewedStepId, "Intro");
}
BENCHMARK(BM_RoomCanvasZoomPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Reference_PreRenderedZoomPaint(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    const int scale = static_cast<int>(state.range(0));
    Analysis::AppContext context;
    context.GetMasterTimer().stopTimer();
    const int width = 489 * scale;
    const int height = 449 * scale;

    juce::Image picture(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(picture);
        if (const auto drawable = context.CreateSVG("SVG/Scenarios/MovieMixing.svg"))
            drawable->drawWithin(g, picture.getBounds().toFloat(), juce::RectanglePlacement(44), 1.0f);
    }

    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    int frame = 0;
    for (auto _ : state)
    {
        const auto zoom = static_cast<float>(Zoom(frame));
        frame = (frame + 1) % kFrames;
        const auto transform = juce::AffineTransform::translation(-width * 0.5f, -height * 0.5f)
                                   .scaled(zoom)
                                   .translated(width * 0.5f, height * 0.5f);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        g.drawImageTransformed(picture, transform);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
}
BENCHMARK(BM_Reference_PreRenderedZoomPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
