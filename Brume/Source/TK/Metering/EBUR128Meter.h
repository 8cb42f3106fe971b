#pragma once

#include "TK/Filter/FilterKWeighting.h"
#include "TK/Filter/FilterOrder4.h"
#include "TK/Metering/WindowedRMS.h"
#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>

namespace Orn::Brume::TK::Metering
{
// Loudness after ITU-R BS.1770 / EBU R128 for one or two channels: K-weighting (plus a 23 kHz
// low-pass above 48 kHz), momentary (0.4 s) and short-term (3 s) mean squares, and a gated
// integrated value kept in a histogram of 800 bins with one gating block per Process call.
// The constructor, Initialize, Deinitialize, SetSampleRate and SetMaxBufferSize allocate or
// free (not on the audio thread); Process allocates nothing. One thread at a time (the metering
// timer). NaN or infinite samples count as 0.
class EBUR128Meter
{
public:
    static constexpr int scNumChannels = 2;
    static constexpr int scNumBins = 800;

    EBUR128Meter() noexcept;
    ~EBUR128Meter();

    EBUR128Meter(const EBUR128Meter&) = delete;
    EBUR128Meter& operator=(const EBUR128Meter&) = delete;

    // Restarts the measurement: empty histogram, zero values and maxima, empty windows.
    void Initialize() noexcept;
    // Frees the windows; SetSampleRate is needed again before Process.
    void Deinitialize() noexcept;

    // Sets the filters and window lengths for the rate; the histogram is kept.
    void SetSampleRate(double sampleRate) noexcept;

    // Sizes the work buffers for blocks of up to numSamples frames.
    void SetMaxBufferSize(std::uint32_t numSamples) noexcept;

    // Feeds one block of the first min(numChannels, 2) channels and adds one gating block.
    // Does nothing until both SetSampleRate and SetMaxBufferSize have run; a block longer than
    // the maximum buffer size is filtered in pieces and still counts as one gating block.
    void Process(const float* const* channels, std::uint32_t numChannels, std::uint32_t numSamples) noexcept;

    // Loudness in LUFS, not below floor. A mean square at or below the absolute gate (−70 LUFS)
    // reads as floor.
    float ShortTerm(float floor) const noexcept;
    float Momentary(float floor) const noexcept;
    float Integrated(float floor) const noexcept;
    float MaxShortTerm(float floor) const noexcept;
    float MaxMomentary(float floor) const noexcept;

    // The underlying mean squares (channels summed).
    float ShortTermMeanSquare() const noexcept { return mShortTermMS; }
    float MomentaryMeanSquare() const noexcept { return mMomentaryMS; }
    float IntegratedMeanSquare() const noexcept { return mIntegrated; }

    int MomentaryWindow() const noexcept { return mMomentaryWindow; }
    int ShortTermWindow() const noexcept { return mShortTermWindow; }
    bool IsLowPassActive() const noexcept { return mLowPassActive; }
    std::uint32_t MaxBufferSize() const noexcept { return mMaxBufferSize; }

    // Lower mean-square boundary of histogram bin i, and the number of gating blocks in the
    // histogram (those above the absolute gate).
    double BinBoundary(int i) const noexcept { return mBinBoundaries[static_cast<std::size_t>(i)]; }
    std::uint64_t HistogramCount() const noexcept;

    // Mean square → LUFS: 10·log10(ms) − 0.691 above the absolute gate, else floor; never below
    // floor.
    float Loudness(float meanSquare, float floor) const noexcept;

private:
    // Largest bin whose lower boundary is ≤ value (0 when below the second boundary).
    int FindBin(double value) const noexcept;
    void FilterChunk(const float* const* channels, int numChannels, std::uint32_t offset, int count) noexcept;
    void Integrate() noexcept;

    std::int32_t mMomentaryWindow = 0;
    std::int32_t mShortTermWindow = 0;
    double mSampleRate = 0.0;
    double mAbsoluteGate = 1.1724653045822941e-7; // −70 LUFS: 10^((−70 + 0.691)/10)
    double mRelativeGate = 0.1;                   // −10 LU
    AlignedBuffer<double> mBinBoundaries;
    std::uint32_t mMaxBufferSize = 10000;
    bool mInitialized = false;
    bool mRateSet = false;
    bool mLowPassActive = false;
    AlignedBuffer<float> mWork[scNumChannels];
    AlignedBuffer<std::uint32_t> mEntries; // window entries of one channel's chunk
    Filter::FilterKWeighting mKWeighting[scNumChannels];
    Filter::FilterOrder4 mLowPass[scNumChannels];
    WindowedRMS mMomentary[scNumChannels];
    WindowedRMS mShortTerm[scNumChannels];
    AlignedBuffer<std::uint32_t> mHistogram;
    float mIntegrated = 0.0f;
    float mShortTermMS = 0.0f;
    float mMomentaryMS = 0.0f;
    float mMaxShortTerm = 0.0f;
    float mMaxMomentary = 0.0f;
};

} // namespace Orn::Brume::TK::Metering
