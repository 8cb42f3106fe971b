#pragma once

// Plain, slow counterparts of the response curves' data, for the curve tests and the
// benchmarks: fractional-octave smoothing by direct sums over each window (O(n·w)), and the
// highest level per display column by scanning every bin for every column (O(n·columns)).
// Any thread; allocates its results.

#include <algorithm>
#include <cmath>
#include <vector>

namespace CurveReference
{
// The log-frequency width of bin k, as the smoothing weighs it (bin 0 counts 1).
inline double BinWeight(int k)
{
    return k == 0 ? 1.0 : std::log(static_cast<double>(k) + 0.5) - std::log(static_cast<double>(k) - 0.5);
}

// Each bin i averaged over the bins between i / 2^(w/2) and i · 2^(w/2) in position, weighted by
// their log-frequency widths, bin k covering the positions k … k + 1 and the window ending at
// the last bin's position. A window without weight keeps the input value; w ≤ 0 copies.
inline std::vector<float> SmoothOctaves(const std::vector<float>& in, float widthOctaves)
{
    if (!(widthOctaves > 0.0f))
        return in;
    const int n = static_cast<int>(in.size());
    const double factor = std::pow(2.0, 0.5 * widthOctaves);
    const double end = static_cast<double>(n - 1);
    std::vector<float> out(in.size());
    for (int i = 0; i < n; ++i)
    {
        const double lower = std::min(static_cast<double>(i) / factor, end);
        const double upper = std::min(static_cast<double>(i) * factor, end);
        double weight = 0.0;
        double sum = 0.0;
        for (int k = static_cast<int>(std::floor(lower)); k < n && k < upper; ++k)
        {
            const double overlap = std::min(upper, k + 1.0) - std::max(lower, static_cast<double>(k));
            if (overlap <= 0.0)
                continue;
            weight += overlap * BinWeight(k);
            sum += overlap * BinWeight(k) * static_cast<double>(in[static_cast<size_t>(k)]);
        }
        out[static_cast<size_t>(i)] = weight > 0.0 ? static_cast<float>(sum / weight) : in[static_cast<size_t>(i)];
    }
    return out;
}

// Per column frequency, 20 log10 of the highest level among the bins (spaced rate / 2 / n from
// 0 Hz) between the midpoints to the neighbouring columns, or of the bin nearest the column
// when none lies there; −100 dB at least.
inline std::vector<float> ColumnMaximum(const std::vector<float>& levels, double sampleRate,
                                        const std::vector<float>& freqs)
{
    const int n = static_cast<int>(levels.size());
    const double spacing = sampleRate * 0.5 / n;
    const int columns = static_cast<int>(freqs.size());
    std::vector<float> out(freqs.size(), -100.0f);
    for (int i = 0; i < columns; ++i)
    {
        const double f = freqs[static_cast<size_t>(i)];
        const double lo = i > 0 ? 0.5 * (freqs[static_cast<size_t>(i - 1)] + f) : f;
        const double hi = i + 1 < columns ? 0.5 * (f + freqs[static_cast<size_t>(i + 1)]) : f;
        float maximum = 0.0f;
        bool any = false;
        int nearest = 0;
        double nearestDistance = 1e300;
        for (int k = 1; k < n; ++k)
        {
            const double bin = k * spacing;
            if (bin >= lo && bin <= hi)
            {
                maximum = any ? std::max(maximum, levels[static_cast<size_t>(k)]) : levels[static_cast<size_t>(k)];
                any = true;
            }
            if (std::abs(bin - f) < nearestDistance)
            {
                nearestDistance = std::abs(bin - f);
                nearest = k;
            }
        }
        if (!any)
            maximum = levels[static_cast<size_t>(nearest)];
        out[static_cast<size_t>(i)] = maximum > 0.0f ? std::max(20.0f * std::log10(maximum), -100.0f) : -100.0f;
    }
    return out;
}
} // namespace CurveReference
