#include "TK/Convolver/FFTUniformDistributed.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Convolver
{
bool FFTUniformDistributed::Initialize(int maxLength, int block) noexcept
{
    Deinitialize();
    if (!mCore.Initialize(maxLength, block) || !mFill.Allocate(2u * static_cast<std::uint32_t>(mCore.GetBlock())))
    {
        Deinitialize();
        return false;
    }
    mUnitCount = mCore.GetPartitionCount() + 2;
    // Nothing is pending before the first block: the previous block counts as done.
    mNextUnit = mUnitCount;
    return true;
}

void FFTUniformDistributed::Deinitialize() noexcept
{
    mCore.Deinitialize();
    mFill.Free();
    mFillIndex = 0;
    mPosition = 0;
    mUnitCount = 0;
    mNextUnit = 0;
}

void FFTUniformDistributed::SetIR(const float* h, int length) noexcept
{
    mCore.SetIR(h, length);
}

int FFTUniformDistributed::UnitsDueAt(int position) const noexcept
{
    const std::int64_t last = mCore.GetBlock() - 1;
    return static_cast<int>(static_cast<std::int64_t>(position) * mUnitCount / last);
}

void FFTUniformDistributed::RunUnitsUntil(int end) noexcept
{
    const int partitions = mCore.GetPartitionCount();
    const int block = mCore.GetBlock();
    for (; mNextUnit < end; ++mNextUnit)
    {
        const int unit = mNextUnit;
        if (unit == 0)
            mCore.PushInput(mFill.Data() + static_cast<std::size_t>(1 - mFillIndex) * block);
        else if (unit <= partitions)
            // Oldest first: unit u meets partition P − u, so the previous block meets partition
            // 0 in unit P.
            mCore.MultiplyPartition(partitions - unit, unit == 1);
        else
            mCore.InverseAccumulator();
    }
}

void FFTUniformDistributed::Process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (!mCore.IsInitialized())
    {
        std::fill(out, out + n, 0.0f);
        return;
    }

    const int block = mCore.GetBlock();
    for (int done = 0; done < n;)
    {
        const int count = std::min(n - done, block - mPosition);
        // The units due by the last sample of this piece; they touch only the previous block.
        RunUnitsUntil(UnitsDueAt(mPosition + count - 1));

        const auto bytes = static_cast<std::size_t>(count) * sizeof(float);
        float* fill = mFill.Data() + static_cast<std::size_t>(mFillIndex) * block;
        std::memcpy(fill + mPosition, in + done, bytes);
        std::memcpy(out + done, mCore.GetReadHalf() + mPosition, bytes);
        mPosition += count;
        done += count;

        if (mPosition == block)
        {
            // ⌊(B − 1)·U/(B − 1)⌋ = U: every unit has run.
            mPosition = 0;
            mCore.OverlapAdd();
            mFillIndex = 1 - mFillIndex;
            mNextUnit = 0;
        }
    }
}

} // namespace Orn::Brume::TK::Convolver
