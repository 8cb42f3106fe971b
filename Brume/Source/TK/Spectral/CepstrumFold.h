#pragma once

namespace Orn::Brume::TK
{
// Folds the real cepstrum of a zero-phase spectrum (n coefficients, in place) into the cepstrum
// of the minimum-phase spectrum of the same magnitude: for i = 1 .. n/2 − 1, c[i] += c[n − i]
// and c[n − i] = 0; c[0] and c[n/2] stay. n < 4 changes nothing.
// Any thread; no allocation; real-time safe.
void CepstrumFold(float* c, int n) noexcept;

} // namespace Orn::Brume::TK
