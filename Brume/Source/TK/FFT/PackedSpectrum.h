#pragma once

#include <cstddef>

// The packed spectrum of an n-point real FFT, as FFT::OneShot produces and consumes it, and as
// spectra are stored in analysis files and handed to the filter designer: n floats,
//   [0]            DC (real)
//   [1]            Nyquist, bin n/2 (real)
//   [2k], [2k + 1] real and imaginary part of bin k, for k = 1 .. n/2 − 1.
// Bin k lies at k·fs/n Hz; there are n/2 + 1 bins. Any thread; nothing here allocates.
namespace Orn::Brume::TK::FFT::PackedSpectrum
{
constexpr std::size_t scDCIndex = 0;
constexpr std::size_t scNyquistIndex = 1;

// Bins from DC to Nyquist of an n-point spectrum.
constexpr std::size_t NumBins(std::size_t n) noexcept
{
    return n / 2 + 1;
}

constexpr std::size_t NyquistBin(std::size_t n) noexcept
{
    return n / 2;
}

// Where the real and imaginary parts of inner bin k (1 ≤ k < n/2) are stored.
constexpr std::size_t RealIndex(std::size_t k) noexcept
{
    return 2 * k;
}
constexpr std::size_t ImagIndex(std::size_t k) noexcept
{
    return 2 * k + 1;
}

// Real part of bin k (0 ≤ k ≤ n/2) of the n-float spectrum s.
inline float Real(const float* s, std::size_t n, std::size_t k) noexcept
{
    if (k == 0)
        return s[scDCIndex];
    if (k == NyquistBin(n))
        return s[scNyquistIndex];
    return s[RealIndex(k)];
}

// Imaginary part of bin k; DC and Nyquist have none.
inline float Imag(const float* s, std::size_t n, std::size_t k) noexcept
{
    if (k == 0 || k == NyquistBin(n))
        return 0.0f;
    return s[ImagIndex(k)];
}

// Power (squared magnitude) of bin k.
inline float Power(const float* s, std::size_t n, std::size_t k) noexcept
{
    if (k == 0)
        return s[scDCIndex] * s[scDCIndex];
    if (k == NyquistBin(n))
        return s[scNyquistIndex] * s[scNyquistIndex];
    const float re = s[RealIndex(k)];
    const float im = s[ImagIndex(k)];
    return re * re + im * im;
}

// Zeroes every imaginary part among the first `count` floats (odd indices from 3; index 1 is
// the real Nyquist value).
inline void ClearImaginaryParts(float* s, std::size_t count) noexcept
{
    for (std::size_t i = ImagIndex(1); i < count; i += 2)
        s[i] = 0.0f;
}

} // namespace Orn::Brume::TK::FFT::PackedSpectrum
