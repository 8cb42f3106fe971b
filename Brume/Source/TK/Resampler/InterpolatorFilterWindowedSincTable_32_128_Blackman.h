#pragma once

#include <array>
#include <cstddef>

namespace Orn::Brume::TK::Resampler
{
namespace TableDetail
{
constexpr double kPi = 3.14159265358979323846;

// sin and cos in double precision, usable at compile time: reduction to [−π, π], then
// Taylor series (error below 1e−15 for the arguments of the table).
constexpr double Reduce(double x) noexcept
{
    const double turns = x / (2.0 * kPi);
    const auto k = static_cast<long long>(turns >= 0.0 ? turns + 0.5 : turns - 0.5);
    return x - static_cast<double>(k) * 2.0 * kPi;
}

constexpr double Sin(double x) noexcept
{
    x = Reduce(x);
    double term = x;
    double sum = x;
    for (int i = 1; i < 22; ++i)
    {
        term *= -x * x / static_cast<double>((2 * i) * (2 * i + 1));
        sum += term;
    }
    return sum;
}

constexpr double Cos(double x) noexcept
{
    x = Reduce(x);
    double term = 1.0;
    double sum = 1.0;
    for (int i = 1; i < 22; ++i)
    {
        term *= -x * x / static_cast<double>((2 * i - 1) * (2 * i));
        sum += term;
    }
    return sum;
}

// Half of a Blackman-windowed sinc of the given taps cut off at 0.9 of the Nyquist frequency.
template <int Taps, int PointsPerTap>
constexpr std::array<float, Taps / 2 * PointsPerTap + 1> MakeWindowedSincTable() noexcept
{
    constexpr int size = Taps / 2 * PointsPerTap + 1;
    constexpr double half = Taps / 2;
    std::array<float, size> k{};
    k[0] = 0.9f;
    for (int i = 1; i < size - 1; ++i)
    {
        const double t = static_cast<double>(i) / PointsPerTap;
        const double sinc = Sin(0.9 * kPi * t) / (kPi * t);
        const double window = 0.42 + 0.5 * Cos(kPi * t / half) + 0.08 * Cos(2.0 * kPi * t / half);
        k[static_cast<std::size_t>(i)] = static_cast<float>(sinc * window);
    }
    k[size - 1] = 0.0f; // the window's zero
    return k;
}
} // namespace TableDetail

// One half of a 32-tap sinc kernel cut off at 0.9 of the input Nyquist frequency,
// Blackman-windowed, sampled at 128 points per tap:
//   K[i] = sin(0.9·π·t)/(π·t) · (0.42 + 0.5·cos(π·t/16) + 0.08·cos(π·t/8)), t = i/128,
// K[0] = 0.9, K[2048] = 0. Built at compile time; read-only, any thread.
struct InterpolatorFilterWindowedSincTable_32_128_Blackman
{
    static constexpr int scTaps = 32;
    static constexpr int scPointsPerTap = 128;
    static constexpr int scSize = scTaps / 2 * scPointsPerTap + 1; // 2049

    static constexpr std::array<float, scSize> scTable = TableDetail::MakeWindowedSincTable<scTaps, scPointsPerTap>();
};

} // namespace Orn::Brume::TK::Resampler
