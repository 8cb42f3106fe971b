/*
 * Holds the state shared by the uniform FFT stages: the split spectrum of each response partition,
 * a ring of the last P input spectra, an accumulator and a two-half output buffer. Each block must
 * go through PushInput, then MultiplyPartition for every age (the first call with first = true),
 * then InverseAccumulator, then OverlapAdd. Callers may spread these calls out but must keep that
 * order. Inputs and partitions are zero-padded to 2B points, so each inverse holds a full linear
 * convolution of 2B samples.
 */
#include "TK/Convolver/UniformPartitions.h"

#include "TK/Convolver/SplitSpectrum.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace Orn::Brume::TK::Convolver
{
namespace
{
bool IsPowerOfTwo(int n) noexcept
{
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

bool UniformPartitions::Initialize(int length, int block) noexcept
{
    Deinitialize();
    if (length < 1 || block < 2 || block > (1 << 29) || !IsPowerOfTwo(block))
        return false;

    // P = ⌈L/B⌉; for example, L = 1000 and B = 256 give 4. Sizes are checked in 64 bits against
    // the 32-bit allocation count.
    const std::uint64_t partitions = (static_cast<std::uint64_t>(length) + block - 1) / block;
    const std::uint64_t slot = 2u * static_cast<std::uint64_t>(block);
    if (partitions * slot > UINT32_MAX)
        return false;
    const auto slots = static_cast<std::uint32_t>(partitions * slot);
    const auto size = static_cast<std::uint32_t>(slot);

    // With nothrow new, a failed allocation gives null instead of throwing, in keeping with
    // noexcept.
    std::unique_ptr<FFT::OneShot> fft(new (std::nothrow) FFT::OneShot(size));
    if (fft == nullptr || !fft->IsValid() || !mPartitionSpectra.Allocate(slots) || !mInputSpectra.Allocate(slots)
        || !mWork.Allocate(size) || !mAccumulator.Allocate(size) || !mResult.Allocate(size) || !mOutput.Allocate(size))
    {
        Deinitialize();
        return false;
    }

    mFFT = std::move(fft);
    mLength = length;
    mBlock = block;
    mPartitions = static_cast<int>(partitions);
    mNewest = 0;
    mReadHalf = 0;
    return true;
}

void UniformPartitions::Deinitialize() noexcept
{
    mFFT.reset();
    mPartitionSpectra.Free();
    mInputSpectra.Free();
    mWork.Free();
    mAccumulator.Free();
    mResult.Free();
    mOutput.Free();
    mLength = 0;
    mBlock = 0;
    mPartitions = 0;
    mNewest = 0;
    mReadHalf = 0;
}

void UniformPartitions::SetIR(const float* h, int length) noexcept
{
    if (!IsInitialized())
        return;
    const int taps = std::clamp(length, 0, mLength);
    const auto block = static_cast<std::size_t>(mBlock);
    float* work = mWork.Data();
    for (int i = 0; i < mPartitions; ++i)
    {
        float* spectrum = Slot(mPartitionSpectra, i);
        const int first = i * mBlock;
        const int count = std::min(mBlock, taps - first);
        // Partitions past the last tap get a zero spectrum, so they add nothing to the sum.
        if (count <= 0)
        {
            std::memset(spectrum, 0, 2 * block * sizeof(float));
            continue;
        }
        std::memcpy(work, h + first, static_cast<std::size_t>(count) * sizeof(float));
        // Padding each partition with B zeros keeps the circular product of the 2B-point transform
        // free of wrap-around.
        std::memset(work + count, 0, (2 * block - static_cast<std::size_t>(count)) * sizeof(float));
        mFFT->Forward(work);
        SplitSpectrum::FromPacked(work, spectrum, mBlock);
    }
}

bool UniformPartitions::SwapResponse(UniformPartitions& other) noexcept
{
    if (!IsInitialized() || !other.IsInitialized() || mLength != other.mLength || mBlock != other.mBlock)
        return false;
    mPartitionSpectra.Swap(other.mPartitionSpectra);
    return true;
}

void UniformPartitions::PushInput(const float* block) noexcept
{
    const auto b = static_cast<std::size_t>(mBlock);
    float* work = mWork.Data();
    std::memcpy(work, block, b * sizeof(float));
    std::memset(work + b, 0, b * sizeof(float));
    mFFT->Forward(work);
    // mNewest advances before the write, so the slot it names is always the block just pushed, and
    // MultiplyPartition counts ages back from it.
    mNewest = mNewest + 1 == mPartitions ? 0 : mNewest + 1;
    SplitSpectrum::FromPacked(work, Slot(mInputSpectra, mNewest), mBlock);
}

void UniformPartitions::MultiplyPartition(int age, bool first) noexcept
{
    int index = mNewest - age;
    // The ring wraps modulo P. For example, P = 4, mNewest 1 and age 3 give index 2.
    if (index < 0)
        index += mPartitions;
    const float* x = Slot(mInputSpectra, index);
    // Partition age holds taps age·B .. age·B + B − 1, so it meets the input block pushed age
    // blocks ago.
    const float* h = Slot(mPartitionSpectra, age);
    if (first)
        SplitSpectrum::Multiply<false>(mAccumulator.Data(), x, h, mBlock);
    else
        SplitSpectrum::Multiply<true>(mAccumulator.Data(), x, h, mBlock);
}

void UniformPartitions::InverseAccumulator() noexcept
{
    float* result = mResult.Data();
    SplitSpectrum::ToPacked(mAccumulator.Data(), result, mBlock);
    mFFT->Inverse(result);
}

void UniformPartitions::OverlapAdd() noexcept
{
    const auto b = static_cast<std::size_t>(mBlock);
    const float* result = mResult.Data();
    float* justRead = mOutput.Data() + static_cast<std::size_t>(mReadHalf) * b;
    float* next = mOutput.Data() + static_cast<std::size_t>(1 - mReadHalf) * b;
    // The result's second half, which spills past the block, overwrites the half the caller has
    // just finished reading. The first half is added to the other half, which already holds the
    // previous spill and becomes the half that is read next.
    std::memcpy(justRead, result + b, b * sizeof(float));
    for (std::size_t k = 0; k < b; ++k)
        next[k] += result[k];
    mReadHalf = 1 - mReadHalf;
}

} // namespace Orn::Brume::TK::Convolver
