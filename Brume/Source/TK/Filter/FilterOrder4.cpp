#include "TK/Filter/FilterOrder4.h"

#include <cmath>

namespace Orn::Brume::TK::Filter
{
void FilterOrder4::SetCoeffsZ(const float (&b)[5], const float (&a)[4]) noexcept
{
    for (int i = 0; i < 5; ++i)
        mB[i] = b[i];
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

    const float b0 = mB[0], b1 = mB[1], b2 = mB[2], b3 = mB[3], b4 = mB[4];
    const float a1 = mA[0], a2 = mA[1], a3 = mA[2], a4 = mA[3];
    float s1 = mS[0], s2 = mS[1], s3 = mS[2], s4 = mS[3];
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y + s3;
        s3 = b3 * x - a3 * y + s4;
        s4 = b4 * x - a4 * y;
        output[i] = y;
    }
    mS[0] = s1;
    mS[1] = s2;
    mS[2] = s3;
    mS[3] = s4;
}

void FilterOrder4::FlushSmallState() noexcept
{
    for (float& s : mS)
        if (std::fabs(s) < 1.0e-15f)
            s = 0.0f;
}

} // namespace Orn::Brume::TK::Filter
