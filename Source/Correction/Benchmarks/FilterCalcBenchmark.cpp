// The filter worker's path as the plug-in sees it: from RequestCalculation (snapshot, queue
// hand-off, wake-up) to the pulled kind-2 result (target curve, combination with a 1025-point
// virtual-monitoring response, designer, filter and curve copies), N = 32768 and 16384 taps;
// natural and linear phase × linked and unlinked × "Min" and "Max" smoothing. Beside it one
// forward plus inverse real transform of 32768 points with FFTW3f (r2c, c2r) and KissFFT
// (kiss_fftr, kiss_fftri), to size the transforms' share. The designer alone is timed in
// Brume/Benchmarks/CalculateFiltersBenchmark.cpp.
//   correction_benchmarks --benchmark_filter='Worker|ForwardInverse' --benchmark_repetitions=3
#include "Correction/Engine/FilterCalc.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "TK/FFT/OneShot.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kissfft/kiss_fftr.h>

#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace S = Orn::Products::VOR4::Common::State;
namespace P = Orn::Products::VOR4::Correction::State::Properties;
using Orn::Products::VOR4::Correction::Engine::FilterCalc;

// Used both as the packed spectrum length (kSize / 2 complex bins per channel) and as the
// transform size of the two reference benchmarks, so the worker and the bare transforms work on
// the same point count.
constexpr int kSize = 32768;

// A measured room: a gentle tilt with a few narrow notches and peaks, different per channel.
Orn::Products::VOR4::Common::RefCountedAudioBuffer::Ptr MakeRoom()
{
    juce::AudioBuffer<float> spectra(2, kSize);

    for (int c = 0; c < 2; ++c)
    {
        // Each channel is packed as re, im pairs: sample 2k holds bin k's real part and 2k + 1 its
        // imaginary part, so kSize floats carry kSize / 2 bins.
        float* s = spectra.getWritePointer(c);
        // Bin 0 gets unity, since the loop below starts at k = 1.
        s[0] = s[1] = 1.0f;

        for (int k = 1; k < kSize / 2; ++k)
        {
            const float x = static_cast<float>(k);
            // Only the real part is set, so each bin is a pure magnitude; e.g. k = 1400 gives 1400
            // % 700 = 0, a three-bin notch at 0.1, and the divisor halves the level by k = 8000.
            s[2 * k] = (1.0f + 0.3f * std::sin(x * (0.011f + 0.002f * static_cast<float>(c))))
                       * (k % 700 < 3 ? 0.1f : 1.0f) / (1.0f + x / 8000.0f);
            s[2 * k + 1] = 0.0f;
        }
    }

    // Sampled at 48 kHz, handed out through the reference-counted Ptr.
    return new Orn::Products::VOR4::Common::RefCountedAudioBuffer(std::move(spectra), 48000.0);
}

void BM_Worker(benchmark::State& state)
{
    const bool linear = state.range(0) != 0;
    const bool linked = state.range(1) != 0;
    const bool broad = state.range(2) != 0;

    // Registration comes before the node is built by its type name.
    S::NodeTypeDB::RegisterType<Orn::Products::VOR4::Correction::State::VOR4CorrectionNode>();
    S::Node node(Orn::Products::VOR4::Correction::State::VOR4CorrectionNode::GetTypeName());
    node.Set(P::MeasurementFFT, MakeRoom().get());
    node.Set(P::VirtualMonitoringResponse,
             Orn::Products::VOR4::Correction::VirtualMonitoring::CreateResponse("nf6").get());
    node.Set(P::PhaseType, linear ? "Linear" : "Natural");
    node.Set(P::CombinedLR, linked);
    node.Set(P::SmoothingType, broad ? "Max" : "Min");
    node.Set(P::IRSizeLinear, 5);
    node.Set(P::IRSizeNatural, 5);
    // Raises one child's gain to 2.5 so that the target has something other than its defaults.
    node.GetChild(2).Set(P::PointGain, 2.5);

    FilterCalc calc;
    FilterCalc::OutputMessage message;

    for (auto _ : state)
    {
        // The timed span runs from the request to the kind-2 result, so snapshot, hand-off,
        // wake-up and design are all inside it.
        calc.RequestCalculation(node, false);

        for (;;)
        {
            // When nothing is queued, yielding gives the worker thread the core instead of
            // spinning on the pull.
            if (!calc.PullMessage(message))
            {
                std::this_thread::yield();
                continue;
            }

            // Messages of other kinds are pulled and dropped; only kind 2 ends the wait.
            if (message.type == 2)
                break;
        }

        benchmark::DoNotOptimize(message.afterCurves.get());
    }

    state.SetLabel(std::string(linear ? "linear" : "natural") + (linked ? " linked " : " unlinked ")
                   + (broad ? "Max" : "Min"));
}

void BM_FFTW3f_ForwardInverse(benchmark::State& state)
{
    float* time = fftwf_alloc_real(kSize);
    fftwf_complex* bins = fftwf_alloc_complex(kSize / 2 + 1);
    fftwf_plan forward;
    fftwf_plan inverse;
    {
        // Plan creation and destruction are serialised on the shared planner mutex because FFTW's
        // planner is not thread-safe, while fftwf_execute may run outside it.
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        forward = fftwf_plan_dft_r2c_1d(kSize, time, bins, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        // The forward plan writes bins, which the inverse plan reads back into time, so one pair
        // of executions is one round trip.
        inverse = fftwf_plan_dft_c2r_1d(kSize, bins, time, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }

    for (int i = 0; i < kSize; ++i)
        time[i] = std::sin(0.01f * static_cast<float>(i));

    for (auto _ : state)
    {
        fftwf_execute(forward);
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(time);
        benchmark::ClobberMemory();
    }

    {
        std::lock_guard<std::mutex> lock(Orn::Brume::TK::FFT::PlannerMutex());
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
    }
    fftwf_free(bins);
    fftwf_free(time);
}

void BM_KissFFT_ForwardInverse(benchmark::State& state)
{
    kiss_fftr_cfg forward = kiss_fftr_alloc(kSize, 0, nullptr, nullptr);
    // The second argument 1 makes this the inverse configuration for kiss_fftri.
    kiss_fftr_cfg inverse = kiss_fftr_alloc(kSize, 1, nullptr, nullptr);
    std::vector<kiss_fft_scalar> time(kSize);
    std::vector<kiss_fft_cpx> bins(kSize / 2 + 1);

    for (int i = 0; i < kSize; ++i)
        time[static_cast<size_t>(i)] = std::sin(0.01f * static_cast<float>(i));

    for (auto _ : state)
    {
        kiss_fftr(forward, time.data(), bins.data());
        kiss_fftri(inverse, bins.data(), time.data());
        benchmark::DoNotOptimize(time.data());
        benchmark::ClobberMemory();
    }

    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
}
} // namespace

// The product gives 8 cases, one per combination of phase, linking and smoothing; real time is
// used because the design runs on the worker's thread, which the calling thread's CPU time would
// not count.
BENCHMARK(BM_Worker)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"linear", "linked", "max"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FFTW3f_ForwardInverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KissFFT_ForwardInverse)->Unit(benchmark::kMillisecond);
