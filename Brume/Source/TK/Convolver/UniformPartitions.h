#pragma once

#include "TK/FFT/OneShot.h"
#include "TK/Utils/AlignedBuffer.h"

#include <memory>

namespace Orn::Brume::TK::Convolver
{
// The frequency-domain core shared by the two FFT stages: an impulse response of length L cut
// into P = ⌈L/B⌉ partitions of B taps, each zero-padded to 2B and transformed; a ring of the
// spectra of the last P input blocks (also zero-padded to 2B); an accumulator of their products;
// and an output of two halves of B samples with overlap-add. Spectra are kept in split form
// (SplitSpectrum.h).
// Initialize allocates and builds the FFT (not on the audio thread); everything else allocates
// nothing and runs on the audio thread.
class UniformPartitions
{
public:
    UniformPartitions() noexcept = default;

    // L ≥ 1 taps in blocks of B ≥ 2 (a power of two). Returns false (and holds nothing) on bad
    // sizes or a failed allocation. The state starts silent and the response zero.
    bool Initialize(int length, int block) noexcept;
    void Deinitialize() noexcept;
    bool IsInitialized() const noexcept { return mFFT != nullptr; }

    int GetLength() const noexcept { return mLength; }
    int GetBlock() const noexcept { return mBlock; }
    int GetPartitionCount() const noexcept { return mPartitions; }

    // Partition i = h[i·B ..] (min(B, length − i·B) taps, zero when none): one FFT each.
    void SetIR(const float* h, int length) noexcept;

    // Transforms a block of B input samples into the newest slot of the input ring.
    void PushInput(const float* block) noexcept;

    // Accumulator (=, when first, else +=) the input spectrum `age` blocks before the newest
    // times partition `age`.
    void MultiplyPartition(int age, bool first) noexcept;

    // Inverse FFT of the accumulator into the result (2B samples).
    void InverseAccumulator() noexcept;

    // Result into the output: the half just read gets samples B .. 2B − 1, the other half adds
    // samples 0 .. B − 1 and becomes the read half.
    void OverlapAdd() noexcept;

    const float* GetReadHalf() const noexcept { return mOutput.Data() + mReadHalf * mBlock; }

    // Exchanges the partition spectra with those of a core of the same length and block (a
    // response computed elsewhere); constant time, no allocation. Returns false, exchanging
    // nothing, when the sizes differ or either core is not initialised.
    bool SwapResponse(UniformPartitions& other) noexcept;

private:
    float* Slot(AlignedBuffer<float>& buffer, int index) noexcept
    {
        return buffer.Data() + static_cast<std::size_t>(index) * 2u * static_cast<std::size_t>(mBlock);
    }

    int mLength = 0;
    int mBlock = 0;
    int mPartitions = 0;
    std::unique_ptr<FFT::OneShot> mFFT;     // 2B points
    AlignedBuffer<float> mPartitionSpectra; // P slots of 2B
    AlignedBuffer<float> mInputSpectra;     // ring of P slots of 2B
    int mNewest = 0;                        // ring index of the newest input spectrum
    AlignedBuffer<float> mWork;             // 2B: packed forward transforms
    AlignedBuffer<float> mAccumulator;      // 2B, split
    AlignedBuffer<float> mResult;           // 2B: the inverse transform, until the overlap-add
    AlignedBuffer<float> mOutput;           // two halves of B
    int mReadHalf = 0;
};

} // namespace Orn::Brume::TK::Convolver
