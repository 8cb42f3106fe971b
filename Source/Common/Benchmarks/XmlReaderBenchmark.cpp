// The safe XML reader (libexpat, tree built here) beside JUCE's own parser, which read presets
// and info entries before: a 1 MiB preset and an analysis file's info entry, each into the
// juce::ValueTree the state model loads.
#include "Resources/SafeXmlReader.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace
{
// A correction preset grown to about 1 MiB: many point children of the real attribute sizes.
const std::string& OneMegabytePreset()
{
    // The immediately invoked lambda builds the preset once, on the first call, so its
    // construction stays outside every timed loop. toXmlString escapes the "&", "<" and ">" in
    // each label, so the readers also have entities to decode.
    static const std::string text = [] {
        juce::ValueTree root("VOR4CorrectionNode");
        root.setProperty("SmoothingType", "Med", nullptr);
        root.setProperty("PhaseType", "Natural", nullptr);
        root.setProperty("VirtualMonitoring", "off", nullptr);
        for (int i = 0; i < 10800; ++i)
        {
            juce::ValueTree point("CustomPointNode");
            // Frequencies run 20, 40, 60 and onwards. Gains repeat every 97 points, from 0 down to
            // -24 (96 × -0.25).
            point.setProperty("PointFreq", 20.0 * (i + 1), nullptr);
            point.setProperty("PointGain", -0.25 * (i % 97), nullptr);
            point.setProperty("Label", "point " + juce::String(i) + " & <more>", nullptr);
            root.appendChild(point, nullptr);
        }
        return root.toXmlString().toStdString();
    }();
    return text;
}

const std::string kInfo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<SerializedMeasure Version=\"4.0.0\" "
                          "SampleRate=\"48000.0\" SelectedMicType=\"Generic\" "
                          "CorrectionSpeaker=\"4c0a1f3e-2b7d-4e55-9a61-0d2f3c4b5a69\" "
                          "SHA=\"32.Zs3vB4qXk0A2YtR9Jd5L1wAAAAAAAAAAAAAAAAAAAAAAAA\"/>\n";

void ReadSafe(benchmark::State& state, const std::string& text, int depth)
{
    Orn::Zinc::XmlReadLimits limits;
    // 1 << 21 is 2 MiB, so the preset of about 1 MiB stays under the byte limit.
    limits.maxBytes = 1 << 21;
    limits.maxDepth = depth;
    for (auto _ : state)
    {
        // Each iteration both parses and converts to a ValueTree, so the timing covers the whole
        // load the state model sees.
        const auto xml = Orn::Zinc::ReadXml(text.data(), text.size(), limits);
        auto tree = juce::ValueTree::fromXml(*xml.element);
        // Keeps the compiler from discarding the unused tree and with it the work being measured.
        benchmark::DoNotOptimize(tree);
    }
    // Throughput is iterations × input length; for example, 1000 runs over 1 MiB report 1000 MiB
    // processed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void ReadJuce(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        // This path first converts the UTF-8 bytes into a juce::String, and that conversion counts
        // in its time.
        const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
        auto tree = juce::ValueTree::fromXml(*xml);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Preset1MiB_SafeReader(benchmark::State& state)
{
    ReadSafe(state, OneMegabytePreset(), 32);
}
void BM_Preset1MiB_JuceParser(benchmark::State& state)
{
    ReadJuce(state, OneMegabytePreset());
}
void BM_InfoEntry_SafeReader(benchmark::State& state)
{
    // Depth 8 is the same limit the analysis reader applies to info.xml.
    ReadSafe(state, kInfo, 8);
}
void BM_InfoEntry_JuceParser(benchmark::State& state)
{
    ReadJuce(state, kInfo);
}
} // namespace

// Milliseconds for the large preset, microseconds for the single-element info entry.
BENCHMARK(BM_Preset1MiB_SafeReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preset1MiB_JuceParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoEntry_SafeReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfoEntry_JuceParser)->Unit(benchmark::kMicrosecond);
