#pragma once

#include "Analysis/Engine/LevelChecker.h"
#include "Analysis/Engine/SweepData.h"
#include "Analysis/Engine/SweepRecorder.h"

#include <DataStructures/QueueUnboundedSPSC.h>
#include <Engine/MainAudioProcessor.h>
#include <TK/Utils/AlignedBuffer.h>

#include <atomic>
#include <memory>

namespace Orn::Products::VOR4::Analysis::Engine
{
// The measurement application's audio processor: one microphone in, the left and right monitors
// out. It runs the level test (LevelChecker) and the captures (SweepRecorder); the message thread
// sends it commands and takes its events through two lock-free single-producer queues and reads
// the live input level directly.
//
// Threads: the command functions, PopEvent and the level getters on the message thread;
// ProcessBlock on the audio thread; PrepareToPlay and ReleaseResources on the device's start and
// stop thread while no ProcessBlock runs (their events come from that thread). StartCapture
// allocates the capture's buffers on the calling thread; the audio path allocates nothing: a
// progress event is posted only once the previous one has been taken, so at most a handful of
// events wait and the queue's spare nodes always suffice. SetDropoutCount is the device
// callback's, on the audio thread, before each block; SetSessionRate the message thread's.
class AnalysisEngine : public Zinc::MainAudioProcessor<4, 64, 1, 2>,
                       public SweepRecorder::Listener,
                       public LevelChecker::Listener
{
public:
    // Command types.
    static constexpr int scCommandStartLevelTest = 0;
    static constexpr int scCommandStopLevelTest = 1;
    static constexpr int scCommandStartCapture = 2;
    static constexpr int scCommandAbortCapture = 3;

    // Event codes (1 and 2 are not used).
    static constexpr int scEventLevelCheckStarted = 0;
    static constexpr int scEventLevelCheckStopped = 3;
    static constexpr int scEventCaptureStarted = 4;
    static constexpr int scEventCaptureProgress = 5;
    static constexpr int scEventCaptureFinished = 6;

    // Spare nodes of each queue.
    static constexpr int scQueueNodes = 128;

    struct Command
    {
        int type = scCommandStartLevelTest;
        std::unique_ptr<SweepData> data; // start capture only
    };

    // One event; also the record PopEvent fills, which keeps the fields an event does not set.
    struct Event
    {
        int type = -1;
        int levelReason = 0;             // level check stopped
        std::unique_ptr<SweepData> data; // capture finished
        int captureReason = 0;           // capture finished
        float progress = 0.0f;           // capture progress
    };

    AnalysisEngine();
    ~AnalysisEngine() override;

    // ---- message thread ----------------------------------------------------------------------

    void StartLevelTest();
    void StopLevelTest();
    // Builds the capture and queues it; nothing before the device is prepared. The capture is
    // built for the session's rate (the prepared rate without one): at a device running at
    // another rate the recorder refuses it with scReasonRateMismatch before anything plays.
    void StartCapture(bool withNoise);
    void AbortCapture();

    // Moves the oldest event into out (fields the event does not carry keep their values);
    // false, out unchanged, when none waits.
    bool PopEvent(Event& out);

    // The rate every capture of the analysis must have (0: whatever the device runs at).
    void SetSessionRate(double sampleRate) noexcept { mSessionRate.store(sampleRate, std::memory_order_relaxed); }
    double GetSessionRate() const noexcept { return mSessionRate.load(std::memory_order_relaxed); }

    float GetInputLevelDb() const noexcept { return mLevelChecker.GetLevelDb(); }
    // 1.0 when the input level lies inside the level-test window, else 0.0.
    float IsInputLevelOk() const noexcept { return mLevelChecker.IsLevelOk() ? 1.0f : 0.0f; }
    float GetLevelTestProgress() const noexcept { return mLevelChecker.GetProgress(); }

    // ---- audio thread --------------------------------------------------------------------------

    // The device's dropout count (juce::AudioIODevice::getXRunCount; below 0 when it does not
    // count), told before each block. A capture or level test during which it rises is refused.
    void SetDropoutCount(int count) noexcept { mDropouts.store(count, std::memory_order_relaxed); }

    // ---- juce::AudioProcessor ----------------------------------------------------------------

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    // One input bus of one channel and one output bus of two.
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // ---- hooks of the base -------------------------------------------------------------------

    void PrepareToPlay(double sampleRate, int maximumBlockSize) override;
    void ReleaseResources() override;
    // Channel 0 carries the microphone in and the left monitor out, channel 1 the right monitor.
    void ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

    // ---- listeners (audio thread, or the preparing thread) -------------------------------------

    void SweepStarted(SweepRecorder& recorder) override;
    void SweepProgress(SweepRecorder& recorder, float progress) override;
    void SweepFinished(SweepRecorder& recorder, std::unique_ptr<SweepData>& data, int reason) override;
    void LevelCheckStarted(LevelChecker& checker) override;
    void LevelCheckStopped(LevelChecker& checker, int reason) override;

private:
    static BusesProperties StereoBuses();
    void PushCommand(int type, std::unique_ptr<SweepData> data = {});
    bool PushEvent(Event&& event) noexcept;
    void RunCommands() noexcept;

    Zinc::QueueUnboundedSPSC<Command> mCommands{scQueueNodes};
    Zinc::QueueUnboundedSPSC<Event> mEvents{scQueueNodes};
    // Set when a progress event is queued, cleared when PopEvent takes it.
    std::atomic<bool> mProgressQueued{false};
    std::atomic<double> mSampleRate{0.0};
    std::atomic<double> mSessionRate{0.0};
    std::atomic<int> mDropouts{-1};
    Brume::TK::AlignedBuffer<float> mInputCopy;
    // Stands in for a missing right output channel.
    Brume::TK::AlignedBuffer<float> mSpareOutput;
    SweepRecorder mRecorder;
    LevelChecker mLevelChecker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnalysisEngine)
};

} // namespace Orn::Products::VOR4::Analysis::Engine
