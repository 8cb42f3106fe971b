// The denormals scope guard: FTZ and DAZ inside, MXCSR restored bit for bit afterwards.
#include "Utils/DenormalsHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>

namespace
{
using Orn::Zinc::Utils::DenormalsHelper;

constexpr std::uint32_t kFtzDaz = 0x8040;
constexpr std::uint32_t kRoundingMask = 0x6000;

// Restores the test thread's MXCSR whatever a case leaves behind.
class DenormalsHelperTest : public ::testing::TestWithParam<std::uint32_t>
{
protected:
    void SetUp() override { mOriginal = _mm_getcsr(); }
    void TearDown() override { _mm_setcsr(mOriginal); }

    std::uint32_t mOriginal = 0;
};

float MultiplySmallest(float factor)
{
    volatile float denormal = std::numeric_limits<float>::denorm_min() * 64.0f;
    volatile float f = factor;
    return denormal * f;
}

TEST_P(DenormalsHelperTest, SetsFlushModesInsideAndRestoresExactly)
{
    // Enter with the given rounding mode and clear FTZ/DAZ, status flags left as they are.
    const std::uint32_t entry = (_mm_getcsr() & ~(kFtzDaz | kRoundingMask)) | GetParam();
    _mm_setcsr(entry);

    EXPECT_NE(MultiplySmallest(1.0f), 0.0f) << "denormals survive outside the guard";
    const std::uint32_t before = _mm_getcsr(); // the multiply may have raised status flags
    {
        DenormalsHelper guard;
        const std::uint32_t inside = _mm_getcsr();
        EXPECT_EQ(inside & kFtzDaz, kFtzDaz);
        EXPECT_EQ(inside & kRoundingMask, GetParam()) << "rounding mode untouched";
        EXPECT_EQ(MultiplySmallest(1.0f), 0.0f) << "denormal input is read as zero";
    }
    EXPECT_EQ(_mm_getcsr(), before) << "MXCSR restored bit for bit";
}

// Round to nearest, down, up and toward zero.
INSTANTIATE_TEST_SUITE_P(RoundingModes, DenormalsHelperTest, ::testing::Values(0x0000u, 0x2000u, 0x4000u, 0x6000u),
                         [](const auto& info) {
                             switch (info.param)
                             {
                                 case 0x2000u: return std::string("Down");
                                 case 0x4000u: return std::string("Up");
                                 case 0x6000u: return std::string("TowardZero");
                                 default: return std::string("Nearest");
                             }
                         });

TEST(DenormalsHelper, NestedGuardsUnwindInOrder)
{
    const std::uint32_t original = _mm_getcsr();
    _mm_setcsr(original & ~kFtzDaz);
    const std::uint32_t outside = _mm_getcsr();
    {
        DenormalsHelper outer;
        const std::uint32_t afterOuter = _mm_getcsr();
        {
            DenormalsHelper inner;
            EXPECT_EQ(_mm_getcsr() & kFtzDaz, kFtzDaz);
        }
        EXPECT_EQ(_mm_getcsr(), afterOuter);
    }
    EXPECT_EQ(_mm_getcsr(), outside);
    _mm_setcsr(original);
}
} // namespace
#endif
