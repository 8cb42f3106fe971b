#pragma once

#include "TK/Utils/AlignedBuffer.h"

namespace Orn::Brume::TK::Convolver
{
// Direct-form FIR over the first M taps of an impulse response: no delay, M multiply-adds per
// sample. The head stage of the zero-latency convolver.
// Initialize and SetMaxBufferSize allocate (not on the audio thread); SetIR and Process
// allocate nothing and run on the audio thread.
class Direct
{
public:
    Direct() noexcept = default;

    // Allocates for M taps (M ≥ 1); also the input history when a maximum block size is known.
    // Returns false (and holds nothing) on a bad M or a failed allocation.
    bool Initialize(int maxTaps) noexcept;
    void Deinitialize() noexcept;

    // The largest block Process gets; (re)allocates the input history, which starts silent.
    bool SetMaxBufferSize(int n) noexcept;

    // Takes the first min(length, M) taps of h; the remaining taps are zero. The input history
    // stays.
    void SetIR(const float* h, int length) noexcept;

    int GetMaxIRSize() const noexcept { return mTaps; }

    // Exchanges the taps with those of a stage of the same M; constant time, no allocation; the
    // histories stay. Returns false, exchanging nothing, when M differs or either stage is not
    // initialised.
    bool SwapResponse(Direct& other) noexcept;

    // out[j] = Σ_k h[k]·x[j − k]. in and out may be the same array. Larger blocks than the
    // maximum are cut into pieces; before set-up the output is silent.
    void Process(const float* in, float* out, int n) noexcept;

private:
    void ProcessBlock(const float* in, float* out, int n) noexcept;

    bool mInitialized = false;
    int mTaps = 0;
    int mMaxBlockSize = 0;
    AlignedBuffer<float> mReversed; // rev[M − 1 − k] = h[k]
    AlignedBuffer<float> mHistory;  // M − 1 older inputs, then the current block
};

} // namespace Orn::Brume::TK::Convolver
