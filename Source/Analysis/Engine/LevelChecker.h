#pragma once

#include <FX/VOR4/MeasurementTools/LevelDetector.h>

#include <atomic>

namespace Orn::Products::VOR4::Analysis::Engine
{
// The level test: plays the stored sweep at −3 dB alternately on the left and the right monitor
// and succeeds once the microphone level has stayed inside the level window for two seconds
// without interruption; a dropout of the device interrupts it too. Once it succeeds the monitors
// fall silent from the sample that completed the two seconds. Its detector follows every sub-block, test or not, and serves as the
// live input meter.
// Start, Stop, Process and the notifications run on the audio thread; Prepare and Release on the
// thread that starts or stops the device while no Process runs. GetLevelDb, IsLevelOk and
// GetProgress may be called from any thread (relaxed atomics, at most one sub-block old).
// Nothing here allocates or locks.
class LevelChecker
{
public:
    // Stop reasons.
    static constexpr int scReasonStopped = 0;
    static constexpr int scReasonSucceeded = 1;
    static constexpr int scReasonDeviceChanged = 2;

    // −3 dB, applied to the test signal.
    static constexpr float scGain = 0.7079457f;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void LevelCheckStarted(LevelChecker& checker) = 0;
        virtual void LevelCheckStopped(LevelChecker& checker, int reason) = 0;
    };

    LevelChecker() noexcept = default;

    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Null unregisters.
    void SetListener(Listener* listener) noexcept { mListener = listener; }
    // The device's dropout count, written by the device callback (below 0: the device does not
    // count). Null: no dropouts are known of. Not owned.
    void SetDropoutCounter(const std::atomic<int>* counter) noexcept { mDropoutCounter = counter; }

    // (Re)starts the test from a count of 0 on the left monitor and reports it started.
    void Start() noexcept;
    // Ends a running test with the reason; nothing when idle.
    void Stop(int reason) noexcept;

    // A running test ends with reason 2; then the detector and the test signal follow the rate
    // (the 44.1 kHz sweep at exactly 44100 Hz, the 48 kHz sweep at every other rate). The block
    // size is not used.
    void Prepare(int maximumBlockSize, double sampleRate) noexcept;
    // A running test stays flagged running; the next Prepare ends it with reason 2.
    void Release() noexcept;

    // Detects the input level; while a test runs, counts good samples and writes the test signal
    // over both outputs (outputs are left alone otherwise).
    void Process(const float* input, float* const* outputs, int numSamples) noexcept;

    bool IsRunning() const noexcept { return mRunning; }

    float GetLevelDb() const noexcept { return mDetector.GetLevel(true); }
    bool IsLevelOk() const noexcept { return mLevelOk.load(std::memory_order_relaxed); }
    float GetProgress() const noexcept { return mProgress.load(std::memory_order_relaxed); }

private:
    void Reset() noexcept;
    int ReadDropouts() const noexcept;

    Brume::FX::VOR4::LevelDetector mDetector;
    double mSampleRate = 0.0;
    bool mRunning = false;
    int mRequired = 0;
    int mGood = 0;
    const float* mTable = nullptr; // not owned
    int mTableLength = 0;
    int mCurrentChannel = 0;
    int mPosition = 0;
    std::atomic<bool> mLevelOk{false};
    std::atomic<float> mProgress{0.0f};
    Listener* mListener = nullptr;
    const std::atomic<int>* mDropoutCounter = nullptr;
    // The count the running test last saw.
    int mDropouts = -1;
};

} // namespace Orn::Products::VOR4::Analysis::Engine
