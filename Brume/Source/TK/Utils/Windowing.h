#pragma once

// Window functions that multiply a buffer in place. Periodic windows (denominator n), not
// normalised. Any thread; no allocation; real-time safe.
namespace Orn::Brume::TK::Windowing
{
enum Mode : int
{
    Whole = 0,       // the whole window over the buffer
    RisingHalf = 1,  // the rising half stretched over the buffer: edge value at 0, peak at n
    FallingHalf = 2, // the falling half: peak at 0, edge value at n
};

// Each multiplies data[0 .. n − 1] by the window; n ≤ 0 does nothing.
void Hann(float* data, int n, Mode mode) noexcept;
void Hamming(float* data, int n, Mode mode) noexcept;
void BlackmanHarris(float* data, int n, Mode mode) noexcept;
// Flat-top window; its peak is 4.636 (the sum of its coefficients), not 1.
void FlatTop(float* data, int n, Mode mode) noexcept;

} // namespace Orn::Brume::TK::Windowing
