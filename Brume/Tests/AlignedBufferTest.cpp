/*
 * Checks that AlignedBuffer<T> hands out zero-filled storage aligned to 32 bytes, or to the
 * element's own alignment when that is larger, for many counts and element types. The tests then
 * walk the buffer's lifetime: Allocate(0) allocates nothing, reallocation frees the old block and
 * returns a zeroed one, and the destructor and Free release the block. A failed Allocate leaves
 * the buffer empty, a move passes the same block on, and Clear zeroes it in place.
 * AllocationCounter checks the heap calls made while it is alive.
 */
#include "TK/Utils/AlignedBuffer.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace
{
using Orn::Brume::TK::AlignedBuffer;

// 12 bytes per element, so counts such as 3 or 7 give 36 or 84 bytes, not a multiple of 32;
// alignment must not depend on the element size.
struct Segment
{
    float peak;
    std::int32_t start;
    std::int32_t length;
};

// The type's own 64-byte alignment is above 32, so the buffer must honour alignof(T) too.
struct alignas(64) Wide
{
    float values[16];
};

bool IsAligned(const void* p, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

template <typename T>
void ExpectAlignedAndZeroed(std::uint32_t count, std::uintptr_t alignment)
{
    AlignedBuffer<T> buffer;
    ASSERT_TRUE(buffer.Allocate(count));
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Count(), count);
    EXPECT_TRUE(IsAligned(buffer.Data(), alignment)) << "count " << count;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.Data());
    for (std::size_t i = 0; i < count * sizeof(T); ++i)
        ASSERT_EQ(bytes[i], 0u) << "byte " << i;
}

TEST(AlignedBuffer, AllocationsAre32ByteAlignedAndZeroed)
{
    // Counts straddle the 32-byte line (7 and 8 floats) and sit just past powers of two (16385,
    // 131074).
    for (std::uint32_t count : {1u, 3u, 7u, 8u, 33u, 1000u, 16385u, 131074u})
    {
        ExpectAlignedAndZeroed<float>(count, 32);
        ExpectAlignedAndZeroed<double>(count, 32);
        ExpectAlignedAndZeroed<std::uint32_t>(count, 32);
        ExpectAlignedAndZeroed<Segment>(count, 32);
        ExpectAlignedAndZeroed<Wide>(count, 64);
    }
}

TEST(AlignedBuffer, CountZeroAllocatesNothing)
{
    Orn::Test::AllocationCounter counter;
    AlignedBuffer<float> empty;
    EXPECT_TRUE(empty.Allocate(0));
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(counter.GetAllocations(), 0u);
}

TEST(AlignedBuffer, ReallocatingFreesTheOldBlock)
{
    // Allocated before the counter exists, so only the reallocation below is counted: one new
    // block and one free.
    AlignedBuffer<float> buffer(16);
    buffer[3] = 5.0f;

    Orn::Test::AllocationCounter counter;
    ASSERT_TRUE(buffer.Allocate(64));
    EXPECT_EQ(counter.GetAllocations(), 1u);
    EXPECT_EQ(counter.GetDeallocations(), 1u);
    EXPECT_EQ(buffer.Count(), 64u);
    // Index 3 held 5.0 before; 0 shows the new block is zeroed, not copied from the old one.
    EXPECT_EQ(buffer[3], 0.0f);

    ASSERT_TRUE(buffer.Allocate(0));
    EXPECT_EQ(counter.GetDeallocations(), 2u);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Count(), 0u);
}

TEST(AlignedBuffer, DestructorAndFreeRelease)
{
    Orn::Test::AllocationCounter counter;
    {
        AlignedBuffer<double> buffer(100);
        EXPECT_EQ(counter.GetAllocations(), 1u);
    }
    EXPECT_EQ(counter.GetDeallocations(), 1u);

    AlignedBuffer<double> buffer(100);
    buffer.Free();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 2u);
}

// The sanitizer allocators abort on an impossible request instead of returning null.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(AlignedBuffer, FailedAllocationLeavesAnEmptyBuffer)
{
    // 2^32 − 1 elements of 1 MiB (4 PiB) exceed any address space, overcommitted or not.
    struct Huge
    {
        unsigned char bytes[1 << 20];
    };
    // The buffer starts out holding a block, so a failed Allocate must leave it empty rather than
    // keep the old contents.
    AlignedBuffer<Huge> buffer(1);
    EXPECT_FALSE(buffer.Allocate(0xFFFFFFFFu));
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Count(), 0u);
}
#endif

TEST(AlignedBuffer, MoveTransfersOwnershipAndClearZeroes)
{
    AlignedBuffer<float> a(8);
    for (std::uint32_t i = 0; i < a.Count(); ++i)
        a[i] = static_cast<float>(i + 1);
    const float* block = a.Data();

    AlignedBuffer<float> b(std::move(a));
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(b.Data(), block);
    EXPECT_EQ(b.Count(), 8u);

    AlignedBuffer<float> c(2);
    c = std::move(b);
    EXPECT_EQ(c.Data(), block);
    EXPECT_EQ(c[7], 8.0f);

    // Values 1 to 8 sum to 36, so the range-for covers exactly Count() elements of the moved
    // block.
    float sum = 0.0f;
    for (float v : c)
        sum += v;
    EXPECT_EQ(sum, 36.0f);

    c.Clear();
    for (float v : c)
        EXPECT_EQ(v, 0.0f);
}

} // namespace
