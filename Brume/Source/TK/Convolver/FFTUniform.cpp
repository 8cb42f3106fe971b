/*
 * Collects input into a block of B samples, and at each block edge runs the UniformPartitions
 * steps in order: transform, one product per partition, inverse transform, overlap-add. Output is
 * read meanwhile from the half prepared at the previous edge, which gives the delay of B.
 */
#include "TK/Convolver/FFTUniform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Convolver
{
bool FFTUniform::Initialize(int maxLength, int block) noexcept
{
    Deinitialize();
    if (!mCore.Initialize(maxLength, block) || !mFill.Allocate(static_cast<std::uint32_t>(mCore.GetBlock())))
    {
        Deinitialize();
        return false;
    }
    return true;
}

void FFTUniform::Deinitialize() noexcept
{
    mCore.Deinitialize();
    mFill.Free();
    mPosition = 0;
}

void FFTUniform::SetIR(const float* h, int length) noexcept
{
    mCore.SetIR(h, length);
}

void FFTUniform::Process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (!mCore.IsInitialized())
    {
        std::fill(out, out + n, 0.0f);
        return;
    }

    const int block = mCore.GetBlock();
    const int partitions = mCore.GetPartitionCount();
    float* fill = mFill.Data();
    for (int done = 0; done < n;)
    {
        // Pieces stop at block edges. With B = 64, mPosition 50 and n = 30, 14 samples finish the
        // block, then 16 start the next.
        const int count = std::min(n - done, block - mPosition);
        const auto bytes = static_cast<std::size_t>(count) * sizeof(float);
        std::memcpy(fill + mPosition, in + done, bytes);
        // Input is saved before output is written, so in and out may alias.
        std::memcpy(out + done, mCore.GetReadHalf() + mPosition, bytes);
        mPosition += count;
        done += count;

        if (mPosition == block)
        {
            mPosition = 0;
            mCore.PushInput(fill);
            for (int age = 0; age < partitions; ++age)
                mCore.MultiplyPartition(age, age == 0);
            mCore.InverseAccumulator();
            mCore.OverlapAdd();
        }
    }
}

} // namespace Orn::Brume::TK::Convolver
