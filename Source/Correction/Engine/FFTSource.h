#pragma once

#include "TK/FFT/OneShot.h"
#include "TK/Utils/AlignedBuffer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace Orn::Products::VOR4::Correction::Engine
{
// The real-time analyser's source: queues a stereo sample stream, cuts overlapping frames
// from it, mixes the channels, windows and transforms each frame and turns the bins into a
// tilted magnitude spectrum in dB (peak with release, exponential average or running mean)
// that it hands to its listeners.
//
// Message thread only (the metering engine feeds and pumps it, the editor listens); only
// `enabled` is atomic. SetProfile allocates when the number of points changes, AddListener
// may allocate; Process and UpdateListeners allocate nothing once a profile is set.
class FFTSource
{
public:
    // The analyser's settings; passed by value.
    struct Profile
    {
        int numPoints = 0;        // n output bins; a frame holds N = 2n samples
        double sampleRate = 0.0;  // of the analysed signal, Hz
        unsigned int overlap = 1; // frames start N / overlap samples apart
        int channelMode = 2;      // 0 left, 1 right, 2 left + right, 3 left - right; other as 0
        int windowType = 4;       // 0 none, 1 Hann, 2 Hamming, 3 Blackman-Harris, 4 flat-top
        int averagingMode = 0;    // 0 peak with release, 1 exponential, 2 running mean
        float averaging = 0.0f;   // exponential coefficient, 1 follows the newest frame
        float release = 500.0f;   // mode 0: ms per 40 dB of fall; 0 follows, < 0 resets
        float slope = 0.0f;       // tilt in dB per octave, 0 at 1 kHz
    };

    // Told about profile changes and new spectra; called on the message thread.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void SpectrumProfileChanged(FFTSource* source, Profile oldProfile, Profile newProfile)
        {
            juce::ignoreUnused(source, oldProfile, newProfile);
        }
        // count: frames in this pump for every-frame listeners, 1 for last-frame listeners.
        virtual void SpectrumUpdateStarted(FFTSource* source, unsigned int count) { juce::ignoreUnused(source, count); }
        // spectrum: numPoints values in dB, valid during the call; remaining counts down to 0.
        virtual void SpectrumUpdate(FFTSource* source, unsigned int remaining, const float* spectrum) = 0;
        virtual void SpectrumUpdateEnded(FFTSource* source) { juce::ignoreUnused(source); }
    };

    // Capacity of the sample queue (it holds one frame less).
    static constexpr int scQueueSize = 22050;
    // The level of an empty bin and of bin 0.
    static constexpr float scFloorDb = -200.0f;
    // Largest numPoints SetProfile accepts (2^29: the transform's limit).
    static constexpr int scMaxNumPoints = 1 << 29;

    FFTSource();
    ~FFTSource();

    // Appends numSamples frames of channels[0] and channels[1] to the queue; what does not
    // fit is dropped. Nothing while disabled.
    void Process(const float** channels, int numSamples) noexcept;

    void SetEnabled(bool enabled) noexcept;

    // Stores the profile, reallocates when numPoints changed, clears the output when the
    // spectrum's meaning changed, then tells every listener. A profile without points,
    // with overlap 0, a sample rate that is not finite and positive, a non-finite
    // coefficient, release or slope, or a numPoints whose transform or arrays cannot be
    // made is refused: false, nothing changes and nobody is told.
    bool SetProfile(const Profile& profile);
    Profile GetProfile() const;

    // The pump: analyses every whole frame length queued (floor(ready / N) frames, one hop
    // consumed each) and tells the listeners. While disabled it clears the output and the
    // queue and tells nobody.
    void UpdateListeners() noexcept;

    // Output -200 dB, averages restarted.
    void ClearOutput() noexcept;
    // Drops every queued sample.
    void ClearQueue() noexcept;

    // Adds the listener to the every-frame or the last-frame list (once per list); with
    // notifyNow every listener hears default → current profile, one update of the current
    // output and the end.
    void AddListener(Listener* listener, bool everyFrame, bool notifyNow);
    // Removes the first occurrence from each list; an unknown listener changes nothing.
    void RemoveListener(Listener* listener);

    // Frames waiting in the queue.
    int GetNumQueued() const noexcept;

private:
    static bool IsUsable(const Profile& profile) noexcept;

    bool ReallocateBuffers(int numPoints);
    void UpdateWindowBuffer() noexcept;
    void UpdateSlopeTable() noexcept;
    unsigned int PullFromQueue(float** destination, unsigned int count) noexcept;
    void MixChannels() noexcept;
    void MixWithPreviousOutput() noexcept;

    // Calls `call` on every listener of `list`, from the last added back, tolerating a list
    // that shrinks during a call.
    template <typename Call>
    static void CallList(const juce::Array<Listener*>& list, Call&& call);
    // CallList on the last-frame listeners, then on the every-frame ones; `call` also
    // receives whether the listener is an every-frame one.
    template <typename Call>
    void CallListeners(Call&& call);

    juce::AbstractFifo mQueue{scQueueSize};
    Orn::Brume::TK::AlignedBuffer<float> mQueueL;
    Orn::Brume::TK::AlignedBuffer<float> mQueueR;
    std::atomic<int> mEnabled{1};

    std::unique_ptr<Orn::Brume::TK::FFT::OneShot> mFFT;
    Orn::Brume::TK::AlignedBuffer<float> mFrameA;
    Orn::Brume::TK::AlignedBuffer<float> mFrameB;
    Orn::Brume::TK::AlignedBuffer<float> mWindow;
    Orn::Brume::TK::AlignedBuffer<float> mSlopeTable;
    Orn::Brume::TK::AlignedBuffer<float> mAccumulator;
    Orn::Brume::TK::AlignedBuffer<float> mOutput;
    bool mCleared = true;
    unsigned int mFrameCount = 0;
    Profile mProfile;

    juce::Array<Listener*> mLastFrameListeners;
    juce::Array<Listener*> mEveryFrameListeners;

    JUCE_DECLARE_NON_COPYABLE(FFTSource)
};
} // namespace Orn::Products::VOR4::Correction::Engine
