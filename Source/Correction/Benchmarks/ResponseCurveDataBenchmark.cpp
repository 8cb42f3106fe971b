// The response graph's curve data as the editor makes and draws them, each beside a slow direct
// counterpart: the target update (the 32768-point spectrum of the six points, the product with
// a virtual-monitoring response when on, the copy of 16384 levels) at 44.1 and 48 kHz, beside
// the curve evaluated at every bin frequency and the response found per bin by a linear scan;
// one frame's evaluation of five 16384-bin curves onto 850 and 1700 columns plus the custom
// curve on 850, beside a scan of every bin for every column; the measured-curve update of both
// channels at 0.25 and 2 octaves, beside smoothing by direct sums. Budgets: 1 ms per target
// update, 2 ms per frame.
//   correction_benchmarks --benchmark_filter='Curve'
#include "NaiveCurveReference.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Correction/Components/ResponseCurveData.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "Correction/VirtualMonitoring/VirtualMonitoringType.h"
#include "FX/VOR4/CustomCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
namespace CurveData = Orn::Products::VOR4::Correction::Components::CurveData;
namespace VM = Orn::Products::VOR4::Correction::VirtualMonitoring;
using Orn::Brume::FX::VOR4::CustomCurve;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::VMResponse;

constexpr int kPackedSize = 32768;

std::vector<CurveData::Point> Points()
{
    return {{41, 1.5f}, {140, -2}, {501, 0.5f}, {1600, 3}, {5100, -1}, {16000, 2}};
}

VMResponse::Ptr Response(bool on)
{
    return on ? VM::CreateResponse(VM::Type::ornN5) : VMResponse::Ptr(new VMResponse());
}

// A measured room: a tilt with narrow peaks and notches, different per channel, packed.
juce::var Room()
{
    juce::AudioBuffer<float> buffer(2, kPackedSize);
    buffer.clear();
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kPackedSize / 2; ++k)
        {
            const double f = k * 48000.0 / kPackedSize;
            const double dB = -3.0 * std::log2(1.0 + f / 1000.0) + 6.0 * std::sin(0.01 * k * (c + 1));
            buffer.setSample(c, 2 * k, static_cast<float>(std::pow(10.0, dB / 20.0)));
        }
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), 48000.0));
}

std::vector<float> Columns(int count)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(20.0 * std::pow(1000.0, i / (count - 1.0)));
    return x;
}

void TargetUpdate(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const auto response = Response(state.range(1) != 0);
    const auto points = Points();
    for (auto _ : state)
    {
        auto levels = CurveData::TargetSpectrum(points, response.get(), rate);
        benchmark::DoNotOptimize(levels.values.data());
    }
}
BENCHMARK(TargetUpdate)->ArgsProduct({{44100, 48000}, {0, 1}})->ArgNames({"rate", "vm"})->Unit(benchmark::kMicrosecond);

// The response's level at f by scanning its points: linear between them, flat beyond.
float ScanResponse(const VMResponse& r, float f)
{
    const auto n = r.frequencies.size();
    if (f <= r.frequencies.front())
        return r.gains.front();
    for (size_t i = 1; i < n; ++i)
        if (f <= r.frequencies[i])
            return r.gains[i - 1]
                   + (r.gains[i] - r.gains[i - 1]) * (f - r.frequencies[i - 1])
                         / (r.frequencies[i] - r.frequencies[i - 1]);
    return r.gains.back();
}

void TargetUpdateNaive(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const auto response = Response(state.range(1) != 0);
    CustomCurve curve;
    const auto points = Points();
    for (unsigned int i = 0; i < 6; ++i)
        curve.SetPoint(i, points[i].hz, points[i].dB);
    std::vector<float> freqs(CurveData::kTargetBins);
    for (size_t k = 0; k < freqs.size(); ++k)
        freqs[k] = static_cast<float>(k * rate / kPackedSize);
    for (auto _ : state)
    {
        auto dBs = curve.GetCurve(freqs.data(), static_cast<int>(freqs.size()));
        std::vector<float> levels(dBs.size());
        for (size_t k = 0; k < dBs.size(); ++k)
        {
            float dB = dBs[k];
            if (!response->frequencies.empty())
                dB += ScanResponse(*response, freqs[k]) - response->referenceLevel;
            levels[k] = std::pow(10.0f, dB / 20.0f);
        }
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(TargetUpdateNaive)
    ->ArgsProduct({{44100, 48000}, {0, 1}})
    ->ArgNames({"rate", "vm"})
    ->Unit(benchmark::kMicrosecond);

// The four spectra and the target of one editor state.
struct FrameData
{
    FrameData()
    {
        const auto room = Room();
        for (int c = 0; c < 2; ++c)
        {
            levels.push_back(CurveData::SmoothedSpectrum(room, c, CurveData::SpectrumLayout::Packed, 0.25f));
            levels.push_back(CurveData::SmoothedSpectrum(room, c, CurveData::SpectrumLayout::Packed, 0.25f));
        }
        levels.push_back(CurveData::TargetSpectrum(Points(), Response(true).get(), 48000.0));
        for (const auto& l : levels)
            functions.push_back(CurveData::SpectrumFunction(l));
        custom = CurveData::CustomCurve(Points());
    }
    std::vector<CurveData::Levels> levels;
    std::vector<CurveData::DataFunction> functions;
    CurveData::DataFunction custom;
};

void CurveFrame(benchmark::State& state)
{
    const FrameData data;
    const auto x = Columns(static_cast<int>(state.range(0)));
    const auto x850 = Columns(850);
    std::vector<float> y(x.size());
    std::vector<float> y850(x850.size());
    for (auto _ : state)
    {
        for (const auto& f : data.functions)
        {
            f(x, y);
            benchmark::DoNotOptimize(y.data());
        }
        data.custom(x850, y850);
        benchmark::DoNotOptimize(y850.data());
    }
}
BENCHMARK(CurveFrame)->Arg(850)->Arg(1700)->ArgName("columns")->Unit(benchmark::kMicrosecond);

void CurveFrameNaive(benchmark::State& state)
{
    const FrameData data;
    const auto x = Columns(static_cast<int>(state.range(0)));
    const auto x850 = Columns(850);
    std::vector<float> y850(x850.size());
    for (auto _ : state)
    {
        for (const auto& l : data.levels)
        {
            auto y = CurveReference::ColumnMaximum(l.values, l.sampleRate, x);
            benchmark::DoNotOptimize(y.data());
        }
        data.custom(x850, y850);
        benchmark::DoNotOptimize(y850.data());
    }
}
BENCHMARK(CurveFrameNaive)->Arg(850)->Arg(1700)->ArgName("columns")->Unit(benchmark::kMillisecond);

// Both measured curves' levels, as one change of the spectrum or the smoothing makes them.
void CurveMeasuredUpdate(benchmark::State& state)
{
    const auto room = Room();
    const float width = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state)
        for (int c = 0; c < 2; ++c)
        {
            auto levels = CurveData::SmoothedSpectrum(room, c, CurveData::SpectrumLayout::Packed, width);
            benchmark::DoNotOptimize(levels.values.data());
        }
}
BENCHMARK(CurveMeasuredUpdate)->Arg(25)->Arg(200)->ArgName("octaves_x100")->Unit(benchmark::kMicrosecond);

void CurveMeasuredUpdateNaive(benchmark::State& state)
{
    const auto room = Room();
    const auto* buffer = dynamic_cast<RefCountedAudioBuffer*>(room.getObject());
    const float width = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state)
        for (int c = 0; c < 2; ++c)
        {
            std::vector<float> v(kPackedSize / 2);
            for (size_t k = 0; k < v.size(); ++k)
                v[k] = buffer->buffer.getSample(c, static_cast<int>(2 * k));
            auto smoothed = CurveReference::SmoothOctaves(v, width);
            benchmark::DoNotOptimize(smoothed.data());
        }
}
BENCHMARK(CurveMeasuredUpdateNaive)->Arg(25)->Arg(200)->ArgName("octaves_x100")->Unit(benchmark::kMillisecond);
} // namespace
