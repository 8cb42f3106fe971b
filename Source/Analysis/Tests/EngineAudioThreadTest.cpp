// The whole device callback on an audio thread of its own: the fake device calls the device
// manager, the source player and the engine's getNextAudioBlock while the message thread runs
// level tests and captures, refuses one for a dropout and changes the channel map. The audio
// thread allocates and frees nothing (run under ThreadSanitizer for the hand-overs).
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::FakeAudio;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Products::VOR4::Analysis::Engine::Engine;

constexpr int kBlock = 128;

// Runs the device's callback on a thread of its own, block after block as the message thread
// grants them (the device's clock, far faster than real time but never running away from the
// message thread): the monitors of one block reach the microphone in the next, through a small
// room. Counts the heap traffic of its own thread.
class AudioThread
{
public:
    explicit AudioThread(FakeDevice& device) : mDevice(device) {}

    ~AudioThread() { Stop(); }

    void Start()
    {
        mThread = std::thread([this] { Run(); });
    }

    void Stop()
    {
        mStop.store(true, std::memory_order_release);
        if (mThread.joinable())
            mThread.join();
    }

    std::int64_t Processed() const noexcept { return mProcessed.load(std::memory_order_acquire); }
    // Lets the thread run `blocks` more blocks.
    void Grant(int blocks) noexcept { mGranted.fetch_add(static_cast<std::int64_t>(blocks) * kBlock); }
    bool Idle() const noexcept { return Processed() >= mGranted.load(); }
    // Read after Stop.
    std::uint64_t HeapCalls() const noexcept { return mHeapCalls; }

    // One block on the calling thread.
    void Block()
    {
        for (int i = 0; i < kBlock; ++i)
        {
            mSeed = mSeed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(mSeed >> 8) / 8388608.0f - 1.0f;
            mMic[static_cast<std::size_t>(i)] = 0.3f * mOut[0][static_cast<std::size_t>(i)]
                                                + 0.2f * mOut[1][static_cast<std::size_t>(i)] + 1e-4f * noise;
        }
        mOut[0].fill(0.0f);
        mOut[1].fill(0.0f);
        const float* inputs[1] = {mMic.data()};
        float* outputs[2] = {mOut[0].data(), mOut[1].data()};
        mDevice.Run(inputs, 1, outputs, 2, kBlock);
        mProcessed.fetch_add(kBlock, std::memory_order_acq_rel);
    }

private:
    void Run()
    {
        Orn::Test::AllocationCounter counter;
        while (!mStop.load(std::memory_order_acquire))
        {
            if (Idle())
                std::this_thread::yield();
            else
                Block();
        }
        mHeapCalls = counter.GetAllocations() + counter.GetDeallocations();
    }

    FakeDevice& mDevice;
    std::array<float, kBlock> mMic{};
    std::array<std::array<float, kBlock>, 2> mOut{};
    std::uint32_t mSeed = 12345u;
    std::atomic<bool> mStop{false};
    std::atomic<std::int64_t> mProcessed{0};
    std::atomic<std::int64_t> mGranted{0};
    std::uint64_t mHeapCalls = ~0ull;
    std::thread mThread;
};

TEST(EngineAudioThread, TenSecondsOfDeviceCallbacksWithCapturesLevelTestsAndAChannelChangeNeitherAllocateNorFree)
{
    LogCapture log;
    auto hardware = std::make_shared<FakeHardware>();
    auto context = MakeContext();
    Engine::DeviceTypes types;
    types.push_back(std::make_unique<FakeDeviceType>(hardware));
    Engine engine(*context, 1, 2, std::vector<double>{48000.0}, std::move(types));
    ASSERT_NE(hardware->running, nullptr);
    ASSERT_EQ(engine.GetAudioSetup().bufferSize, kBlock);
    FakeDevice& device = *hardware->running;
    auto& root = context->GetRootNode();
    const auto state = [&root](int point) {
        return root.GetChild(0).GetChild(point).Get(Properties::MeasureStepState).toString();
    };
    const auto flag = [&root](const juce::Identifier& property) { return static_cast<bool>(root.Get(property)); };

    AudioThread audio(device);
    // JUCE's device manager sizes its scratch buffer in its first callback; that one runs here.
    audio.Block();
    audio.Start();

    // Eight blocks of audio at a time, with the event pump running beside them as the engine's
    // timer would, until `done` or a deadline.
    const auto pumpUntil = [&engine, &audio](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline)
        {
            audio.Grant(8);
            engine.ProcessEngineEvents();
            while (!audio.Idle() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            engine.ProcessEngineEvents();
            if (done())
                return true;
        }
        return false;
    };
    const auto ended = [&state](int point) {
        return
            [&state, point] { return state(point) == MeasureStepState::Ok || state(point) == MeasureStepState::Error; };
    };

    // A level test to its end, then a capture of the first point.
    engine.GetAnalysisEngine().StartLevelTest();
    EXPECT_TRUE(pumpUntil([&] { return flag(Properties::LevelTestIsOK); }));
    engine.GetAnalysisEngine().StartCapture(true);
    ASSERT_TRUE(pumpUntil(ended(0)));
    EXPECT_EQ(state(0), MeasureStepState::Ok) << log.Take().joinIntoString("\n");

    // The monitors swapped while the device runs.
    auto setup = engine.GetAudioSetup();
    setup.outputChannels = {1, 0};
    engine.SetAudioSetup(setup);
    EXPECT_EQ(engine.GetAudioSetup().outputChannels, (std::vector<int>{1, 0}));

    // A level test stopped by a page change.
    engine.GetAnalysisEngine().StartLevelTest();
    EXPECT_TRUE(pumpUntil([&] { return flag(Properties::IsPlayingTest); }));
    root.Set(Properties::ViewedStepId, "MicPositioning");
    EXPECT_TRUE(pumpUntil([&] { return !flag(Properties::IsPlayingTest); }));

    // A capture with a dropout is refused; one aborted; then one taken.
    engine.GetAnalysisEngine().StartCapture(false);
    ASSERT_TRUE(pumpUntil([&] { return state(1) == MeasureStepState::InProgress; }));
    ++hardware->xruns;
    ASSERT_TRUE(pumpUntil(ended(1)));
    EXPECT_EQ(state(1), MeasureStepState::Error);
    EXPECT_EQ(root.GetChild(0).GetChild(1).GetNumChildren(), 0);

    engine.GetAnalysisEngine().StartCapture(false);
    ASSERT_TRUE(pumpUntil([&] { return state(1) == MeasureStepState::InProgress; }));
    engine.GetAnalysisEngine().AbortCapture();
    ASSERT_TRUE(pumpUntil([&] { return state(1) == MeasureStepState::Ready; }));

    engine.GetAnalysisEngine().StartCapture(false);
    ASSERT_TRUE(pumpUntil(ended(1)));
    EXPECT_EQ(state(1), MeasureStepState::Ok) << log.Take().joinIntoString("\n");

    EXPECT_TRUE(pumpUntil([&] { return audio.Processed() >= 10 * 48000; }));
    audio.Stop();
    EXPECT_EQ(audio.HeapCalls(), 0u);
}

} // namespace
