#pragma once

#include "TK/Utils/AlignedBuffer.h"

namespace Orn::Brume::TK
{
// Smooths a magnitude or power spectrum of n bins, in fractional octaves (log-x mode) or with a
// fixed width in bins, at O(n) cost whatever the width, through cumulative sums.
// Used as a local object on a non-audio thread: Initialize allocates, Process does not.
class Smoothing
{
public:
    Smoothing() noexcept = default;

    // Frees any earlier arrays and allocates them for n bins. Returns false (and holds nothing)
    // when n ≤ 0 or the allocation fails.
    bool Initialize(int n) noexcept;
    void Deinitialize() noexcept;

    // true: fractional-octave smoothing; false (the default): fixed-width moving average.
    void SetLogX(bool logX) noexcept { mLogX = logX; }

    // Smooths the n bins of in into out; in and out may be the same array. width is in octaves
    // in log-x mode and in bins otherwise. width ≤ 0 copies in to out. A bin whose window holds
    // no weight (bin 0 in log-x mode) keeps its input value.
    void Process(const float* in, float* out, float width) noexcept;

    int GetSize() const noexcept { return mSize; }

private:
    double ReadCumulative(const AlignedBuffer<double>& c, double position) const noexcept;

    int mSize = 0;
    AlignedBuffer<double> mWeights;    // log-frequency width of each bin
    AlignedBuffer<double> mCumWeights; // P, n + 1 entries
    AlignedBuffer<double> mCumValues;  // Q, n + 1 entries
    bool mLogX = false;
};

} // namespace Orn::Brume::TK
