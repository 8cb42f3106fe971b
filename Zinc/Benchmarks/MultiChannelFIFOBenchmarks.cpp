// Stereo metering FIFO beside jack_ringbuffer (one ring per channel, as our FIFO keeps one
// buffer per channel): 64-frame pushes as the audio thread makes them and 1024-frame pulls as
// the metering timer makes them.
#include "DataStructures/MultiChannelFIFO.h"

#include <benchmark/benchmark.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
// This is the capacity in frames per channel, used for both implementations.
constexpr int kCapacity = 22050;
constexpr std::size_t kPushFrames = 64;
constexpr std::size_t kPullFrames = 1024;
// 20 * 1024 = 20480 frames, below the 22050 frames each ring is made for.
constexpr std::size_t kFillLimit = 20 * kPullFrames; // fits both rings

class JackStereoRing
{
public:
    // Each channel gets its own ring of frames * sizeof(float) bytes; the destructor frees both
    // rings.
    explicit JackStereoRing(std::size_t frames)
        : mLeft(jack_ringbuffer_create(frames * sizeof(float))), mRight(jack_ringbuffer_create(frames * sizeof(float)))
    {
    }

    ~JackStereoRing()
    {
        jack_ringbuffer_free(mLeft);
        jack_ringbuffer_free(mRight);
    }

    std::size_t Push(std::size_t n, const float* left, const float* right)
    {
        // Takes the smaller free space of the two rings and rounds it down to whole floats, so
        // both channels get the same frame count; for example, 10 free bytes allow 2 frames.
        const std::size_t room = std::min(jack_ringbuffer_write_space(mLeft), jack_ringbuffer_write_space(mRight));
        n = std::min(n, room / sizeof(float));
        jack_ringbuffer_write(mLeft, reinterpret_cast<const char*>(left), n * sizeof(float));
        jack_ringbuffer_write(mRight, reinterpret_cast<const char*>(right), n * sizeof(float));
        return n;
    }

    std::size_t Pull(std::size_t n, float* left, float* right)
    {
        // Reads only as many whole frames as both rings hold, keeping the channels in step, and
        // returns the number of frames read.
        const std::size_t ready = std::min(jack_ringbuffer_read_space(mLeft), jack_ringbuffer_read_space(mRight));
        n = std::min(n, ready / sizeof(float));
        jack_ringbuffer_read(mLeft, reinterpret_cast<char*>(left), n * sizeof(float));
        jack_ringbuffer_read(mRight, reinterpret_cast<char*>(right), n * sizeof(float));
        return n;
    }

private:
    jack_ringbuffer_t* mLeft;
    jack_ringbuffer_t* mRight;
};

using OurStereoFifo = Orn::Zinc::MultiChannelFIFO<float, float>;

// The input is constant because the values do not matter; the outputs are sized for one full pull.
struct Buffers
{
    std::vector<float> inL = std::vector<float>(kPushFrames, 0.25f);
    std::vector<float> inR = std::vector<float>(kPushFrames, -0.25f);
    std::vector<float> outL = std::vector<float>(kPullFrames);
    std::vector<float> outR = std::vector<float>(kPullFrames);
};

// One metering period: sixteen 64-frame pushes, then one 1024-frame pull.
template <typename Fifo>
void Cycle(benchmark::State& state)
{
    // Both FIFO types are built from a capacity and offer Push and Pull, which take a frame count
    // and two channel pointers and return the number of frames moved.
    Fifo fifo(kCapacity);
    Buffers b;
    for (auto _ : state)
    {
        // 1024 / 64 = 16 pushes supply exactly what the pull takes, so each iteration ends with
        // the ring empty.
        for (std::size_t i = 0; i < kPullFrames / kPushFrames; ++i)
            benchmark::DoNotOptimize(fifo.Push(kPushFrames, b.inL.data(), b.inR.data()));
        benchmark::DoNotOptimize(fifo.Pull(kPullFrames, b.outL.data(), b.outR.data()));
        benchmark::ClobberMemory();
    }
    // Counted in pulled frames, so one iteration is one metering period.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPullFrames));
}

// Push alone: the ring is emptied outside the timing every kFillLimit frames.
template <typename Fifo>
void Push64(benchmark::State& state)
{
    Fifo fifo(kCapacity);
    Buffers b;
    // held follows the frames in the ring using the counts that Push and Pull return, not the
    // requested sizes.
    std::size_t held = 0;
    for (auto _ : state)
    {
        // At 20480 frames, which is after 320 pushes, the ring is drained so that pushes never
        // meet a full ring.
        if (held >= kFillLimit)
        {
            state.PauseTiming();
            // Each pull returns what it took, so the loop ends when held reaches zero.
            while (held > 0)
                held -= fifo.Pull(kPullFrames, b.outL.data(), b.outR.data());
            state.ResumeTiming();
        }
        held += fifo.Push(kPushFrames, b.inL.data(), b.inR.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPushFrames));
}

// Pull alone: the ring is refilled to kFillLimit frames outside the timing when it runs dry.
template <typename Fifo>
void Pull1024(benchmark::State& state)
{
    Fifo fifo(kCapacity);
    Buffers b;
    std::size_t held = 0;
    for (auto _ : state)
    {
        // An empty ring is refilled to 20480 frames by 320 untimed pushes, which gives 20 timed
        // pulls per refill.
        if (held == 0)
        {
            state.PauseTiming();
            while (held < kFillLimit)
                held += fifo.Push(kPushFrames, b.inL.data(), b.inR.data());
            state.ResumeTiming();
        }
        held -= fifo.Pull(kPullFrames, b.outL.data(), b.outR.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPullFrames));
}

// Each scenario is registered for our FIFO and then for the JACK rings, so each pair sits side by
// side in the output.
void BM_FIFO_Cycle16x64Push1024Pull_Ours(benchmark::State& s)
{
    Cycle<OurStereoFifo>(s);
}
void BM_FIFO_Cycle16x64Push1024Pull_JackRingbuffer(benchmark::State& s)
{
    Cycle<JackStereoRing>(s);
}
void BM_FIFO_Push64_Ours(benchmark::State& s)
{
    Push64<OurStereoFifo>(s);
}
void BM_FIFO_Push64_JackRingbuffer(benchmark::State& s)
{
    Push64<JackStereoRing>(s);
}
void BM_FIFO_Pull1024_Ours(benchmark::State& s)
{
    Pull1024<OurStereoFifo>(s);
}
void BM_FIFO_Pull1024_JackRingbuffer(benchmark::State& s)
{
    Pull1024<JackStereoRing>(s);
}

BENCHMARK(BM_FIFO_Cycle16x64Push1024Pull_Ours);
BENCHMARK(BM_FIFO_Cycle16x64Push1024Pull_JackRingbuffer);
BENCHMARK(BM_FIFO_Push64_Ours);
BENCHMARK(BM_FIFO_Push64_JackRingbuffer);
BENCHMARK(BM_FIFO_Pull1024_Ours);
BENCHMARK(BM_FIFO_Pull1024_JackRingbuffer);
} // namespace
