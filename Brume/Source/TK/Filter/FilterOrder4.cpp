/*
 * Coefficient access, block filtering and tiny-state flushing for the fourth-order section, in the
 * same pattern as FilterOrder2: Process runs Step on a local copy and writes it back.
 */
#include "TK/Filter/FilterOrder4.h"

#include <cmath>

namespace Orn::Brume::TK::Filter
{
void FilterOrder4::SetCoeffsZ(const float (&b)[5], const float (&a)[4]) noexcept
{
    for (int i = 0; i < 5; ++i)
        mB[i] = b[i];
    // mA[i] holds a(i+1); the leading 1 is not stored.
    for (int i = 0; i < 4; ++i)
        mA[i] = a[i];
}

void FilterOrder4::GetCoeffsZ(float (&b)[5], float (&a)[4]) const noexcept
{
    for (int i = 0; i < 5; ++i)
        b[i] = mB[i];
    for (int i = 0; i < 4; ++i)
        a[i] = mA[i];
}

void FilterOrder4::Process(const float* input, float* output, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    FilterOrder4 section = *this;
    for (int i = 0; i < numSamples; ++i)
        output[i] = section.Step(input[i]);
    *this = section;
}

void FilterOrder4::FlushSmallState() noexcept
{
    // Same threshold as FilterOrder2; a NaN state is kept.
    for (float& s : mS)
        if (std::fabs(s) < 1.0e-15f)
            s = 0.0f;
}

} // namespace Orn::Brume::TK::Filter
