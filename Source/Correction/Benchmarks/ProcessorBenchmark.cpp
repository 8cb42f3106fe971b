// The plug-in processor's audio path and its metering drain.
//
// Block: processBlock of a stereo processor at 48 and 192 kHz, host blocks of 64, 256 and 1024
// samples, filters of 16384 and 65536 taps at the host rate (designed at 48 kHz: 16384 taps
// there, 4096 or 16384 for 192 kHz; 65536 taps at 48 kHz is beyond the module's 32768), beside
// zita-convolver (Convproc, 64-sample partitions; its longer partitions on its own threads,
// counted in helpers_us) and JUCE's juce::dsp::Convolution (non-uniform, 64-sample head: what a
// JUCE plug-in author would use), both given the same responses. Every block is timed: p50_us,
// p99_us, p999_us and max_us per block, mean_us, rt_load = work per block / the block's
// duration (the real-time factor); see TimeBlocks. All three run pinned to one core (cpu; zita's
// and JUCE's threads too), so a helper thread's work delays the audio thread as it would on a
// loaded machine. The processor adds the re-alignment, two metering pushes, the trim and the
// output guard to the convolution.
// Install: the processBlock call of one 64-sample host block in which a new filter (prepared on
// the message thread) is swapped in, against 333 µs (64 samples at 192 kHz).
// Drain: one metering tick that pulls 8192 frames from each FIFO (analyser on the input,
// meters on the output) beside libebur128 with momentary, short-term, integrated and range
// on the same frames (the part of the tick it can do); the aim is below 1 ms.
// The machine is usually shared: compare within one run, on a quiet machine for the tails (see
// the correction README), e.g.
//   correction_benchmarks --benchmark_filter='_Block'
#include "Correction/AudioProcessor.h"
#include "Correction/State/Properties.h"

#include "BenchmarkUserFolders.h"
#include "ConvolutionBenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
namespace Correction = Orn::Products::VOR4::Correction;
namespace Common = Orn::Products::VOR4::Common;
namespace P = Correction::State::Properties;
using Clock = std::chrono::steady_clock;
using ConvolutionBenchmark::Noise;
using ConvolutionBenchmark::PinToOneCore;
using ConvolutionBenchmark::TimeBlocks;
using ConvolutionBenchmark::ZitaConvolver;

constexpr int kFilterLength = 16384;
constexpr double kFilterRate = 48000.0;
constexpr std::size_t kInputLength = 1 << 17;
// Long enough for a few thousand blocks of the slowest case, so that p99.9 means something.
constexpr double kBlockSeconds = 2.0;

// Settings in a temporary home of the process's own (JUCE runs for the whole process: the
// benchmark main).
void EnsureEnvironment()
{
    Orn::Test::PrepareBenchmarkUserFolders("correction-benchmarks", juce::File(ORN_RESOURCE_PAK));
}

// A stereo filter of `length` samples at 48 kHz, its peak latency half way.
struct StereoFilter
{
    explicit StereoFilter(int n = kFilterLength)
        : length(n), left(ConvolutionBenchmark::DecayingResponse(n, 5, 0.1f)),
          right(ConvolutionBenchmark::DecayingResponse(n, 6, 0.1f))
    {
    }

    Common::RefCountedAudioBuffer::Ptr AsBuffer() const
    {
        juce::AudioBuffer<float> ir(2, length);
        ir.copyFrom(0, 0, left.data(), length);
        ir.copyFrom(1, 0, right.data(), length);
        return new Common::RefCountedAudioBuffer(std::move(ir), kFilterRate);
    }

    int length;
    std::vector<float> left;
    std::vector<float> right;
};

// The filter at 48 kHz that has `taps` taps at the host rate.
int FilterLengthFor(double rate, int taps)
{
    return static_cast<int>(static_cast<double>(taps) * kFilterRate / rate);
}

// A prepared processor running `filter`.
std::unique_ptr<Correction::AudioProcessor> MakeProcessor(double rate, int blockSize, const StereoFilter& filter)
{
    EnsureEnvironment();
    auto processor = std::make_unique<Correction::AudioProcessor>();
    processor->prepareToPlay(rate, blockSize);
    auto& root = processor->GetAppContext().rootNode;
    root.Set(P::FilterIRLatency, filter.length / 2);
    root.Set(P::FilterIR, juce::var(filter.AsBuffer().get()));
    juce::AudioBuffer<float> buffer(2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    processor->GetUpdateTimer().timerCallback();
    return processor;
}

double BudgetMicroseconds(double rate, int blockSize)
{
    return 1e6 * blockSize / rate;
}

// Arguments: host rate, host block size, taps at the host rate.
void BM_Processor_Block(benchmark::State& state)
{
    state.counters["cpu"] = PinToOneCore();
    const auto rate = static_cast<double>(state.range(0));
    const auto blockSize = static_cast<int>(state.range(1));
    const StereoFilter filter(FilterLengthFor(rate, static_cast<int>(state.range(2))));
    auto processor = MakeProcessor(rate, blockSize, filter);
    const auto left = Noise(kInputLength, 7);
    const auto right = Noise(kInputLength, 8);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    TimeBlocks(state, blockSize, BudgetMicroseconds(rate, blockSize), false, [&](long long block) {
        const auto offset = static_cast<std::size_t>(block * blockSize) % (kInputLength - (std::size_t)blockSize);
        buffer.copyFrom(0, 0, left.data() + offset, blockSize);
        buffer.copyFrom(1, 0, right.data() + offset, blockSize);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    });
    // The metering FIFOs fill up while nothing drains them; that costs nothing extra.
    processor->GetUpdateTimer().timerCallback();
    state.counters["taps"] = std::ceil(filter.length * rate / kFilterRate);
}

// The responses converted to the host rate, as the processor's convolvers hold them.
std::vector<float> Converted(const std::vector<float>& h, double rate)
{
    const auto length = static_cast<int>(std::ceil(static_cast<double>(h.size()) * rate / kFilterRate));
    std::vector<float> out(static_cast<std::size_t>(length));
    if (rate == kFilterRate)
        return h;
    juce::LagrangeInterpolator interpolator;
    interpolator.process(kFilterRate / rate, h.data(), out.data(), length);
    return out;
}

void BM_Zita_Block(benchmark::State& state)
{
    state.counters["cpu"] = PinToOneCore();
    const auto rate = static_cast<double>(state.range(0));
    const auto blockSize = static_cast<int>(state.range(1));
    const StereoFilter filter(FilterLengthFor(rate, static_cast<int>(state.range(2))));
    auto left = Converted(filter.left, rate);
    auto right = Converted(filter.right, rate);
    const auto inLeft = Noise(kInputLength, 7);
    const auto inRight = Noise(kInputLength, 8);
    std::vector<float> outLeft(static_cast<std::size_t>(blockSize)), outRight(static_cast<std::size_t>(blockSize));
    constexpr int kQuantum = 64;
    ZitaConvolver zita(static_cast<int>(left.size()), kQuantum, 0.5f, {&left, &right});
    Convproc& proc = zita.Get();

    TimeBlocks(state, blockSize, BudgetMicroseconds(rate, blockSize), false, [&](long long block) {
        const auto offset = static_cast<std::size_t>(block * blockSize) % (kInputLength - (std::size_t)blockSize);
        for (int start = 0; start < blockSize; start += kQuantum)
        {
            std::memcpy(proc.inpdata(0), inLeft.data() + offset + start, kQuantum * sizeof(float));
            std::memcpy(proc.inpdata(1), inRight.data() + offset + start, kQuantum * sizeof(float));
            proc.process(true);
            std::memcpy(outLeft.data() + start, proc.outdata(0), kQuantum * sizeof(float));
            std::memcpy(outRight.data() + start, proc.outdata(1), kQuantum * sizeof(float));
        }
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    });
    state.counters["taps"] = static_cast<double>(left.size());
}

void BM_JuceConvolution_Block(benchmark::State& state)
{
    EnsureEnvironment();
    state.counters["cpu"] = PinToOneCore();
    const auto rate = static_cast<double>(state.range(0));
    const auto blockSize = static_cast<int>(state.range(1));
    const StereoFilter filter(FilterLengthFor(rate, static_cast<int>(state.range(2))));
    juce::dsp::Convolution convolution{juce::dsp::Convolution::NonUniform{64}};
    convolution.prepare({rate, static_cast<juce::uint32>(blockSize), 2});
    juce::AudioBuffer<float> ir(2, filter.length);
    ir.copyFrom(0, 0, filter.left.data(), filter.length);
    ir.copyFrom(1, 0, filter.right.data(), filter.length);
    convolution.loadImpulseResponse(std::move(ir), kFilterRate, juce::dsp::Convolution::Stereo::yes,
                                    juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

    const auto inLeft = Noise(kInputLength, 7);
    const auto inRight = Noise(kInputLength, 8);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::dsp::AudioBlock<float> audio(buffer);
    juce::dsp::ProcessContextReplacing<float> context(audio);

    // The response is loaded and resampled on JUCE's background thread and swapped in by process.
    const int expected = static_cast<int>(std::ceil(filter.length * rate / kFilterRate)) - 1;
    for (int i = 0; i < 20000 && convolution.getCurrentIRSize() < expected; ++i)
    {
        buffer.clear();
        convolution.process(context);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    TimeBlocks(state, blockSize, BudgetMicroseconds(rate, blockSize), false, [&](long long block) {
        const auto offset = static_cast<std::size_t>(block * blockSize) % (kInputLength - (std::size_t)blockSize);
        buffer.copyFrom(0, 0, inLeft.data() + offset, blockSize);
        buffer.copyFrom(1, 0, inRight.data() + offset, blockSize);
        convolution.process(context);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    });
    state.counters["taps"] = static_cast<double>(convolution.getCurrentIRSize());
}

void BlockArguments(benchmark::internal::Benchmark* b)
{
    for (int rate : {48000, 192000})
        for (int taps : {16384, 65536})
            if (FilterLengthFor(rate, taps) <= Orn::Brume::FX::VOR4::Module::scMaxIRLength)
                for (int block : {64, 256, 1024})
                    b->Args({rate, block, taps});
    b->ArgNames({"rate", "block", "taps"});
    b->MinTime(kBlockSeconds);
    b->UseRealTime();
}

BENCHMARK(BM_Processor_Block)->Apply(BlockArguments);
BENCHMARK(BM_Zita_Block)->Apply(BlockArguments);
BENCHMARK(BM_JuceConvolution_Block)->Apply(BlockArguments);

// Argument: host rate. Each iteration: a new filter queued (untimed), then the 64-sample block
// that installs it.
void BM_Processor_InstallingBlock(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    constexpr int kBlock = 64;
    const StereoFilter filter;
    auto processor = MakeProcessor(rate, kBlock, filter);
    auto& root = processor->GetAppContext().rootNode;
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    const auto input = Noise(kBlock, 9);

    double sum = 0.0;
    double largest = 0.0;
    long long calls = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        root.Set(P::FilterIR, juce::var(filter.AsBuffer().get()));
        processor->GetUpdateTimer().timerCallback();
        buffer.copyFrom(0, 0, input.data(), kBlock);
        buffer.copyFrom(1, 0, input.data(), kBlock);
        state.ResumeTiming();

        const auto start = Clock::now();
        processor->processBlock(buffer, midi);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
        sum += us;
        largest = std::max(largest, us);
        ++calls;
    }
    processor->GetUpdateTimer().timerCallback();
    state.counters["mean_us"] = sum / std::max(1.0, static_cast<double>(calls));
    state.counters["max_us"] = largest;
    state.counters["budget_us"] = 1e6 * kBlock / 192000.0;
}
BENCHMARK(BM_Processor_InstallingBlock)->Arg(48000)->Arg(192000)->Iterations(200);

constexpr int kDrainFrames = 8192;

// Argument: host rate. One tick of the update timer with 8192 frames waiting in each FIFO.
void BM_Drain_Tick(benchmark::State& state)
{
    EnsureEnvironment();
    const auto rate = static_cast<double>(state.range(0));
    auto processor = std::make_unique<Correction::AudioProcessor>();
    processor->prepareToPlay(rate, 256);
    processor->GetAppContext().rootNode.Set(P::RTAEnabled, true);
    processor->GetUpdateTimer().timerCallback();
    auto& engine = processor->GetMeteringEngine();

    const auto left = Noise(kDrainFrames, 3);
    const auto right = Noise(kDrainFrames, 4);
    juce::AudioBuffer<float> frames(2, kDrainFrames);
    frames.copyFrom(0, 0, left.data(), kDrainFrames);
    frames.copyFrom(1, 0, right.data(), kDrainFrames);

    for (auto _ : state)
    {
        state.PauseTiming();
        engine.EnqueueSamplesPre(frames);
        engine.EnqueueSamplesPost(frames);
        state.ResumeTiming();
        engine.Drain();
        benchmark::DoNotOptimize(engine.GetMeterLUFS()->Momentary(-200.0f));
    }
    state.SetItemsProcessed(state.iterations() * kDrainFrames);
}
BENCHMARK(BM_Drain_Tick)->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);

// libebur128 with M, S, I and LRA on the same 8192 stereo frames per call, with its read-outs.
void BM_Ebur128_Tick(benchmark::State& state)
{
    const auto rate = static_cast<unsigned long>(state.range(0));
    ebur128_state* meter = ebur128_init(2, rate, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA);
    const auto left = Noise(kDrainFrames, 3);
    const auto right = Noise(kDrainFrames, 4);
    std::vector<float> interleaved(2 * kDrainFrames);
    for (int i = 0; i < kDrainFrames; ++i)
    {
        interleaved[(size_t)(2 * i)] = left[(size_t)i];
        interleaved[(size_t)(2 * i + 1)] = right[(size_t)i];
    }
    int errors = 0;
    for (auto _ : state)
    {
        double m = 0.0, s = 0.0, i = 0.0, lra = 0.0;
        errors += ebur128_add_frames_float(meter, interleaved.data(), kDrainFrames) != EBUR128_SUCCESS;
        errors += ebur128_loudness_momentary(meter, &m) != EBUR128_SUCCESS;
        errors += ebur128_loudness_shortterm(meter, &s) != EBUR128_SUCCESS;
        errors += ebur128_loudness_global(meter, &i) != EBUR128_SUCCESS;
        errors += ebur128_loudness_range(meter, &lra) != EBUR128_SUCCESS;
        benchmark::DoNotOptimize(m + s + i + lra);
    }
    ebur128_destroy(&meter);
    state.counters["errors"] = errors;
    state.SetItemsProcessed(state.iterations() * kDrainFrames);
}
BENCHMARK(BM_Ebur128_Tick)->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);
} // namespace
