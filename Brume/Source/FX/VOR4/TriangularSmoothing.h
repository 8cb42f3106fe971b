#pragma once

namespace Orn::Brume::FX::VOR4
{
// Bins lo ≤ k ≤ hi of the triangular smoothing window of bin k ≥ 1, `width` octaves wide:
// o = 2^width, lo = trunc(k/o + 0.5), hi = trunc(k·o + 0.5). The width is limited to
// 0 .. kMaxSmoothingWidth octaves (non-finite: 0), so lo ≤ k ≤ hi always holds.
// Any thread; no allocation.
inline constexpr float kMaxSmoothingWidth = 8.0f;
void TriangularWindow(int k, float width, int& lo, int& hi) noexcept;

// Smooths the numBins values of power into out with a triangular window on the bin index:
// weight (j − lo)/(k − lo) for lo ≤ j < k, 1 at j = k, (hi − j)/(hi − k) for k < j ≤ hi, bins
// beyond the last taking the last value; out[k] = Σ weight·power / Σ weight, out[0] = power[0].
// widths[k] is bin k's window width in octaves. O(numBins) whatever the widths: the window sums
// come from running sums of power[j] and j·power[j] in double, kept in prefixPower and
// prefixMoment (numBins + 1 entries each). power must be finite and non-negative; out must not
// alias power. Any thread; no allocation.
void SmoothTriangular(const float* power, float* out, int numBins, const float* widths, double* prefixPower,
                      double* prefixMoment) noexcept;

} // namespace Orn::Brume::FX::VOR4
