/*
 * Runs stereo room correction as two convolvers, one per channel. They are gated by an active flag
 * that needs initialisation, a positive block size, both wet buffers and a host rate in both
 * convolvers. Initialize, SetSampleRate and SetMaxBufferSize each record their value and recompute
 * that flag, so they may come in any order. Process either convolves in blocks or passes the input
 * through, applying the trim in both cases. Filters load directly with SetFilterLR, or
 * PrepareFilterLR builds them aside at the rate published in mPreparedRate and
 * InstallPreparedFilter swaps them in.
 */
#include "FX/VOR4/Module/Module.h"

#include "TK/Utils/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Orn::Brume::FX::VOR4
{
namespace
{
using TK::Convolver::ConvolverAutoResampling2;

bool InitializeConvolver(ConvolverAutoResampling2& convolver) noexcept
{
    return convolver.Initialize(Module::scMaxIRLength, Module::scMinIRRate, Module::scMaxIRRate,
                                ConvolverAutoResampling2::DecimationOff, 0);
}

void Scale(float* x, int n, float gain) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= gain;
}
} // namespace

Module::~Module()
{
    Deinitialize();
}

bool Module::IsHostRateSupported(float hostRate) noexcept
{
    // The minimum rate is supported and the maximum is not.
    return std::isfinite(hostRate) && hostRate >= scMinHostRate && hostRate < scMaxHostRate;
}

bool Module::Initialize() noexcept
{
    // Starting from a released state means a repeated call never keeps half-set convolvers.
    Deinitialize();
    if (!InitializeConvolver(mLeft) || !InitializeConvolver(mRight))
    {
        Deinitialize();
        return false;
    }
    mInitialized = true;
    // A rate or block size that cannot be applied leaves the module passing its input through
    // (IsActive), as when they are set later.
    if (mMaxBlockSize > 0)
        SetMaxBufferSize(mMaxBlockSize);
    if (mHostRate != 0.0f)
        SetSampleRate(mHostRate);
    UpdateActive();
    return true;
}

void Module::Deinitialize() noexcept
{
    mLeft.Deinitialize();
    mRight.Deinitialize();
    mWetLeft.Free();
    mWetRight.Free();
    mFilterLatency = 0.0f;
    mFilterRate = 0.0f;
    mInitialized = false;
    mActive = false;
    mPreparedRate.store(0.0f);
}

bool Module::SetSampleRate(float hostRate) noexcept
{
    mHostRate = hostRate;
    bool ok = false;
    if (mInitialized)
    {
        // At an unsupported rate the convolvers unload (keeping the filter for a later rate).
        const float rate = IsHostRateSupported(hostRate) ? hostRate : 0.0f;
        const bool left = mLeft.SetSampleRate(rate);
        const bool right = mRight.SetSampleRate(rate);
        ok = rate > 0.0f && left && right;
        // Published atomically for PrepareFilterLR. It is 0 when the rate failed, and prepared
        // filters then store only their responses.
        mPreparedRate.store(ok ? rate : 0.0f);
    }
    UpdateActive();
    return ok;
}

bool Module::SetMaxBufferSize(int n) noexcept
{
    // A negative size is stored as 0, which keeps the module inactive.
    mMaxBlockSize = std::max(n, 0);
    // Old wet buffers are dropped first, so a failed allocation leaves none rather than buffers of
    // the wrong size.
    mWetLeft.Free();
    mWetRight.Free();
    bool ok = true;
    if (mInitialized)
    {
        const auto count = static_cast<std::uint32_t>(mMaxBlockSize);
        ok = mLeft.SetMaxBufferSize(mMaxBlockSize) && mRight.SetMaxBufferSize(mMaxBlockSize) && mWetLeft.Allocate(count)
             && mWetRight.Allocate(count);
        if (!ok)
        {
            mWetLeft.Free();
            mWetRight.Free();
        }
    }
    UpdateActive();
    return ok;
}

void Module::UpdateActive() noexcept
{
    // Both convolvers must report a host rate. SetSampleRate with an unsupported rate leaves them
    // at 0.
    mActive = mInitialized && mMaxBlockSize > 0 && !mWetLeft.IsEmpty() && !mWetRight.IsEmpty()
              && mLeft.GetHostRate() > 0.0f && mRight.GetHostRate() > 0.0f;
}

void Module::TrimLevel(float dB) noexcept
{
    const float gain = TK::Utils::dB2Linear(dB);
    // A non-finite gain keeps the previous trim.
    if (std::isfinite(gain))
        mTrim = gain;
}

bool Module::IsFilterAccepted(const float* const* ir, float irRate, int length, int latency) noexcept
{
    return ir != nullptr && ir[0] != nullptr && ir[1] != nullptr && length >= 1 && length <= scMaxIRLength
           && std::isfinite(irRate) && irRate >= scMinIRRate && irRate <= scMaxIRRate && latency >= 0;
}

bool Module::SetFilterLR(const float* const* ir, float irRate, int length, int latency) noexcept
{
    if (!mInitialized || !IsFilterAccepted(ir, irRate, length, latency))
        return false;
    mLeft.SetIR(ir[0], length, irRate, false);
    mRight.SetIR(ir[1], length, irRate, false);
    mFilterLatency = static_cast<float>(latency);
    // Latency is kept in IR samples and the rate in Hz. They are converted to host samples only
    // when latency is queried.
    mFilterRate = irRate;
    return true;
}

float Module::PathLatency(const ConvolverAutoResampling2& convolver, float filterLatency, float filterRate,
                          float hostRate) noexcept
{
    // Scales the filter latency from IR samples to host samples. For example, 480 at a 48000 Hz
    // filter and a 96000 Hz host gives 960, which is added to the convolver's own latency.
    const float filter = filterRate > 0.0f ? filterLatency * hostRate / filterRate : 0.0f;
    return convolver.GetLatency() + filter;
}

float Module::PreparedFilter::GetLatency() const noexcept
{
    const float hostRate = mLeft.GetHostRate();
    return hostRate > 0.0f ? PathLatency(mLeft, mLatency, mRate, hostRate) : 0.0f;
}

float Module::GetCorrectedLatency() const noexcept
{
    // Returns 0 when inactive, because Process then passes the input through without delay.
    return mActive ? PathLatency(mLeft, mFilterLatency, mFilterRate, mHostRate) : 0.0f;
}

float Module::GetLatency() const noexcept
{
    return mCorrectionOn ? GetCorrectedLatency() : 0.0f;
}

void Module::PassThrough(const float* const* in, float* const* out, int n) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        // The copy is skipped when processing in place, and memmove tolerates overlapping buffers.
        if (out[c] != in[c])
            std::memmove(out[c], in[c], static_cast<std::size_t>(n) * sizeof(float));
        Scale(out[c], n, mTrim);
    }
}

void Module::Process(const float* const* in, float* const* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (!mActive)
    {
        PassThrough(in, out, n);
        return;
    }

    float* wet[2] = {mWetLeft.Data(), mWetRight.Data()};
    // Works in blocks no larger than mMaxBlockSize, the size of the wet buffers. For example, n =
    // 1000 with a size of 256 runs 256, 256, 256 and 232.
    for (int done = 0; done < n; done += mMaxBlockSize)
    {
        const int count = std::min(mMaxBlockSize, n - done);
        const float* input[2] = {in[0] + done, in[1] + done};
        float* output[2] = {out[0] + done, out[1] + done};
        // Always convolve: the histories keep running while the correction is off.
        mLeft.Process(input[0], wet[0], count);
        mRight.Process(input[1], wet[1], count);
        if (mCorrectionOn)
        {
            for (int c = 0; c < 2; ++c)
            {
                std::memcpy(output[c], wet[c], static_cast<std::size_t>(count) * sizeof(float));
                Scale(output[c], count, mTrim);
            }
        }
        else
        {
            // GetLatency reports 0 in this state, matching the undelayed dry output.
            PassThrough(input, output, count);
        }
    }
}

std::unique_ptr<Module::PreparedFilter> Module::PrepareFilterLR(const float* const* ir, float irRate, int length,
                                                                int latency) const noexcept
{
    if (!IsFilterAccepted(ir, irRate, length, latency))
        return nullptr;
    std::unique_ptr<PreparedFilter> prepared(new (std::nothrow) PreparedFilter());
    if (prepared == nullptr || !InitializeConvolver(prepared->mLeft) || !InitializeConvolver(prepared->mRight))
        return nullptr;

    // An unsupported or unset rate leaves both at rate 0: only the responses are stored.
    const float rate = mPreparedRate.load();
    if (rate > 0.0f && (!prepared->mLeft.SetSampleRate(rate) || !prepared->mRight.SetSampleRate(rate)))
        return nullptr;
    if (!prepared->mLeft.SetIR(ir[0], length, irRate, false) || !prepared->mRight.SetIR(ir[1], length, irRate, false))
        return nullptr;
    prepared->mLatency = static_cast<float>(latency);
    prepared->mRate = irRate;
    // Marks a filter that is not yet installed. InstallPreparedFilter clears the mark after a
    // successful swap.
    prepared->mPending = true;
    return prepared;
}

bool Module::InstallPreparedFilter(PreparedFilter& prepared) noexcept
{
    if (!prepared.mPending || !mInitialized)
        return false;
    // A swap needs each prepared convolver to be set up like the running one. The left swap is
    // tried first.
    if (mLeft.IsSetUpLike(prepared.mLeft) && mRight.IsSetUpLike(prepared.mRight) && mLeft.SwapIR(prepared.mLeft))
    {
        if (mRight.SwapIR(prepared.mRight))
        {
            // After the swaps the prepared object holds the previous filter and latency, and the
            // cleared flag blocks a second install.
            std::swap(mFilterLatency, prepared.mLatency);
            std::swap(mFilterRate, prepared.mRate);
            prepared.mPending = false;
            return true;
        }
        // Not expected with both set up alike: undo, and load it the slow way.
        mLeft.SwapIR(prepared.mLeft);
    }

    // Prepared for another set-up: load it the slow way from the stored responses.
    const float* ir[2] = {prepared.mLeft.GetIR(), prepared.mRight.GetIR()};
    // Falls back to SetFilterLR using the responses the prepared convolvers stored. mPending stays
    // set.
    return SetFilterLR(ir, prepared.mRate, prepared.mLeft.GetIRLength(), static_cast<int>(prepared.mLatency));
}

} // namespace Orn::Brume::FX::VOR4
