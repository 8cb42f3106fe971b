#pragma once

#include "TK/Resampler/DotProduct.h"
#include "TK/Resampler/InterpolatorFilterWindowedSincTable_32_128_Blackman.h"

#include <cstddef>

namespace Orn::Brume::TK::Resampler
{
namespace InterpolatorDetail
{
// The half-kernel K rearranged for the two halves of the history, one row per table point q
// between two taps (q = 0 .. P, row P being row 0 one tap further out):
//   before[q][j] = K[P·(H − 1 − j) + q]  weight of h[j]      at distance H − 1 − j + q/P
//   after[q][j]  = K[P·j + q]            weight of h[H + j]  at distance j + q/P
// so that each output is four contiguous dot products of H samples.
template <int Half, int Points>
struct alignas(32) PhaseRows
{
    float before[Points + 1][Half];
    float after[Points + 1][Half];
};

template <typename Table>
constexpr PhaseRows<Table::scTaps / 2, Table::scPointsPerTap> MakePhaseRows() noexcept
{
    constexpr int half = Table::scTaps / 2;
    constexpr int points = Table::scPointsPerTap;
    PhaseRows<half, points> rows{};
    for (int q = 0; q <= points; ++q)
        for (int j = 0; j < half; ++j)
        {
            rows.before[q][j] = Table::scTable[static_cast<std::size_t>(points * (half - 1 - j) + q)];
            rows.after[q][j] = Table::scTable[static_cast<std::size_t>(points * j + q)];
        }
    return rows;
}
} // namespace InterpolatorDetail

// Kernel of the interpolator: the windowed sinc of Table (taps T, points per tap P), read at
// any fractional position with linear interpolation between table points.
// Stateless; any thread; no allocation; real-time safe.
template <typename Table>
class InterpolatorFilterWindowedSinc
{
public:
    static constexpr int scTaps = Table::scTaps;
    static constexpr int scHalf = scTaps / 2;
    static constexpr int scPointsPerTap = Table::scPointsPerTap;
    // The output lies between h[H − 1] and h[H]: H + 1 input samples behind the newest one.
    static constexpr int scDelay = scHalf + 1;

    static_assert(scHalf % 4 == 0 && scTaps % 8 == 0, "the weights are worked in groups of 4 and 8");

    // Value at fraction phi ∈ [0, 1] after h[H − 1], h holding the T newest inputs, oldest
    // first: Σ_j h[j]·K(H − 1 − j + phi) + Σ_j h[H + j]·K(j + 1 − phi).
    static float Apply(const float* h, float phi) noexcept
    {
        float c[scTaps];
        Coefficients(phi, c);
        return Dot(h, c);
    }

    // The T weights of Apply at phi: c[j] = K(H − 1 − j + phi), c[H + j] = K(j + 1 − phi).
    static void Coefficients(float phi, float* c) noexcept
    {
        const float p = phi * static_cast<float>(scPointsPerTap);
        int q = static_cast<int>(p);
        q = q < 0 ? 0 : (q > scPointsPerTap - 1 ? scPointsPerTap - 1 : q);
        const float f = p - static_cast<float>(q);

        // K(H − 1 − j + phi) between rows q and q + 1; K(j + 1 − phi) between rows
        // P − 1 − q (weight f) and P − q (weight 1 − f).
        const float* b0 = scRows.before[q];
        const float* b1 = scRows.before[q + 1];
        const float* a0 = scRows.after[scPointsPerTap - q];
        const float* a1 = scRows.after[scPointsPerTap - 1 - q];
        Lerp4(b0, b1, f, c, scHalf);
        Lerp4(a0, a1, f, c + scHalf, scHalf);
    }

    // Σ h[j]·c[j] over the T taps.
    static float Dot(const float* h, const float* c) noexcept { return DotProduct8(h, c, scTaps); }

private:
    static constexpr InterpolatorDetail::PhaseRows<scHalf, scPointsPerTap> scRows =
        InterpolatorDetail::MakePhaseRows<Table>();
};

} // namespace Orn::Brume::TK::Resampler
