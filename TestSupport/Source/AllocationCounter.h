#pragma once

#include <cstdint>

namespace Orn::Test
{
// Counts heap allocations and frees made on the calling thread while it is alive.
// Backed by replacements of malloc/free and operator new/delete linked into every test
// binary (or by the sanitizer allocator hooks in sanitizer builds). Test-only; not
// thread-safe across threads: create, use and read it on one thread.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    // Allocations (malloc, calloc, realloc, aligned forms, operator new) since construction.
    std::uint64_t GetAllocations() const noexcept;
    // Frees (free, realloc of a non-null block, operator delete) since construction.
    std::uint64_t GetDeallocations() const noexcept;

    // Size in bytes of the largest single allocation request since construction.
    std::uint64_t GetLargestAllocation() const noexcept;

    // Restarts the counts and the largest size from zero.
    void Reset() noexcept;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    std::uint64_t mAllocationsAtStart;
    std::uint64_t mDeallocationsAtStart;
    std::uint64_t mEnclosingLargest;
};

// Thread totals since the thread started; the counter reads these.
std::uint64_t ThreadAllocationTotal() noexcept;
std::uint64_t ThreadDeallocationTotal() noexcept;

} // namespace Orn::Test
