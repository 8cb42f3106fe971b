#pragma once

#include "TK/Resampler/Interpolator.h"
#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK::Resampler
{
// Streaming sample-rate converter for any rational ratio out/in with out/in < 16 and
// in/out ≤ 8: the interpolator over InterpolatorFilter (ratios 1 to 2) with up to three
// HalfBand stages, doubling before it (mode 1) or halving after it (mode 2).
// SetMaxBufferSize allocates (not on the audio thread); SetRatio and Process allocate nothing
// and are real-time safe. One thread at a time.
template <typename InterpolatorFilter, typename HalfBand>
class SSRC
{
public:
    static constexpr int scMaxStages = 3;
    static constexpr int scMaxBufferSize = 1 << 24;
    // Interpolator ratios with up to this many phases (every pair of the usual rates from 8 to
    // 384 kHz) run from a table of weights.
    static constexpr int scMaxTabulatedPhases = 1280;

    enum Mode : int
    {
        InterpolatorOnly = 0,
        DoublingStages = 1, // half-band stages before the interpolator
        HalvingStages = 2,  // half-band stages after the interpolator
    };

    SSRC() noexcept = default;

    // True when the ratio needs at most three stages: both rates positive, out/in < 16 and
    // in/out ≤ 8.
    static bool IsRatioSupported(int outRate, int inRate) noexcept
    {
        const auto out = static_cast<std::int64_t>(outRate);
        const auto in = static_cast<std::int64_t>(inRate);
        return out > 0 && in > 0 && out < 16 * in && in <= 8 * out;
    }

    // The largest number of outputs per Process call (1 .. 2^24): (re)allocates the stage and
    // input buffers and clears the state (the ratio is kept). Returns false, holding nothing,
    // when n is out of range or an allocation fails.
    bool SetMaxBufferSize(int n) noexcept
    {
        mMaxBufferSize = 0;
        const bool sizeValid = n >= 1 && n <= scMaxBufferSize;
        const auto u = static_cast<std::uint32_t>(sizeValid ? n : 0);
        bool ok = sizeValid;
        for (int i = 0; i < scMaxStages; ++i)
            ok = mStageBuffers[i].Allocate(ok ? (2u << i) * u : 0u) && ok;
        ok = mInterpolatorInput.Allocate(ok ? 8u * u + 16u : 0u) && ok;
        ok = mPadded.Allocate(ok ? 8u * u + 16u : 0u) && ok;
        ok = mPhaseWeights.Allocate(ok ? static_cast<std::uint32_t>(scMaxTabulatedPhases * scTaps) : 0u) && ok;
        if (!ok)
        {
            for (auto& b : mStageBuffers)
                b.Free();
            mInterpolatorInput.Free();
            mPadded.Free();
            mPhaseWeights.Free();
            mInterpolator.SetCoefficientStore(nullptr, 0);
            return false;
        }
        mInterpolator.SetCoefficientStore(mPhaseWeights.Data(), scMaxTabulatedPhases);
        mMaxBufferSize = n;
        if (mRatioSet)
            SetRatio(mOutRate, mInRate);
        return true;
    }

    // Plans the stages and the interpolator for converting inRate to outRate and clears all
    // state. An unsupported ratio sets no stages: Process then writes zeros.
    void SetRatio(int outRate, int inRate) noexcept
    {
        mOutRate = outRate;
        mInRate = inRate;
        mRatioSet = true;
        mSupported = IsRatioSupported(outRate, inRate);
        mMode = InterpolatorOnly;
        mStages = 0;
        mPreRoll = 0;
        mCarry = 0;
        mDelay = 0.0f;
        mInterpolator.SetRatio(0, 0);
        if (!mSupported)
            return;

        const std::int64_t g = Gcd(outRate, inRate);
        const std::int64_t a = outRate / g;
        const std::int64_t b = inRate / g;
        int d = 0;
        int e = 0;
        if (a > b)
        {
            while (a >= (b << (d + 1)))
                ++d;
            mMode = d >= 1 ? DoublingStages : InterpolatorOnly;
            mStages = d;
        }
        else if (a < b)
        {
            while ((a << e) < b)
                ++e;
            mMode = HalvingStages;
            mStages = e;
        }
        mInterpolatorOut = a << e;
        mInterpolatorIn = b << d;
        mInterpolator.SetRatio(mInterpolatorOut, mInterpolatorIn);
        for (auto& stage : mHalfBands)
            stage.Reset(0.0f);

        if (mMode == DoublingStages)
            mPreRoll = (1 << d) - 1;
        else if (mMode == HalvingStages)
            mPreRoll = (1 << e) / 2 - 1;
        mCarry = mPreRoll;
        if (!mInterpolatorInput.IsEmpty())
            mInterpolatorInput.Clear();

        mDelay = ComputeDelay();
    }

    // Number of input samples that Process needs to write outCount outputs from the present
    // state (0 when the ratio is not supported).
    int InputsNeeded(int outCount) const noexcept
    {
        if (!mSupported || outCount <= 0)
            return 0;
        if (mMode == HalvingStages)
        {
            const std::int64_t need = InterpolatorInputsFor(static_cast<std::int64_t>(outCount) << mStages) - mCarry;
            return need > 0 ? static_cast<int>(need) : 0;
        }
        const std::int64_t deficit = InterpolatorInputsFor(outCount) - mCarry;
        if (deficit <= 0)
            return 0;
        const std::int64_t factor = std::int64_t{1} << mStages;
        return static_cast<int>((deficit + factor - 1) / factor);
    }

    // Writes outCount outputs, reading InputsNeeded(outCount) samples from in: inputs beyond
    // inCount are read as zeros; more than needed are left unread. Longer requests than the
    // maximum buffer size are worked in several steps. Returns the number of samples read.
    // Writes zeros when no supported ratio or no buffers are set.
    int Process(const float* in, int inCount, float* out, int outCount) noexcept
    {
        if (out == nullptr || outCount <= 0)
            return 0;
        if (!IsActive())
        {
            std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(outCount));
            return 0;
        }
        if (in == nullptr)
            inCount = 0;
        int used = 0;
        for (int done = 0; done < outCount;)
        {
            const int count = outCount - done < mMaxBufferSize ? outCount - done : mMaxBufferSize;
            const int available = inCount > used ? inCount - used : 0;
            used += ProcessBlock(available > 0 ? in + used : nullptr, available, out + done, count);
            done += count;
        }
        return used;
    }

    // Delay of the chain in output samples (0 when the ratio is not supported).
    float GetDelay() const noexcept { return mDelay; }

    // A supported ratio is set and the buffers are allocated.
    bool IsActive() const noexcept { return mSupported && mMaxBufferSize > 0; }

    Mode GetMode() const noexcept { return mMode; }
    int GetStageCount() const noexcept { return mStages; }
    int GetPreRoll() const noexcept { return mPreRoll; }
    int GetMaxBufferSize() const noexcept { return mMaxBufferSize; }
    // The interpolator converts from GetInterpolatorInputRate() to GetInterpolatorOutputRate()
    // (S to D); equal numbers bypass it.
    std::int64_t GetInterpolatorInputRate() const noexcept { return mInterpolatorIn; }
    std::int64_t GetInterpolatorOutputRate() const noexcept { return mInterpolatorOut; }
    bool IsInterpolatorBypassed() const noexcept { return mInterpolatorIn == mInterpolatorOut; }

private:
    static std::int64_t Gcd(std::int64_t a, std::int64_t b) noexcept
    {
        while (b != 0)
        {
            const std::int64_t r = a % b;
            a = b;
            b = r;
        }
        return a;
    }

    std::int64_t InterpolatorInputsFor(std::int64_t count) const noexcept
    {
        return IsInterpolatorBypassed() ? count : mInterpolator.InputsFor(count);
    }

    float ComputeDelay() const noexcept
    {
        float x = 0.0f;
        if (mMode == DoublingStages)
            for (int i = 0; i < mStages; ++i)
                x = 2.0f * x + static_cast<float>(HalfBand::scHighRateDelay);
        x += static_cast<float>(mPreRoll);
        if (!IsInterpolatorBypassed())
            x = static_cast<float>(mInterpolatorOut) * (x + static_cast<float>(InterpolatorFilter::scDelay))
                / static_cast<float>(mInterpolatorIn);
        if (mMode == HalvingStages)
            for (int i = 0; i < mStages; ++i)
                x = x / 2.0f + HalfBand::scLowRateDelay;
        return x;
    }

    // One step of at most mMaxBufferSize outputs.
    int ProcessBlock(const float* in, int available, float* out, int count) noexcept
    {
        const int need = InputsNeeded(count);
        const int taken = available < need ? available : need;
        const float* source = in;
        if (taken < need)
        {
            float* padded = mPadded.Data();
            if (taken > 0)
                std::memcpy(padded, in, sizeof(float) * static_cast<std::size_t>(taken));
            std::memset(padded + taken, 0, sizeof(float) * static_cast<std::size_t>(need - taken));
            source = padded;
        }

        // Input of the interpolator: the carried samples, then the new ones.
        float* interpolatorInput = mInterpolatorInput.Data();
        int total = mCarry;
        if (mMode == DoublingStages)
        {
            int n = need;
            const float* stageIn = source;
            for (int i = 0; i < mStages; ++i)
            {
                float* stageOut = i == mStages - 1 ? interpolatorInput + mCarry : mStageBuffers[i].Data();
                mHalfBands[i].Interpolate(stageIn, stageOut, n);
                stageIn = stageOut;
            }
            total += n;
        }
        else
        {
            if (need > 0)
                std::memcpy(interpolatorInput + mCarry, source, sizeof(float) * static_cast<std::size_t>(need));
            total += need;
        }

        const int interpolatorCount = mMode == HalvingStages ? count << mStages : count;
        float* interpolatorOut = mMode == HalvingStages ? mStageBuffers[mStages - 1].Data() : out;
        int consumed = 0;
        if (IsInterpolatorBypassed())
        {
            consumed = interpolatorCount < total ? interpolatorCount : total;
            std::memcpy(interpolatorOut, interpolatorInput, sizeof(float) * static_cast<std::size_t>(consumed));
            std::memset(interpolatorOut + consumed, 0,
                        sizeof(float) * static_cast<std::size_t>(interpolatorCount - consumed));
        }
        else
        {
            consumed = mInterpolator.Process(interpolatorInput, total, interpolatorOut, interpolatorCount);
            consumed = consumed < total ? consumed : total;
        }
        mCarry = total - consumed;
        if (mCarry > 0)
            std::memmove(interpolatorInput, interpolatorInput + consumed,
                         sizeof(float) * static_cast<std::size_t>(mCarry));

        if (mMode == HalvingStages)
            for (int i = mStages - 1; i >= 0; --i)
            {
                int n = count << (i + 1);
                mHalfBands[i].Decimate(mStageBuffers[i].Data(), i == 0 ? out : mStageBuffers[i - 1].Data(), n);
            }
        return taken;
    }

    static constexpr int scTaps = InterpolatorFilter::scTaps;

    Interpolator<InterpolatorFilter> mInterpolator;
    HalfBand mHalfBands[scMaxStages];
    AlignedBuffer<float> mStageBuffers[scMaxStages]; // 2n, 4n and 8n floats
    AlignedBuffer<float> mInterpolatorInput;         // carried samples + new ones: 8n + 16
    AlignedBuffer<float> mPadded;                    // the last input, padded with zeros
    AlignedBuffer<float> mPhaseWeights;              // the interpolator's weights per phase
    int mMaxBufferSize = 0;
    int mOutRate = 0;
    int mInRate = 0;
    bool mRatioSet = false;
    bool mSupported = false;
    Mode mMode = InterpolatorOnly;
    int mStages = 0;
    int mPreRoll = 0;
    int mCarry = 0; // samples waiting in front of the interpolator
    std::int64_t mInterpolatorIn = 0;
    std::int64_t mInterpolatorOut = 0;
    float mDelay = 0.0f;
};

} // namespace Orn::Brume::TK::Resampler
