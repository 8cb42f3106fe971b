#pragma once

#include "TK/Convolver/Convolver.h"
#include "TK/Resampler/HalfBandFIRLPOrder35.h"
#include "TK/Resampler/HalfBandIIROrder9.h"
#include "TK/Resampler/OneShot.h"
#include "TK/Utils/AlignedBuffer.h"

#include <array>

namespace Orn::Brume::TK::Convolver
{
// Applies an impulse response recorded at one sample rate to a signal at whatever rate the host
// runs: the response is converted once to the processing rate (Resampler::OneShot) whenever the
// response or the host rate changes, and convolved with the zero-latency partitioned Convolver.
// In a decimation mode the convolution runs at the host rate divided by 2, 4 or 8 when the host
// rate is at least twice the response's, between half-band filters (mode 1: 35-tap FIR, mode 2:
// order-9 IIR). GetLatency reports the total delay in host samples.
//
// Initialize, SetMaxBufferSize and SetSampleRate allocate (while audio is stopped). SetIR,
// Update, Process and SwapIR allocate nothing, take no lock and make no system call: they run
// on the audio thread (SetIR costs one resampling plus one FFT per convolver partition).
// One thread at a time; a second object set up alike may be loaded on another thread and its
// response exchanged with SwapIR on the audio thread.
class ConvolverAutoResampling2
{
public:
    static constexpr int scMaxStages = 3;

    enum DecimationMode : int
    {
        DecimationOff = 0,
        DecimationFIR35 = 1,
        DecimationIIR9 = 2,
    };

    ConvolverAutoResampling2() noexcept = default;
    ~ConvolverAutoResampling2();

    ConvolverAutoResampling2(const ConvolverAutoResampling2&) = delete;
    ConvolverAutoResampling2& operator=(const ConvolverAutoResampling2&) = delete;

    // Responses of 1 .. maxIRLength samples at rates from minIRRate to maxIRRate (finite,
    // 0 < min ≤ max), decimation mode 0, 1 or 2, convolver latency ≥ 0 (0: none; others as
    // Convolver::ApplicableLatency rounds them). Allocates the
    // response buffer; nothing is loaded and the host rate is unset. Returns false (and stays
    // uninitialised) on bad arguments or a failed allocation.
    bool Initialize(int maxIRLength, float minIRRate, float maxIRRate, int decimationMode, int latency) noexcept;

    // The largest block Process gets: passed to the convolver; in a decimation mode
    // (re)allocates the stage buffers. Returns false when an allocation fails.
    bool SetMaxBufferSize(int n) noexcept;

    // Re-plans the convolver for the host rate and reloads the stored response. A rate that
    // IsHostRateSupported rejects (also 0) unloads the convolver: the output is silent until a
    // supported rate is set, and the stored response is kept. Returns false for such a rate or
    // when an allocation fails (the output is then silent too).
    bool SetSampleRate(float hostRate) noexcept;

    // True for finite host rates whose ratio to every response rate needs at most three
    // half-band stages: ⌊host⌋ < 16·⌊minIRRate⌋ and ⌊maxIRRate⌋ ≤ 8·⌊host⌋.
    bool IsHostRateSupported(float hostRate) const noexcept;

    // True for a response that SetIR takes: ir not null, 1 ≤ length ≤ maxIRLength, irRate
    // finite within [minIRRate, maxIRRate].
    bool IsIRAccepted(const float* ir, int length, float irRate) const noexcept;

    // Copies the response and loads it (Update). A response that IsIRAccepted rejects is
    // ignored and the previous one stays; returns false then. With compensate, the whole
    // samples of the resampler's delay are dropped from the front of the converted response.
    bool SetIR(const float* ir, int length, float irRate, bool compensate) noexcept;

    // Converts the stored response to the processing rate (⌈length·processing rate/response
    // rate⌉ samples, followed by room for the resampler's delay and ringing, so that nothing of
    // the response is cut) and loads it into the convolver. Does nothing while no host rate or
    // no response is set.
    void Update() noexcept;

    // out = response * in at the host rate, delayed by GetLatency(). in and out may be the same
    // array. n ≤ the maximum block size; in a decimation mode with k stages, n is a multiple of
    // 2^k (the samples beyond the last multiple are written as zeros).
    void Process(const float* in, float* out, int n) noexcept;

    // Total delay in host samples: convolver latency, decimation filters and resampler.
    float GetLatency() const noexcept;

    // Frees everything; clears initialised.
    void Deinitialize() noexcept;

    // True when other was initialised with the same arguments and set to the same host rate,
    // so that SwapIR exchanges their responses.
    bool IsSetUpLike(const ConvolverAutoResampling2& other) const noexcept;

    // Exchanges the loaded response with other's (stored response, its rate, length and
    // compensate flag, the resampler delay, the stage count and the convolver's partition
    // spectra): constant time, no allocation. Histories stay, so the result equals that of
    // SetIR with other's response. Returns false, exchanging nothing, when !IsSetUpLike(other).
    bool SwapIR(ConvolverAutoResampling2& other) noexcept;

    bool IsInitialized() const noexcept { return mInitialized; }
    // The host rate in use (0 when unset or unsupported).
    float GetHostRate() const noexcept { return mHostRate; }
    // The stored response (at its own rate), its length (0: none) and rate.
    const float* GetIR() const noexcept { return mIR.Data(); }
    int GetIRLength() const noexcept { return mIRLength; }
    float GetIRRate() const noexcept { return mIRRate; }
    bool GetCompensate() const noexcept { return mCompensate; }
    // Half-band stages in use (k) and the longest response the convolver takes.
    int GetStageCount() const noexcept { return mStages; }
    int GetMaxProcessingLength() const noexcept { return mMaxProcessingLength; }
    // The resampler's delay, in processing-rate samples.
    float GetResamplerDelay() const noexcept { return mResamplerDelay; }

private:
    void ProcessDecimated(const float* in, float* out, int n) noexcept;
    void ResetHalfBands() noexcept;
    void Unload() noexcept;

    bool mInitialized = false;
    float mHostRate = 0.0f;
    int mMaxBlockSize = 0;
    int mMaxIRLength = 0;
    float mMinIRRate = 0.0f;
    float mMaxIRRate = 0.0f;
    int mDecimationMode = DecimationOff;
    int mConvolverLatency = 0;
    int mMaxProcessingLength = 0;

    AlignedBuffer<float> mIR; // maxIRLength
    int mIRLength = 0;
    float mIRRate = 0.0f;
    bool mCompensate = false;

    Resampler::OneShot mResampler;
    AlignedBuffer<float> mResampled; // maximum length at the processing rate
    float mResamplerDelay = 0.0f;

    Convolver mConvolver;
    int mStages = 0;

    std::array<AlignedBuffer<float>, scMaxStages> mStageBuffers; // ⌈n/2⌉, ⌈n/4⌉, ⌈n/8⌉
    std::array<Resampler::HalfBandFIRLPOrder35, scMaxStages> mFIRDown;
    std::array<Resampler::HalfBandFIRLPOrder35, scMaxStages> mFIRUp;
    std::array<Resampler::HalfBandIIROrder9, scMaxStages> mIIRDown;
    std::array<Resampler::HalfBandIIROrder9, scMaxStages> mIIRUp;
};

} // namespace Orn::Brume::TK::Convolver
