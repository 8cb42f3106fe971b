#pragma once

#include "TK/FFT/OneShot.h"
#include "TK/Utils/AlignedBuffer.h"

#include <memory>

namespace Orn::Brume::FX::VOR4
{
// Filter lengths (samples) selected by SetIRFinalSize's index.
inline constexpr int IRFinalSizeID[] = {512, 1024, 2048, 4096, 8192, 16384};
inline constexpr int kNumIRFinalSizes = 6;

// Designs the room-correction filter: from the measured power spectra of the left and right
// loudspeaker and a target spectrum it computes one or two impulse responses with magnitude
// target ÷ smoothed room, the boost limited by a soft-knee ceiling, the correction faded out
// outside a frequency range, in linear or minimum ("natural") phase. It also reports latency,
// peak gain and, on request, the corrected response of each channel.
//
// Spectra are packed 32768-point spectra (TK/FFT/PackedSpectrum.h); power spectra hold 16385
// bins, bin k at k·fs/32768 Hz.
//
// One object serves one calculation on one non-audio thread (the filter worker). Initialize
// allocates; nothing else does. Non-finite inputs never reach the filters: spectra are
// sanitised as they are set, settings are limited where they are used, and GetFilter writes a
// neutral filter (unit impulse at 0) when the sample rate or the smoothing crossovers make a
// design impossible.
class CalculateFilters
{
public:
    static constexpr int scFFTSize = 32768;
    static constexpr int scNumBins = scFFTSize / 2 + 1;

    CalculateFilters() noexcept = default;
    ~CalculateFilters() = default;

    CalculateFilters(const CalculateFilters&) = delete;
    CalculateFilters& operator=(const CalculateFilters&) = delete;

    // Allocates the buffers and the FFT and sets the target and both rooms flat (1.0).
    // Returns false, and stays uninitialised, when an allocation fails.
    bool Initialize() noexcept;
    void Deinitialize() noexcept;
    bool IsInitialized() const noexcept { return mInitialized; }

    void SetSampleRate(float fs) noexcept { mSampleRate = fs; }
    // 1: linear phase; any other value: natural (minimum) phase.
    void SetPhase(int phase) noexcept { mPhase = phase; }
    // Largest boost, dB.
    void SetCeiling(float dB) noexcept { mCeiling = dB; }
    // Smoothing widths in octaves below the low and above the high crossover.
    void SetSmoothingLow(float octaves) noexcept { mSmoothingLow = octaves; }
    void SetSmoothingHigh(float octaves) noexcept { mSmoothingHigh = octaves; }
    void SetSmoothingXFreqLow(float hz) noexcept { mSmoothingXFreqLow = hz; }
    void SetSmoothingXFreqHigh(float hz) noexcept { mSmoothingXFreqHigh = hz; }
    // true: one filter from the average of both rooms; false: one filter per channel.
    void SetLinked(bool linked) noexcept { mLinked = linked; }
    // Limits of the correction range, Hz.
    void SetFreqLowRange(float hz) noexcept { mFreqLowRange = hz; }
    void SetFreqHighRange(float hz) noexcept { mFreqHighRange = hz; }

    // Filter length from IRFinalSizeID; an index outside 0..5 is limited to that range.
    void SetIRFinalSize(int index) noexcept;
    // Linear gain applied to the finished filters, given in dB (non-finite: 0 dB).
    void SetCorrectionIRLevelTrim(float dB) noexcept;

    // Power of the packed target spectrum (linear amplitudes) of `count` floats. Bins beyond
    // `count` are 1.0, and so is any bin whose power is not finite.
    void SetTargetFFT(const float* spectrum, int count) noexcept;
    // The same for the two packed room spectra.
    void SetRoomResponseFFT(const float* left, const float* right, int count) noexcept;

    int GetFilterSize() const noexcept { return mFilterSize; }

    // Computes both filters into filters[0] and filters[1] (GetFilterSize() floats each), the
    // latency in samples and the peak gain in dB (without the level trim). The first `count`
    // samples of each filter (at most the filter size) are scaled by the level trim.
    // afterCurves[c], when not null, receives channel c's corrected response as a packed
    // spectrum, at most afterCurveSize floats. afterCurves itself may be null.
    // Before Initialize, with a sample rate that is not finite and positive, or with smoothing
    // crossovers that do not fall on two different bins from bin 1 up, both filters are a unit
    // impulse at 0 (untrimmed), latency and peak gain 0, and the after-curves the rooms as set.
    void GetFilter(float* const* filters, int count, float& latency, float& maxGainDb, float* const* afterCurves,
                   int afterCurveSize) noexcept;

    // One filter (GetFilterSize() floats) from the power spectra rooms[0] and/or rooms[1]
    // (16385 bins each; either may be null, both null counts as a flat room).
    // afterCurves[c] is written only when rooms[c] is given too.
    void ComputeFilter(const float* const* rooms, float* out, float& latency, float& maxGainDb,
                       float* const* afterCurves, int afterCurveSize) noexcept;

private:
    struct Bins;

    bool CanDesign() const noexcept;
    void WriteNeutral(float* out, float& latency, float& maxGainDb) const noexcept;
    void WriteAfterCurve(const float* room, const float* responseMagnitude, float* curve, int curveSize) const noexcept;
    void SmoothRoom(const Bins& bins) noexcept;
    void ApplyRange(const Bins& bins) noexcept;
    float ApplyCeilingAndTarget() noexcept;
    void BuildLinearPhase() noexcept;
    void BuildNaturalPhase() noexcept;

    bool mInitialized = false;
    float mSampleRate = 0.0f;
    int mPhase = 0;
    int mFilterSize = 16384;
    float mCeiling = 12.0f;
    float mSmoothingLow = 0.15f;
    float mSmoothingHigh = 0.15f;
    float mSmoothingXFreqLow = 150.0f;
    float mSmoothingXFreqHigh = 300.0f;
    bool mLinked = true;
    float mFreqLowRange = 40.0f;
    float mFreqHighRange = 20000.0f;
    float mLevelTrim = 1.0f;

    // Smoothing width of each bin, and running sums of R[j] and j·R[j] (scNumBins + 1 entries
    // each) from which the smoothing windows are summed.
    TK::AlignedBuffer<float> mWidths;
    TK::AlignedBuffer<double> mPrefixPower;
    TK::AlignedBuffer<double> mPrefixMoment;
    TK::AlignedBuffer<float> mTargetPower;
    TK::AlignedBuffer<float> mLeftRoomPower;
    TK::AlignedBuffer<float> mRightRoomPower;
    TK::AlignedBuffer<float> mRoomPower;       // R[k]
    TK::AlignedBuffer<float> mCorrectionPower; // S[k], then C[k]
    TK::AlignedBuffer<float> mSpectrum;        // packed spectra and the time-domain filter
    std::unique_ptr<TK::FFT::OneShot> mFFT;
};

} // namespace Orn::Brume::FX::VOR4
