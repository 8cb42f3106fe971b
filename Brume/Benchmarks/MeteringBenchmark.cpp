// Metering beside libebur128 (EBUR128_MODE_S, which filters in double and sums the short-term
// window on every read) in the same executable.
//
// Tick: one metering tick as the plug-in's 40 Hz timer drains it: a stereo block through the
// loudness meter, two peak meters, two RMS meters and the dynamic-range meter on the mid
// signal, then the read-outs. Loudness: the loudness meter alone, the part libebur128 does.
// Arguments: rate, frames per call, FTZ/DAZ (1 on, 0 off). The signal is either noise or a
// silent tail after a burst (where a decaying filter or envelope would run on subnormals).
// The machine is usually shared: compare within one run, e.g.
//   brume_benchmarks --benchmark_filter='Tick|Loudness' --benchmark_repetitions=5
//                    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "TK/Metering/DynamicRangeMeter.h"
#include "TK/Metering/EBUR128Meter.h"
#include "TK/Metering/Meter.h"
#include "TK/Metering/RMS.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>
#include <xmmintrin.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace Orn::Brume::TK::Metering;

constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;

// Sets or clears FTZ and DAZ for its lifetime, restoring the caller's control word after.
class ScopedFlushMode
{
public:
    explicit ScopedFlushMode(bool on) : mSaved(_mm_getcsr())
    {
        const unsigned bits = kFlushToZero | kDenormalsAreZero;
        _mm_setcsr(on ? (mSaved | bits) : (mSaved & ~bits));
    }
    ~ScopedFlushMode() { _mm_setcsr(mSaved); }

private:
    unsigned mSaved;
};

enum class Signal
{
    Noise,
    SilentTail
};

// Two seconds of planar stereo input (and the same interleaved), read block after block.
struct Input
{
    Input(double rate, Signal signal)
    {
        const auto n = static_cast<std::size_t>(2.0 * rate);
        left.resize(n);
        right.resize(n);
        mid.resize(n);
        interleaved.resize(2 * n);
        std::mt19937 rng(1);
        std::normal_distribution<float> noise(0.0f, 0.1f);
        for (std::size_t i = 0; i < n; ++i)
        {
            left[i] = signal == Signal::Noise ? noise(rng) : 0.0f;
            right[i] = signal == Signal::Noise ? 0.7f * noise(rng) : 0.0f;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            mid[i] = 0.5f * (left[i] + right[i]);
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
        }
    }

    // Start of the next block of the given length.
    std::size_t Next(std::size_t frames)
    {
        if (position + frames > left.size())
            position = 0;
        const std::size_t start = position;
        position += frames;
        return start;
    }

    std::vector<float> left, right, mid, interleaved;
    std::size_t position = 0;
};

// A loud burst first, so that the silent tail starts with filters and envelopes in motion.
std::vector<float> Burst(double rate)
{
    std::vector<float> burst(static_cast<std::size_t>(0.5 * rate));
    std::mt19937 rng(2);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    for (auto& x : burst)
        x = noise(rng);
    return burst;
}

// Brings the meters to where timing starts: a loud burst before the silent tail, or 3.5 s of
// noise (full windows, the steady state). feed (left, right, mid) takes one block of frames.
template <typename Feed>
void WarmUp(Signal signal, double rate, std::uint32_t frames, Input& input, Feed&& feed)
{
    if (signal == Signal::SilentTail)
    {
        const auto burst = Burst(rate);
        for (std::size_t pos = 0; pos + frames <= burst.size(); pos += frames)
            feed(burst.data() + pos, burst.data() + pos, burst.data() + pos);
        return;
    }
    for (int i = 0; i < static_cast<int>(3.5 * rate / frames); ++i)
    {
        const auto at = input.Next(frames);
        feed(&input.left[at], &input.right[at], &input.mid[at]);
    }
}

struct OurMeters
{
    explicit OurMeters(double rate, std::uint32_t maxFrames)
    {
        loudness.Initialize();
        loudness.SetSampleRate(rate);
        loudness.SetMaxBufferSize(maxFrames);
        for (Meter* m : {&peakL, &peakR})
        {
            m->Initialize();
            m->SetSampleRate(static_cast<float>(rate));
            m->SetAttackTime(0.0f);
            m->SetReleaseTime(1500.0f);
            m->SetPeakHoldTime(1000.0f);
            m->SetClipHoldTime(1000.0f);
            m->SetClipThreshold(1);
        }
        for (RMS* m : {&rmsL, &rmsR})
        {
            m->Initialize();
            m->SetSampleRate(static_cast<float>(rate));
        }
        range.Initialize();
        range.SetSampleRate(static_cast<float>(rate));
    }

    float Tick(const float* l, const float* r, const float* mid, std::uint32_t frames)
    {
        const float* channels[2] = {l, r};
        const int n = static_cast<int>(frames);
        loudness.Process(channels, 2, frames);
        peakL.Process(l, n);
        peakR.Process(r, n);
        rmsL.Process(l, n);
        rmsR.Process(r, n);
        range.Process(mid, n);
        return loudness.ShortTerm(-144.0f) + peakL.Value() + peakR.Value() + peakL.Hold() + peakR.Hold() + rmsL.Value()
               + rmsR.Value() + range.Peak() + range.RMS();
    }

    EBUR128Meter loudness;
    Meter peakL, peakR;
    RMS rmsL, rmsR;
    DynamicRangeMeter range;
};

void SetUp(benchmark::State& state, double& rate, std::uint32_t& frames, bool& ftz)
{
    rate = static_cast<double>(state.range(0));
    frames = static_cast<std::uint32_t>(state.range(1));
    ftz = state.range(2) != 0;
    state.SetLabel(ftz ? "FTZ/DAZ on" : "FTZ/DAZ off");
}

template <Signal S>
void BM_Tick_Ours(benchmark::State& state)
{
    double rate;
    std::uint32_t frames;
    bool ftz;
    SetUp(state, rate, frames, ftz);
    OurMeters meters(rate, 8192);
    Input input(rate, S);
    const ScopedFlushMode flushMode(ftz);
    WarmUp(S, rate, frames, input,
           [&](const float* l, const float* r, const float* mid) { meters.Tick(l, r, mid, frames); });

    for (auto _ : state)
    {
        const auto at = input.Next(frames);
        benchmark::DoNotOptimize(meters.Tick(&input.left[at], &input.right[at], &input.mid[at], frames));
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ST_LUFS"] = meters.loudness.ShortTerm(-144.0f);
}

template <Signal S>
void BM_Loudness_Ours(benchmark::State& state)
{
    double rate;
    std::uint32_t frames;
    bool ftz;
    SetUp(state, rate, frames, ftz);
    EBUR128Meter meter;
    meter.Initialize();
    meter.SetSampleRate(rate);
    meter.SetMaxBufferSize(8192);
    Input input(rate, S);
    const ScopedFlushMode flushMode(ftz);

    auto feed = [&](const float* l, const float* r) {
        const float* channels[2] = {l, r};
        meter.Process(channels, 2, frames);
        return meter.ShortTerm(-144.0f);
    };
    WarmUp(S, rate, frames, input, [&](const float* l, const float* r, const float*) { feed(l, r); });

    for (auto _ : state)
    {
        const auto at = input.Next(frames);
        benchmark::DoNotOptimize(feed(&input.left[at], &input.right[at]));
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ST_LUFS"] = meter.ShortTerm(-144.0f);
}

// libebur128 takes interleaved frames; the interleaving is done outside the timing.
template <Signal S>
void BM_Loudness_Libebur128(benchmark::State& state)
{
    double rate;
    std::uint32_t frames;
    bool ftz;
    SetUp(state, rate, frames, ftz);
    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(rate), EBUR128_MODE_S);
    if (meter == nullptr)
    {
        state.SkipWithError("ebur128_init failed");
        return;
    }
    Input input(rate, S);
    const ScopedFlushMode flushMode(ftz);

    int errors = 0;
    auto feed = [&](const float* interleaved) {
        errors += ebur128_add_frames_float(meter, interleaved, frames) != EBUR128_SUCCESS;
        double shortTerm = 0.0;
        errors += ebur128_loudness_shortterm(meter, &shortTerm) != EBUR128_SUCCESS;
        return shortTerm;
    };
    std::vector<float> block(2 * static_cast<std::size_t>(frames));
    WarmUp(S, rate, frames, input, [&](const float* l, const float* r, const float*) {
        for (std::uint32_t i = 0; i < frames; ++i)
        {
            block[2 * i] = l[i];
            block[2 * i + 1] = r[i];
        }
        feed(block.data());
    });

    for (auto _ : state)
        benchmark::DoNotOptimize(feed(&input.interleaved[2 * input.Next(frames)]));
    state.SetItemsProcessed(state.iterations() * frames);
    double last = 0.0;
    errors += ebur128_loudness_shortterm(meter, &last) != EBUR128_SUCCESS;
    state.counters["ST_LUFS"] = last < -144.0 ? -144.0 : last;
    ebur128_destroy(&meter);
    if (errors != 0)
        state.SkipWithError("libebur128 reported an error");
}

// 4800 frames: one 40 Hz tick at 192 kHz; 8192 frames: the largest metering block.
void Cases(benchmark::internal::Benchmark* b)
{
    for (int frames : {4800, 8192})
        for (int ftz : {1, 0})
            b->Args({192000, frames, ftz});
    for (int ftz : {1, 0})
        b->Args({48000, 1200, ftz});
    b->ArgNames({"rate", "frames", "ftz"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_TEMPLATE(BM_Tick_Ours, Signal::Noise)->Apply(Cases);
BENCHMARK_TEMPLATE(BM_Loudness_Ours, Signal::Noise)->Apply(Cases);
BENCHMARK_TEMPLATE(BM_Loudness_Libebur128, Signal::Noise)->Apply(Cases);
BENCHMARK_TEMPLATE(BM_Tick_Ours, Signal::SilentTail)->Apply(Cases);
BENCHMARK_TEMPLATE(BM_Loudness_Ours, Signal::SilentTail)->Apply(Cases);
BENCHMARK_TEMPLATE(BM_Loudness_Libebur128, Signal::SilentTail)->Apply(Cases);
