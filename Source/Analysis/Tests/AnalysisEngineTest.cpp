// The analysis engine: construction and buses, commands and their events, the event record,
// silence when idle, a capture through a simulated room, and the real-time rules.
#include "CaptureTestSupport.h"

#include "Analysis/Engine/AnalysisEngine.h"

#include "AllocationCounter.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace CaptureTest;
using Orn::Products::VOR4::Analysis::Engine::AnalysisEngine;
using Orn::Products::VOR4::Analysis::Engine::SweepData;
using Event = AnalysisEngine::Event;

constexpr int kLevelStarted = AnalysisEngine::scEventLevelCheckStarted;
constexpr int kLevelStopped = AnalysisEngine::scEventLevelCheckStopped;
constexpr int kCaptureStarted = AnalysisEngine::scEventCaptureStarted;
constexpr int kProgress = AnalysisEngine::scEventCaptureProgress;
constexpr int kCaptureFinished = AnalysisEngine::scEventCaptureFinished;

// Drives ProcessBlock directly with two-channel sub-blocks, as the base hands them over.
struct Driver
{
    AnalysisEngine engine;
    std::array<std::vector<float>, 2> channels;
    juce::MidiBuffer midi;
    std::int64_t t = 0;

    explicit Driver(double rate = 48000.0)
    {
        channels[0].resize(64);
        channels[1].resize(64);
        if (rate > 0.0)
            engine.PrepareToPlay(rate, 64);
    }

    // One sub-block; channel 0 carries in(t), channel 1 garbage the engine must ignore.
    void Process(int n, const std::function<float(std::int64_t)>& in)
    {
        for (int i = 0; i < n; ++i)
        {
            channels[0][static_cast<std::size_t>(i)] = in(t + i);
            channels[1][static_cast<std::size_t>(i)] = 0.9f;
        }
        float* pointers[2] = {channels[0].data(), channels[1].data()};
        juce::AudioBuffer<float> buffer(pointers, 2, n);
        engine.ProcessBlock(buffer, midi);
        t += n;
    }

    void Silence(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            Process(64, [](std::int64_t) { return 0.0f; });
    }

    // Every waiting event, as (type, reason) pairs; progress events as (5, −1); captures kept.
    std::vector<std::pair<int, int>> Pop()
    {
        std::vector<std::pair<int, int>> events;
        Event e;
        while (engine.PopEvent(e))
        {
            int reason = -1;
            if (e.type == kLevelStopped)
                reason = e.levelReason;
            if (e.type == kCaptureFinished)
            {
                reason = e.captureReason;
                captures.push_back(std::move(e.data));
            }
            events.emplace_back(e.type, reason);
        }
        return events;
    }

    std::vector<std::unique_ptr<SweepData>> captures;
};

using Events = std::vector<std::pair<int, int>>;

TEST(AnalysisEngine, BusesNameAndLayouts)
{
    AnalysisEngine engine;
    EXPECT_EQ(engine.getTotalNumInputChannels(), 2);
    EXPECT_EQ(engine.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(engine.getName().isEmpty());
    EXPECT_FALSE(engine.hasEditor());
    EXPECT_EQ(engine.createEditor(), nullptr);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        std::vector<Set> ins, outs;
        bool supported;
    };
    const Case cases[] = {
        {{Set::mono()}, {Set::stereo()}, true},
        {{Set::mono(), Set::stereo()}, {Set::stereo(), Set::mono()}, true},
        {{Set::stereo()}, {Set::stereo()}, false},
        {{Set::mono()}, {Set::mono()}, false},
        {{Set::disabled()}, {Set::stereo()}, false},
        {{}, {Set::stereo()}, false},
        {{Set::mono()}, {}, false},
        {{Set::mono()}, {Set::create5point1()}, false},
    };
    for (const Case& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& s : c.ins)
            layout.inputBuses.add(s);
        for (const auto& s : c.outs)
            layout.outputBuses.add(s);
        EXPECT_EQ(engine.isBusesLayoutSupported(layout), c.supported)
            << c.ins.size() << " in, " << c.outs.size() << " out";
    }

    // State is not kept.
    juce::MemoryBlock state;
    engine.getStateInformation(state);
    EXPECT_EQ(state.getSize(), 0u);
    engine.setStateInformation("x", 1);
}

TEST(AnalysisEngine, ProcessBlockThroughTheBaseCarriesMicrophoneAndMonitors)
{
    AnalysisEngine engine;
    engine.prepareToPlay(48000.0, 100);
    engine.StartLevelTest();

    // Channel 0 carries −20 dBFS, channel 1 a full-scale signal that is not the microphone.
    const int total = 2 * 24000 + 500;
    std::vector<float> left, right;
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += 100)
    {
        juce::AudioBuffer<float> buffer(2, 100);
        for (int i = 0; i < 100; ++i)
        {
            buffer.setSample(0, i, 0.1f);
            buffer.setSample(1, i, 1.0f);
        }
        engine.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 100);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + 100);
    }
    EXPECT_NEAR(engine.GetInputLevelDb(), -20.0f, 1e-3f);
    EXPECT_EQ(engine.IsInputLevelOk(), 1.0f);
    EXPECT_GT(engine.GetLevelTestProgress(), 0.0f);

    // The test signal from the first sample on (the base's three samples of alignment delay
    // the microphone, not what the engine generates): left first, then right.
    const float* table = Orn::Brume::FX::VOR4::gcMeasurementSweep48000;
    for (int i = 0; i < total; ++i)
    {
        const float expected = table[i % 24000] * 0.7079457f;
        const auto at = static_cast<std::size_t>(i);
        const bool onLeft = (i / 24000) % 2 == 0;
        ASSERT_EQ(left[at], onLeft ? expected : 0.0f) << i;
        ASSERT_EQ(right[at], onLeft ? 0.0f : expected) << i;
    }
}

TEST(AnalysisEngine, IdleOutputsAreExactZeros)
{
    Driver d;
    BlockSizes sizes(3);
    for (int b = 0; b < 500; ++b)
    {
        d.Process(sizes.Next(), [](std::int64_t t) { return (t % 7) * 0.1f - 0.3f; });
        for (const auto& channel : d.channels)
            for (float x : channel)
                ASSERT_EQ(x, 0.0f);
    }
    EXPECT_TRUE(d.Pop().empty());
}

TEST(AnalysisEngine, CommandsAndTheirEvents)
{
    const auto quiet = [](std::int64_t) { return 0.0f; };

    // Start capture during a level test: 3 (reason 0) then 4 in one sub-block.
    {
        Driver d;
        d.engine.StartLevelTest();
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kLevelStarted, -1}}));
        d.engine.StartCapture(true);
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kLevelStopped, 0}, {kCaptureStarted, -1}, {kProgress, -1}}));
    }
    // Start capture during a capture: 6 (reason 1, with its data) then 4.
    {
        Driver d;
        d.engine.StartCapture(true);
        d.Silence(10);
        d.Pop();
        d.engine.StartCapture(false);
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureFinished, 1}, {kCaptureStarted, -1}, {kProgress, -1}}));
        ASSERT_EQ(d.captures.size(), 1u);
        ASSERT_NE(d.captures[0], nullptr);
        EXPECT_EQ(d.captures[0]->mElapsed, 640);
        EXPECT_EQ(d.captures[0]->mNoiseEnd, 120000);
    }
    // Start level test during a capture, abort while idle, stop level test while idle: nothing.
    {
        Driver d;
        d.engine.StartCapture(true);
        d.Process(64, quiet);
        d.Pop();
        d.engine.StartLevelTest();
        d.Silence(2);
        EXPECT_EQ(d.Pop(), (Events{{kProgress, -1}}));
        d.engine.AbortCapture();
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureFinished, 1}}));
        d.engine.AbortCapture();
        d.engine.StopLevelTest();
        d.Silence(3);
        EXPECT_TRUE(d.Pop().empty());
    }
    // Several commands between two sub-blocks apply in order, before the audio.
    {
        Driver d;
        d.engine.StartLevelTest();
        d.engine.StopLevelTest();
        d.engine.StartCapture(true);
        d.engine.AbortCapture();
        d.engine.StartLevelTest();
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kLevelStarted, -1},
                                   {kLevelStopped, 0},
                                   {kCaptureStarted, -1},
                                   {kCaptureFinished, 1},
                                   {kLevelStarted, -1}}));
        // The level test runs: its signal is on the left output of that very sub-block.
        const float* table = Orn::Brume::FX::VOR4::gcMeasurementSweep48000;
        EXPECT_EQ(d.channels[0][63], table[63] * 0.7079457f);
        EXPECT_EQ(d.captures[0]->mElapsed, 0);
    }
    // StartCapture before any prepare, and after a release: nothing at all.
    {
        Driver d(0.0);
        d.engine.StartCapture(true);
        d.engine.PrepareToPlay(48000.0, 64);
        d.Silence(2);
        EXPECT_TRUE(d.Pop().empty());
        d.engine.ReleaseResources();
        d.engine.StartCapture(true);
        d.engine.PrepareToPlay(48000.0, 64);
        d.Silence(2);
        EXPECT_TRUE(d.Pop().empty());
    }
}

TEST(AnalysisEngine, DeviceChangesStopCaptureAndLevelTest)
{
    const auto quiet = [](std::int64_t) { return 0.0f; };
    // Prepared again mid-capture: 6 with reason 2; the level test: 3 with reason 2.
    {
        Driver d;
        d.engine.StartCapture(true);
        d.Process(64, quiet);
        d.Pop();
        d.engine.PrepareToPlay(48000.0, 64);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureFinished, 2}}));

        d.engine.StartLevelTest();
        d.Process(64, quiet);
        d.engine.PrepareToPlay(44100.0, 64);
        EXPECT_EQ(d.Pop(), (Events{{kLevelStarted, -1}, {kLevelStopped, 2}}));
    }
    // Released mid-capture: 6 with reason 2 at once; a level test ends only at the next prepare.
    {
        Driver d;
        d.engine.StartCapture(true);
        d.engine.StartLevelTest(); // refused: the capture starts first in this sub-block
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureStarted, -1}, {kProgress, -1}}));
        d.engine.ReleaseResources();
        EXPECT_EQ(d.Pop(), (Events{{kCaptureFinished, 2}}));

        d.engine.PrepareToPlay(48000.0, 64);
        d.engine.StartLevelTest();
        d.Process(64, quiet);
        d.engine.ReleaseResources();
        EXPECT_EQ(d.Pop(), (Events{{kLevelStarted, -1}}));
        d.engine.PrepareToPlay(48000.0, 64);
        EXPECT_EQ(d.Pop(), (Events{{kLevelStopped, 2}}));
    }
    // Captures that cannot run: 4 then 6 with reason 3 (96 kHz) or 4 (rate changed in between).
    {
        Driver d(96000.0);
        d.engine.StartCapture(true);
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureStarted, -1}, {kCaptureFinished, 3}}));
    }
    {
        Driver d(48000.0);
        d.engine.StartCapture(true);
        d.engine.PrepareToPlay(44100.0, 64);
        d.Process(64, quiet);
        EXPECT_EQ(d.Pop(), (Events{{kCaptureStarted, -1}, {kCaptureFinished, 4}}));
    }
}

TEST(AnalysisEngine, PopEventKeepsWhatTheEventDoesNotSet)
{
    Driver d;
    Event e;
    EXPECT_FALSE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, -1);
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(e.captureReason, 0);
    EXPECT_EQ(e.progress, 0.0f);

    d.engine.StartCapture(true);
    d.Silence(3);
    d.engine.AbortCapture();
    d.engine.StartCapture(true);
    d.Silence(2);

    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kCaptureStarted);
    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kProgress);
    const float firstProgress = e.progress;
    EXPECT_EQ(firstProgress, 64.0f / 600000.0f);
    // Further progress was held back until this one was taken; the abort follows.
    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kCaptureFinished);
    EXPECT_EQ(e.captureReason, 1);
    EXPECT_EQ(e.progress, firstProgress);
    ASSERT_NE(e.data, nullptr);
    const SweepData* first = e.data.get();
    EXPECT_EQ(first->mElapsed, 192);

    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kCaptureStarted);
    EXPECT_EQ(e.data.get(), first);
    EXPECT_EQ(e.captureReason, 1);
    EXPECT_EQ(e.progress, firstProgress);

    EXPECT_FALSE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kCaptureStarted);

    // Once taken, the next sub-block posts progress again: a code 5 keeps data and reason.
    d.Silence(1);
    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kProgress);
    EXPECT_EQ(e.progress, 192.0f / 600000.0f);
    EXPECT_EQ(e.data.get(), first);
    EXPECT_EQ(e.captureReason, 1);
    EXPECT_FALSE(d.engine.PopEvent(e));

    // A level stop sets the level reason only.
    d.engine.AbortCapture();
    d.Silence(1);
    ASSERT_TRUE(d.engine.PopEvent(e));
    ASSERT_EQ(e.type, kCaptureFinished);
    const SweepData* second = e.data.get();
    EXPECT_EQ(second->mElapsed, 192);
    d.engine.StartLevelTest();
    d.engine.StopLevelTest();
    d.Silence(1);
    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kLevelStarted);
    ASSERT_TRUE(d.engine.PopEvent(e));
    EXPECT_EQ(e.type, kLevelStopped);
    EXPECT_EQ(e.levelReason, 0);
    EXPECT_EQ(e.captureReason, 1);
    EXPECT_EQ(e.data.get(), second);
    EXPECT_EQ(e.progress, 192.0f / 600000.0f);
}

TEST(AnalysisEngine, CapturesAreFreedWithTheirHolders)
{
    // An event record, queued events and a running capture all own their SweepData
    // (LeakSanitizer checks the frees).
    {
        Driver d;
        d.engine.StartCapture(true);
        d.Silence(1);
        d.engine.StartCapture(true);
        d.Silence(1);
        Event e;
        while (d.engine.PopEvent(e) && e.type != kCaptureFinished)
        {
        }
        EXPECT_NE(e.data, nullptr);
        d.engine.AbortCapture();
        d.engine.StartCapture(false);
        d.Silence(1); // a finished capture waits in the queue, a new one runs, a command waits
        d.engine.StartCapture(true);
    }
    // Replacing a record's capture frees the old one.
    Driver d;
    Event e;
    for (int i = 0; i < 3; ++i)
    {
        d.engine.StartCapture(true);
        d.Silence(1);
        d.engine.AbortCapture();
        d.Silence(1);
        while (d.engine.PopEvent(e))
        {
        }
        EXPECT_NE(e.data, nullptr);
    }
}

// A room: each monitor reaches the microphone after a delay and with two reflections (different
// per monitor), plus a known noise. Its delays exceed a sub-block, so the microphone of one
// sub-block hears only the outputs of earlier ones.
struct Room
{
    struct Path
    {
        int delay;
        float gain;
    };
    std::array<std::array<Path, 3>, 2> paths{
        {{{{70, 0.5f}, {311, 0.2f}, {2005, -0.1f}}}, {{{96, 0.45f}, {517, -0.15f}, {1499, 0.12f}}}}};

    static float Noise(std::int64_t t)
    {
        std::uint32_t x = static_cast<std::uint32_t>(t) * 2654435761u + 12345u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return (static_cast<float>(x % 2001u) - 1000.0f) * 1e-5f; // ±0.01
    }

    float Microphone(const std::vector<float>& left, const std::vector<float>& right, std::int64_t t) const
    {
        float sum = Noise(t);
        const std::vector<float>* outputs[2] = {&left, &right};
        for (int m = 0; m < 2; ++m)
            for (const Path& p : paths[static_cast<std::size_t>(m)])
                if (t - p.delay >= 0)
                    sum += p.gain * (*outputs[m])[static_cast<std::size_t>(t - p.delay)];
        return sum;
    }
};

TEST(AnalysisEngine, CaptureThroughASimulatedRoomRecordsTheRoomExactly)
{
    for (double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        Driver d(rate);
        const Room room;
        const SweepData reference(true, rate);
        const Timeline timeline(reference);
        const std::size_t length = static_cast<std::size_t>(timeline.total + 64);

        // The room heard in the loop, from the engine's actual outputs.
        std::vector<float> left(length, 0.0f), right(length, 0.0f);
        d.engine.StartCapture(true);
        BlockSizes sizes(static_cast<unsigned>(rate));
        bool finished = false;
        while (!finished)
        {
            ASSERT_LT(d.t, timeline.total + 64);
            const std::int64_t start = d.t;
            const int n = sizes.Next();
            d.Process(n, [&](std::int64_t t) { return room.Microphone(left, right, t); });
            for (int i = 0; i < n; ++i)
            {
                left[static_cast<std::size_t>(start + i)] = d.channels[0][static_cast<std::size_t>(i)];
                right[static_cast<std::size_t>(start + i)] = d.channels[1][static_cast<std::size_t>(i)];
            }
            for (const auto& event : d.Pop())
                finished = finished || event.first == kCaptureFinished;
        }
        ASSERT_EQ(d.captures.size(), 1u);
        const SweepData& capture = *d.captures[0];
        ASSERT_EQ(capture.mElapsed, d.t);

        // What the room makes of the monitor signals the capture is meant to play.
        const auto expectedLeft = timeline.Output(reference, 0, 64);
        const auto expectedRight = timeline.Output(reference, 1, 64);
        const auto expected = [&](std::int64_t t) { return room.Microphone(expectedLeft, expectedRight, t); };

        for (std::size_t i = 0; i < capture.mNoise.size(); ++i)
            ASSERT_EQ(capture.mNoise[i], expected(timeline.leadInEnd + static_cast<std::int64_t>(i))) << i;
        for (int s = 0; s < 4; ++s)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < timeline.slotLength; ++i)
                    ASSERT_EQ(capture.mSweeps[s][ch][static_cast<std::size_t>(i)],
                              expected(timeline.SweepStart(s, ch) + i))
                        << "sweep " << s << " channel " << ch << " at " << i;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < timeline.tailLength; ++i)
                ASSERT_EQ(capture.mTails[ch][static_cast<std::size_t>(i)], expected(timeline.TailStart(ch) + i))
                    << "tail " << ch << " at " << i;
    }
}

// Runs body on a thread of its own with an allocation counter made there; returns its count.
std::uint64_t AllocationsOnAudioThread(const std::function<void()>& body)
{
    std::uint64_t allocations = ~0ull;
    std::thread audio([&] {
        Orn::Test::AllocationCounter counter;
        body();
        allocations = counter.GetAllocations() + counter.GetDeallocations();
    });
    audio.join();
    return allocations;
}

TEST(AnalysisEngine, AudioPathNeitherAllocatesNorFrees)
{
    Driver d;
    const auto noise = [](std::int64_t t) { return Room::Noise(t); };
    const auto level = [](std::int64_t t) { return t % 2 == 0 ? 0.1f : -0.1f; };
    juce::MidiBuffer midi;

    // A whole capture; for the first 2 s nobody takes events, later the message thread does
    // between the audio thread's runs.
    d.engine.StartCapture(true);
    EXPECT_EQ(AllocationsOnAudioThread([&] {
                  for (int b = 0; b < 2 * 48000 / 64; ++b)
                      d.Process(64, noise);
              }),
              0u);
    EXPECT_EQ(d.Pop().size(), 2u); // started, one progress
    bool finished = false;
    while (!finished)
    {
        EXPECT_EQ(AllocationsOnAudioThread([&] {
                      for (int b = 0; b < 48000 / 64; ++b)
                          d.Process(64, noise);
                  }),
                  0u);
        for (const auto& event : d.Pop())
            finished = finished || (event.first == kCaptureFinished && event.second == 0);
        ASSERT_LT(d.t, 700000);
    }

    // A level test to its end, without taking events.
    d.engine.StartLevelTest();
    EXPECT_EQ(AllocationsOnAudioThread([&] {
                  for (int b = 0; b < 3 * 48000 / 64; ++b)
                      d.Process(64, level);
              }),
              0u);
    EXPECT_EQ(d.Pop(), (Events{{kLevelStarted, -1}, {kLevelStopped, 1}}));

    // Replacing and aborting captures on the audio thread hands the data over without freeing.
    d.engine.StartCapture(true);
    d.engine.StartCapture(false);
    d.engine.AbortCapture();
    EXPECT_EQ(AllocationsOnAudioThread([&] { d.Process(64, noise); }), 0u);
    EXPECT_EQ(d.Pop().size(), 4u);
}

// A real audio thread and a message thread that commands, reads the level and takes events
// (run under ThreadSanitizer to check the hand-overs).
TEST(AnalysisEngine, AudioAndMessageThreadsTogether)
{
    AnalysisEngine engine;
    engine.prepareToPlay(48000.0, 256);
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> processed{0};

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        std::int64_t t = 0;
        while (!stop.load(std::memory_order_acquire))
        {
            for (int i = 0; i < 256; ++i)
            {
                buffer.setSample(0, i, (t + i) % 2 == 0 ? 0.1f : -0.1f);
                buffer.setSample(1, i, 0.0f);
            }
            engine.processBlock(buffer, midi);
            t += 256;
            processed.store(t, std::memory_order_release);
        }
    });

    const auto waitFor = [&](int code, int reason) {
        Event e;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        float levelSum = 0.0f;
        while (std::chrono::steady_clock::now() < deadline)
        {
            levelSum += engine.GetInputLevelDb() + engine.IsInputLevelOk() + engine.GetLevelTestProgress();
            if (!engine.PopEvent(e))
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if (e.type == kLevelStopped && code == kLevelStopped)
                return e.levelReason == reason;
            if (e.type == kCaptureFinished && code == kCaptureFinished)
                return e.captureReason == reason && e.data != nullptr
                       && (reason != 0 || e.data->mElapsed >= e.data->mTotal) && std::isfinite(levelSum);
        }
        return false;
    };

    engine.StartLevelTest();
    EXPECT_TRUE(waitFor(kLevelStopped, 1));
    engine.StartCapture(true);
    EXPECT_TRUE(waitFor(kCaptureFinished, 0));
    engine.StartCapture(false);
    engine.AbortCapture();
    EXPECT_TRUE(waitFor(kCaptureFinished, 1));

    stop.store(true, std::memory_order_release);
    audio.join();
    engine.releaseResources();
    EXPECT_GT(processed.load(), 600000);
}

} // namespace
