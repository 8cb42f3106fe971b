/*
 * Wraps the SSRC59 converter for whole-buffer conversion. Initialize sizes it for steps of scChunk
 * outputs, and CanResample checks the rates against the maximum input rate and the ratios the
 * converter supports. Resample sets the ratio, may run and discard the whole part of the delay,
 * then produces the output in chunks.
 */
#include "TK/Resampler/OneShot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orn::Brume::TK::Resampler
{
namespace
{
bool IsUsableRate(float rate) noexcept
{
    // 2147483520 is the largest float below 2^31, so the later int casts of a rate cannot
    // overflow.
    return std::isfinite(rate) && rate >= 1.0f && rate <= 2147483520.0f;
}
} // namespace

bool OneShot::Initialize(float maxInRate, float outRate) noexcept
{
    // Cleared first, so any failed return leaves the object uninitialised.
    Deinitialize();
    if (!IsUsableRate(maxInRate) || !IsUsableRate(outRate))
        return false;
    if (!mConverter.SetMaxBufferSize(scChunk))
        return false;
    mMaxInRate = maxInRate;
    mInitialized = true;
    return true;
}

void OneShot::Deinitialize() noexcept
{
    mInitialized = false;
    mMaxInRate = 0.0f;
    mConverter.SetMaxBufferSize(0);
}

bool OneShot::CanResample(float inRate, float outRate) const noexcept
{
    if (!mInitialized || !IsUsableRate(inRate) || !IsUsableRate(outRate) || inRate > mMaxInRate)
        return false;
    // Rates are truncated to integers: 44100.9 is taken as 44100.
    return SSRC59::IsRatioSupported(static_cast<int>(outRate), static_cast<int>(inRate));
}

float OneShot::Resample(const float* in, int inCount, float* out, int outCount, float inRate, float outRate,
                        bool compensateLatency, bool normaliseGain) noexcept
{
    if (outCount < 0 || out == nullptr)
        outCount = 0;
    if (!CanResample(inRate, outRate))
    {
        if (outCount > 0)
            std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(outCount));
        return 0.0f;
    }
    if (in == nullptr || inCount < 0)
        inCount = 0;

    mConverter.SetRatio(static_cast<int>(outRate), static_cast<int>(inRate));
    const float delay = mConverter.GetDelay();
    // Only the whole part of the delay is dropped: a delay of 37.6 skips 37 outputs and returns
    // 0.6.
    const int skip = compensateLatency ? static_cast<int>(std::floor(delay)) : 0;
    if (outCount == 0)
        return delay - static_cast<float>(skip);

    // The dropped outputs are written into out and overwritten below.
    int used = 0;
    for (int left = skip; left > 0;)
    {
        const int n = std::min({left, outCount, scChunk});
        // Once the input is used up, a null pointer and a count of zero or less are passed, and
        // the converter reads zeros.
        used += mConverter.Process(used < inCount ? in + used : nullptr, inCount - used, out, n);
        left -= n;
    }
    for (int done = 0; done < outCount;)
    {
        const int count = outCount - done < scChunk ? outCount - done : scChunk;
        used += mConverter.Process(used < inCount ? in + used : nullptr, inCount - used, out + done, count);
        done += count;
    }

    if (normaliseGain)
    {
        // For example, 48000 to 96000 halves each sample.
        const float gain = inRate / outRate;
        for (int i = 0; i < outCount; ++i)
            out[i] *= gain;
    }
    return delay - static_cast<float>(skip);
}

} // namespace Orn::Brume::TK::Resampler
