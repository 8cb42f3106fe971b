// Resampler::OneShot beside libsoxr (SOXR_HQ) and libsamplerate (SRC_SINC_MEDIUM_QUALITY):
// converting 16384 samples (an impulse response's length) 44.1 -> 48 kHz and 44.1 -> 192 kHz.
// The references run both as their one-call form (which designs its filter on every call) and
// with a converter created once and cleared per iteration (closest to ours, which is set up
// by Initialize). Every benchmark also reports the converter's frequency response as counters:
//   PassbandDevDB  largest |gain| in dB from 0 to 16 kHz
//   StopbandDB     smallest rejection in dB of the images of that passband (from in − 16 kHz up)
//   NyquistDB      gain in dB at the input's Nyquist frequency
// The machine is usually shared: compare within one run, e.g.
//   brume_benchmarks --benchmark_filter=Resample --benchmark_repetitions=5
//                    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "TK/FFT/OneShot.h"
#include "TK/Resampler/OneShot.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr int kInputLength = 16384;
constexpr double kPassbandEdge = 16000.0;

using Convert = std::function<void(const std::vector<float>& in, std::vector<float>& out)>;

int OutputLength(int inCount, int inRate, int outRate)
{
    return static_cast<int>((static_cast<long long>(inCount) * outRate + inRate - 1) / inRate);
}

std::vector<float> TestInput()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(kInputLength);
    // A decaying noise burst, like a room impulse response.
    for (int i = 0; i < kInputLength; ++i)
        v[static_cast<std::size_t>(i)] = dist(rng) * std::exp(-static_cast<float>(i) / 3000.0f);
    return v;
}

// ---- The converters, each as a whole-buffer conversion ----

void OursConvert(Orn::Brume::TK::Resampler::OneShot& resampler, const std::vector<float>& in, std::vector<float>& out,
                 int inRate, int outRate)
{
    resampler.Resample(in.data(), static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()),
                       static_cast<float>(inRate), static_cast<float>(outRate), true, false);
}

void SoxrOneShot(const std::vector<float>& in, std::vector<float>& out, int inRate, int outRate)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t done = 0;
    soxr_oneshot(inRate, outRate, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &done, &io, &quality,
                 nullptr);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0.0f);
}

struct SoxrStream
{
    SoxrStream(int inRate, int outRate)
    {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        converter = soxr_create(inRate, outRate, 1, &error, &io, &quality, nullptr);
    }
    ~SoxrStream() { soxr_delete(converter); }

    void Convert(const std::vector<float>& in, std::vector<float>& out)
    {
        soxr_clear(converter);
        std::size_t done = 0;
        soxr_process(converter, in.data(), in.size(), nullptr, out.data(), out.size(), &done);
        std::size_t total = done;
        while (total < out.size())
        {
            soxr_process(converter, nullptr, 0, nullptr, out.data() + total, out.size() - total, &done);
            if (done == 0)
                break;
            total += done;
        }
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(total), out.end(), 0.0f);
    }

    soxr_t converter = nullptr;
};

void SrcSimple(const std::vector<float>& in, std::vector<float>& out, int inRate, int outRate)
{
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = static_cast<long>(in.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = static_cast<double>(outRate) / inRate;
    src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1);
    std::fill(out.begin() + data.output_frames_gen, out.end(), 0.0f);
}

struct SrcStream
{
    SrcStream()
    {
        int error = 0;
        state = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
    }
    ~SrcStream() { src_delete(state); }

    void Convert(const std::vector<float>& in, std::vector<float>& out, int inRate, int outRate)
    {
        src_reset(state);
        SRC_DATA data{};
        data.src_ratio = static_cast<double>(outRate) / inRate;
        data.end_of_input = 1;
        long used = 0;
        long made = 0;
        while (made < static_cast<long>(out.size()))
        {
            data.data_in = in.data() + used;
            data.input_frames = static_cast<long>(in.size()) - used;
            data.data_out = out.data() + made;
            data.output_frames = static_cast<long>(out.size()) - made;
            if (src_process(state, &data) != 0 || data.output_frames_gen == 0)
                break;
            used += data.input_frames_used;
            made += data.output_frames_gen;
        }
        std::fill(out.begin() + made, out.end(), 0.0f);
    }

    SRC_STATE* state = nullptr;
};

// ---- Frequency response ----

struct Quality
{
    double passbandDevDB = 0.0;
    double stopbandDB = 0.0;
    double nyquistDB = 0.0;
};

// The converter's continuous response h(t), sampled on the fine grid of Tin/a = Tout/b (a:b the
// reduced ratio out:in): b impulses, one at each phase of the input against the output grid,
// far enough apart not to overlap; output m of the impulse at n0 is h at grid index m·b − n0·a.
Quality MeasureQuality(int inRate, int outRate, const Convert& convert)
{
    const int g = std::gcd(inRate, outRate);
    const long long a = outRate / g;
    const long long b = inRate / g;
    long long spacing = 2003;
    while (std::gcd(spacing, b) != 1)
        spacing += 2;
    const int halfWindow = static_cast<int>(std::min<long long>(2048, spacing * a / b / 2 - 8)); // output samples

    std::vector<float> in(static_cast<std::size_t>((b + 1) * spacing), 0.0f);
    for (long long k = 0; k < b; ++k)
        in[static_cast<std::size_t>((k + 1) * spacing)] = 1.0f;
    std::vector<float> out(static_cast<std::size_t>(OutputLength(static_cast<int>(in.size()), inRate, outRate)));
    convert(in, out);

    const long long gridHalf = (halfWindow + 2) * b;
    unsigned fftSize = 1;
    while (fftSize < 2 * gridHalf)
        fftSize *= 2;
    std::vector<float> grid(fftSize, 0.0f);
    for (long long k = 0; k < b; ++k)
    {
        const long long n0 = (k + 1) * spacing;
        const long long centre = n0 * a / b;
        for (long long m = centre - halfWindow; m <= centre + halfWindow; ++m)
        {
            if (m < 0 || m >= static_cast<long long>(out.size()))
                continue;
            const long long index = m * b - n0 * a; // time zero at the impulse
            grid[static_cast<std::size_t>((index + static_cast<long long>(fftSize)) % fftSize)] =
                out[static_cast<std::size_t>(m)];
        }
    }

    Orn::Brume::TK::FFT::OneShot fft(fftSize);
    fft.Forward(grid.data());
    const double gridRate = static_cast<double>(inRate) * static_cast<double>(a);
    // Each impulse leaves a/b of amplitude per output sample on average: the DC sum is a.
    const double scale = 1.0 / static_cast<double>(a);
    const auto gainDB = [&](unsigned bin) {
        double re = 0.0;
        double im = 0.0;
        if (bin == 0)
            re = grid[0];
        else if (bin == fftSize / 2)
            re = grid[1];
        else
        {
            re = grid[2 * bin];
            im = grid[2 * bin + 1];
        }
        return 20.0 * std::log10(std::max(std::hypot(re, im) * scale, 1e-12));
    };

    Quality q;
    double stopbandPeak = -300.0;
    const double binWidth = gridRate / fftSize;
    for (unsigned bin = 0; bin <= fftSize / 2; ++bin)
    {
        const double f = bin * binWidth;
        const double level = gainDB(bin);
        if (f <= kPassbandEdge)
            q.passbandDevDB = std::max(q.passbandDevDB, std::abs(level));
        if (f >= inRate - kPassbandEdge)
            stopbandPeak = std::max(stopbandPeak, level);
    }
    q.stopbandDB = -stopbandPeak;
    q.nyquistDB = gainDB(static_cast<unsigned>(std::lround(inRate / 2.0 / binWidth)));
    return q;
}

enum class Kind
{
    Ours,
    SoxrOneShot,
    SoxrReused,
    SrcSimple,
    SrcReused,
};

const Quality& QualityOf(Kind kind, int inRate, int outRate)
{
    static std::map<std::pair<int, std::pair<int, int>>, Quality> cache;
    const auto key = std::make_pair(static_cast<int>(kind), std::make_pair(inRate, outRate));
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    Convert convert;
    Orn::Brume::TK::Resampler::OneShot ours;
    SoxrStream soxr(inRate, outRate);
    SrcStream src;
    switch (kind)
    {
        case Kind::Ours:
            ours.Initialize(static_cast<float>(inRate), static_cast<float>(outRate));
            convert = [&](const std::vector<float>& i, std::vector<float>& o) {
                OursConvert(ours, i, o, inRate, outRate);
            };
            break;
        case Kind::SoxrOneShot:
            convert = [&](const std::vector<float>& i, std::vector<float>& o) { SoxrOneShot(i, o, inRate, outRate); };
            break;
        case Kind::SoxrReused:
            convert = [&](const std::vector<float>& i, std::vector<float>& o) { soxr.Convert(i, o); };
            break;
        case Kind::SrcSimple:
            convert = [&](const std::vector<float>& i, std::vector<float>& o) { SrcSimple(i, o, inRate, outRate); };
            break;
        case Kind::SrcReused:
            convert = [&](const std::vector<float>& i, std::vector<float>& o) { src.Convert(i, o, inRate, outRate); };
            break;
    }
    return cache.emplace(key, MeasureQuality(inRate, outRate, convert)).first->second;
}

void Report(benchmark::State& state, Kind kind, int inRate, int outRate)
{
    const Quality& q = QualityOf(kind, inRate, outRate);
    state.counters["PassbandDevDB"] = q.passbandDevDB;
    state.counters["StopbandDB"] = q.stopbandDB;
    state.counters["NyquistDB"] = q.nyquistDB;
    state.SetItemsProcessed(state.iterations() * kInputLength);
}

// ---- Benchmarks; arguments: input rate, output rate ----

// The test input and an output buffer for the benchmark's rates; Time runs a conversion into
// it in the timing loop and reports the converter's response.
struct Conversion
{
    explicit Conversion(const benchmark::State& state)
        : inRate(static_cast<int>(state.range(0))), outRate(static_cast<int>(state.range(1))), in(TestInput()),
          out(static_cast<std::size_t>(OutputLength(kInputLength, inRate, outRate)))
    {
    }

    template <typename Convert>
    void Time(benchmark::State& state, Kind kind, Convert&& convert)
    {
        for (auto _ : state)
        {
            convert();
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Report(state, kind, inRate, outRate);
    }

    const int inRate;
    const int outRate;
    const std::vector<float> in;
    std::vector<float> out;
};

void BM_Resample_Ours(benchmark::State& state)
{
    Conversion c(state);
    const auto inRate = static_cast<float>(c.inRate);
    const auto outRate = static_cast<float>(c.outRate);
    Orn::Brume::TK::Resampler::OneShot resampler;
    resampler.Initialize(inRate, outRate);
    c.Time(state, Kind::Ours, [&] {
        resampler.Resample(c.in.data(), kInputLength, c.out.data(), static_cast<int>(c.out.size()), inRate, outRate,
                           true, true);
    });
}

void BM_Resample_SoxrOneShot(benchmark::State& state)
{
    Conversion c(state);
    c.Time(state, Kind::SoxrOneShot, [&] { SoxrOneShot(c.in, c.out, c.inRate, c.outRate); });
}

void BM_Resample_SoxrReused(benchmark::State& state)
{
    Conversion c(state);
    SoxrStream soxr(c.inRate, c.outRate);
    c.Time(state, Kind::SoxrReused, [&] { soxr.Convert(c.in, c.out); });
}

void BM_Resample_SrcSimple(benchmark::State& state)
{
    Conversion c(state);
    c.Time(state, Kind::SrcSimple, [&] { SrcSimple(c.in, c.out, c.inRate, c.outRate); });
}

void BM_Resample_SrcReused(benchmark::State& state)
{
    Conversion c(state);
    SrcStream src;
    c.Time(state, Kind::SrcReused, [&] { src.Convert(c.in, c.out, c.inRate, c.outRate); });
}

#define ORN_RESAMPLE_RATES ->Args({44100, 48000})->Args({44100, 192000})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Resample_Ours) ORN_RESAMPLE_RATES;
BENCHMARK(BM_Resample_SoxrOneShot) ORN_RESAMPLE_RATES;
BENCHMARK(BM_Resample_SoxrReused) ORN_RESAMPLE_RATES;
BENCHMARK(BM_Resample_SrcSimple) ORN_RESAMPLE_RATES;
BENCHMARK(BM_Resample_SrcReused) ORN_RESAMPLE_RATES;
#undef ORN_RESAMPLE_RATES

} // namespace
