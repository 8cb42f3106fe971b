/*
 * Measures momentary, short-term and gated integrated loudness of up to two channels. Each Process
 * call cleans and K-weights the samples in chunks no longer than the work buffers, adding a 23 kHz
 * low-pass above 48 kHz. It computes window entries once per chunk for both the 0.4 s and 3 s
 * windows, sums the channels' mean squares, and counts the momentary value in an 800-bin level
 * histogram. Integrate then gates that histogram against its own mean. Process does nothing until
 * SetSampleRate gets a usable rate and SetMaxBufferSize allocates.
 */
#include "TK/Metering/EBUR128Meter.h"

#include "TK/Filter/Bilinear.h"
#include "TK/Metering/MeterSample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orn::Brume::TK::Metering
{
namespace
{
// Rates whose 3 s window still fits the int32 sample counts.
constexpr double kMaxSampleRate = 700000000.0;
} // namespace

EBUR128Meter::EBUR128Meter() noexcept
{
    // 800 bins of 80/799 dB of mean-square level from −69.95 dB: 10^((−70 + (i + 0.5)·80/799)/10).
    if (mBinBoundaries.Allocate(scNumBins))
        for (int i = 0; i < scNumBins; ++i)
            mBinBoundaries[static_cast<std::size_t>(i)] =
                std::exp2(static_cast<double>(i) * 0.03326085702014881 - 23.236866235701463);
    // If either allocation fails, Process sees a count other than scNumBins and returns.
    mHistogram.Allocate(scNumBins);

    for (int c = 0; c < scNumChannels; ++c)
    {
        mMomentary[c].Reset();
        mShortTerm[c].Reset();
    }
}

EBUR128Meter::~EBUR128Meter()
{
    for (auto& lowPass : mLowPass)
        lowPass.Deinitialize();
}

void EBUR128Meter::Initialize() noexcept
{
    // Clears the histogram and every level; the rate and filter coefficients from SetSampleRate
    // stay.
    mHistogram.Clear();
    mIntegrated = 0.0f;
    mShortTermMS = 0.0f;
    mMomentaryMS = 0.0f;
    mMaxShortTerm = 0.0f;
    mMaxMomentary = 0.0f;

    for (int c = 0; c < scNumChannels; ++c)
    {
        mMomentary[c].Reset();
        mMomentary[c].Initialize();
        mShortTerm[c].Reset();
        mShortTerm[c].Initialize();
    }

    // The low-pass stays as the last rate decided: sections designed for a higher rate must not
    // run at 48 kHz or below.
    mLowPassActive = mRateSet && mSampleRate > 48000.0;
    mInitialized = true;
}

void EBUR128Meter::Deinitialize() noexcept
{
    mInitialized = false;
    for (int c = 0; c < scNumChannels; ++c)
    {
        mMomentary[c].Deinitialize();
        mShortTerm[c].Deinitialize();
    }
    // Process then stays idle until SetSampleRate is called again with a usable rate.
    mRateSet = false;
}

void EBUR128Meter::SetSampleRate(double sampleRate) noexcept
{
    mSampleRate = sampleRate;
    // The negated comparisons also reject NaN.
    if (!(sampleRate > 0.0) || !(sampleRate <= kMaxSampleRate))
    {
        // No usable rate: Process waits for a valid one.
        mRateSet = false;
        mLowPassActive = false;
        return;
    }

    // 0.4 in single precision: the momentary window is one sample longer than 0.4 s at the
    // common rates (19201 at 48 kHz).
    mMomentaryWindow = static_cast<std::int32_t>(std::ceil(0.4000000059604645 * sampleRate));
    // At 48 kHz this is 144000 samples.
    mShortTermWindow = static_cast<std::int32_t>(std::ceil(3.0 * sampleRate));

    const bool lowPass = sampleRate > 48000.0;
    float b[5];
    float a[4];
    Filter::MakeButterworthLowPass(b, a, 1.0f, 23000.0f, static_cast<float>(sampleRate));

    for (int c = 0; c < scNumChannels; ++c)
    {
        // A new rate starts a new signal: the filters start from rest like the emptied windows.
        mKWeighting[c] = Filter::FilterKWeighting();
        mKWeighting[c].SetSampleRate(static_cast<float>(sampleRate));
        mMomentary[c].SetWindowSize(mMomentaryWindow);
        mShortTerm[c].SetWindowSize(mShortTermWindow);
        mLowPass[c] = Filter::FilterOrder4();
        // At 48 kHz or below the sections stay at the identity, and FilterChunk skips them.
        if (lowPass)
            mLowPass[c].SetCoeffsZ(b, a);
    }

    mLowPassActive = lowPass;
    mRateSet = true;
}

void EBUR128Meter::SetMaxBufferSize(std::uint32_t numSamples) noexcept
{
    mMaxBufferSize = numSamples;
    // A failed allocation leaves the buffer freed, so its Count of 0 makes Process return rather
    // than run on a short buffer.
    for (auto& work : mWork)
        if (!work.Allocate(numSamples))
            work.Free();
    if (!mEntries.Allocate(numSamples))
        mEntries.Free();
}

void EBUR128Meter::FilterChunk(const float* const* channels, int numChannels, std::uint32_t offset, int count) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        // count is at most the smallest buffer Count, so work and mEntries both hold it.
        const float* input = channels[c] + offset;
        float* work = mWork[c].Data();
        for (int i = 0; i < count; ++i)
            work[i] = CleanSample(input[i]);

        if (mLowPassActive)
            mKWeighting[c].Process(work, work, count, mLowPass[c]);
        else
            mKWeighting[c].Process(work, work, count);

        // Both windows take the same entries.
        WindowedRMS::ComputeEntries(work, mEntries.Data(), count);
        mMomentary[c].ProcessEntries(mEntries.Data(), count);
        mShortTerm[c].ProcessEntries(mEntries.Data(), count);
    }
}

void EBUR128Meter::Process(const float* const* channels, std::uint32_t numChannels, std::uint32_t numSamples) noexcept
{
    // chunk is the smallest buffer size, capped to int for FilterChunk; 0 means some buffer is
    // missing.
    const std::uint32_t chunk = std::min({mMaxBufferSize, mWork[0].Count(), mWork[1].Count(), mEntries.Count(),
                                          static_cast<std::uint32_t>(std::numeric_limits<int>::max())});
    if (!mRateSet || chunk == 0 || mHistogram.Count() != scNumBins || mBinBoundaries.Count() != scNumBins)
        return;

    // Channels beyond the second are ignored.
    const int used = static_cast<int>(std::min<std::uint32_t>(numChannels, scNumChannels));
    if (used > 0)
    {
        if (channels == nullptr)
            return;
        for (int c = 0; c < used; ++c)
            if (channels[c] == nullptr)
                return;

        // offset is 64-bit so that adding chunk cannot wrap past a large uint32 numSamples. With
        // numSamples 1000 and chunk 512, the chunks are 512 and 488.
        for (std::uint64_t offset = 0; offset < numSamples; offset += chunk)
        {
            const auto start = static_cast<std::uint32_t>(offset);
            FilterChunk(channels, used, start, static_cast<int>(std::min(chunk, numSamples - start)));
        }

        // Flushed once per call, after all chunks.
        for (int c = 0; c < used; ++c)
        {
            mKWeighting[c].FlushSmallState();
            mLowPass[c].FlushSmallState();
        }
    }

    // Channel mean squares add with equal weight; one channel gives channel 0 alone.
    float zM = mMomentary[0].RMSSquared();
    float zS = mShortTerm[0].RMSSquared();
    if (numChannels > 1)
    {
        zM += mMomentary[1].RMSSquared();
        zS += mShortTerm[1].RMSSquared();
    }
    mMomentaryMS = zM;
    mShortTermMS = zS;
    mMaxMomentary = std::max(mMaxMomentary, zM);
    mMaxShortTerm = std::max(mMaxShortTerm, zS);

    // One gating block per call: the momentary mean square at its end.
    if (static_cast<double>(zM) > mAbsoluteGate)
    {
        std::uint32_t& count = mHistogram[static_cast<std::size_t>(FindBin(zM))];
        // Saturates instead of wrapping to 0.
        if (count < std::numeric_limits<std::uint32_t>::max())
            ++count;
    }

    Integrate();
}

int EBUR128Meter::FindBin(double value) const noexcept
{
    const double* first = mBinBoundaries.Data();
    const double* last = first + scNumBins;
    // Index of the last boundary not above value. A value equal to boundary i falls in bin i,
    // values below boundary 0 are clamped into bin 0, and values past the last boundary land in
    // bin 799.
    const auto index = static_cast<int>(std::upper_bound(first, last, value) - first) - 1;
    return std::max(index, 0);
}

void EBUR128Meter::Integrate() noexcept
{
    const std::uint32_t* counts = mHistogram.Data();
    const double* boundaries = mBinBoundaries.Data();

    std::uint64_t total = 0;
    double weighted = 0.0;
    for (int i = 0; i < scNumBins; ++i)
    {
        total += counts[i];
        // Each block counts at its bin's boundary value, so the mean is only as fine as the bin
        // width.
        weighted += static_cast<double>(counts[i]) * boundaries[i];
    }

    // The relative gate is the mean of all counted blocks times mRelativeGate. An empty histogram
    // falls back to mAbsoluteGate, and the result below is then 0.
    const double threshold = total > 0 ? weighted / static_cast<double>(total) * mRelativeGate : mAbsoluteGate;
    const int j = FindBin(threshold);

    std::uint64_t gatedCount = 0;
    double gatedSum = 0.0;
    // Bins from j upward pass the gate, bin j included.
    for (int i = j; i < scNumBins; ++i)
    {
        gatedCount += counts[i];
        gatedSum += static_cast<double>(counts[i]) * boundaries[i];
    }
    // Kept as a mean square; Loudness converts it when read.
    mIntegrated = gatedCount > 0 ? static_cast<float>(gatedSum / static_cast<double>(gatedCount)) : 0.0f;
}

std::uint64_t EBUR128Meter::HistogramCount() const noexcept
{
    // Summed in 64 bits, so 800 saturated uint32 counts cannot overflow.
    std::uint64_t total = 0;
    for (const std::uint32_t count : mHistogram)
        total += count;
    return total;
}

float EBUR128Meter::Loudness(float meanSquare, float floor) const noexcept
{
    // Values at or under the absolute gate, and NaN, read as floor.
    if (!(static_cast<double>(meanSquare) > mAbsoluteGate))
        return floor;
    // A mean square of 1 reads −0.691; 0.1 reads −10.691.
    const float loudness = 10.0f * std::log10(meanSquare) - 0.691f;
    return loudness > floor ? loudness : floor;
}

float EBUR128Meter::ShortTerm(float floor) const noexcept
{
    return Loudness(mShortTermMS, floor);
}

float EBUR128Meter::Momentary(float floor) const noexcept
{
    return Loudness(mMomentaryMS, floor);
}

float EBUR128Meter::Integrated(float floor) const noexcept
{
    return Loudness(mIntegrated, floor);
}

float EBUR128Meter::MaxShortTerm(float floor) const noexcept
{
    return Loudness(mMaxShortTerm, floor);
}

float EBUR128Meter::MaxMomentary(float floor) const noexcept
{
    return Loudness(mMaxMomentary, floor);
}

} // namespace Orn::Brume::TK::Metering
