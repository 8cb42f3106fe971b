/*
 * Coefficient access, block filtering and tiny-state flushing for the second-order section.
 * Process runs Step on a local copy and writes it back, so the state carries across blocks.
 */
#include "TK/Filter/FilterOrder2.h"

#include <cmath>

namespace Orn::Brume::TK::Filter
{
namespace
{
constexpr float kSmallState = 1.0e-15f;

inline void FlushSmall(float& s) noexcept
{
    // A NaN state fails this test and is kept.
    if (std::fabs(s) < kSmallState)
        s = 0.0f;
}
} // namespace

void FilterOrder2::SetCoeffsZ(const float (&b)[3], const float (&a)[2]) noexcept
{
    mB0 = b[0];
    mB1 = b[1];
    mB2 = b[2];
    // a holds a1 and a2 only; a0 is 1 and is not stored.
    mA1 = a[0];
    mA2 = a[1];
}

void FilterOrder2::GetCoeffsZ(float (&b)[3], float (&a)[2]) const noexcept
{
    b[0] = mB0;
    b[1] = mB1;
    b[2] = mB2;
    a[0] = mA1;
    a[1] = mA2;
}

void FilterOrder2::Process(const float* input, float* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    FilterOrder2 section = *this;
    for (int i = 0; i < numSamples; ++i)
        output[i] = section.Step(input[i]);
    *this = section;
}

void FilterOrder2::FlushSmallState() noexcept
{
    FlushSmall(mS1);
    FlushSmall(mS2);
}

} // namespace Orn::Brume::TK::Filter
