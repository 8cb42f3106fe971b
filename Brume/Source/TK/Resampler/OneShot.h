#pragma once

#include "TK/Resampler/HalfBandFIRLPOrder59.h"
#include "TK/Resampler/InterpolatorFilterWindowedSinc.h"
#include "TK/Resampler/SSRC.h"

namespace Orn::Brume::TK::Resampler
{
using WindowedSinc32 = InterpolatorFilterWindowedSinc<InterpolatorFilterWindowedSincTable_32_128_Blackman>;
using SSRC59 = SSRC<WindowedSinc32, HalfBandFIRLPOrder59>;

// Converts a whole buffer (an impulse response) from one sample rate to another and reports
// the delay it adds. Initialize and Deinitialize allocate and free (not on the audio thread);
// Resample allocates nothing and may run on the audio thread. One thread at a time.
class OneShot
{
public:
    // Outputs per converter step.
    static constexpr int scChunk = 64;

    OneShot() noexcept = default;
    ~OneShot() { Deinitialize(); }

    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    // Sizes the converter for conversions from input rates up to maxInRate into outRate.
    // Returns false (and stays uninitialised) when a rate is not finite and positive or an
    // allocation fails.
    bool Initialize(float maxInRate, float outRate) noexcept;

    // Frees everything; Resample then writes zeros.
    void Deinitialize() noexcept;

    bool IsInitialized() const noexcept { return mInitialized; }

    // True when Resample converts inRate to outRate (after Initialize with maxInRate): both
    // finite and positive, inRate ≤ maxInRate, and the (integer) ratio needs at most three
    // half-band stages (out/in < 16, in/out ≤ 8).
    bool CanResample(float inRate, float outRate) const noexcept;

    // Converts in[0 .. inCount − 1] at inRate to outCount samples at outRate into out; input
    // beyond inCount is read as zeros. With compensateLatency the whole output samples of the
    // chain's delay are dropped from the front; with normaliseGain the output is multiplied by
    // inRate/outRate (keeps the gain of an impulse response). Returns the delay left in out, in
    // output samples. When CanResample is false, writes outCount zeros and returns 0.
    float Resample(const float* in, int inCount, float* out, int outCount, float inRate, float outRate,
                   bool compensateLatency, bool normaliseGain) noexcept;

    // The converter as set by the last Resample (its mode, stages and ratio).
    const SSRC59& GetConverter() const noexcept { return mConverter; }

private:
    bool mInitialized = false;
    float mMaxInRate = 0.0f;
    SSRC59 mConverter;
};

} // namespace Orn::Brume::TK::Resampler
