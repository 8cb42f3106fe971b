#pragma once

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/VMResponse.h"
#include "DataStructures/QueueUnboundedSPSC.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace Orn::Products::VOR4::Correction::Engine
{
// The filter-calculation worker ("FilterCalcThread"): the message thread queues snapshots of
// the correction node, the worker builds the target curve from the six custom points and the
// virtual-monitoring response, designs the correction filter and queues the results (started,
// filter, curves), which the message thread pulls. Only the newest waiting request is
// computed, and a request that arrives while a calculation is being set up replaces it.
//
// Threads: construction, RequestCalculation, PullMessage and destruction on the message
// thread; RunQueue and run on the worker. Both queues hold 128 spare nodes, so neither side
// allocates queue nodes in normal use; the snapshot and the worker's calculation allocate.
// The worker's only lock is the debug logger's.
class FilterCalc : public juce::Thread
{
public:
    // One snapshot of the correction node.
    struct InputMessage
    {
        juce::int32 type = 0; // 0: calculate; other kinds are discarded
        Common::RefCountedAudioBuffer::Ptr measurement;
        Common::VMResponse::Ptr vmResponse; // null counts as the empty response
        juce::var smoothingType;
        juce::var phaseType;
        bool combinedLR = false;
        float lowRange = 40.0f;
        float highRange = 20000.0f;
        juce::int32 irSizeLinear = 3;
        juce::int32 irSizeNatural = 5;
        bool measurementChanged = false;
        bool measurementIsNeutral = false;
        std::vector<std::pair<float, float>> points; // (Hz, dB) of every custom point
        juce::uint32 serial = 0;                     // numbered by RequestCalculation
    };

    // One result: kind 0 started, 1 filter ready, 2 calculation ended.
    struct OutputMessage
    {
        juce::int32 type = 0;
        Common::RefCountedAudioBuffer::Ptr filter;      // kind 1: 2 channels × filter length
        float maxAllowableTrim = 0.0f;                  // kind 1: minus the peak gain, dB
        bool measurementChanged = false;                // kind 1: from the request
        float irWidth = 1.0f;                           // kind 1
        juce::int32 latency = 0;                        // kind 1: samples
        juce::int32 phase = 0;                          // kind 1: 1 linear, 0 natural
        juce::int32 failed = 0;                         // kind 2: 1 when no filter was made
        Common::RefCountedAudioBuffer::Ptr afterCurves; // kind 2 unless failed: 2 × N/2 magnitudes
        juce::uint32 request = 0;                       // kind 2: the serial of the request it ends
    };

    // Test hooks, empty in production; both run on the worker. `beforeRunQueue` runs before
    // every look into the input queue, `afterSetUp` after a calculation was set up and before
    // the worker looks for a newer request.
    struct TestHooks
    {
        std::function<void()> beforeRunQueue;
        std::function<void()> afterSetUp;
    };

    // The only accepted measured spectra: two channels of this many values ...
    static constexpr int scMeasurementSize = 32768;
    // ... at one of the two measurement rates.
    static constexpr double scMeasurementRates[] = {44100.0, 48000.0};

    // Creates the queues and starts the worker, which waits for requests.
    explicit FilterCalc(TestHooks hooks = {});
    // Stops the worker (a calculation past its set-up runs to its end) and discards what was
    // not pulled.
    ~FilterCalc() override;

    // The properties whose change starts a calculation: {MeasurementFFT} for `measurement`,
    // otherwise the target and designer settings.
    static std::vector<juce::Identifier> GetTriggerProperties(bool measurement);

    // Message thread: queues a snapshot of the correction node and wakes the worker. A
    // measurement other than 2 × 32768 values at 44100 or 48000 Hz (the empty one included)
    // queues nothing and wakes nobody (an error line in the log).
    void RequestCalculation(const Common::State::Node& node, bool measurementChanged);

    // Message thread: moves the oldest result into `out`; false (out untouched) when none.
    bool PullMessage(OutputMessage& out);

    // Message thread: true when the newest request has ended (its filter, if any, and its end
    // pulled) or nothing was ever requested. An older request replaced by it ends with it.
    bool IsSettled() const noexcept { return mAnswered == mRequested; }

private:
    // Worker: takes every waiting request, keeping the newest in mCurrentRequest; true when
    // it took one.
    bool RunQueue();
    void run() override;
    // Worker: one calculation of mCurrentRequest.
    void Calculate();
    void Post(OutputMessage&& message);

    Orn::Zinc::QueueUnboundedSPSC<InputMessage> mInputQueue;
    Orn::Zinc::QueueUnboundedSPSC<OutputMessage> mOutputQueue;
    InputMessage mCurrentRequest;
    const TestHooks mHooks;
    // Message thread: the serial of the newest request and of the newest ended one pulled.
    juce::uint32 mRequested = 0;
    juce::uint32 mAnswered = 0;

    JUCE_DECLARE_NON_COPYABLE(FilterCalc)
};
} // namespace Orn::Products::VOR4::Correction::Engine
