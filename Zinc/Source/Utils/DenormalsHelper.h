#pragma once

// Scope guard: saves the calling thread's SSE control and status register (MXCSR), switches on
// flush-to-zero and denormals-are-zero, and restores the saved register when it goes out of
// scope. Used once per audio callback; audio thread; allocates nothing.

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <xmmintrin.h>
#define ORN_ZINC_HAS_MXCSR 1
#else
#define ORN_ZINC_HAS_MXCSR 0
#endif

namespace Orn::Zinc::Utils
{
class DenormalsHelper
{
public:
    static constexpr std::uint32_t scFlushToZero = 0x8000;
    static constexpr std::uint32_t scDenormalsAreZero = 0x0040;

    DenormalsHelper() noexcept
    {
#if ORN_ZINC_HAS_MXCSR
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved | scFlushToZero | scDenormalsAreZero);
#endif
    }

    ~DenormalsHelper()
    {
#if ORN_ZINC_HAS_MXCSR
        _mm_setcsr(mSaved);
#endif
    }

    DenormalsHelper(const DenormalsHelper&) = delete;
    DenormalsHelper& operator=(const DenormalsHelper&) = delete;

private:
    std::uint32_t mSaved = 0;
};
} // namespace Orn::Zinc::Utils
