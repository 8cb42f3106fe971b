#pragma once

#include "Analysis/Engine/SweepData.h"

#include <atomic>
#include <memory>

namespace Orn::Products::VOR4::Analysis::Engine
{
// Runs one capture sample-exactly: lead-in, background noise, four sweeps with their gaps on the
// left monitor and a tail, then the same on the right, recording the microphone into the
// capture's SweepData. Start, Stop, Process and the notifications run on the audio thread;
// Prepare and Release on the thread that starts or stops the device while no Process runs.
// Nothing here allocates or locks; a capture is destroyed here only without a listener (or when
// the listener leaves it in the argument). A capture during which the device's dropout count rose
// is refused when it completes: a lost period shifts the recording against the played sweep.
class SweepRecorder
{
public:
    // Stop reasons.
    static constexpr int scReasonCompleted = 0;
    static constexpr int scReasonAborted = 1;
    static constexpr int scReasonDeviceChanged = 2;
    static constexpr int scReasonNoSweepForRate = 3;
    static constexpr int scReasonRateMismatch = 4;
    static constexpr int scReasonClipped = 5;
    static constexpr int scReasonDropout = 6;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void SweepStarted(SweepRecorder& recorder) = 0;
        virtual void SweepProgress(SweepRecorder& recorder, float progress) = 0;
        // The listener may take the capture out of data; what it leaves there is destroyed.
        virtual void SweepFinished(SweepRecorder& recorder, std::unique_ptr<SweepData>& data, int reason) = 0;
    };

    SweepRecorder() noexcept = default;
    // Destroys a held capture without notifying anyone.
    ~SweepRecorder() = default;

    SweepRecorder(const SweepRecorder&) = delete;
    SweepRecorder& operator=(const SweepRecorder&) = delete;

    // Null unregisters.
    void SetListener(Listener* listener) noexcept { mListener = listener; }

    // The device's dropout count, written by the device callback (below 0: the device does not
    // count, which is taken as never dropping). Null: no dropouts are known of. Not owned.
    void SetDropoutCounter(const std::atomic<int>* counter) noexcept { mDropoutCounter = counter; }

    bool IsRunning() const noexcept { return mData != nullptr; }

    // Ends a running capture with reason 1, takes data and reports it started; a capture without
    // a stored sweep ends at once with reason 3, one at another rate than the device's with 4.
    void Start(std::unique_ptr<SweepData> data) noexcept;

    // Ends a running capture with the reason (one SweepFinished); nothing when idle.
    void Stop(int reason) noexcept;

    // Device start and stop: a running capture ends with reason 2. The block size is not used.
    void Prepare(int maximumBlockSize, double sampleRate) noexcept;
    void Release() noexcept;

    // One sub-block: input the microphone, outputs[0] and outputs[1] the left and right monitors
    // (written in full; silence without a capture). A capture that reaches its end ends with
    // reason 0, or 6 when the dropout count rose since its Start.
    void Process(const float* input, float* const* outputs, int numSamples) noexcept;

private:
    void Finish(int reason) noexcept;
    int ReadDropouts() const noexcept;

    double mSampleRate = 0.0;
    std::unique_ptr<SweepData> mData;
    Listener* mListener = nullptr;
    const std::atomic<int>* mDropoutCounter = nullptr;
    // The count when the running capture started.
    int mDropoutsAtStart = -1;
};

} // namespace Orn::Products::VOR4::Analysis::Engine
