#include "FX/VOR4/TriangularSmoothing.h"

#include <algorithm>
#include <cmath>

namespace Orn::Brume::FX::VOR4
{
void TriangularWindow(int k, float width, int& lo, int& hi) noexcept
{
    if (!(width > 0.0f)) // also NaN
        width = 0.0f;
    width = std::min(width, kMaxSmoothingWidth);
    const float o = std::exp2(width);
    const float kf = static_cast<float>(k);
    // o ≥ 1 keeps lo ≤ k ≤ hi; the limits guard against rounding at the float edges.
    lo = std::min(k, static_cast<int>(kf / o + 0.5f));
    hi = std::max(k, static_cast<int>(kf * o + 0.5f));
}

void SmoothTriangular(const float* power, float* out, int numBins, const float* widths, double* prefixPower,
                      double* prefixMoment) noexcept
{
    if (numBins <= 0)
        return;

    // P[m] = Σ_{j<m} R[j], Q[m] = Σ_{j<m} j·R[j].
    double* P = prefixPower;
    double* Q = prefixMoment;
    P[0] = 0.0;
    Q[0] = 0.0;
    for (int j = 0; j < numBins; ++j)
    {
        const double r = power[j];
        P[j + 1] = P[j] + r;
        Q[j + 1] = Q[j] + static_cast<double>(j) * r;
    }

    const int last = numBins - 1;
    const double lastValue = power[last];
    out[0] = power[0];

    for (int k = 1; k < numBins; ++k)
    {
        int lo = k;
        int hi = k;
        TriangularWindow(k, widths[k], lo, hi);

        double sum = power[k];
        double weight = 1.0;

        // Rising side, j = lo .. k − 1: Σ (j − lo)·R[j] / (k − lo).
        if (lo < k)
        {
            const double dLo = lo;
            const double side = (Q[k] - Q[lo]) - dLo * (P[k] - P[lo]);
            const double span = static_cast<double>(k - lo);
            sum += side / span;
            weight += (span - 1.0) * 0.5;
        }

        // Falling side, j = k + 1 .. hi: Σ (hi − j)·R[min(j, last)] / (hi − k).
        if (hi > k)
        {
            const double dHi = hi;
            double side = 0.0;
            const int inside = std::min(hi, last); // j = k + 1 .. inside read the spectrum
            if (inside > k)
                side += dHi * (P[inside + 1] - P[k + 1]) - (Q[inside + 1] - Q[k + 1]);
            const int first = std::max(k + 1, last + 1); // j = first .. hi take the last value
            if (hi >= first)
            {
                const double m = static_cast<double>(hi - first); // weights hi − j = m .. 0
                side += lastValue * (m * (m + 1.0) * 0.5);
            }
            const double span = static_cast<double>(hi - k);
            sum += side / span;
            weight += (span - 1.0) * 0.5;
        }

        // Rounding in the running sums may leave a tiny negative value where the window is 0.
        out[k] = static_cast<float>(std::max(0.0, sum / weight));
    }
}

} // namespace Orn::Brume::FX::VOR4
