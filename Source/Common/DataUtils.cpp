#include "Common/DataUtils.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Common::DataUtils
{
namespace
{
constexpr float kFloorDb = -100.0f;

// Ranges at least this wide are interpolated linearly at their ends, narrower ones smoothly.
constexpr double kLinearRangeWidth = 0.2;

double At(const float* v, long long index, long long last) noexcept
{
    return (double)v[std::clamp(index, 0LL, last)];
}

double Linear(const float* v, long long last, double x) noexcept
{
    const double base = std::floor(x);
    const double t = x - base;
    const auto i = (long long)base;
    const double y1 = At(v, i, last);
    return y1 + (At(v, i + 1, last) - y1) * t;
}

double CatmullRom(const float* v, long long last, double x) noexcept
{
    const double base = std::floor(x);
    const double t = x - base;
    const auto i = (long long)base;
    const double y0 = At(v, i - 1, last);
    const double y1 = At(v, i, last);
    const double y2 = At(v, i + 1, last);
    const double y3 = At(v, i + 2, last);
    return y1 + 0.5 * t * ((y2 - y0) + t * ((2.0 * y0 - 5.0 * y1 + 4.0 * y2 - y3) + t * (3.0 * (y1 - y2) + y3 - y0)));
}

double ClampPosition(double x, double last) noexcept
{
    return std::isfinite(x) ? std::clamp(x, 0.0, last) : 0.0;
}

// The interpolated curve values at both ends of a range and the whole indices inside it.
struct RangeEnds
{
    float yLo;
    float yHi;
    long long first; // first whole index inside, at most the last index
    long long end;   // last whole index inside (first > end when there is none)
};

RangeEnds GetRangeEnds(const float* values, int count, double from, double to) noexcept
{
    const auto last = (long long)count - 1;
    const double a = ClampPosition(from, (double)last);
    const double b = ClampPosition(to, (double)last);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);

    const bool linear = hi - lo >= kLinearRangeWidth;
    const auto yLo = (float)(linear ? Linear(values, last, lo) : CatmullRom(values, last, lo));
    const auto yHi = (float)(linear ? Linear(values, last, hi) : CatmullRom(values, last, hi));
    return {yLo, yHi, std::min((long long)std::ceil(lo), last), (long long)std::floor(hi)};
}

// The maximum that FindApproxMinMaxInRange gives, without the minimum's work.
float FindApproxMaxInRange(const float* values, int count, double from, double to) noexcept
{
    const auto ends = GetRangeEnds(values, count, from, to);
    float maximum = std::max(ends.yLo, ends.yHi);

    if (ends.end >= ends.first)
        maximum = std::max(
            maximum, juce::FloatVectorOperations::findMaximum(values + ends.first, (int)(ends.end - ends.first + 1)));
    return maximum;
}

bool CanSample(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints) noexcept
{
    return spectrum != nullptr && freqs != nullptr && numBins >= 2 && numPoints >= 2 && std::isfinite(sampleRate)
           && sampleRate > 0.0;
}

// Fills `out` with `level (bandMaximum)` for every display point, or with the floor when
// the spectrum cannot be sampled.
template <typename Level>
void FillCurve(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints, float* out,
               Level&& level) noexcept
{
    if (out == nullptr || numPoints <= 0)
        return;

    if (!CanSample(spectrum, numBins, sampleRate, freqs, numPoints))
    {
        std::fill(out, out + numPoints, kFloorDb);
        return;
    }

    const auto binsPerHz = (float)((double)numBins / (sampleRate * 0.5));
    const float* bins = spectrum + 1; // bin b lies at position b - 1
    const int numValues = numBins - 1;
    const int lastPoint = numPoints - 1;

    for (int i = 0; i < numPoints; ++i)
    {
        const int prev = std::max(i - 1, 1);
        const int next = std::max(std::min(i + 1, lastPoint), 1);
        const float lower = (freqs[prev] + freqs[i]) * 0.5f * binsPerHz - 1.0f;
        const float upper = (freqs[i] + freqs[next]) * 0.5f * binsPerHz - 1.0f;
        out[i] = level(FindApproxMaxInRange(bins, numValues, lower, upper));
    }
}
} // namespace

std::pair<float, float> FindApproxMinMaxInRange(const float* values, int count, double from, double to) noexcept
{
    if (values == nullptr || count < 1)
        return {0.0f, 0.0f};

    const auto ends = GetRangeEnds(values, count, from, to);
    float minimum = std::min(ends.yLo, ends.yHi);
    float maximum = std::max(ends.yLo, ends.yHi);

    for (auto k = ends.first; k <= ends.end; ++k)
    {
        minimum = std::min(minimum, values[k]);
        maximum = std::max(maximum, values[k]);
    }

    return {minimum, maximum};
}

void CalcFFTCurvedB(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints,
                    float* out) noexcept
{
    FillCurve(spectrum, numBins, sampleRate, freqs, numPoints, out, [](float maximum) noexcept { return maximum; });
}

void CalcFFTCurveLin(const float* spectrum, int numBins, double sampleRate, const float* freqs, int numPoints,
                     float* out) noexcept
{
    FillCurve(spectrum, numBins, sampleRate, freqs, numPoints, out, [](float maximum) noexcept {
        // A maximum that is not above 0 (or not a number) has no level.
        return maximum > 0.0f ? std::max(20.0f * std::log10(maximum), kFloorDb) : kFloorDb;
    });
}
} // namespace Orn::Products::VOR4::Common::DataUtils
