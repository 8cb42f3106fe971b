#pragma once

#include "TK/Convolver/UniformPartitions.h"
#include "TK/Utils/AlignedBuffer.h"

namespace Orn::Brume::TK::Convolver
{
// Uniformly partitioned FFT convolution with blocks of B samples: at every block edge the block
// is transformed (2B points), multiplied with the P partition spectra against the last P input
// blocks, and transformed back. A block's result is heard during the next block: the stage delays
// by B samples, so it carries the taps from offset B on.
// Initialize allocates (not on the audio thread); SetIR and Process allocate nothing and run on
// the audio thread.
class FFTUniform
{
public:
    FFTUniform() noexcept = default;

    // L ≥ 1 taps in blocks of B (a power of two ≥ 2). Returns false (and holds nothing) on bad
    // sizes or a failed allocation. The stage starts silent.
    bool Initialize(int maxLength, int block) noexcept;
    void Deinitialize() noexcept;

    // Takes min(length, L) taps of h (the rest are zero); one FFT per partition. The input
    // history and the pending output stay.
    void SetIR(const float* h, int length) noexcept;

    int GetMaxIRSize() const noexcept { return mCore.GetLength(); }
    int GetBlockSize() const noexcept { return mCore.GetBlock(); }

    // Exchanges the response with that of a stage of the same sizes (see
    // UniformPartitions::SwapResponse); the histories stay.
    bool SwapResponse(FFTUniform& other) noexcept { return mCore.SwapResponse(other.mCore); }

    // out = the convolution of in with the response, delayed by B. Any n; in and out may be the
    // same array. Before set-up the output is silent.
    void Process(const float* in, float* out, int n) noexcept;

private:
    UniformPartitions mCore;
    AlignedBuffer<float> mFill; // the block being collected
    int mPosition = 0;
};

} // namespace Orn::Brume::TK::Convolver
