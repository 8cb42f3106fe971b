// The sweep recorder: the capture sequence sample by sample at both rates, its stop reasons,
// progress, the switch between the monitors and the hand-over of the recordings.
#include "CaptureTestSupport.h"

#include "Analysis/Engine/SweepRecorder.h"

#include <FX/VOR4/MeasurementTools/MeasurementThresholds.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace CaptureTest;
using Orn::Products::VOR4::Analysis::Engine::SweepData;
using Orn::Products::VOR4::Analysis::Engine::SweepRecorder;

// Outside the tails, a sample at this magnitude ends a capture with reason 5. The tests use
// exactly this value to clip and the next float toward zero to stay just under it.
const float kClip = Orn::Brume::FX::VOR4::gcMaxAbsoluteLevelForSweep;

// Records every notification; takes the finished captures unless told to leave them.
class Listener final : public SweepRecorder::Listener
{
public:
    // One SweepFinished call: the capture if it was taken, the stop reason, and the call's
    // position among all notifications, so tests can check that one notification preceded another.
    struct Finished
    {
        std::unique_ptr<SweepData> data;
        int reason;
        int notification; // index among all notifications
    };

    void SweepStarted(SweepRecorder&) override { started.push_back(count++); }
    void SweepProgress(SweepRecorder&, float p) override
    {
        progress.push_back(p);
        ++count;
    }
    // Moving out of the reference takes ownership of the capture. Leaving it in place leaves the
    // capture with the recorder, which CapturesNotTakenAreDestroyed relies on.
    void SweepFinished(SweepRecorder&, std::unique_ptr<SweepData>& data, int reason) override
    {
        finished.push_back({takeData ? std::move(data) : nullptr, reason, count++});
    }

    bool takeData = true;
    // One counter for all three kinds of notification, so started and finished positions can be
    // compared.
    int count = 0;
    std::vector<int> started;
    std::vector<float> progress;
    std::vector<Finished> finished;
};

// One sub-block of n samples; input[i] = in(t + i). Returns the outputs.
struct Block
{
    std::vector<float> left, right;
};

// The input is any callable of absolute sample time, so the signal continues unbroken across
// sub-blocks of any size.
template <typename Input>
Block Process(SweepRecorder& recorder, std::int64_t t, int n, Input in)
{
    std::vector<float> input(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        input[static_cast<std::size_t>(i)] = in(t + i);
    // Outputs are prefilled with 7.0. An output sample the recorder does not write stays 7.0 and
    // fails the checks for silence or sweep values.
    Block out{std::vector<float>(static_cast<std::size_t>(n), 7.0f),
              std::vector<float>(static_cast<std::size_t>(n), 7.0f)};
    float* outputs[2] = {out.left.data(), out.right.data()};
    recorder.Process(input.data(), outputs, n);
    return out;
}

struct Capture
{
    SweepRecorder recorder;
    Listener listener;

    // Prepare must come before Start. A Prepare during a capture stops it with reason 2, and with
    // no Prepare at all the device rate is 0 and Start refuses with reason 4. Device and capture
    // rates are separate so a mismatch can be set up.
    Capture(double deviceRate, double captureRate, bool withNoise = true)
    {
        recorder.SetListener(&listener);
        recorder.Prepare(64, deviceRate);
        recorder.Start(std::make_unique<SweepData>(withNoise, captureRate));
    }
};

TEST(SweepRecorder, WholeCaptureSampleBySample)
{
    struct Case
    {
        double rate;
        bool withNoise;
        int total;
    };
    for (const Case c : {Case{44100.0, true, 551250}, Case{48000.0, true, 600000}, Case{44100.0, false, 463050},
                         Case{48000.0, false, 504000}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << (c.withNoise ? " with noise" : " without noise"));
        Capture capture(c.rate, c.rate, c.withNoise);
        ASSERT_EQ(capture.listener.started.size(), 1u);
        ASSERT_TRUE(capture.recorder.IsRunning());

        // A separately built SweepData at the same settings supplies the expected outputs and
        // recording positions without touching the capture the recorder owns.
        const SweepData reference(c.withNoise, c.rate);
        const Timeline timeline(reference);
        ASSERT_EQ(timeline.total, c.total);
        const auto expectedLeft = timeline.Output(reference, 0, 64);
        const auto expectedRight = timeline.Output(reference, 1, 64);

        BlockSizes sizes(static_cast<unsigned>(c.rate) + c.withNoise);
        std::int64_t t = 0;
        int blocks = 0;
        while (capture.listener.finished.empty())
        {
            // Guards against an endless loop if the capture never reports its end.
            ASSERT_LT(t, c.total) << "capture did not end";
            const int n = sizes.Next();
            const Block out = Process(capture.recorder, t, n, Ramp);
            for (int i = 0; i < n; ++i)
            {
                const auto at = static_cast<std::size_t>(t + i);
                ASSERT_EQ(out.left[static_cast<std::size_t>(i)], expectedLeft[at]) << "left at " << at;
                ASSERT_EQ(out.right[static_cast<std::size_t>(i)], expectedRight[at]) << "right at " << at;
            }
            t += n;
            ++blocks;
            // Each sub-block that does not finish the capture reports progress once, as samples
            // played over the total. For example, after 6400 samples of a 551250-sample capture it
            // reports 6400 / 551250.
            if (capture.listener.finished.empty())
            {
                ASSERT_EQ(capture.listener.progress.size(), static_cast<std::size_t>(blocks));
                EXPECT_EQ(capture.listener.progress.back(), static_cast<float>(t) / static_cast<float>(c.total));
            }
        }

        // Ends in the sub-block that reaches the total, which reports no progress.
        EXPECT_GE(t, c.total);
        // The capture finishes in the sub-block that reaches the total, so it overshoots by less
        // than the 64-sample block size given to Prepare.
        EXPECT_LT(t - c.total, 64);
        EXPECT_FALSE(capture.recorder.IsRunning());
        ASSERT_EQ(capture.listener.finished.size(), 1u);
        EXPECT_EQ(capture.listener.finished[0].reason, SweepRecorder::scReasonCompleted);
        // The final sub-block reports no progress, so there is one fewer progress call than
        // blocks, and the last value stays below 1.
        ASSERT_EQ(capture.listener.progress.size(), static_cast<std::size_t>(blocks - 1));
        EXPECT_LT(capture.listener.progress.back(), 1.0f);

        const SweepData& d = *capture.listener.finished[0].data;
        // Elapsed counts every sample of the final sub-block, including those past the total. A
        // block ending at 551260 in a 551250 capture gives 551260.
        EXPECT_EQ(d.mElapsed, t);
        // Ramp depends on absolute time. Comparing each stored sample to Ramp at the expected
        // start plus its index checks both the content and the offset of every noise, sweep and
        // tail buffer.
        for (std::size_t i = 0; i < d.mNoise.size(); ++i)
            ASSERT_EQ(d.mNoise[i], Ramp(timeline.leadInEnd + static_cast<std::int64_t>(i))) << i;
        for (int s = 0; s < 4; ++s)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < timeline.slotLength; ++i)
                    ASSERT_EQ(d.mSweeps[s][ch][static_cast<std::size_t>(i)], Ramp(timeline.SweepStart(s, ch) + i))
                        << "sweep " << s << " channel " << ch << " at " << i;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < timeline.tailLength; ++i)
                ASSERT_EQ(d.mTails[ch][static_cast<std::size_t>(i)], Ramp(timeline.TailStart(ch) + i))
                    << "tail " << ch << " at " << i;

        // Idle again: silence.
        const Block after = Process(capture.recorder, t, 64, Ramp);
        // Once finished, the recorder writes silence again and sends no further notification.
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(after.left[static_cast<std::size_t>(i)], 0.0f);
            EXPECT_EQ(after.right[static_cast<std::size_t>(i)], 0.0f);
        }
        EXPECT_EQ(capture.listener.finished.size(), 1u);
    }
}

TEST(SweepRecorder, RightSweepStartsInTheSubBlockWhereTheLeftTailEnds)
{
    Capture capture(48000.0, 48000.0);
    const SweepData reference(true, 48000.0);
    const Timeline timeline(reference);
    const int switchAt = timeline.SweepStart(0, 1);
    ASSERT_EQ(switchAt, timeline.TailStart(0) + timeline.tailLength);

    std::int64_t t = 0;
    // A 20-sample first block shifts the 64-sample grid so the channel switch lands inside a
    // block, which the two offset assertions confirm.
    Process(capture.recorder, t, 20, Ramp);
    t += 20;
    while (t + 64 <= switchAt)
    {
        Process(capture.recorder, t, 64, Ramp);
        t += 64;
    }
    const int offset = static_cast<int>(switchAt - t);
    ASSERT_GT(offset, 0);
    ASSERT_LT(offset, 64);

    const Block out = Process(capture.recorder, t, 64, Ramp);
    for (int i = 0; i < 64; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(out.left[at], 0.0f) << i;
        // Left stays silent. Right is silent up to the offset, then plays the sweep table from its
        // first sample scaled by mGain. So the switch happens mid-block, not at the next block
        // boundary.
        const float expected = i < offset ? 0.0f : reference.mSweepTable[i - offset] * reference.mGain;
        EXPECT_EQ(out.right[at], expected) << i;
    }
    // A nonzero last sample shows the sweep is really playing by the end of this block.
    EXPECT_NE(out.right[63], 0.0f);
    EXPECT_TRUE(capture.listener.finished.empty());
}

TEST(SweepRecorder, StopReasons)
{
    // Aborted after a while: reason 1, with what was recorded so far.
    {
        Capture capture(44100.0, 44100.0);
        // 100 sub-blocks of 64 samples give the 6400 elapsed samples handed over with reason 1.
        for (int b = 0; b < 100; ++b)
            Process(capture.recorder, b * 64, 64, Ramp);
        capture.recorder.Stop(SweepRecorder::scReasonAborted);
        ASSERT_EQ(capture.listener.finished.size(), 1u);
        EXPECT_EQ(capture.listener.finished[0].reason, 1);
        EXPECT_EQ(capture.listener.finished[0].data->mElapsed, 6400);
        EXPECT_FALSE(capture.recorder.IsRunning());
        // A second Stop while idle sends no notification.
        capture.recorder.Stop(SweepRecorder::scReasonAborted);
        EXPECT_EQ(capture.listener.finished.size(), 1u);
    }
    // The device prepared again or released mid-capture: reason 2.
    for (bool release : {false, true})
    {
        Capture capture(48000.0, 48000.0);
        Process(capture.recorder, 0, 64, Ramp);
        // Release, or a new Prepare, stops the running capture within the call, with reason 2.
        if (release)
            capture.recorder.Release();
        else
            capture.recorder.Prepare(64, 48000.0);
        ASSERT_EQ(capture.listener.finished.size(), 1u) << release;
        EXPECT_EQ(capture.listener.finished[0].reason, 2);
        EXPECT_FALSE(capture.recorder.IsRunning());
    }
    // No stored sweep (96 kHz): started, then at once reason 3; the buffers keep their contents.
    {
        Capture capture(96000.0, 96000.0);
        ASSERT_EQ(capture.listener.started.size(), 1u);
        ASSERT_EQ(capture.listener.finished.size(), 1u);
        // Start announces the capture before refusing it, so started comes before finished.
        EXPECT_LT(capture.listener.started[0], capture.listener.finished[0].notification);
        EXPECT_EQ(capture.listener.finished[0].reason, 3);
        const SweepData& d = *capture.listener.finished[0].data;
        // Nothing was processed: elapsed is 0 and the buffers keep their initial values, 0 for the
        // noise and 1.0 for sweeps and tails.
        EXPECT_EQ(d.mElapsed, 0);
        EXPECT_EQ(d.mNoise.front(), 0.0f);
        EXPECT_EQ(d.mSweeps[0][0].front(), 1.0f);
        EXPECT_EQ(d.mTails[1].back(), 1.0f);
    }
    // A 48 kHz capture on a 44.1 kHz device: reason 4.
    {
        // A 44.1 kHz device with a 48 kHz capture is refused from within Start.
        Capture capture(44100.0, 48000.0);
        ASSERT_EQ(capture.listener.started.size(), 1u);
        ASSERT_EQ(capture.listener.finished.size(), 1u);
        EXPECT_EQ(capture.listener.finished[0].reason, 4);
    }
    // Before any Prepare the device rate is 0: reason 4 as well.
    {
        SweepRecorder recorder;
        Listener listener;
        recorder.SetListener(&listener);
        recorder.Start(std::make_unique<SweepData>(true, 44100.0));
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].reason, 4);
    }
}

TEST(SweepRecorder, ACaptureDuringWhichTheDeviceDroppedAudioIsRefusedAtItsEnd)
{
    const SweepData reference(true, 48000.0);
    const Timeline timeline(reference);
    // Marks the cases in which the test never raises the count.
    constexpr int kNever = -1;
    struct Case
    {
        const char* name;
        bool counted;   // a counter is set at all
        int startCount; // the count before the capture starts
        int dropoutAt;  // capture position at which the count rises by one
        int reason;
    };
    const Case cases[] = {
        {"no counter", false, 0, kNever, SweepRecorder::scReasonCompleted},
        {"no dropout", true, 0, kNever, SweepRecorder::scReasonCompleted},
        {"dropouts before the start only", true, 7, kNever, SweepRecorder::scReasonCompleted},
        {"during the lead-in", true, 0, 100, SweepRecorder::scReasonDropout},
        {"during the background noise", true, 3, timeline.leadInEnd + 48000, SweepRecorder::scReasonDropout},
        {"in the middle of the third sweep", true, 0, timeline.SweepStart(2, 0) + timeline.sweepLength / 2,
         SweepRecorder::scReasonDropout},
        {"in the last block", true, 0, timeline.total - 1, SweepRecorder::scReasonDropout},
        {"a device that does not count", true, -1, kNever, SweepRecorder::scReasonCompleted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The recorder reads this count. The cases with no rise during the capture complete
        // whatever the starting count is: 0, 7 or −1.
        std::atomic<int> dropouts{c.startCount};
        SweepRecorder recorder;
        Listener listener;
        recorder.SetListener(&listener);
        if (c.counted)
            recorder.SetDropoutCounter(&dropouts);
        recorder.Prepare(64, 48000.0);
        recorder.Start(std::make_unique<SweepData>(true, 48000.0));

        std::int64_t t = 0;
        bool dropped = false;
        while (listener.finished.empty())
        {
            // Bounds the loop; a capture still running one block past its total fails here.
            ASSERT_LT(t, timeline.total + 64);
            // The count rises once, just before the sub-block that contains dropoutAt. With
            // dropoutAt 100 it rises before the second block, which covers samples 64 to 127.
            if (c.dropoutAt != kNever && !dropped && t + 64 > c.dropoutAt)
            {
                dropouts.fetch_add(1);
                dropped = true;
            }
            Process(recorder, t, 64, Ramp);
            t += 64;
        }
        // The capture always runs to its end: the refusal comes with the complete recordings.
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].reason, c.reason);
        ASSERT_NE(listener.finished[0].data, nullptr);
        // Even a refused capture runs to its end, so elapsed reaches the total.
        EXPECT_GE(listener.finished[0].data->mElapsed, timeline.total);
        EXPECT_FALSE(recorder.IsRunning());
    }
}

TEST(SweepRecorder, ClipThresholdEndsTheCaptureExceptInTheTails)
{
    // Sample 1000 lies in the lead-in, which lasts 24000 samples at 48 kHz.
    const int clipAt = 1000; // in the lead-in
    // Both signs clip, so the threshold applies to the magnitude.
    for (float sign : {1.0f, -1.0f})
    {
        Capture capture(48000.0, 48000.0);
        const auto input = [&](std::int64_t t) { return t == clipAt ? sign * kClip : 0.01f; };
        std::int64_t t = 0;
        Block out;
        while (capture.listener.finished.empty())
        {
            ASSERT_LT(t, 2 * clipAt);
            out = Process(capture.recorder, t, 64, input);
            t += 64;
        }
        EXPECT_EQ(capture.listener.finished[0].reason, 5);
        // Sample 1000 falls in sub-block 15 (960 to 1023), so the loop stops after 16 blocks with
        // t = 1024. The 15 earlier sub-blocks each reported progress. Elapsed stops at the
        // clipping sample, 1000, not at the end of its sub-block.
        EXPECT_EQ(t, (clipAt / 64 + 1) * 64); // in the sub-block of the sample
        EXPECT_EQ(capture.listener.progress.size(), static_cast<std::size_t>(clipAt / 64));
        EXPECT_EQ(capture.listener.finished[0].data->mElapsed, clipAt);
        // Every output of the clipping sub-block is silent.
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(out.left[static_cast<std::size_t>(i)], 0.0f);
            EXPECT_EQ(out.right[static_cast<std::size_t>(i)], 0.0f);
        }
    }

    // Just below the threshold everywhere, and at it in both tails: the capture completes and the
    // tails hold the loud samples.
    Capture capture(44100.0, 44100.0);
    const SweepData reference(true, 44100.0);
    const Timeline timeline(reference);
    // The largest float magnitude below the threshold.
    const float below = std::nextafter(kClip, 0.0f);
    const auto input = [&](std::int64_t t) {
        // The input sits exactly at the threshold on the sixth sample of the left tail and the
        // last sample of the right tail.
        if (t == timeline.TailStart(0) + 5 || t == timeline.TailStart(1) + timeline.tailLength - 1)
            return -kClip;
        return t % 2 == 0 ? below : -below;
    };
    std::int64_t t = 0;
    // Bounded by the total plus one block in case the capture never finishes.
    while (capture.listener.finished.empty() && t < timeline.total + 64)
    {
        Process(capture.recorder, t, 64, input);
        t += 64;
    }
    ASSERT_EQ(capture.listener.finished.size(), 1u);
    // Reason 0 here is the completed reason.
    EXPECT_EQ(capture.listener.finished[0].reason, 0);
    const SweepData& d = *capture.listener.finished[0].data;
    EXPECT_EQ(d.mTails[0][5], -kClip);
    EXPECT_EQ(d.mTails[1].back(), -kClip);
}

TEST(SweepRecorder, ANewCaptureReplacesTheRunningOne)
{
    Capture capture(44100.0, 44100.0);
    for (int b = 0; b < 10; ++b)
        Process(capture.recorder, b * 64, 64, Ramp);

    // The replacement has no noise stage, so its timeline differs from the running capture's.
    auto second = std::make_unique<SweepData>(false, 44100.0);
    const SweepData* secondPointer = second.get();
    capture.recorder.Start(std::move(second));

    ASSERT_EQ(capture.listener.finished.size(), 1u);
    // Starting while a capture runs aborts the running one with reason 1. Ten blocks of 64 give
    // 640 elapsed samples, and its finished notification comes before the second started.
    EXPECT_EQ(capture.listener.finished[0].reason, 1);
    EXPECT_EQ(capture.listener.finished[0].data->mElapsed, 640);
    // 110250 is the noise end of a 44.1 kHz capture with noise; without noise it would be 22050.
    // This identifies the handed-back capture as the first one.
    EXPECT_EQ(capture.listener.finished[0].data->mNoiseEnd, 110250); // the first one, with noise
    ASSERT_EQ(capture.listener.started.size(), 2u);
    EXPECT_LT(capture.listener.finished[0].notification, capture.listener.started[1]);
    EXPECT_TRUE(capture.recorder.IsRunning());

    // The new capture starts from its beginning.
    Process(capture.recorder, 0, 64, Ramp);
    capture.recorder.Stop(1);
    ASSERT_EQ(capture.listener.finished.size(), 2u);
    // The recorder hands back the very object passed to Start.
    EXPECT_EQ(capture.listener.finished[1].data.get(), secondPointer);
    EXPECT_EQ(secondPointer->mElapsed, 64);

    // A null capture only stops the running one.
    capture.recorder.Start(std::make_unique<SweepData>(true, 44100.0));
    // Start(nullptr) finishes the running capture without announcing a new one: finished rises to
    // 3 and started stays at 3.
    capture.recorder.Start(nullptr);
    EXPECT_FALSE(capture.recorder.IsRunning());
    EXPECT_EQ(capture.listener.finished.size(), 3u);
    EXPECT_EQ(capture.listener.started.size(), 3u);
}

TEST(SweepRecorder, CapturesNotTakenAreDestroyed)
{
    // A listener that leaves the capture, no listener at all, and a recorder destroyed while
    // running: nothing leaks (LeakSanitizer) and the destroyed recorder reports nothing.
    {
        Capture capture(48000.0, 48000.0);
        // The listener leaves the capture in its reference, so the recorder keeps ownership and
        // has to free it.
        capture.listener.takeData = false;
        capture.recorder.Stop(1);
        ASSERT_EQ(capture.listener.finished.size(), 1u);
        EXPECT_EQ(capture.listener.finished[0].data, nullptr);
    }
    {
        // With no listener, Start and Stop still work. The last Start leaves a capture running
        // when the recorder goes out of scope.
        SweepRecorder recorder;
        recorder.Prepare(64, 48000.0);
        recorder.Start(std::make_unique<SweepData>(true, 48000.0));
        EXPECT_TRUE(recorder.IsRunning());
        recorder.Stop(1);
        EXPECT_FALSE(recorder.IsRunning());
        recorder.Start(std::make_unique<SweepData>(true, 48000.0));
    }
    // The listener outlives the recorder, so its records can be read after the recorder is
    // destroyed mid-capture; that destruction sends no finished notification.
    Listener listener;
    {
        SweepRecorder recorder;
        recorder.SetListener(&listener);
        recorder.Prepare(64, 48000.0);
        recorder.Start(std::make_unique<SweepData>(true, 48000.0));
    }
    EXPECT_EQ(listener.started.size(), 1u);
    EXPECT_TRUE(listener.finished.empty());
}

TEST(SweepRecorder, IdleOutputsAreSilent)
{
    SweepRecorder recorder;
    // Both before any Prepare, and after Prepare without Start on a 32-sample block, every output
    // is overwritten with silence rather than left at 7.0.
    const Block before = Process(recorder, 0, 64, [](std::int64_t) { return 0.5f; });
    recorder.Prepare(64, 44100.0);
    const Block after = Process(recorder, 0, 32, [](std::int64_t) { return 0.5f; });
    for (const auto* v : {&before.left, &before.right, &after.left, &after.right})
        for (float x : *v)
            EXPECT_EQ(x, 0.0f);
}

} // namespace
