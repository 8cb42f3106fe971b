#pragma once

#include "TK/Convolver/UniformPartitions.h"
#include "TK/Utils/AlignedBuffer.h"

namespace Orn::Brume::TK::Convolver
{
// Uniformly partitioned FFT convolution with blocks of B samples whose work is spread over the
// following block: the work of a finished block is cut into U = P + 2 units (forward FFT, one
// partition product each, inverse FFT) that run at an even pace while the next block is
// collected, all done by its last sample. A block's result is heard during the block after
// next: the stage delays by 2B samples, so it carries the taps from offset 2B on.
// Initialize allocates (not on the audio thread); SetIR and Process allocate nothing and run on
// the audio thread.
class FFTUniformDistributed
{
public:
    FFTUniformDistributed() noexcept = default;

    // L ≥ 1 taps in blocks of B (a power of two ≥ 2). Returns false (and holds nothing) on bad
    // sizes or a failed allocation. The stage starts silent.
    bool Initialize(int maxLength, int block) noexcept;
    void Deinitialize() noexcept;

    // Takes min(length, L) taps of h (the rest are zero); one FFT per partition. The input
    // history, the pending output and the work in progress stay (units still to run use the new
    // partitions).
    void SetIR(const float* h, int length) noexcept;

    int GetMaxIRSize() const noexcept { return mCore.GetLength(); }
    int GetBlockSize() const noexcept { return mCore.GetBlock(); }

    // Exchanges the response with that of a stage of the same sizes (see
    // UniformPartitions::SwapResponse); the histories stay.
    bool SwapResponse(FFTUniformDistributed& other) noexcept { return mCore.SwapResponse(other.mCore); }

    // out = the convolution of in with the response, delayed by 2B. Any n; in and out may be
    // the same array. Before set-up the output is silent.
    void Process(const float* in, float* out, int n) noexcept;

private:
    // Units that must be done before the sample at this position of the block is taken:
    // ⌊position·U/(B − 1)⌋, counted in integers.
    int UnitsDueAt(int position) const noexcept;
    void RunUnitsUntil(int end) noexcept;

    UniformPartitions mCore;
    AlignedBuffer<float> mFill; // two blocks: the one being collected and the previous one
    int mFillIndex = 0;         // which half of mFill is being collected
    int mPosition = 0;
    int mUnitCount = 0; // U = P + 2
    int mNextUnit = 0;
};

} // namespace Orn::Brume::TK::Convolver
