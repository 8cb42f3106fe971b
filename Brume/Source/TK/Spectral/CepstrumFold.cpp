/*
 * Adds each coefficient above n/2 onto its mirror below n/2 and zeroes the upper one.
 */
#include "TK/Spectral/CepstrumFold.h"

namespace Orn::Brume::TK
{
void CepstrumFold(float* c, int n) noexcept
{
    if (c == nullptr || n < 4)
        return;
    const int half = n / 2;
    for (int i = 1; i < half; ++i)
    {
        c[i] += c[n - i];
        c[n - i] = 0.0f;
    }
}

} // namespace Orn::Brume::TK
