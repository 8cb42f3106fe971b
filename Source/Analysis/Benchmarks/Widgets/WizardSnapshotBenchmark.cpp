// Milliseconds per picture a step switch takes of the wizard (1140 x 700, pages of 30 widgets
// built from a panel) at desktop scales 1, 2 and 3, beside allocating and clearing an image of
// the same size (the floor: what any picture costs before a pixel is painted); and a whole
// switch between two such pages at scale 2, against the 33 ms tick of the update timer.
#include "BenchmarkUserFolders.h"

#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "ZincLayout/Interface/Builder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using Analysis::Widgets::WizardComponent;

constexpr int kWidth = 1140;
constexpr int kHeight = 700;
const juce::Identifier kFirst("MicSelection");
const juce::Identifier kSecond("AudioSetup");

// A temporary home naming the build's archive, set before the first context reads it.
void Prepare()
{
    Orn::Test::PrepareBenchmarkUserFolders("wizard-snapshot-benchmark", juce::File(ORN_RESOURCE_PAK));
    // No display: without one JUCE tries ":0", which a test run's virtual display may hold,
    // and its displays' scales would multiply the desktop scale once more.
    ::setenv("DISPLAY", ":no-display", 1);
}

juce::ValueTree Widget(const char* type, int index, int x, int y, int width, int height)
{
    juce::ValueTree widget(type);
    widget.setProperty("Id", juce::String(type) + juce::String(index), nullptr);
    widget.setProperty("X", x, nullptr);
    widget.setProperty("Y", y, nullptr);
    widget.setProperty("Width", width, nullptr);
    widget.setProperty("Height", height, nullptr);
    widget.setProperty("Visible", 1, nullptr);
    return widget;
}

// Ten labels, ten text buttons, five sliders and five combo boxes over the page.
juce::ValueTree PagePanel()
{
    juce::ValueTree panel("Panel");
    panel.setProperty("Width", kWidth, nullptr);
    panel.setProperty("Height", kHeight, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        auto label = Widget("Label", i, 40 + (i % 5) * 210, 150 + (i / 5) * 60, 200, 40);
        label.setProperty("LabelText", "Choose the output device for the left monitor", nullptr);
        panel.appendChild(label, nullptr);
        auto button = Widget("TextButton", i, 40 + (i % 5) * 210, 300 + (i / 5) * 60, 180, 36);
        button.setProperty("ButtonText", "Continue", nullptr);
        panel.appendChild(button, nullptr);
    }
    for (int i = 0; i < 5; ++i)
    {
        panel.appendChild(Widget("Slider", i, 40 + i * 210, 440, 200, 30), nullptr);
        panel.appendChild(Widget("ComboBox", i, 40 + i * 210, 520, 200, 30), nullptr);
    }
    return panel;
}

class PanelPage : public WizardComponent::StepComponent
{
public:
    explicit PanelPage(const juce::Identifier& id)
        : StepComponent({id, 0.5f}), mPanel(PagePanel()), mBuilder(this, mPanel)
    {
        mBuilder.Rebuild();
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1b1b1b)); }

private:
    juce::ValueTree mPanel;
    Orn::ZincLayout::Interface::Builder mBuilder;
};

struct Wizard
{
    Wizard() : wizard(context)
    {
        context.GetMasterTimer().stopTimer();
        wizard.setSize(kWidth, kHeight);
        wizard.AddStep(std::make_unique<PanelPage>(kFirst));
        wizard.AddStep(std::make_unique<PanelPage>(kSecond));
        wizard.SetCurrentStep(kFirst);
        // The first switch's fade ends: the overlay is hidden, as between switches in use.
        wizard.GetFadeForTesting().Tick(1.0);
    }
    ~Wizard() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }

    Analysis::AppContext context;
    WizardComponent wizard;
};

void BM_WizardSnapshot(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    Wizard w;
    const auto scale = static_cast<float>(state.range(0));
    juce::Desktop::getInstance().setGlobalScaleFactor(scale);
    for (auto _ : state)
    {
        auto picture = w.wizard.CreateSnapshotForTesting();
        benchmark::DoNotOptimize(picture.getPixelAt(1, 1));
    }
    state.counters["width"] = w.wizard.CreateSnapshotForTesting().getWidth();
    state.counters["displays"] = juce::Desktop::getInstance().getDisplays().displays.size();
}
BENCHMARK(BM_WizardSnapshot)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: an image of the picture's size allocated and cleared, nothing painted.
void BM_ClearedImage(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        juce::Image image(juce::Image::ARGB, kWidth * scale, kHeight * scale, true, juce::SoftwareImageType());
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}
BENCHMARK(BM_ClearedImage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole switch back and forth between the two pages at scale 2: picture, overlay, pages,
// fade restarted.
void BM_WizardSwitchAtScale2(benchmark::State& state)
{
    Prepare();
    juce::ScopedJuceInitialiser_GUI juce;
    Wizard w;
    juce::Desktop::getInstance().setGlobalScaleFactor(2.0f);
    bool first = false;
    for (auto _ : state)
    {
        w.wizard.SetCurrentStep(first ? kFirst : kSecond);
        first = !first;
        benchmark::DoNotOptimize(w.wizard.GetCurrentStep());
    }
}
BENCHMARK(BM_WizardSwitchAtScale2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
