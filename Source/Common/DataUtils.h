#pragma once

#include <utility>

namespace Orn::Products::VOR4::Common::DataUtils
{
// Sampling of per-bin spectra at display frequencies, so that a curve of a few hundred
// points keeps the peaks of the thousands of bins between them. Any thread; no allocation,
// no locks.

// The minimum and maximum of the curve through `values` between the fractional index
// positions `from` and `to` (either order; clamped to the array; non-finite positions read
// as 0). The ends are interpolated, linearly for ranges of at least 0.2, else Catmull-Rom;
// every whole index in between counts. (0, 0) when `count` < 1.
std::pair<float, float> FindApproxMinMaxInRange(const float* values, int count, double from, double to) noexcept;

// For each display frequency freqs[i] (Hz, ascending), the highest level of `spectrum` (dB
// per bin; numBins bins spaced (sampleRate / 2) / numBins apart from 0 Hz, bin 0 never read)
// between the midpoints to its neighbouring frequencies. Writes numPoints values to `out`.
// Fills `out` with -100 when numPoints is 1, numBins < 2 or sampleRate is not a positive
// finite number; writes nothing when numPoints <= 0.
void CalcFFTCurvedB(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints,
                    float* out) noexcept;

// As CalcFFTCurvedB for a spectrum of linear magnitudes: writes 20 log10 of each band's
// maximum, at least -100 dB (-100 when the maximum is not above 0).
void CalcFFTCurveLin(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints,
                     float* out) noexcept;
} // namespace Orn::Products::VOR4::Common::DataUtils
