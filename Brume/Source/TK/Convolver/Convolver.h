#pragma once

#include "TK/Convolver/Direct.h"
#include "TK/Convolver/FFTUniform.h"
#include "TK/Convolver/FFTUniformDistributed.h"
#include "TK/Utils/AlignedBuffer.h"

#include <array>
#include <cstdint>

namespace Orn::Brume::TK::Convolver
{
// Mono convolution with an impulse response of up to a fixed maximum length, block by block,
// with zero latency (or a chosen latency) and a bounded, even amount of work per sample. The
// response is cut into consecutive pieces, each carried by the cheapest stage whose own delay
// the piece's position absorbs: a direct FIR for the first taps, a uniformly partitioned FFT
// stage with small blocks, then up to eight FFT stages with growing blocks whose work is spread
// over the following block. The stage outputs are summed.
//
// Initialize and SetMaxBufferSize allocate and build FFTs (not on the audio thread). After
// SetMaxBufferSize, SetIR and Process allocate nothing, take no lock and make no system call;
// both run on the audio thread (or are otherwise serialised by the caller).
class Convolver
{
public:
    static constexpr int scMaxDistributedStages = 8;

    enum class StageKind
    {
        Direct,
        FFTUniform,
        FFTUniformDistributed
    };

    // One stage of a plan: it carries taps offset - latency .. offset - latency + length - 1 of
    // the response (its delay is offset) in blocks of `block` samples (1 for the direct stage).
    struct Stage
    {
        StageKind kind = StageKind::Direct;
        std::int64_t offset = 0;
        int length = 0;
        int block = 0;
    };

    struct Plan
    {
        int latency = 0; // as applied
        int stageCount = 0;
        std::array<Stage, scMaxDistributedStages + 2> stages{};
    };

    // The latency a request gets: 0 (or less) is zero latency; any positive latency is rounded
    // up to a power of two of at least 4 (at most 2^30), so that every block is a power of two
    // of at least 2 samples.
    static int ApplicableLatency(int latency) noexcept;

    // The stages for a maximum response length and a requested latency, in the order in which
    // they take the response.
    static Plan MakePlan(int maxIRLength, int latency) noexcept;

    Convolver() noexcept = default;
    ~Convolver();

    Convolver(const Convolver&) = delete;
    Convolver& operator=(const Convolver&) = delete;

    // Plans and builds the stages. The response starts silent. A maximum block size set before
    // is kept. Returns false (and is left uninitialised, processing silence) when an allocation
    // fails.
    bool Initialize(int maxIRLength, int latency) noexcept;

    // The largest block Process gets; (re)allocates the histories and buffers (the input history
    // starts silent). Returns false when an allocation fails.
    bool SetMaxBufferSize(int n) noexcept;

    // Distributes ir over the stages in plan order; pieces that get no samples are silent.
    // length is cut to the maximum length. The history and the pending output stay, so the new
    // response takes over from the next output on.
    void SetIR(const float* ir, int length) noexcept;

    // The latency applied (see ApplicableLatency).
    int GetLatency() const noexcept { return mLatency; }
    int GetMaxIRLength() const noexcept { return mMaxIRLength; }
    const Plan& GetPlan() const noexcept { return mPlan; }

    // Exchanges the loaded response with that of another convolver of the same plan, whose
    // SetIR ran elsewhere (e.g. on another thread, without a maximum block size): constant time,
    // no allocation. Histories and pending output stay, as with SetIR. Returns false, exchanging
    // nothing, when the plans differ or either convolver is not initialised.
    bool SwapResponse(Convolver& other) noexcept;

    // out = ir * in, delayed by the latency. in and out may be the same array. Blocks larger
    // than the maximum are cut into pieces; before set-up the output is silent.
    void Process(const float* in, float* out, int n) noexcept;

    // Frees the stages and buffers.
    void Deinitialize() noexcept;

private:
    bool IsReady() const noexcept { return mInitialized && !mAccumulator.IsEmpty(); }
    void ProcessBlock(const float* in, float* out, int n) noexcept;

    bool mInitialized = false;
    int mMaxIRLength = 0;
    int mLatency = 0;
    int mMaxBlockSize = 0;
    Plan mPlan;

    bool mHasDirect = false;
    Direct mDirect;
    bool mHasUniform = false;
    FFTUniform mUniform;
    std::array<FFTUniformDistributed, scMaxDistributedStages> mDistributed;
    int mDistributedCount = 0;

    AlignedBuffer<float> mAccumulator; // max block size
    AlignedBuffer<float> mScratch;     // max block size
};

} // namespace Orn::Brume::TK::Convolver
