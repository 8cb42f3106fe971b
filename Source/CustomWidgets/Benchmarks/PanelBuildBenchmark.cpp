// Opening an editor panel: milliseconds to read a 150-element panel's XML, convert it into a
// panel tree (juce::ValueTree::fromXml) and Rebuild its widgets through the product's factory,
// with the image cache cold (emptied before each run) and warm; beside pugixml parsing the same
// text. The budget of opening an editor is 200 ms. Also a panel of eight film-strip knobs of 64
// frames each through the image loader, with the strip loads counted per knob.
#include "KitchenSink.h"

#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/PanelReader.h"
#include "ZincLayout/Modifiers/ZincKnobLookAndFeel.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageCache.h"
#include "Resources/ImageLoader.h"
#include "Resources/SharedImageStore.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pugixml.hpp>

#include <memory>

namespace
{
using Orn::ZincLayout::Interface::Builder;

constexpr int kElements = 150;

// JUCE, the resource folder with the panel's images, the caches and the product's factory, for
// the whole run.
struct Fixture
{
    Fixture()
        : folder(Orn::Test::MakeTemporaryFolder("panel-bench")), resources(new Orn::Zinc::Resources()),
          imageCache(new Orn::Zinc::ImageCache(resources)), fontCache(new Orn::Zinc::FontCache(resources)),
          xml(Orn::Test::MakeKitchenSinkPanel(kElements).xml)
    {
        Orn::Test::AddKitchenSinkImages(folder);
        resources->AddPath(folder);
        Orn::Tools::InterfaceBuilder::SetupCustomWidgets();
    }
    ~Fixture() { folder.deleteRecursively(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
    Orn::Zinc::Resources::Ptr resources;
    Orn::Zinc::ImageCache::Ptr imageCache;
    Orn::Zinc::FontCache::Ptr fontCache;
    juce::String xml;
};

Fixture& Get()
{
    static Fixture fixture;
    return fixture;
}

// Parse, convert and rebuild once; the widgets are destroyed outside the timing.
void OpenPanel(benchmark::State& state, bool coldImages)
{
    auto& f = Get();
    for (auto _ : state)
    {
        if (coldImages)
        {
            state.PauseTiming();
            // The previous run's widgets are gone, so every decoded image is unused.
            Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
            state.ResumeTiming();
        }
        auto panel = Orn::ZincLayout::Interface::PanelReader::Read(f.xml);
        auto host = std::make_unique<juce::Component>();
        auto builder = std::make_unique<Builder>(host.get(), panel);
        builder->SetResources(f.resources);
        builder->SetImageCache(f.imageCache.get());
        builder->SetFontCache(f.fontCache.get());
        builder->Rebuild();
        benchmark::DoNotOptimize(builder->GetAllWidgets().size());

        state.PauseTiming();
        builder.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = kElements;
}

void BM_OpenPanelColdImages(benchmark::State& state)
{
    OpenPanel(state, true);
}
BENCHMARK(BM_OpenPanelColdImages)->Unit(benchmark::kMillisecond);

void BM_OpenPanelWarmImages(benchmark::State& state)
{
    OpenPanel(state, false);
}
BENCHMARK(BM_OpenPanelWarmImages)->Unit(benchmark::kMillisecond);

// The parts: text to tree, and Rebuild alone with warm images.
void BM_ParseAndConvert(benchmark::State& state)
{
    auto& f = Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(Orn::ZincLayout::Interface::PanelReader::Read(f.xml).getNumChildren());
}
BENCHMARK(BM_ParseAndConvert)->Unit(benchmark::kMillisecond);

void BM_Reference_PugixmlParse(benchmark::State& state)
{
    auto& f = Get();
    const auto text = f.xml.toStdString();
    for (auto _ : state)
    {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
        benchmark::DoNotOptimize(document.first_child());
    }
}
BENCHMARK(BM_Reference_PugixmlParse)->Unit(benchmark::kMillisecond);

// Eight knobs drawn from 64-frame strips ("@3x" files) through the image loader, as the
// programs load them; the image cache is warm after the first run.
constexpr int kStripKnobs = 8;
constexpr int kStripFrames = 64;

struct StripFixture
{
    StripFixture() : loader(scaleManager)
    {
        auto& f = Get();
        f.folder.getChildFile("Strip").createDirectory();
        for (int frame = 0; frame < kStripFrames; ++frame)
            Orn::Test::WritePng(
                f.folder.getChildFile("Strip/knob_" + juce::String(frame).paddedLeft('0', 2) + "@3x.png"),
                Orn::Test::SolidPng(204, 204, juce::Colour::fromHSV(frame / 64.0f, 1.0f, 1.0f, 1.0f)));
        loader.SetLowResImagesSuffix({});
        loader.SetHighResImagesSuffix("@3x");
        loader.SetHighResImagesRatio(3.0f);
        loader.SetImageCache(*f.imageCache);

        xml << "<Panel Width=\"" << 80 * kStripKnobs << "\" Height=\"80\">";
        for (int i = 0; i < kStripKnobs; ++i)
            xml << "<ZincKnob Id=\"k" << i << "\" X=\"" << 80 * i << "\" Width=\"68\" Height=\"68\" Visible=\"1\">"
                << "<ZincKnobLookAndFeel KnobImagePath=\"Strip\" KnobImageName=\"knob_00.png\" FirstFrame=\"0\" "
                << "LastFrame=\"" << kStripFrames - 1 << "\" NumFrames=\"" << kStripFrames << "\"/></ZincKnob>";
        xml << "</Panel>";
    }
    ~StripFixture() { loader.ForceStopThread(); }

    Orn::Zinc::ScaleManager scaleManager;
    Orn::Zinc::ImageLoader loader;
    juce::String xml;
};

void BM_OpenPanelEightFilmStripKnobs(benchmark::State& state)
{
    auto& f = Get();
    static StripFixture strips;
    using Orn::ZincLayout::Modifiers::ZincKnobLookAndFeel;
    const int loadsBefore = ZincKnobLookAndFeel::GetStripLoadsInProcess();
    int builds = 0;
    for (auto _ : state)
    {
        auto panel = Orn::ZincLayout::Interface::PanelReader::Read(strips.xml);
        auto host = std::make_unique<juce::Component>();
        auto builder = std::make_unique<Builder>(host.get(), panel);
        builder->SetResources(f.resources);
        builder->SetImageCache(f.imageCache.get());
        builder->SetFontCache(f.fontCache.get());
        builder->SetImageLoader(&strips.loader);
        builder->Rebuild();
        benchmark::DoNotOptimize(builder->GetAllWidgets().size());
        ++builds;

        state.PauseTiming();
        builder.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["strip loads per knob"] =
        static_cast<double>(ZincKnobLookAndFeel::GetStripLoadsInProcess() - loadsBefore)
        / (static_cast<double>(builds) * kStripKnobs);
}
BENCHMARK(BM_OpenPanelEightFilmStripKnobs)->Unit(benchmark::kMillisecond);
} // namespace
