#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define ORN_BRUME_RESAMPLER_SSE 1
#endif

namespace Orn::Brume::TK::Resampler
{
// Σ x[i]·w[i] for i < n, n a positive multiple of 8, in eight interleaved partial sums
// (lane k takes i ≡ k mod 8) added pairwise at the end. SSE and plain code give the same
// result to the bit. Any thread; real-time safe.
inline float DotProduct8(const float* x, const float* w, int n) noexcept
{
#if ORN_BRUME_RESAMPLER_SSE
    __m128 lo = _mm_mul_ps(_mm_loadu_ps(x), _mm_loadu_ps(w));
    __m128 hi = _mm_mul_ps(_mm_loadu_ps(x + 4), _mm_loadu_ps(w + 4));
    for (int i = 8; i < n; i += 8)
    {
        lo = _mm_add_ps(lo, _mm_mul_ps(_mm_loadu_ps(x + i), _mm_loadu_ps(w + i)));
        hi = _mm_add_ps(hi, _mm_mul_ps(_mm_loadu_ps(x + i + 4), _mm_loadu_ps(w + i + 4)));
    }
    const __m128 s = _mm_add_ps(lo, hi);                 // a0+a4, a1+a5, a2+a6, a3+a7
    const __m128 t = _mm_add_ps(s, _mm_movehl_ps(s, s)); // (a0+a4)+(a2+a6), (a1+a5)+(a3+a7)
    return _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
#else
    float acc[8];
    for (int k = 0; k < 8; ++k)
        acc[k] = x[k] * w[k];
    for (int i = 8; i < n; i += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += x[i + k] * w[i + k];
    return ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
#endif
}

// out[i] = a[i] + f·(b[i] − a[i]) for i < n, n a positive multiple of 4.
inline void Lerp4(const float* a, const float* b, float f, float* out, int n) noexcept
{
#if ORN_BRUME_RESAMPLER_SSE
    const __m128 vf = _mm_set1_ps(f);
    for (int i = 0; i < n; i += 4)
    {
        const __m128 va = _mm_loadu_ps(a + i);
        _mm_storeu_ps(out + i, _mm_add_ps(va, _mm_mul_ps(vf, _mm_sub_ps(_mm_loadu_ps(b + i), va))));
    }
#else
    for (int i = 0; i < n; ++i)
        out[i] = a[i] + f * (b[i] - a[i]);
#endif
}

} // namespace Orn::Brume::TK::Resampler
