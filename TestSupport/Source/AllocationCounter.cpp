/*
 * Counts heap allocations and frees on each thread and keeps the largest requested size. Under a
 * sanitizer, the sanitizer's malloc and free hooks do the counting, and ThreadSanitizer builds
 * also wrap the aligned allocators. Otherwise malloc, its related functions and every operator
 * new/delete are replaced and forward to glibc. AllocationCounter records the thread totals at
 * construction or Reset and reports the difference. Counters can nest, because each one saves the
 * enclosing largest size and merges it back; this needs counters to end in reverse order on the
 * thread that made them.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORN_ALLOCATION_HOOKS 1
// From the sanitizer runtime (GCC installs no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#else
#define ORN_ALLOCATION_HOOKS 0
#endif

namespace
{
// thread_local keeps other threads' allocations out of a counter and avoids any need for atomics.
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tDeallocations = 0;
thread_local std::uint64_t tLargest = 0;

// A zero-size request counts as one allocation but cannot raise the largest size.
inline void CountAllocation(std::size_t size) noexcept
{
    ++tAllocations;
    if (size > tLargest)
        tLargest = size;
}
inline void CountDeallocation() noexcept
{
    ++tDeallocations;
}
} // namespace

namespace Orn::Test
{
std::uint64_t ThreadAllocationTotal() noexcept
{
    return tAllocations;
}
std::uint64_t ThreadDeallocationTotal() noexcept
{
    return tDeallocations;
}

// The largest size restarts from zero so this counter sees only its own span; the enclosing value
// is kept to merge back later.
AllocationCounter::AllocationCounter() noexcept
    : mAllocationsAtStart(ThreadAllocationTotal()), mDeallocationsAtStart(ThreadDeallocationTotal()),
      mEnclosingLargest(tLargest)
{
    tLargest = 0;
}

// An enclosing counter still sees what this one saw.
AllocationCounter::~AllocationCounter()
{
    // Keeps the larger of the two, so an enclosing counter still reports a large block allocated
    // inside this one.
    if (mEnclosingLargest > tLargest)
        tLargest = mEnclosingLargest;
}

std::uint64_t AllocationCounter::GetLargestAllocation() const noexcept
{
    return tLargest;
}

std::uint64_t AllocationCounter::GetAllocations() const noexcept
{
    // Unsigned difference of the thread totals since construction or the last Reset.
    return ThreadAllocationTotal() - mAllocationsAtStart;
}

std::uint64_t AllocationCounter::GetDeallocations() const noexcept
{
    return ThreadDeallocationTotal() - mDeallocationsAtStart;
}

void AllocationCounter::Reset() noexcept
{
    mAllocationsAtStart = ThreadAllocationTotal();
    mDeallocationsAtStart = ThreadDeallocationTotal();
    // Folds the largest size seen so far into the saved value, so it still reaches the enclosing
    // counter when this one is destroyed.
    if (tLargest > mEnclosingLargest)
        mEnclosingLargest = tLargest;
    tLargest = 0;
}
} // namespace Orn::Test

#if ORN_ALLOCATION_HOOKS

// The sanitizers own malloc and operator new; they call these hooks for every block.
namespace
{
void MallocHook(const volatile void*, std::size_t size)
{
    CountAllocation(size);
}
void FreeHook(const volatile void* p)
{
    // free(nullptr) is not counted as a deallocation.
    if (p != nullptr)
        CountDeallocation();
}

struct HookInstaller
{
    // Installed when this file's statics are initialised; allocations made earlier are not
    // counted.
    HookInstaller() { __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook); }
};
HookInstaller gHookInstaller;
} // namespace

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer runs no hook for the aligned allocators: count them on the way in.
extern "C"
{
    void* __interceptor_aligned_alloc(std::size_t, std::size_t);
    void* __interceptor_memalign(std::size_t, std::size_t);
    int __interceptor_posix_memalign(void**, std::size_t, std::size_t);

    // These definitions take the place of the library symbols and forward to ThreadSanitizer's own
    // entry points, so it still tracks the blocks.
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        CountAllocation(size);
        return __interceptor_aligned_alloc(alignment, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        CountAllocation(size);
        return __interceptor_memalign(alignment, size);
    }

    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        CountAllocation(size);
        return __interceptor_posix_memalign(out, alignment, size);
    }
}
#endif

#else

// glibc's allocator under the replaced entry points.
extern "C"
{
    // glibc's internal entry points; the replacements forward to them instead of calling
    // themselves.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size)
    {
        CountAllocation(size);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        // calloc counts as one allocation of count × size bytes.
        CountAllocation(count * size);
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        // realloc(nullptr, n) counts only an allocation, realloc(p, 0) only a deallocation, and
        // realloc(p, 100) one of each.
        if (p == nullptr || size != 0)
            CountAllocation(size);
        if (p != nullptr)
            CountDeallocation();
        return __libc_realloc(p, size);
    }

    void free(void* p)
    {
        if (p != nullptr)
            CountDeallocation();
        __libc_free(p);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        CountAllocation(size);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        CountAllocation(size);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        // On a 64-bit target, 4 is rejected as smaller than a pointer and 24 as not a power of
        // two; nothing is counted and out is left untouched.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        CountAllocation(size);
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
} // extern "C"

// operator new/delete go through the replaced malloc/free, which do the counting.
namespace
{
void* NewOrThrow(std::size_t size)
{
    // A size of 0 becomes 1, so each new returns a distinct non-null block; the replaced malloc
    // counts it once.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment)
{
    auto a = static_cast<std::size_t>(alignment);
    // Raised to pointer size to meet posix_memalign's minimum, so an alignment of 4 becomes 8 on a
    // 64-bit target.
    if (a < sizeof(void*))
        a = sizeof(void*);
    void* p = nullptr;
    // The allocation is counted inside posix_memalign, not here.
    if (posix_memalign(&p, a, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return NewOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return NewOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return AlignedNewOrThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return AlignedNewOrThrow(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    // Turns bad_alloc into a null return, as a nothrow operator must.
    try
    {
        return AlignedNewOrThrow(size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return AlignedNewOrThrow(size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}

// All delete forms, including the sized and aligned ones, go to free; free also releases memalign
// blocks in glibc, and the size and alignment arguments are not needed.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

#endif
