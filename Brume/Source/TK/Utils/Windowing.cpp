#include "TK/Utils/Windowing.h"

#include <cmath>

namespace Orn::Brume::TK::Windowing
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Multiplies data by Σ a[k]·cos(k·θ), θ = step·i + offset. The step is 2π/n over the whole
// window and π/n over a half; the offset is π where the window family starts at its peak
// (Hann and Hamming in modes 0 and 1, Blackman-Harris and flat-top in mode 2).
template <int Terms>
void ApplyCosineSum(float* data, int n, Mode mode, const double (&a)[Terms], bool cosineAtPeak) noexcept
{
    if (data == nullptr || n <= 0)
        return;

    const double step = (mode == Whole ? 2.0 * kPi : kPi) / static_cast<double>(n);
    const bool shifted = cosineAtPeak ? (mode != FallingHalf) : (mode == FallingHalf);
    const double offset = shifted ? kPi : 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double theta = step * static_cast<double>(i) + offset;
        const double c1 = std::cos(theta);
        // cos(k·θ) by the Chebyshev recurrence, in double.
        double previous = 1.0;
        double current = c1;
        double value = a[0] + a[1] * c1;
        for (int k = 2; k < Terms; ++k)
        {
            const double next = 2.0 * c1 * current - previous;
            previous = current;
            current = next;
            value += a[k] * current;
        }
        data[i] *= static_cast<float>(value);
    }
}
} // namespace

void Hann(float* data, int n, Mode mode) noexcept
{
    static constexpr double a[] = {0.5, 0.5};
    ApplyCosineSum(data, n, mode, a, true);
}

void Hamming(float* data, int n, Mode mode) noexcept
{
    static constexpr double a[] = {0.54348, 0.45652};
    ApplyCosineSum(data, n, mode, a, true);
}

void BlackmanHarris(float* data, int n, Mode mode) noexcept
{
    static constexpr double a[] = {0.35875, -0.48829, 0.14128, -0.01168};
    ApplyCosineSum(data, n, mode, a, false);
}

void FlatTop(float* data, int n, Mode mode) noexcept
{
    static constexpr double a[] = {1.0, -1.93, 1.29, -0.388, 0.028};
    ApplyCosineSum(data, n, mode, a, false);
}

} // namespace Orn::Brume::TK::Windowing
