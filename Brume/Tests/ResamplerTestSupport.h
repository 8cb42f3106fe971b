#pragma once

// Signal helpers shared by the resampler tests.
#include <cmath>
#include <cstddef>
#include <vector>

namespace ResamplerTest
{
constexpr double kPi = 3.14159265358979323846;

// sin(2π·f·(i − delay)) for i = 0 .. n − 1, f in cycles per sample.
inline std::vector<float> Sine(int n, double f, double delay = 0.0)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * f * (i - delay)));
    return v;
}

struct SineFit
{
    double amplitude;
    double delay; // in samples: the signal is amplitude·sin(2π·f·(i − delay))
};

// Least-squares fit of a·sin(ωi) + b·cos(ωi) over y[first .. last − 1].
inline SineFit FitSine(const std::vector<float>& y, double f, int first, int last)
{
    const double w = 2.0 * kPi * f;
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (int i = first; i < last; ++i)
    {
        const double s = std::sin(w * i);
        const double c = std::cos(w * i);
        const double v = y[static_cast<std::size_t>(i)];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += v * s;
        yc += v * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // a·sin + b·cos = A·sin(ωi + φ), φ = atan2(b, a) = −ω·delay
    return {std::hypot(a, b), -std::atan2(b, a) / w};
}

// Difference a − b of two delays of a sine of frequency f, wrapped into half a period.
inline double DelayDifference(double a, double b, double f)
{
    const double period = 1.0 / f;
    double d = std::fmod(a - b, period);
    if (d > period / 2.0)
        d -= period;
    if (d < -period / 2.0)
        d += period;
    return d;
}

inline double dB(double ratio)
{
    return 20.0 * std::log10(ratio);
}

} // namespace ResamplerTest
