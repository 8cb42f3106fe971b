/*
 * Computes a direct-form FIR with the taps stored reversed, so that each output is a dot product
 * of those taps with a sliding window of inputs. The history holds the M − 1 previous inputs
 * followed by the current block. Process cuts a call into pieces no larger than the maximum block
 * size. ProcessBlock appends each piece to the history, sums the taps tile by tile, then shifts
 * the newest M − 1 inputs to the front.
 */
#include "TK/Convolver/Direct.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Convolver
{
namespace
{
// Outputs computed together: their partial sums stay in cache across the taps.
constexpr int kTile = 64;
} // namespace

bool Direct::Initialize(int maxTaps) noexcept
{
    Deinitialize();
    if (maxTaps < 1 || !mReversed.Allocate(static_cast<std::uint32_t>(maxTaps)))
        return false;
    mTaps = maxTaps;
    mInitialized = true;
    // mMaxBlockSize survives Deinitialize, so a block size that is already known sizes the history
    // for the new M here.
    if (mMaxBlockSize > 0 && !SetMaxBufferSize(mMaxBlockSize))
    {
        Deinitialize();
        return false;
    }
    return true;
}

void Direct::Deinitialize() noexcept
{
    mInitialized = false;
    mTaps = 0;
    mReversed.Free();
    mHistory.Free();
}

bool Direct::SetMaxBufferSize(int n) noexcept
{
    mHistory.Free();
    mMaxBlockSize = std::max(n, 0);
    if (!mInitialized || mMaxBlockSize == 0)
        return true;
    // For example, M = 4 and a block of 8 give 3 older inputs plus 8 new ones, 11 floats; the sum
    // is counted in 64 bits so that it cannot overflow.
    const std::uint64_t count = static_cast<std::uint64_t>(mMaxBlockSize) + mTaps - 1;
    if (count > UINT32_MAX || !mHistory.Allocate(static_cast<std::uint32_t>(count)))
    {
        mHistory.Free();
        return false;
    }
    return true;
}

void Direct::SetIR(const float* h, int length) noexcept
{
    if (!mInitialized)
        return;
    // For example, M = 4 and length 2 give rev = {0, 0, h[1], h[0]}: the taps fill the top end and
    // the front is zeroed.
    const int a = std::clamp(length, 0, mTaps);
    float* rev = mReversed.Data();
    for (int k = 0; k < a; ++k)
        rev[mTaps - 1 - k] = h[k];
    std::fill(rev, rev + (mTaps - a), 0.0f);
}

bool Direct::SwapResponse(Direct& other) noexcept
{
    if (!mInitialized || !other.mInitialized || mTaps != other.mTaps)
        return false;
    mReversed.Swap(other.mReversed);
    return true;
}

void Direct::Process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (!mInitialized || mHistory.IsEmpty())
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    for (int done = 0; done < n; done += mMaxBlockSize)
    {
        const int count = std::min(mMaxBlockSize, n - done);
        ProcessBlock(in + done, out + done, count);
    }
}

void Direct::ProcessBlock(const float* in, float* out, int n) noexcept
{
    const int m = mTaps;
    float* history = mHistory.Data();
    const float* rev = mReversed.Data();
    // The block is copied in before any output is written, which is what lets out be the same
    // array as in.
    std::memcpy(history + m - 1, in, static_cast<std::size_t>(n) * sizeof(float));

    // Per output the taps are summed in one fixed order (k ascending), whatever the block
    // size, so that any way of cutting the stream gives the same samples.
    for (int start = 0; start < n; start += kTile)
    {
        const int count = std::min(kTile, n - start);
        float* __restrict y = out + start;
        // x[j + k] is input j − (M − 1 − k), and rev[k] = h[M − 1 − k], so each product pairs a
        // tap with input at its own lag.
        const float* x = history + start;
        const float r0 = rev[0];
        for (int j = 0; j < count; ++j)
            y[j] = r0 * x[j];
        for (int k = 1; k < m; ++k)
        {
            const float r = rev[k];
            const float* __restrict xk = x + k;
            for (int j = 0; j < count; ++j)
                y[j] += r * xk[j];
        }
    }

    // memmove is used because the ranges overlap when n < M − 1.
    std::memmove(history, history + n, static_cast<std::size_t>(m - 1) * sizeof(float));
}

} // namespace Orn::Brume::TK::Convolver
