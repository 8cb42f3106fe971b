#pragma once

#include "TK/FFT/OneShot.h"
#include "TK/Spectral/LinearInterpCurveNotUniform.h"
#include "TK/Spectral/LinearInterpCurveUniform.h"
#include "TK/Utils/AlignedBuffer.h"

#include <memory>
#include <vector>

namespace Orn::Brume::FX::VOR4
{
// Impulse-response calculation of one monitor channel from the sweep recordings of every
// measuring point: per point the recordings are averaged, deconvolved with the stored reference
// sweep, the first 32768 samples of the impulse response are transformed, compensated for the
// microphone, scaled to unit mean power and summed as power; the average over the points comes
// back as a zero-phase magnitude spectrum (packed, 32768 floats) of unit mean power from 40 Hz to
// 10 kHz.
//
// One thread at a time, offline. Initialize, SetSampleRate, SetMicType, SetCustomMicResponse and
// GetAverageResponse allocate; ResetSweeps, AccumulateSweep and ComputePoint do not. AddSweep is
// static, runs on any thread and allocates nothing.
class IRCalc
{
public:
    // Microphone modes: 0, 1, 2 the stored table of that microphone, 3 the custom calibration,
    // any other value no compensation.
    static constexpr int scMicModeCustom = 3;
    static constexpr int scMicModeNone = 4;

    static constexpr int scSpectrumSize = 32768;
    static constexpr int scNumBins = scSpectrumSize / 2 + 1;

    // True when the recording is too weak to use: its RMS (squares of the single-precision
    // samples summed in double precision) lies below gcMinRMSLevelForSweep or is not a number.
    // A count of 0 or less fails as well.
    static bool AddSweep(const float* samples, int count) noexcept;

    // Inverts a packed spectrum of fftSize points in place: DC and Nyquist as reals, every
    // complex bin as 1/(a + ib) with both parts scaled by a power of two first, so that neither
    // tiny nor huge bins overflow. A bin whose power lies below 1e-20 of the strongest bin's
    // becomes 0. Allocates nothing.
    static void InvertSpectrum(float* spectrum, int fftSize) noexcept;

    IRCalc() noexcept = default;
    ~IRCalc();

    IRCalc(const IRCalc&) = delete;
    IRCalc& operator=(const IRCalc&) = delete;

    // Both compensation curves flat (unity gain, 0 dB); the mode is kept. False when a curve
    // cannot be allocated.
    bool Initialize() noexcept;

    // Chooses the stored sweep of exactly 44100 or 48000 Hz, allocates every buffer, computes
    // the inverse reference spectrum and starts a new average. Any other rate (or a failed
    // allocation) returns false: an earlier valid rate stays in force, and without one the
    // calculator computes nothing.
    bool SetSampleRate(float rate) noexcept;
    bool HasSampleRate() const noexcept { return mSweepLength > 0; }

    // Stores the mode; 0, 1 and 2 load their table into the built-in curve. False when the
    // table cannot be allocated (the built-in curve is then empty and compensates nothing).
    bool SetMicType(int micMode) noexcept;
    int GetMicType() const noexcept { return mMicMode; }

    // The custom calibration: count points (frequency in Hz, ascending; gain in dB), slopes 0.
    // The mode is not changed. Null lists or count ≤ 0 give the flat 0 dB curve and false.
    bool SetCustomMicResponse(const float* frequencies, const float* gains, int count) noexcept;

    // Empties the current point's sum.
    void ResetSweeps() noexcept;
    // Adds the first min(count, 2·L) samples to the current point's sum; counts one recording
    // even when it holds no sample.
    void AccumulateSweep(const float* samples, int count) noexcept;
    // Adds the current point to the average. False, adding nothing, without a sample rate,
    // without a recording since ResetSweeps, or when the point's response holds no energy or is
    // not finite.
    bool ComputePoint() noexcept;
    int GetNumPoints() const noexcept { return mNumPoints; }

    // The average of the points so far (the sum is kept, so calls may repeat). Empty without a
    // point or when the band from 40 Hz to 10 kHz holds no energy.
    std::vector<float> GetAverageResponse() const;

    // Releases every buffer, both transforms and both curves.
    void Deinitialize() noexcept;
    bool IsInitialized() const noexcept { return mInitialized; }

private:
    void ApplyMicCompensation(float* spectrum) const noexcept;

    bool mInitialized = false;
    float mSampleRate = 0.0f;
    int mMicMode = scMicModeNone;
    const float* mReference = nullptr; // stored sweep, not owned
    int mSweepLength = 0;              // L
    int mSweepCount = 0;
    TK::AlignedBuffer<float> mSweepSum; // 2·L
    int mFFTSize = 0;                   // N
    std::unique_ptr<TK::FFT::OneShot> mFFT;
    TK::AlignedBuffer<float> mInverseReference; // N + 2, packed
    TK::AlignedBuffer<float> mWork;             // N + 2
    int mNumPoints = 0;
    std::unique_ptr<TK::FFT::OneShot> mSpectrumFFT; // 32768
    TK::AlignedBuffer<float> mPowerSum;             // 16385
    TK::LinearInterpCurveUniform mBuiltInCurve;     // linear gain over Hz
    TK::LinearInterpCurveNotUniform mCustomCurve;   // dB over Hz
};

} // namespace Orn::Brume::FX::VOR4
