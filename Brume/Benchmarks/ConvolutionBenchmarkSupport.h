#pragma once

// Pieces shared by the convolution benchmarks: test responses, CPU clocks, and zita-convolver
// run with one response per channel.
#include "../Tests/BrumeTestSupport.h"

#include <zita-convolver.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <sched.h>
#include <thread>
#include <vector>

namespace ConvolutionBenchmark
{
using BrumeTest::Noise;

// A decaying noise response, like a correction filter's: from `gain` down by 60 dB over its
// length.
inline std::vector<float> DecayingResponse(int length, unsigned seed, float gain = 1.0f)
{
    auto h = Noise(static_cast<std::size_t>(length), seed);
    const float decay = std::pow(1e-3f, 1.0f / static_cast<float>(length));
    for (auto& v : h)
    {
        v *= gain;
        gain *= decay;
    }
    return h;
}

inline double CpuMicroseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return 1e6 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_nsec);
}

// zita-convolver with input c convolved with responses[c] into output c, a `quantum`-sample
// quantum and smallest partition, and its default largest partition; its longer partitions run
// on its own threads (normal scheduling here).
class ZitaConvolver
{
public:
    ZitaConvolver(int maxLength, int quantum, float density, std::initializer_list<const std::vector<float>*> responses)
        : mProc(std::make_unique<Convproc>())
    {
        const auto channels = static_cast<uint32_t>(responses.size());
        // Without this option zita stops processing after five late cycles.
        mProc->set_options(Convproc::OPT_LATE_CONTIN);
        mProc->configure(channels, channels, static_cast<uint32_t>(maxLength), static_cast<uint32_t>(quantum),
                         static_cast<uint32_t>(quantum), Convproc::MAXPART, density);
        uint32_t c = 0;
        for (const std::vector<float>* h : responses)
        {
            // zita copies the samples; it only takes them through a non-const pointer.
            mProc->impdata_create(c, c, 1, const_cast<float*>(h->data()), 0, static_cast<int32_t>(h->size()));
            ++c;
        }
        mProc->start_process(0, SCHED_OTHER);
        // A level thread that has not run yet when stop is asked for misses it and never stops:
        // give them time to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    ~ZitaConvolver()
    {
        mProc->stop_process();
        for (int wait = 0; wait < 2000 && !mProc->check_stop(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (mProc->check_stop())
            mProc->cleanup();
        else
            (void)mProc.release(); // its threads still wait on it
    }

    ZitaConvolver(const ZitaConvolver&) = delete;
    ZitaConvolver& operator=(const ZitaConvolver&) = delete;

    Convproc& Get() { return *mProc; }

private:
    std::unique_ptr<Convproc> mProc;
};

} // namespace ConvolutionBenchmark
