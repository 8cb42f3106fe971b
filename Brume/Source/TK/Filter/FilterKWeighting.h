#pragma once

#include "TK/Filter/FilterOrder2.h"
#include "TK/Filter/FilterOrder4.h"

namespace Orn::Brume::TK::Filter
{
// The K-weighting of loudness measurement: a high-frequency shelf followed by a high-pass,
// two second-order sections built from fixed analog prototypes for the sample rate.
// Starts as the identity. Any thread, one at a time; no allocation; Process is real-time safe.
class FilterKWeighting
{
public:
    FilterKWeighting() noexcept = default;

    // Computes both stages for the rate; the state is kept.
    void SetSampleRate(float sampleRate) noexcept;

    // Runs the shelf, then the high-pass; input and output may be the same buffer. Nothing
    // happens for numSamples ≤ 0.
    void Process(const float* input, float* output, int numSamples) noexcept;

    // The same, followed by then.Process on the result, in one pass: the same arithmetic as the
    // two calls one after the other, with the recursions overlapping in the pipeline.
    void Process(const float* input, float* output, int numSamples, FilterOrder4& then) noexcept;

    // Flushes near-zero state of both stages (see FilterOrder2::FlushSmallState).
    void FlushSmallState() noexcept;

    const FilterOrder2& Shelf() const noexcept { return mShelf; }
    const FilterOrder2& HighPass() const noexcept { return mHighPass; }

private:
    FilterOrder2 mShelf;
    FilterOrder2 mHighPass;
};

} // namespace Orn::Brume::TK::Filter
