// Cost of the audio-processor base: processBlock of a gain-1 subclass (re-alignment, sub-block
// cutting, denormal guard, output guard) against calling the same subclass directly on the host
// buffer, for host blocks of 32, 64, 441, 512 and 1024 samples at 48 kHz, stereo.
#include "Engine/MainAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
using Orn::Zinc::MainAudioProcessor;
using Orn::Zinc::OutputGuard;

constexpr double kSampleRate = 48000.0;

// Multiplies by a gain of 1 read from memory, so the samples are touched but left unchanged.
class GainOne final : public MainAudioProcessor<4, 64, 2, 2>
{
public:
    explicit GainOne(OutputGuard guard)
        : MainAudioProcessor(BusesProperties()
                                 .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                 .withOutput("Output", juce::AudioChannelSet::stereo(), true),
                             guard)
    {
    }

    void PrepareToPlay(double, int) override {}
    void ReleaseResources() override {}

    void ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept override
    {
        const float gain = mGain;
        const int n = buffer.getNumSamples();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer(ch);
            for (int i = 0; i < n; ++i)
                samples[i] *= gain;
        }
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    float mGain = 1.0f;
};

juce::AudioBuffer<float> MakeHostBuffer(int n)
{
    juce::AudioBuffer<float> buffer(2, n);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample(ch, i, dist(random));
    return buffer;
}

void SetCounters(benchmark::State& state, int n)
{
    state.SetItemsProcessed(state.iterations() * n);
    // Time per sample frame (both channels).
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times call(processor, hostBuffer, midi) on a processor prepared for the benchmark's block size.
template <typename Call>
void Run(benchmark::State& state, OutputGuard guard, Call call)
{
    const int n = static_cast<int>(state.range(0));
    GainOne processor(guard);
    processor.prepareToPlay(kSampleRate, n);
    auto buffer = MakeHostBuffer(n);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        call(processor, buffer, midi);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.getReadPointer(0));
    SetCounters(state, n);
}

// Lambdas (one type each) so that every benchmark inlines its own call.
constexpr auto kThroughBase = [](GainOne& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    processor.processBlock(buffer, midi);
};
constexpr auto kDirectToSubclass = [](GainOne& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    processor.ProcessBlock(buffer, midi);
};

void BM_MainAudioProcessor_ProcessBlock(benchmark::State& state)
{
    Run(state, OutputGuard::On, kThroughBase);
}

void BM_MainAudioProcessor_ProcessBlockNoGuard(benchmark::State& state)
{
    Run(state, OutputGuard::Off, kThroughBase);
}

void BM_MainAudioProcessor_DirectSubclassCall(benchmark::State& state)
{
    Run(state, OutputGuard::On, kDirectToSubclass);
}

void HostBlocks(benchmark::internal::Benchmark* b)
{
    for (const int n : {32, 64, 441, 512, 1024})
        b->Arg(n);
}
} // namespace

BENCHMARK(BM_MainAudioProcessor_DirectSubclassCall)->Apply(HostBlocks);
BENCHMARK(BM_MainAudioProcessor_ProcessBlock)->Apply(HostBlocks);
BENCHMARK(BM_MainAudioProcessor_ProcessBlockNoGuard)->Apply(HostBlocks);
