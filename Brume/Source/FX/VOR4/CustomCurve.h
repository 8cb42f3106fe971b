#pragma once

#include <vector>

namespace Orn::Brume::FX::VOR4
{
// The target curve of the correction: a smooth curve (uniform cubic B-spline on a log-frequency
// axis) through six editable points between 20 Hz and 20 kHz, flat beyond the outermost points
// and beyond 20 Hz .. 20 kHz. Plain value type, no allocation of its own; GetCurve and GetFFT
// allocate their results. Any non-audio thread (the filter worker, the editor).
class CustomCurve
{
public:
    struct Point
    {
        float hz;
        float dB;
    };

    static constexpr unsigned int scNumPoints = 6;
    static constexpr float scMinHz = 20.0f;
    static constexpr float scMaxHz = 20000.0f;

    // Six points at the centres of six equal half-decade bands between 20 Hz and 20 kHz, 0 dB.
    CustomCurve() noexcept;

    // Point `index` (below 6; others are ignored) becomes (hz limited to 20 .. 20000, dB).
    // A non-finite hz is taken as 1000 Hz, a non-finite gain as 0 dB.
    void SetPoint(unsigned int index, float hz, float dB) noexcept;
    const Point& GetPoint(unsigned int index) const noexcept { return mPoints[index < scNumPoints ? index : 0]; }

    // The curve's gain in dB at each of the n frequencies (non-finite frequencies count as the
    // nearest end of the curve).
    std::vector<float> GetCurve(const float* freqs, int n) const;

    // The curve as a packed spectrum of linear gains (DC, Nyquist, then re/im pairs with
    // imaginary parts 0) for an FFT of fftSize points at sampleRate.
    std::vector<float> GetFFT(float sampleRate, int fftSize) const;

private:
    Point mPoints[scNumPoints];
};

// The ordering of points by frequency.
bool CompareByHz(const CustomCurve::Point& a, const CustomCurve::Point& b) noexcept;

// Multiplies a packed spectrum of fftSize points at sampleRate in place by a response given as
// n points (freqs in Hz, dBs), linear between points and flat beyond them, each gain lowered by
// dBOffset. Points with a non-finite frequency or gain are left out; the others need not be in
// order. Allocates a copy of the points (non-audio thread).
void Combine(const float* freqs, const float* dBs, int n, float dBOffset, float* spectrum, int fftSize,
             float sampleRate);

} // namespace Orn::Brume::FX::VOR4
