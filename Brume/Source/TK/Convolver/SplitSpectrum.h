#pragma once

#include <cstring>

// Spectra of the convolver's FFT stages in split form: for a 2B-point transform, B real parts
// followed by B imaginary parts, where slot 0 of the real half holds the DC term and slot 0 of
// the imaginary half the Nyquist term (both real). This is the packed spectrum of FFT::OneShot
// de-interleaved, so that products run over contiguous arrays. Any thread; no allocation.
namespace Orn::Brume::TK::Convolver::SplitSpectrum
{
// packed[2k], packed[2k + 1] → re[k], im[k] for k = 0 .. half − 1.
inline void FromPacked(const float* __restrict packed, float* __restrict split, int half) noexcept
{
    float* __restrict re = split;
    float* __restrict im = split + half;
    for (int k = 0; k < half; ++k)
    {
        re[k] = packed[2 * k];
        im[k] = packed[2 * k + 1];
    }
}

// The reverse of FromPacked.
inline void ToPacked(const float* __restrict split, float* __restrict packed, int half) noexcept
{
    const float* __restrict re = split;
    const float* __restrict im = split + half;
    for (int k = 0; k < half; ++k)
    {
        packed[2 * k] = re[k];
        packed[2 * k + 1] = im[k];
    }
}

// acc = x · h (accumulate false) or acc += x · h (accumulate true), bin by bin; DC and Nyquist
// are multiplied as real numbers, the other bins as complex numbers.
template <bool accumulate>
inline void Multiply(float* __restrict acc, const float* __restrict x, const float* __restrict h, int half) noexcept
{
    float* __restrict accRe = acc;
    float* __restrict accIm = acc + half;
    const float* __restrict xRe = x;
    const float* __restrict xIm = x + half;
    const float* __restrict hRe = h;
    const float* __restrict hIm = h + half;

    // Bin 0 holds two real terms; the loop runs over it with the complex formula (so that it
    // starts at the aligned array heads) and the real products are put in its place afterwards.
    const float dc = xRe[0] * hRe[0];
    const float nyquist = xIm[0] * hIm[0];
    float dcBefore = 0.0f;
    float nyquistBefore = 0.0f;
    if constexpr (accumulate)
    {
        dcBefore = accRe[0];
        nyquistBefore = accIm[0];
    }
    for (int k = 0; k < half; ++k)
    {
        const float re = xRe[k] * hRe[k] - xIm[k] * hIm[k];
        const float im = xRe[k] * hIm[k] + xIm[k] * hRe[k];
        if constexpr (accumulate)
        {
            accRe[k] += re;
            accIm[k] += im;
        }
        else
        {
            accRe[k] = re;
            accIm[k] = im;
        }
    }
    if constexpr (accumulate)
    {
        accRe[0] = dcBefore + dc;
        accIm[0] = nyquistBefore + nyquist;
    }
    else
    {
        accRe[0] = dc;
        accIm[0] = nyquist;
    }
}

} // namespace Orn::Brume::TK::Convolver::SplitSpectrum
