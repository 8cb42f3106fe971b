// Multichannel sample FIFO: capacity, wrap-around, discarded channels, allocation-free
// transfers and a writer/reader stress run.
#include "DataStructures/MultiChannelFIFO.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::AllocationCounter;
using Orn::Zinc::MultiChannelFIFO;

// Returns n consecutive values start, start + 1 and so on, so each frame's value shows where it
// came from.
std::vector<float> Ramp(std::size_t n, float start)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(MultiChannelFIFO, MeteringCapacityHoldsOneFrameLessThanItsSize)
{
    // A size of 22050 holds 22049 frames, because one slot always stays empty.
    MultiChannelFIFO<float, float> fifo(22050);
    const auto left = Ramp(64, 0.0f);
    const auto right = Ramp(64, 1000.0f);

    std::size_t total = 0;
    for (;;)
    {
        const std::size_t written = fifo.Push(64, left.data(), right.data());
        total += written;
        // Example: 344 full pushes store 22016 frames. The next push writes only the 33 that fit
        // and ends the loop, giving 22049.
        if (written < 64)
            break;
    }
    EXPECT_EQ(total, 22049u);
    // Once full, any push writes nothing rather than overwriting.
    EXPECT_EQ(fifo.Push(64, left.data(), right.data()), 0u);
    EXPECT_EQ(fifo.Push(1, left.data(), right.data()), 0u);
    EXPECT_EQ(fifo.GetNumReady(), 22049u);
}

TEST(MultiChannelFIFO, WriteAcrossTheRingsEndReadsBackInOrder)
{
    // The two channels may have different sample types.
    MultiChannelFIFO<float, std::int32_t> fifo(16);
    std::vector<float> a(16);
    std::vector<std::int32_t> b(16);

    // Move the ring's positions to 10 so that the next write wraps.
    const auto skipA = Ramp(10, -10.0f);
    const std::vector<std::int32_t> skipB(10, -1);
    // Pushing and pulling 10 frames leaves both positions at 10 in a ring of 16.
    ASSERT_EQ(fifo.Push(10, skipA.data(), skipB.data()), 10u);
    ASSERT_EQ(fifo.Pull(10, a.data(), b.data()), 10u);

    const auto sourceA = Ramp(12, 100.0f);
    std::vector<std::int32_t> sourceB(12);
    std::iota(sourceB.begin(), sourceB.end(), 500);
    // These 12 frames wrap: 6 fill slots 10 to 15 and 6 go to slots 0 to 5.
    ASSERT_EQ(fifo.Push(12, sourceA.data(), sourceB.data()), 12u);

    std::fill(a.begin(), a.end(), 0.0f);
    std::fill(b.begin(), b.end(), 0);
    // Asking for 16 returns only the 12 that are ready.
    ASSERT_EQ(fifo.Pull(16, a.data(), b.data()), 12u);
    for (std::size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(a[i], sourceA[i]) << i;
        EXPECT_EQ(b[i], sourceB[i]) << i;
    }
    EXPECT_EQ(a[12], 0.0f) << "nothing written past the frames read";
    EXPECT_EQ(fifo.Pull(16, a.data(), b.data()), 0u);
}

TEST(MultiChannelFIFO, NullChannelIsConsumedAndCounted)
{
    MultiChannelFIFO<float, float> fifo(32);
    const auto left = Ramp(20, 0.0f);
    const auto right = Ramp(20, 50.0f);
    ASSERT_EQ(fifo.Push(20, left.data(), right.data()), 20u);

    std::vector<float> out(8, -1.0f);
    // A null destination still consumes that channel's frames, while the right channel yields 50
    // through 57.
    EXPECT_EQ(fifo.Pull(8, nullptr, out.data()), 8u);
    EXPECT_EQ(out[0], 50.0f);
    EXPECT_EQ(out[7], 57.0f);

    // Both null discards 8 frames outright: 20 − 8 − 8 leaves 4.
    EXPECT_EQ(fifo.Pull(8, nullptr, nullptr), 8u);
    EXPECT_EQ(fifo.GetNumReady(), 4u);

    std::vector<float> l(8), r(8);
    EXPECT_EQ(fifo.Pull(8, l.data(), r.data()), 4u) << "reads stop at the frames ready";
    // The earlier 16 frames were consumed, so the left channel resumes at 16 and the right reaches
    // 50 + 19 = 69.
    EXPECT_EQ(l[0], 16.0f);
    EXPECT_EQ(r[3], 69.0f);
}

TEST(MultiChannelFIFO, PushAndPullAllocateNothing)
{
    MultiChannelFIFO<float, float> fifo(4096);
    const auto left = Ramp(64, 0.0f);
    const auto right = Ramp(64, 0.0f);
    std::vector<float> l(1024), r(1024);

    // Counts heap activity from here on while it exists.
    AllocationCounter counter;
    // Each round pushes 16 × 64 = 1024 frames and pulls them, staying well under the 4095 frames
    // the ring holds.
    for (int i = 0; i < 100; ++i)
    {
        for (int j = 0; j < 16; ++j)
            fifo.Push(64, left.data(), right.data());
        fifo.Pull(1024, l.data(), r.data());
    }
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

TEST(MultiChannelFIFO, DegenerateCapacityAcceptsNothing)
{
    // With one slot always empty, capacity 1 holds nothing, like zero and negative capacities.
    for (int capacity : {-5, 0, 1})
    {
        // A single channel through the default second type.
        MultiChannelFIFO<float> fifo(capacity);
        const float x = 1.0f;
        float y = 0.0f;
        EXPECT_EQ(fifo.Push(1, &x), 0u) << capacity;
        EXPECT_EQ(fifo.Pull(1, &y), 0u) << capacity;
    }
}

TEST(MultiChannelFIFOStress, WriterAndReaderThreadsKeepEveryFrameInOrder)
{
    constexpr std::uint32_t frames = 400000;
    // 400000 frames pass through a ring of 22049 usable frames, so the writer fills it many times
    // over.
    MultiChannelFIFO<std::uint32_t, std::uint32_t> fifo(22050);

    std::thread writer([&] {
        std::vector<std::uint32_t> a(64), b(64);
        std::uint32_t next = 0;
        while (next < frames)
        {
            const auto n = std::min<std::uint32_t>(64, frames - next);
            for (std::uint32_t i = 0; i < n; ++i)
            {
                a[i] = next + i;
                // The complement in the second channel makes a swap or misalignment between
                // channels show up as a mismatch.
                b[i] = ~(next + i);
            }
            const auto written = static_cast<std::uint32_t>(fifo.Push(n, a.data(), b.data()));
            // Frames that do not fit are dropped; offer the rest again.
            next += written;
            if (written < n)
                std::this_thread::yield();
        }
    });

    std::vector<std::uint32_t> a(1024), b(1024);
    std::uint32_t expected = 0;
    std::uint32_t mismatches = 0;
    while (expected < frames)
    {
        // Pulls whatever is ready, up to 1024 frames.
        const auto n = static_cast<std::uint32_t>(fifo.Pull(1024, a.data(), b.data()));
        for (std::uint32_t i = 0; i < n; ++i)
        {
            // Counts rather than asserting per frame, so a broken order gives one failure instead
            // of thousands.
            mismatches += a[i] != expected ? 1 : 0;
            mismatches += b[i] != ~expected ? 1 : 0;
            ++expected;
        }
        if (n == 0)
            std::this_thread::yield();
    }
    // Joined before the final check so the writer has finished; the reader has already taken every
    // frame, so none remain.
    writer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(fifo.GetNumReady(), 0u);
}
} // namespace
