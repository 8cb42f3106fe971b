/*
 * Tests of the allocation counter: from its construction, a counter records the allocations and
 * frees made on its own thread, whether through new and delete or through malloc, calloc,
 * posix_memalign and free. It does not record a worker thread's allocations, and it keeps the
 * largest single request. Nested counters both see an allocation, and Reset returns the counts and
 * the largest size to zero. Each allocation goes through Escape so that it stays in the code being
 * counted.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// Keeps the optimiser from eliding an allocation whose result is unused.
template <typename T>
void Escape(T* p)
{
    // The empty assembly takes p as an input and declares that memory may be read or written, so
    // the compiler must keep the allocation and the stores before it.
    asm volatile("" : : "g"(p) : "memory");
}

TEST(AllocationCounter, CountsOneNewAndItsDelete)
{
    Orn::Test::AllocationCounter counter;
    auto* value = new int(42);
    Escape(value);
    EXPECT_EQ(counter.GetAllocations(), 1u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
    delete value;
    EXPECT_EQ(counter.GetDeallocations(), 1u);
}

TEST(AllocationCounter, CountsMallocFamily)
{
    Orn::Test::AllocationCounter counter;
    void* a = std::malloc(16);
    Escape(a);
    void* b = std::calloc(4, 8);
    Escape(b);
    void* c = nullptr;
    ASSERT_EQ(posix_memalign(&c, 64, 128), 0);
    Escape(c);
    EXPECT_EQ(counter.GetAllocations(), 3u);
    std::free(a);
    std::free(b);
    std::free(c);
    EXPECT_EQ(counter.GetDeallocations(), 3u);
}

TEST(AllocationCounter, CountsContainerGrowth)
{
    std::vector<float> v;
    // The counter is made after the empty vector, so only the growth caused by resize is counted.
    Orn::Test::AllocationCounter counter;
    v.resize(1000);
    EXPECT_GE(counter.GetAllocations(), 1u);
}

TEST(AllocationCounter, CountsZeroInAllocationFreeCode)
{
    // Both buffers are made before the counter starts, so the loop itself must account for zero
    // allocations.
    std::vector<float> samples(512, 0.5f);
    std::array<float, 64> scratch{};

    Orn::Test::AllocationCounter counter;
    float sum = 0.0f;
    for (int pass = 0; pass < 100; ++pass)
    {
        for (std::size_t i = 0; i < scratch.size(); ++i)
            scratch[i] = samples[i] * 0.25f;
        sum += std::accumulate(scratch.begin(), scratch.end(), 0.0f);
        samples.assign(samples.size(), sum * 1.0e-6f); // reuses capacity
    }
    EXPECT_GT(sum, 0.0f);
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

TEST(AllocationCounter, IgnoresOtherThreads)
{
    Orn::Test::AllocationCounter counter;
    std::unique_ptr<std::thread> worker; // the thread object itself is allocated here
    worker = std::make_unique<std::thread>([] {
        for (int i = 0; i < 100; ++i)
        {
            auto p = std::make_unique<int>(i);
            Escape(p.get());
        }
    });
    const auto beforeJoin = counter.GetAllocations();
    worker->join();
    EXPECT_EQ(counter.GetAllocations(), beforeJoin);
    // The worker made 100 allocations, so a count below 100 shows they were not recorded, while
    // this thread's allocations for starting the worker are.
    EXPECT_LT(counter.GetAllocations(), 100u);
}

TEST(AllocationCounter, RecordsTheLargestRequest)
{
    Orn::Test::AllocationCounter outer;
    {
        Orn::Test::AllocationCounter inner;
        // 3 << 20 is 3,145,728 bytes, and the inner and the outer counter both record it.
        std::vector<char> big(3 << 20);
        Escape(big.data());
        EXPECT_EQ(inner.GetLargestAllocation(), 3u << 20);
    }
    auto small = std::make_unique<char[]>(100);
    Escape(small.get());
    EXPECT_EQ(outer.GetLargestAllocation(), 3u << 20);
}

TEST(AllocationCounter, ResetRestartsFromZero)
{
    Orn::Test::AllocationCounter counter;
    auto p = std::make_unique<double>(1.0);
    Escape(p.get());
    ASSERT_EQ(counter.GetAllocations(), 1u);
    counter.Reset();
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetLargestAllocation(), 0u);
}
} // namespace
