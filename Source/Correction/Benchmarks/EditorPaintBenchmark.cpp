// Milliseconds per frame of the whole editor (top bar, graph with a room's measured, target and
// corrected curves, bottom strip, PLAY, meter column with levels) painted into an image by the
// software renderer at 1140 x 700 and 2280 x 1400: the first frame of a new editor (nothing of
// the graph computed or cached yet: curve data, glyphs, pictures scaled) and a later frame of
// the same editor. The counter `frame_ratio` relates the time to the 16 ms frame of the editor's
// 60 Hz timer; no library of the system paints editors, so the frame is the reference.
//   correction_benchmarks --benchmark_filter='EditorFrame'
#include "BenchmarkUserFolders.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/SpeakerData.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/State/Properties.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
namespace Correction = Orn::Products::VOR4::Correction;
namespace Common = Orn::Products::VOR4::Common;
namespace P = Correction::State::Properties;

constexpr double kFrameMs = 16.0;

// A temporary home naming the build's archive, with a room's analysis result in its documents.
void Prepare()
{
    Orn::Test::PrepareBenchmarkUserFolders("editor-paint-benchmark", juce::File(ORN_RESOURCE_PAK));
    // No display: the editor is painted into images only.
    ::setenv("DISPLAY", ":no-display", 1);
    ::setenv(Correction::AudioProcessorEditor::scSoftwareRendererVariable, "1", 1);
    static const bool saved = [] {
        Common::Engine::AnalysisData data;
        data.name = "Studio A";
        data.sampleRate = 48000.0;
        data.micType = "benchmark microphone";
        data.speakerUuid = Orn::Zinc::Uuid(Common::GetSpeakerUUIDs().at(1).toString());
        constexpr int n = 32768;
        data.fftL.assign(n, 0.0f);
        data.fftR.assign(n, 0.0f);
        for (int k = 0; k < n / 2; ++k)
        {
            const double f = std::max(k, 1) * 48000.0 / n;
            const double octaves = std::log2(f / 1000.0);
            const double level = -1.2 * octaves + 2.5 * std::sin(9.0 * octaves) + 1.5 * std::sin(23.0 * octaves);
            data.fftL[static_cast<size_t>(2 * k)] = static_cast<float>(std::pow(10.0, level / 20.0));
            data.fftR[static_cast<size_t>(2 * k)] = static_cast<float>(std::pow(10.0, (level - 1.0) / 20.0));
        }
        return data.SaveToFile().existsAsFile();
    }();
    (void)saved;
}

// A processor with the room's result, its filter calculated, and pink-ish levels on the meters.
struct Plugin
{
    Plugin()
    {
        processor.prepareToPlay(48000.0, 256);
        auto& root = processor.GetAppContext().rootNode;
        root.Set(P::Measurement, "Studio A");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int ticks = 0;
        while (std::chrono::steady_clock::now() < end
               && (ticks < 10 || static_cast<bool>(root.Get(P::IsCalculatingFilter))))
        {
            processor.GetUpdateTimer().timerCallback();
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random random(3);
        for (int block = 0; block < 64; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(c, i, 0.2f * (random.nextFloat() * 2.0f - 1.0f));
            processor.processBlock(buffer, midi);
        }
        processor.GetUpdateTimer().timerCallback();
    }
    ~Plugin() { processor.releaseResources(); }

    std::unique_ptr<Correction::AudioProcessorEditor> Open()
    {
        std::unique_ptr<Correction::AudioProcessorEditor> editor(
            dynamic_cast<Correction::AudioProcessorEditor*>(processor.createEditor()));
        // One master tick: the queued updates and the meters' first levels.
        editor->GetAnimationTimer()->timerCallback();
        return editor;
    }

    Correction::AudioProcessor processor;
};

juce::Image Frame(Correction::AudioProcessorEditor& editor, float scale)
{
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
}

void Report(benchmark::State& state, double seconds, std::int64_t frames, const juce::Image& image)
{
    const double ms = frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0.0;
    state.counters["ms_per_frame"] = ms;
    state.counters["frame_ratio"] = ms / kFrameMs;
    state.counters["width"] = image.getWidth();
    state.counters["height"] = image.getHeight();
}

// The first frame of a new editor (its construction untimed).
void BM_EditorFrameCold(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = static_cast<float>(state.range(0));
    Plugin plugin;
    double seconds = 0.0;
    juce::Image image;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = plugin.Open();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        image = Frame(*editor, scale);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    Report(state, seconds, state.iterations(), image);
}
BENCHMARK(BM_EditorFrameCold)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Later frames of the same editor, a master tick before each as at 60 Hz.
void BM_EditorFrameWarm(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = static_cast<float>(state.range(0));
    Plugin plugin;
    auto editor = plugin.Open();
    auto image = Frame(*editor, scale);
    double seconds = 0.0;
    for (auto _ : state)
    {
        editor->GetAnimationTimer()->timerCallback();
        const auto start = std::chrono::steady_clock::now();
        image = Frame(*editor, scale);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
    Report(state, seconds, state.iterations(), image);
}
BENCHMARK(BM_EditorFrameWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
