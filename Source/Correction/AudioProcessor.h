#pragma once

// The plug-in's audio processor, one per instance. It owns the instance's context (state tree,
// settings), the metering engine, the filter worker and the correction module, and connects
// them: two value-tree controllers (one running its updaters at once, one through the update
// queue), a DSP controller that hands module functions to the audio thread, the 40 Hz update
// timer that runs the update cycle, and a queue of sample-rate notices from the prepare step.
//
// Threads: construction, destruction, the update cycle, the updaters and every change of the
// state on the message thread. PrepareToPlay and ReleaseResources on the host's prepare thread
// (serialised by the optional lock for the hosts that need it); PrepareToPlay waits (bounded)
// for a filter on its way, so that the latency it reports is the one heard from the first
// block. The host's latency is written by the prepare step and the update cycle, one at a
// time, and is always that of the newest queued filter and switch. ProcessBlock and
// ProcessBlockBypassed (the host's bypass: the input delayed by that latency) on the audio
// thread: they allocate nothing, take no lock and free nothing (module functions and replaced
// filters go back to the message thread). The session state may be set and read from any
// thread: off the message thread a state is only queued (the next update cycle applies the
// newest), and a read returns the queued state or the blob the message thread keeps current,
// under a small lock.

#include "Common/State/DSPController.h"
#include "Common/State/UpdateQueue.h"
#include "Common/State/ValueTreeController.h"
#include "Correction/AppContext.h"
#include "Correction/Engine/FilterCalc.h"
#include "Correction/Engine/MeteringEngine.h"
#include "Correction/OptionalPrepareToPlayLock.h"
#include "DataStructures/QueueUnboundedSPSC.h"
#include "Engine/MainAudioProcessor.h"
#include "FX/VOR4/Module/Module.h"
#include "TK/Utils/AlignedBuffer.h"
#include "Utils/Timer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace Orn::Products::VOR4::Correction
{
class AudioProcessor : public Zinc::MainAudioProcessor<4, 64, 2, 2>
{
public:
    using Base = Zinc::MainAudioProcessor<4, 64, 2, 2>;
    using Module = Brume::FX::VOR4::Module;
    using ModuleController = Common::State::DSPController<Module>;

    // A notice from the prepare step to the update cycle.
    struct AudioThreadMessage
    {
        static constexpr juce::int32 scSampleRateChanged = 0;
        juce::int32 kind = scSampleRateChanged;
    };

    // Free nodes of the notice queue, allocated at construction.
    static constexpr std::size_t scNumMessageNodes = 128;
    static constexpr int scUpdateTimerHz = 40;
    // The pass-through filter a new instance (or a filter property without one or two
    // channels) runs with.
    static constexpr int scUnitImpulseLength = 128;
    static constexpr float scUnitImpulseRate = 44100.0f;
    // How long the prepare step waits for a filter being calculated before it reports the
    // latency of the one it has (the new one's then follows with a notice).
    static constexpr int scFilterWaitMs = 3000;

    // hostType: the host the instance runs in (the detected one by default); it decides
    // whether the prepare step locks.
    explicit AudioProcessor(juce::PluginHostType::HostType hostType = juce::PluginHostType().type);
    ~AudioProcessor() override;

    static BusesProperties CreateBusesProperties();

    // Stereo in and stereo out only.
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // The session state: the root node's SavedToSession properties and custom points in the
    // binary value-tree form, appended to destData. On the message thread after any queued
    // state was applied; elsewhere the newest queued state, else the current one.
    void getStateInformation(juce::MemoryBlock& destData) override;
    // Applies a session state on the message thread and queues it elsewhere (skipping the very
    // first one under Pro Tools). Damaged data, another root type or other than six custom
    // points change nothing; the properties of the session are kept out of the settings file
    // either way. A state that was applied requests one filter calculation.
    void setStateInformation(const void* data, int sizeInBytes) override;

    AppContext& GetAppContext() noexcept { return *mContext; }
    Zinc::Timer& GetUpdateTimer() noexcept { return mUpdateTimer; }
    Engine::MeteringEngine& GetMeteringEngine() noexcept { return *mMeteringEngine; }
    // The rate of the last prepare step (44100 Hz before the first); any thread.
    double GetCurrentSampleRate() const noexcept { return mCurrentSampleRate.load(std::memory_order_acquire); }

    // Applies the newest session state queued from another thread; message thread (elsewhere
    // it does nothing).
    void LoadPendingState();
    // Applies the target preset of that name (nothing for a name that is none): a built-in one
    // sets the six points (or resets them when there are not six), a custom one replaces them
    // from its file and requests a calculation, or falls back to "Default" when the file is
    // missing, unreadable, of another type or not six points. Target is not changed. Message
    // thread.
    void LoadTargetPreset(const juce::String& name);

    // Test access to the parts the update cycle drives.
    Module& GetModuleForTest() noexcept { return mModule; }
    Engine::FilterCalc& GetFilterCalcForTest() noexcept { return mFilterCalc; }
    ModuleController& GetModuleControllerForTest() noexcept { return *mDSPController; }
    bool IsPrepared() const noexcept { return mPrepared; }
    // The filter the filter updater queued last; after its install it holds the replaced one.
    std::weak_ptr<Module::PreparedFilter> GetLastPreparedFilterForTest() const { return mLastPreparedFilter; }

protected:
    void PrepareToPlay(double sampleRate, int maximumBlockSize) override;
    void ReleaseResources() override;
    void ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;
    // The host's bypass: the input delayed by the module's latency (what the host is told, less
    // the alignment the base adds), while the module goes on processing it unheard. The meters
    // get the input and what the host hears, as in ProcessBlock.
    void ProcessBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

private:
    // The state's thread: the constructing one until the constructor ends (a Linux host builds
    // the plug-in on its own thread, which JUCE takes as its message thread only once the host
    // attaches its run loop), JUCE's message thread after.
    bool IsStateThread() const noexcept;
    void SetupModuleController();
    void AttachUpdaters();
    void UpdateCycle();
    // Message thread: the filter held by FilterIR, prepared for the module's rate and queued.
    void InstallFilterFromState();
    // Where the module functions run: after the function `serial` changed the latency.
    void StoreModuleLatency(std::uint32_t serial) noexcept;
    // Under mLatencyLock: the latency of the planned module state; tells the host a change.
    int PlannedLatency() const noexcept { return mPlannedOn ? mPlannedFilterLatency : 0; }
    void TellLatency(int latency);
    // Message thread: applies the filter worker's results in arrival order.
    void PullFilterResults();
    // Message thread: no session state, marked updater or calculation is pending that could
    // bring a new filter.
    bool IsFilterSettled();
    // Prepare step: waits (bounded) until the filter being calculated, if any, is queued.
    void WaitForPendingFilter();
    void LoadMeasurement();
    // Keeps Measurement when it names an existing analysis result or the neutral entry,
    // otherwise selects the neutral entry.
    void MakeInitialSelection();
    void AfterUserChange(const juce::Identifier& property);
    void RequestCalculation(bool measurementChanged);
    // Prepare step: the input's delay line for the bypass, long enough for the largest latency
    // the module can have at its rate.
    void AllocateDry();
    // Audio thread: n input samples into the delay line; n of them delayed by `delay` out of it.
    void WriteDry(const float* const* input, int n) noexcept;
    void ReadDry(float* const* output, int n, int delay) noexcept;

    // Message thread: a session tree (valid or not) applied to the root node.
    void ApplyState(const juce::ValueTree& tree);
    // Message thread: the session blob of the root node as it is now (kept while a hold is on).
    void UpdateSessionBlob();

    // A session state set off the message thread: the parsed tree (invalid when refused) and,
    // when it will be applied, its blob.
    struct PendingState
    {
        juce::ValueTree tree;
        juce::MemoryBlock blob;
    };

    class SessionWatcher;
    class SessionBlobHold;

    std::unique_ptr<Engine::MeteringEngine> mMeteringEngine;
    Engine::FilterCalc mFilterCalc;
    Module mModule;
    OptionalPrepareToPlayLock mPrepareLock;
    bool mPrepared = false;
    std::unique_ptr<AppContext> mContext;
    Zinc::QueueUnboundedSPSC<AudioThreadMessage> mAudioThreadMessages{scNumMessageNodes};
    Zinc::Timer mUpdateTimer;
    bool mMeasurementChangedByUser = false;
    const juce::PluginHostType::HostType mHostType;
    std::atomic<bool> mConstructed{false};
    std::atomic<bool> mFirstStateSkipped{false};
    // Both under mSessionLock: the newest state queued off the message thread (null when none)
    // and the session blob of the root node, rebuilt on the message thread on every change of
    // a session property or of the custom points.
    std::mutex mSessionLock;
    std::shared_ptr<const PendingState> mPendingState;
    juce::MemoryBlock mSessionBlob;
    // Message thread: holds of changes of several steps (a restore, a preset), during which the
    // blob keeps the state from before them.
    int mSessionBlobHolds = 0;
    std::unique_ptr<SessionWatcher> mSessionWatcher;
    Common::State::UpdateQueue mUpdateQueue;
    std::unique_ptr<Common::State::ValueTreeController> mImmediateController;
    std::unique_ptr<Common::State::ValueTreeController> mQueuedController;
    std::unique_ptr<ModuleController> mDSPController;
    std::function<void(juce::Identifier)> mAfterUserChange;

    std::weak_ptr<Module::PreparedFilter> mLastPreparedFilter;
    // The input of every sub-block, bypassed or not, so that the bypass continues from the last
    // processed block.
    Brume::TK::AlignedBuffer<float> mDry[2];
    int mDrySize = 0;
    int mDryWrite = 0;
    std::atomic<double> mCurrentSampleRate{44100.0};

    // The latency the host is told is that of the module once every queued function has run:
    // the message thread plans it as it queues filters and switch changes, the prepare step
    // takes it from the module. Both threads write the host's latency, one at a time under
    // this lock (recursive: a host may prepare again from inside the notice).
    std::recursive_mutex mLatencyLock;
    int mPlannedFilterLatency = 0;   // the newest queued filter's delay in host samples
    bool mPlannedOn = true;          // the newest queued switch
    int mReportedLatency = 0;        // what the host was told, without the alignment's 3 samples
    std::uint32_t mQueuedSerial = 0; // module functions queued that change the latency
    // Where the functions run: (serial of the newest one run << 32) | the module's latency then.
    std::atomic<std::uint64_t> mModuleLatency{0};
    // Message thread, at the end of every update cycle: (cycles << 1) | settled (nothing that
    // could bring a new filter is pending).
    std::atomic<std::uint64_t> mCycleState{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioProcessor)
};
} // namespace Orn::Products::VOR4::Correction
