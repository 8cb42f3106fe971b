/*
 * Plans a mono convolution as a chain of stages and runs them side by side on each block. MakePlan
 * cuts the maximum response into consecutive pieces: an optional direct head and uniform FFT stage
 * at zero latency, then up to scMaxDistributedStages distributed FFT stages. Initialize builds the
 * stages from that plan, and SetMaxBufferSize sizes the accumulator and scratch that ProcessBlock
 * sums the stage outputs into. SetIR hands each stage its piece in plan order. SwapResponse
 * exchanges responses only between convolvers whose plans match stage for stage.
 */
#include "TK/Convolver/Convolver.h"

#include <algorithm>
#include <cstring>

namespace Orn::Brume::TK::Convolver
{
namespace
{
// Cap that stops the doubling in ApplicableLatency from going past 2^30 and overflowing int.
constexpr int kLargestLatency = 1 << 30;

// A response this long gets the larger head (64 taps direct, 64-sample uniform blocks).
constexpr int kLongResponse = 262144;

// The length a distributed stage at offset a would take by default: 14 partitions of a/2 while
// the offset is small and the rest is longer, else the whole rest.
std::int64_t LongLength(std::int64_t a, std::int64_t rest) noexcept
{
    // Example: a = 512 gives b = 256; with rest 32256 the stage takes 14·256 = 3584 samples.
    const std::int64_t b = a / 2;
    return a < 1026 && 14 * b < rest ? 14 * b : rest;
}

// The partition count (at most 14) that the stage after a stage ending at offset a' gets.
std::int64_t NextPartitions(std::int64_t nextOffset, std::int64_t rest) noexcept
{
    // A zero here means the candidate stage used up the whole rest, which makes MakePlan choose
    // the longer length.
    if (rest <= 0)
        return 0;
    const std::int64_t b = nextOffset / 2;
    return std::min<std::int64_t>(LongLength(nextOffset, rest) / b, 14);
}
} // namespace

int Convolver::ApplicableLatency(int latency) noexcept
{
    if (latency <= 0)
        return 0;
    if (latency >= kLargestLatency)
        return kLargestLatency;
    int applied = 4;
    // Example: a request of 5 goes 4 → 8, so 8 is applied; any request from 1 to 4 gives 4.
    while (applied < latency)
        applied <<= 1;
    return applied;
}

Convolver::Plan Convolver::MakePlan(int maxIRLength, int latency) noexcept
{
    Plan plan;
    plan.latency = ApplicableLatency(latency);
    std::int64_t rest = std::max(maxIRLength, 0);
    std::int64_t a = plan.latency;
    auto add = [&plan](StageKind kind, std::int64_t offset, std::int64_t length, std::int64_t block) {
        plan.stages[static_cast<std::size_t>(plan.stageCount++)] = {kind, offset, static_cast<int>(length),
                                                                    static_cast<int>(block)};
    };

    // Only zero latency gets the direct head and the uniform stage, which absorb the first taps
    // without delay. With a latency the first distributed stage starts at offset latency with
    // blocks of latency/2.
    if (plan.latency == 0 && rest > 0)
    {
        // Example for 32768 taps: the head is 32, the direct stage takes taps 0..31, and the
        // uniform stage takes 480 taps in 32-sample blocks, ending at offset 512.
        const std::int64_t head = maxIRLength >= kLongResponse ? 64 : 32;
        const std::int64_t direct = std::min(head, rest);
        add(StageKind::Direct, 0, direct, 1);
        rest -= direct;
        a = direct;
        if (rest > 0)
        {
            const std::int64_t uniform = std::min(15 * head, rest);
            add(StageKind::FFTUniform, head, uniform, head);
            rest -= uniform;
            a += uniform;
        }
    }

    // Each stage uses blocks of half its offset. The last allowed stage takes all that is left, so
    // at most 10 stages are added, which is the size of plan.stages.
    for (int count = 0; rest > 0 && count < scMaxDistributedStages; ++count)
    {
        const std::int64_t b = a / 2;
        std::int64_t length = rest;
        if (count + 1 < scMaxDistributedStages)
        {
            // The choice between 14 and 6 partitions that leaves the next stage more partitions.
            const std::int64_t longer = LongLength(a, rest);
            const std::int64_t shorter = a < 2050 && 6 * b < rest ? 6 * b : rest;
            const std::int64_t f = NextPartitions(a + longer, rest - longer);
            const std::int64_t g = NextPartitions(a + shorter, rest - shorter);
            // Example at a = 512, rest 32256: f and g are both 14, so the longer 3584 is kept.
            length = g > f && f != 0 ? shorter : longer;
        }
        add(StageKind::FFTUniformDistributed, a, length, b);
        rest -= length;
        a += length;
    }
    return plan;
}

Convolver::~Convolver()
{
    Deinitialize();
}

bool Convolver::Initialize(int maxIRLength, int latency) noexcept
{
    Deinitialize();
    const Plan plan = MakePlan(maxIRLength, latency);

    bool ok = true;
    for (int i = 0; i < plan.stageCount && ok; ++i)
    {
        const Stage& stage = plan.stages[static_cast<std::size_t>(i)];
        switch (stage.kind)
        {
            case StageKind::Direct:
                ok = mDirect.Initialize(stage.length);
                // Set only after a successful build, so Deinitialize and ProcessBlock see only
                // built stages.
                mHasDirect = ok;
                break;
            case StageKind::FFTUniform:
                ok = mUniform.Initialize(stage.length, stage.block);
                mHasUniform = ok;
                break;
            case StageKind::FFTUniformDistributed:
                ok = mDistributed[static_cast<std::size_t>(mDistributedCount)].Initialize(stage.length, stage.block);
                if (ok)
                    ++mDistributedCount;
                break;
        }
    }
    if (!ok)
    {
        // Frees the stages already built. mMaxBlockSize survives, so a later Initialize
        // reallocates.
        Deinitialize();
        return false;
    }

    mPlan = plan;
    mMaxIRLength = std::max(maxIRLength, 0);
    mLatency = plan.latency;
    mInitialized = true;
    // Reapplies a block size set before, because Deinitialize freed the buffers.
    if (mMaxBlockSize > 0 && !SetMaxBufferSize(mMaxBlockSize))
    {
        Deinitialize();
        return false;
    }
    return true;
}

bool Convolver::SetMaxBufferSize(int n) noexcept
{
    mMaxBlockSize = std::max(n, 0);
    // Freed first, so a failed allocation leaves the buffers empty. IsReady is then false and
    // Process outputs silence.
    mAccumulator.Free();
    mScratch.Free();
    if (!mInitialized || mMaxBlockSize == 0)
        return true;

    const auto count = static_cast<std::uint32_t>(mMaxBlockSize);
    if ((mHasDirect && !mDirect.SetMaxBufferSize(mMaxBlockSize)) || !mAccumulator.Allocate(count)
        || !mScratch.Allocate(count))
    {
        mAccumulator.Free();
        mScratch.Free();
        return false;
    }
    return true;
}

void Convolver::SetIR(const float* ir, int length) noexcept
{
    if (!mInitialized)
        return;
    // A null ir gives rest 0, so every stage loads zero samples and goes silent.
    int rest = ir == nullptr ? 0 : std::clamp(length, 0, mMaxIRLength);
    const float* piece = ir;
    auto take = [&rest, &piece](auto& stage) {
        // Example: 100 taps with the 32768 plan put 32 in the direct stage, 68 in the uniform
        // stage and 0 in each distributed stage.
        const int count = std::min(rest, stage.GetMaxIRSize());
        stage.SetIR(piece, count);
        if (count > 0)
        {
            piece += count;
            rest -= count;
        }
    };

    if (mHasDirect)
        take(mDirect);
    if (mHasUniform)
        take(mUniform);
    for (int i = 0; i < mDistributedCount; ++i)
        take(mDistributed[static_cast<std::size_t>(i)]);
}

bool Convolver::SwapResponse(Convolver& other) noexcept
{
    if (!mInitialized || !other.mInitialized || mPlan.latency != other.mPlan.latency
        || mPlan.stageCount != other.mPlan.stageCount || mHasDirect != other.mHasDirect
        || mHasUniform != other.mHasUniform || mDistributedCount != other.mDistributedCount)
        return false;
    for (int i = 0; i < mPlan.stageCount; ++i)
    {
        const Stage& a = mPlan.stages[static_cast<std::size_t>(i)];
        const Stage& b = other.mPlan.stages[static_cast<std::size_t>(i)];
        // The stage sizes must match exactly, because each stage exchanges its spectra as they
        // are.
        if (a.kind != b.kind || a.offset != b.offset || a.length != b.length || a.block != b.block)
            return false;
    }
    // Same plan, both built: every exchange below succeeds.
    if (mHasDirect)
        mDirect.SwapResponse(other.mDirect);
    if (mHasUniform)
        mUniform.SwapResponse(other.mUniform);
    for (int i = 0; i < mDistributedCount; ++i)
        mDistributed[static_cast<std::size_t>(i)].SwapResponse(other.mDistributed[static_cast<std::size_t>(i)]);
    return true;
}

void Convolver::Process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (!IsReady())
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    // Example: n = 300 with a maximum of 128 runs blocks of 128, 128 and 44.
    for (int done = 0; done < n; done += mMaxBlockSize)
        ProcessBlock(in + done, out + done, std::min(mMaxBlockSize, n - done));
}

void Convolver::ProcessBlock(const float* in, float* out, int n) noexcept
{
    float* __restrict acc = mAccumulator.Data();
    float* __restrict scratch = mScratch.Data();
    // Every stage reads the whole input block before out is written, so in and out may alias.
    if (mHasDirect)
        mDirect.Process(in, acc, n);
    else
        std::fill(acc, acc + n, 0.0f);

    auto add = [acc, scratch, n]() {
        for (int j = 0; j < n; ++j)
            acc[j] += scratch[j];
    };
    if (mHasUniform)
    {
        mUniform.Process(in, scratch, n);
        add();
    }
    for (int i = 0; i < mDistributedCount; ++i)
    {
        mDistributed[static_cast<std::size_t>(i)].Process(in, scratch, n);
        add();
    }
    // Copied only after every stage has read the input, which is what lets in and out alias.
    std::memcpy(out, acc, static_cast<std::size_t>(n) * sizeof(float));
}

void Convolver::Deinitialize() noexcept
{
    mDirect.Deinitialize();
    mUniform.Deinitialize();
    for (auto& stage : mDistributed)
        stage.Deinitialize();
    mHasDirect = false;
    mHasUniform = false;
    mDistributedCount = 0;
    mAccumulator.Free();
    mScratch.Free();
    mPlan = Plan();
    mInitialized = false;
    mMaxIRLength = 0;
    mLatency = 0;
}

} // namespace Orn::Brume::TK::Convolver
