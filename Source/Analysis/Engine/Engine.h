#pragma once

#include "Analysis/Engine/AnalysisEngine.h"
#include "Analysis/Engine/AudioSetup.h"

#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"
#include "CommonUI/AppContext.h"

#include <Utils/Timer.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Engine
{
// The measurement application's audio side: owns JUCE's device manager and the source player that
// feed the AnalysisEngine, maps the device's channels itself (microphone on the engine's input 0,
// left and right monitors from its outputs 0 and 1, every other output silent), holds the current
// AudioSetup, and binds the analysis state (the context's root node) to the audio thread: three
// update functions and the 60 Hz event pump that writes the analysis engine's events into the
// state. Each block tells the analysis engine the device's dropout count first.
//
// Threads: everything on the message thread (allocates, opens devices, writes the debug log) but
// the juce::AudioSource callbacks: getNextAudioBlock on the audio device thread (no allocation, no
// lock, no system call), prepareToPlay and releaseResources on the thread that starts or stops the
// device callback (they allocate every buffer for the device's block size, and log). Shared
// between them through atomics only: the device rate and the device of the last prepareToPlay and
// the channel map.
class Engine : public juce::AudioSource
{
public:
    // Told after every SetAudioSetup, whether the new setup was taken or not.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void AudioSetupChanged(Engine& engine) = 0;
    };

    // Device types the device manager offers instead of JUCE's own (empty: JUCE's own).
    using DeviceTypes = std::vector<std::unique_ptr<juce::AudioIODeviceType>>;

    // Opens the default devices with the given channel counts, trying the preferred rates in
    // order and then the first buffer size IsValidBufferSize accepts.
    Engine(Common::AppContext& context, int numInputs, int numOutputs, const std::vector<double>& preferredRates,
           DeviceTypes deviceTypes = {});
    // Opens the stored setup: at its own rate when the preferred rates are empty, else at the
    // first preferred rate the device accepts.
    Engine(Common::AppContext& context, const AudioSetup& setup, const std::vector<double>& preferredRates,
           DeviceTypes deviceTypes = {});
    // Detaches the audio callback and closes the device before anything is released.
    ~Engine() override;

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A power of two from 128 to 4096.
    static bool IsValidBufferSize(int size);

    // Checks the current setup against the open device (channels in range, devices named and
    // present, a device open at all, rate and buffer size offered by it); logs the first failure.
    bool ValidateAudioSetup();
    // Applies a setup; a setup the device refuses leaves the previous one in force. Listeners
    // are told either way, last added first.
    void SetAudioSetup(const AudioSetup& setup);
    const AudioSetup& GetAudioSetup() const noexcept { return mSetup; }
    // Reopens the device when another program changed its rate since the last prepareToPlay.
    void CheckDeviceInterference();
    // Routes the device's enabled channels to the analysis engine's inputs and outputs by the
    // positions in the current setup's channel lists. Safe while the device runs (the audio
    // thread takes the new map at its next block).
    void UpdateChannelMapping();

    // Of the open device (empty without one).
    juce::StringArray GetChannelNames(bool input);
    juce::Array<double> GetAvailableSampleRates();
    juce::Array<int> GetAvailableBufferSizes();
    // Of the device manager's current device type (empty without one).
    juce::StringArray GetDeviceNames(bool input);

    // Null and a listener already added are ignored. Not owned.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    AnalysisEngine& GetAnalysisEngine() noexcept { return mAnalysisEngine; }
    // The last error of the device manager (empty when the last open succeeded).
    const juce::String& GetLastError() const noexcept { return mLastError; }
    juce::AudioDeviceManager& GetDeviceManager() noexcept { return mDeviceManager; }

    // The event pump: takes every waiting event of the analysis engine and writes its
    // consequences into the analysis state. Called by the engine's 60 Hz timer.
    void ProcessEngineEvents();

    // ---- juce::AudioSource ---------------------------------------------------------------------

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    // Channel 0 carries the microphone in and the left monitor out, channel 1 the right monitor.
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

private:
    // The point a running capture writes to: recorded when its start event is handled.
    struct CaptureTarget
    {
        bool valid = false;
        int layer = 0;
        int point = -1;
        std::uint64_t resets = 0;
    };

    void AddDeviceTypes(DeviceTypes deviceTypes);
    // Update functions, the event pump's timer.
    void Init();
    // Initialises the device manager with the setup's channel counts; the result is the last error.
    juce::String Open(int numInputs, int numOutputs, const AudioSetup* preferred);
    void OpenDefault(int numInputs, int numOutputs, const std::vector<double>& preferredRates);
    void OpenStored(const std::vector<double>& preferredRates);
    void LogChannelCounts(int enabledInputs, int requestedInputs, int enabledOutputs, int requestedOutputs);
    // Steps shared by both constructors after the open: refresh, validation, mapping, callback.
    void Start();
    void RefreshFromDevice();

    void ResetAnalysis();
    void ClearLevelTest();
    void HandleCaptureEvent(const AnalysisEngine::Event& event);
    void FinishCapture(Common::State::Node& layer, Common::State::Node& point, int pointIndex,
                       const AnalysisEngine::Event& event);

    Common::AppContext& mContext;
    Zinc::Timer mTimer;
    Common::State::ValueTreeController mController{nullptr};
    Common::State::UpdateFunction mResetUpdate;
    Common::State::UpdateFunction mLevelTestUpdate;
    juce::AudioDeviceManager mDeviceManager;
    juce::AudioSourcePlayer mPlayer;
    AudioSetup mSetup;
    juce::String mLastError;
    std::vector<Listener*> mListeners;
    std::atomic<bool> mPrepared{false};
    std::atomic<double> mDeviceRate{0.0};
    // The running device, for its dropout count (null while not prepared).
    std::atomic<juce::AudioIODevice*> mDevice{nullptr};
    // The channel map: the rank, among the device's enabled channels, of the microphone and of
    // the left and right monitors (-1: none).
    std::atomic<int> mMicChannel{-1};
    std::atomic<int> mLeftChannel{-1};
    std::atomic<int> mRightChannel{-1};
    // The analysis engine's two channels for one chunk of a device block (microphone in, left and
    // right out), sized by prepareToPlay.
    juce::AudioBuffer<float> mWork;
    AnalysisEngine mAnalysisEngine;

    // Message thread: the capture whose events are being handled, and the resets of the analysis.
    CaptureTarget mCapture;
    std::uint64_t mResets = 0;
    // Stays empty: the analysis engine takes no MIDI.
    juce::MidiBuffer mMidi;
};

} // namespace Orn::Products::VOR4::Analysis::Engine
