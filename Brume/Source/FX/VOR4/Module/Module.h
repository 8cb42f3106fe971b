#pragma once

#include "TK/Convolver/ConvolverAutoResampling2.h"
#include "TK/Utils/AlignedBuffer.h"

#include <atomic>
#include <memory>

namespace Orn::Brume::FX::VOR4
{
// The audio-thread end of the room correction: convolves the left and right channels with the
// left and right correction filters (each through its own auto-resampling convolver, so a
// filter designed at 44.1 or 48 kHz runs at any host rate), switches between the corrected and
// the untouched signal, applies the output trim and reports the delay it adds.
//
// Initialize, SetSampleRate, SetMaxBufferSize and Deinitialize allocate: the processor's prepare
// step, while no block is processed. Process, SetFilterLR, CorrectionOn, TrimLevel and
// InstallPreparedFilter run on the audio thread between blocks: no allocation, no lock, no
// system call. PrepareFilterLR runs on the message thread (it allocates) while audio runs;
// it reads nothing of the module but the host rate it was last set to (atomically).
//
// Host rates from scMinHostRate up to (not including) scMaxHostRate are corrected; at any other
// rate the module acts as with the correction off (input × trim, latency 0) until a supported
// rate is set.
class Module
{
public:
    static constexpr int scMaxIRLength = 32768;
    static constexpr float scMinIRRate = 44100.0f;
    static constexpr float scMaxIRRate = 48000.0f;
    static constexpr float scMinHostRate = 6000.0f;
    static constexpr float scMaxHostRate = 705600.0f; // exclusive

    // A stereo filter converted to a host rate and cut into its partition spectra off the audio
    // thread (PrepareFilterLR), to be installed on the audio thread by exchanging pointers
    // (InstallPreparedFilter). After an exchange it holds the filter it replaced, to be freed
    // where it was made. Built and destroyed on the message thread.
    class PreparedFilter
    {
    public:
        PreparedFilter() noexcept = default;

        // The host rate it was prepared for (0: none or unsupported).
        float GetHostRate() const noexcept { return mLeft.GetHostRate(); }
        // False once installed by exchange (it then holds the replaced filter).
        bool IsPending() const noexcept { return mPending; }
        // The delay of the corrected path, in host samples, once it is installed at the rate
        // it was prepared for: what GetLatency then returns with the correction on (0 when it
        // was prepared without a rate).
        float GetLatency() const noexcept;

    private:
        friend class Module;
        TK::Convolver::ConvolverAutoResampling2 mLeft;
        TK::Convolver::ConvolverAutoResampling2 mRight;
        float mLatency = 0.0f;
        float mRate = 0.0f;
        bool mPending = false;
    };

    Module() noexcept = default;
    ~Module();

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Initialises both convolvers for filters of up to 32768 samples at 44100 to 48000 Hz,
    // without decimation or latency. A host rate and block size set before are applied (see
    // IsActive). Returns false (and stays uninitialised) when an allocation fails.
    bool Initialize() noexcept;

    // Frees both convolvers and the wet buffers.
    void Deinitialize() noexcept;

    // Re-plans both convolvers for the host rate and reloads the filter. Returns false when
    // the rate is not supported (the module then passes the input through × trim) or an
    // allocation fails (likewise).
    bool SetSampleRate(float hostRate) noexcept;

    // The largest block Process gets; (re)allocates the wet buffers. Returns false when an
    // allocation fails (the module then passes the input through × trim).
    bool SetMaxBufferSize(int n) noexcept;

    // Output the convolved signal (true) or the input (false). Takes effect at the next block.
    void CorrectionOn(bool on) noexcept { mCorrectionOn = on; }

    // Output gain in dB. A value that gives no finite gain (NaN, too large) is ignored.
    void TrimLevel(float dB) noexcept;

    // Loads ir[0] into the left and ir[1] into the right convolver (length samples at irRate)
    // and stores the filter's own latency (samples at irRate). Ignored, the previous filter
    // staying, unless both arrays are given, 1 ≤ length ≤ 32768, irRate is finite within
    // 44100 .. 48000 and latency ≥ 0; returns false then. The samples are copied before it
    // returns. Costs one resampling per channel (when the rates differ) plus one FFT per
    // convolver partition.
    bool SetFilterLR(const float* const* ir, float irRate, int length, int latency) noexcept;

    // Delay of the corrected path in host samples: 0 with the correction off or at an
    // unsupported rate; otherwise the convolver's delay plus the filter's latency converted
    // from its rate to the host rate.
    float GetLatency() const noexcept;

    // Delay of the corrected path whether or not the correction is on (0 while the module
    // passes its input through).
    float GetCorrectedLatency() const noexcept;

    // The largest delay the corrected path can have at the present host rate, for filters whose
    // latency lies within their length: the longest response the convolvers hold at that rate
    // (the longest filter converted, with the resampler's tail). 0 while the module passes its
    // input through.
    int GetMaxLatency() const noexcept { return mActive ? mLeft.GetMaxProcessingLength() : 0; }

    // Any thread: the host rate filters are prepared for (0 while none is set or supported).
    float GetPreparedRate() const noexcept { return mPreparedRate.load(); }

    // in[0], in[1] → out[0], out[1], n samples (blocks beyond the maximum size are cut); out may
    // be in. The convolvers always run, so switching the correction on resumes seamlessly.
    void Process(const float* const* in, float* const* out, int n) noexcept;

    // Message thread: converts both responses to the host rate the module was last set to and
    // computes their partition spectra, as SetFilterLR would. Returns null for a filter that
    // SetFilterLR would ignore or when an allocation fails.
    std::unique_ptr<PreparedFilter> PrepareFilterLR(const float* const* ir, float irRate, int length,
                                                    int latency) const noexcept;

    // Audio thread: installs a prepared filter. When it was prepared for the module's present
    // set-up the filters are exchanged in constant time and `prepared` then holds the replaced
    // filter; otherwise (another host rate) it is loaded the slow way with SetFilterLR and
    // `prepared` keeps its contents. Output and latency equal those of SetFilterLR with the
    // same arguments. Returns false when nothing was installed (not pending, or ignored).
    bool InstallPreparedFilter(PreparedFilter& prepared) noexcept;

    bool IsInitialized() const noexcept { return mInitialized; }
    bool IsCorrectionOn() const noexcept { return mCorrectionOn; }
    float GetTrim() const noexcept { return mTrim; }
    // False while the module passes its input through (not set up, unsupported rate).
    bool IsActive() const noexcept { return mActive; }

    static bool IsHostRateSupported(float hostRate) noexcept;

private:
    // The corrected path's delay: the convolver's delay plus the filter's latency (at
    // filterRate) at the host rate.
    static float PathLatency(const TK::Convolver::ConvolverAutoResampling2& convolver, float filterLatency,
                             float filterRate, float hostRate) noexcept;
    static bool IsFilterAccepted(const float* const* ir, float irRate, int length, int latency) noexcept;
    void UpdateActive() noexcept;
    void PassThrough(const float* const* in, float* const* out, int n) noexcept;

    bool mInitialized = false;
    float mHostRate = 0.0f;
    bool mCorrectionOn = true;
    float mTrim = 1.0f;
    TK::Convolver::ConvolverAutoResampling2 mLeft;
    TK::Convolver::ConvolverAutoResampling2 mRight;
    float mFilterLatency = 0.0f;
    float mFilterRate = 0.0f;
    TK::AlignedBuffer<float> mWetLeft;
    TK::AlignedBuffer<float> mWetRight;

    int mMaxBlockSize = 0;
    bool mActive = false;
    // The host rate the convolvers run at (0: none), for PrepareFilterLR on the message thread.
    std::atomic<float> mPreparedRate{0.0f};
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread must not lock");
};

} // namespace Orn::Brume::FX::VOR4
