// The level test: success after two seconds inside the window, the window bounds, a click,
// the test signal on both monitors, the rates and the stop reasons.
#include "CaptureTestSupport.h"

#include "Analysis/Engine/LevelChecker.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>
#include <FX/VOR4/MeasurementTools/MeasurementThresholds.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using namespace CaptureTest;
using Orn::Products::VOR4::Analysis::Engine::LevelChecker;
namespace Brume = Orn::Brume::FX::VOR4;

// Records each callback as one entry in order, so a test can compare the whole sequence of starts
// and stops with a single vector.
class Listener final : public LevelChecker::Listener
{
public:
    void LevelCheckStarted(LevelChecker&) override { events.push_back(-1); }
    void LevelCheckStopped(LevelChecker&, int reason) override { events.push_back(reason); }

    std::vector<int> events; // −1 started, else the stop reason
};

// Wraps a checker prepared for blocks of 64 samples at `rate` and feeds it from a function of the
// absolute sample index, so a signal runs on unbroken across blocks of any size.
struct Checker
{
    LevelChecker checker;
    Listener listener;
    std::vector<float> left, right;
    // Absolute index of the next sample to feed; the tests read it as elapsed time in samples.
    std::int64_t t = 0;

    explicit Checker(double rate)
    {
        checker.SetListener(&listener);
        checker.Prepare(64, rate);
    }

    // One sub-block of n samples of in(t); the outputs start as 7.0 (what the recorder would
    // have written is irrelevant here).
    void Process(int n, const std::function<float(std::int64_t)>& in)
    {
        std::vector<float> input(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            input[static_cast<std::size_t>(i)] = in(t + i);
        // Both monitors are refilled with 7.0 before every block, so any sample the checker leaves
        // unwritten still reads 7.0 afterwards.
        left.assign(static_cast<std::size_t>(n), 7.0f);
        right.assign(static_cast<std::size_t>(n), 7.0f);
        float* outputs[2] = {left.data(), right.data()};
        checker.Process(input.data(), outputs, n);
        t += n;
    }
};

float Constant(float value, std::int64_t)
{
    return value;
}

TEST(LevelChecker, SucceedsWhenTheCountReachesTwoSeconds)
{
    struct Case
    {
        double rate;
        int required;
    };
    // The required count is two seconds of samples at each rate, e.g. 2 × 44100 = 88200.
    for (const Case c : {Case{44100.0, 88200}, Case{48000.0, 96000}, Case{96000.0, 192000}})
    {
        SCOPED_TRACE(c.rate);
        Checker k(c.rate);
        k.checker.Start();
        ASSERT_EQ(k.listener.events, std::vector<int>{-1});
        BlockSizes sizes(static_cast<unsigned>(c.rate));
        // The sign alternates but the magnitude stays 0.1, so the level is 20·log10(0.1) = −20 dB
        // from the first sample on.
        const auto in = [](std::int64_t t) { return t % 2 == 0 ? 0.1f : -0.1f; }; // −20 dBFS
        // Only the start event has arrived so far; a second event ends the loop.
        while (k.listener.events.size() == 1)
        {
            ASSERT_LT(k.t, c.required);
            k.Process(sizes.Next(), in);
            EXPECT_EQ(k.checker.IsLevelOk(), true);
            EXPECT_NEAR(k.checker.GetLevelDb(), -20.0f, 1e-4f);
            // Progress is checked only before success, because success resets it to 0.
            if (k.listener.events.size() == 1)
                EXPECT_EQ(k.checker.GetProgress(), static_cast<float>(k.t) / static_cast<float>(c.required));
        }
        EXPECT_GE(k.t, c.required);
        // Success must come in the block that reaches the required count, so t overshoots it by
        // less than one block of 64.
        EXPECT_LT(k.t - c.required, 64);
        EXPECT_EQ(k.listener.events, (std::vector<int>{-1, LevelChecker::scReasonSucceeded}));
        EXPECT_EQ(k.checker.GetProgress(), 0.0f);
        EXPECT_FALSE(k.checker.IsRunning());

        // Idle: the detector goes on, outputs are left alone, no further event.
        k.Process(64, [](std::int64_t) { return 0.5f; });
        EXPECT_FALSE(k.checker.IsLevelOk());
        EXPECT_EQ(k.left[0], 7.0f);
        EXPECT_EQ(k.right[63], 7.0f);
        EXPECT_EQ(k.listener.events.size(), 2u);
    }
}

TEST(LevelChecker, TheMonitorsFallSilentFromTheSampleThatCompletesTheTwoSeconds)
{
    // 56-sample blocks: 96000 samples are complete 16 samples into the 1715th block.
    Checker k(48000.0);
    k.checker.Start();
    const auto in = [](std::int64_t t) { return t % 2 == 0 ? 0.1f : -0.1f; };
    std::vector<float> left, right;
    while (k.listener.events.size() == 1)
    {
        ASSERT_LT(k.t, 96000 + 56);
        k.Process(56, in);
        left.insert(left.end(), k.left.begin(), k.left.end());
        right.insert(right.end(), k.right.begin(), k.right.end());
    }
    ASSERT_EQ(k.listener.events, (std::vector<int>{-1, LevelChecker::scReasonSucceeded}));
    // Feeding stops after the block that succeeds, so exactly 1715 blocks are recorded.
    ASSERT_EQ(left.size(), 1715u * 56u);

    // Half a second at 48 kHz, the length of gcMeasurementSweep48000 as the sweep test's case
    // table also gives it.
    const int length = 24000;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Even passes play on the left and odd passes on the right; e.g. sample 30000 is in pass
        // 1, so it sits on the right and the left holds 0 there.
        const int pass = static_cast<int>(i) / length;
        // From sample 96000 on, both monitors must hold 0.0, including the last 40 samples of the
        // final block.
        const float expected =
            i < 96000 ? Brume::gcMeasurementSweep48000[static_cast<int>(i) % length] * LevelChecker::scGain : 0.0f;
        ASSERT_EQ(left[i], pass % 2 == 0 ? expected : 0.0f) << i;
        ASSERT_EQ(right[i], pass % 2 == 1 ? expected : 0.0f) << i;
    }
}

TEST(LevelChecker, ADropoutOfTheDeviceStartsTheTwoSecondsAgain)
{
    // t starts at 0 and only grows, so −1 never matches and no dropout is injected.
    constexpr std::int64_t kNever = -1;
    struct Case
    {
        const char* name;
        bool counted;
        int startCount;
        std::int64_t dropoutAt;  // sample at which the count rises by one
        std::int64_t succeedsAt; // first sample of the block that succeeds
    };
    // Without a dropout the block starting at 96000 − 64 = 95936 reaches 96000 and succeeds; a
    // dropout counted at sample 48000 restarts the two seconds there, so success moves 96000
    // samples later.
    const Case cases[] = {
        {"no counter", false, 0, kNever, 96000 - 64},
        {"no dropout", true, 4, kNever, 96000 - 64},
        {"a device that does not count", true, -1, kNever, 96000 - 64},
        {"after a second", true, 0, 48000, 48000 + 96000},
        {"in the block that would have succeeded", true, 0, 96000 - 64, 96000 - 64 + 96000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<int> dropouts{c.startCount};
        Checker k(48000.0);
        if (c.counted)
            k.checker.SetDropoutCounter(&dropouts);
        k.checker.Start();
        std::int64_t succeededAt = -1;
        while (succeededAt < 0)
        {
            ASSERT_LT(k.t, 4 * 48000);
            // The counter rises before the block that starts at that sample, so the checker sees
            // the change while it processes that block.
            if (k.t == c.dropoutAt)
                dropouts.fetch_add(1);
            const std::int64_t start = k.t;
            k.Process(64, [](std::int64_t t) { return t % 2 == 0 ? 0.1f : -0.1f; });
            if (k.listener.events.size() > 1)
                succeededAt = start;
        }
        EXPECT_EQ(succeededAt, c.succeedsAt);
        EXPECT_EQ(k.listener.events, (std::vector<int>{-1, LevelChecker::scReasonSucceeded}));
    }
}

TEST(LevelChecker, WindowBoundsAreOutside)
{
    // Both thresholds are expected to lie outside the window, as are silence and 0.5, so none of
    // these levels may ever raise the count.
    for (float level : {Brume::gcCheckLevelMinThr, Brume::gcCheckLevelMaxThr, 0.0f, 0.5f})
    {
        Checker k(44100.0);
        k.checker.Start();
        // Three seconds of blocks (3 × 44100 / 64 = 2067), more than the two seconds success would
        // need.
        for (int b = 0; b < 3 * 44100 / 64; ++b)
        {
            k.Process(64, std::bind(Constant, level, std::placeholders::_1));
            ASSERT_EQ(k.checker.GetProgress(), 0.0f) << level;
        }
        EXPECT_FALSE(k.checker.IsLevelOk()) << level;
        EXPECT_EQ(k.listener.events, std::vector<int>{-1}) << level;
    }
}

TEST(LevelChecker, ALoudClickHoldsTheCountUntilTheEnvelopeHasDecayed)
{
    const double rate = 44100.0;
    // 22060 falls inside the block starting at 22016, so the click lands mid-block rather than on
    // a block boundary.
    const int clickAt = 22050 + 10;
    Checker k(rate);
    k.checker.Start();
    const auto in = [&](std::int64_t t) { return t == clickAt ? 1.0f : 0.1f; };

    // Before the click the count grows; with it, it restarts.
    while (k.t <= clickAt)
        k.Process(64, in);
    EXPECT_EQ(k.checker.GetProgress(), 0.0f);
    // A full-scale sample lifts the envelope straight to 1.0, that is 0 dB.
    EXPECT_NEAR(k.checker.GetLevelDb(), 0.0f, 0.01f);

    // The excess over 0.1 falls by 20 dB per 1.5 s; the window is entered again when it is
    // below −10 dB − 0.1.
    const double perSample = std::pow(0.1, 1000.0 / (1500.0 * rate));
    const double excessAtWindow = 0.316228 - 0.1;
    // The excess of 0.9 must shrink to 0.216228: ln(0.216228/0.9) / ln(perSample) ≈ 40970 samples,
    // which is 0.929 s at 44.1 kHz.
    const double expectedDelay = std::log(excessAtWindow / 0.9) / std::log(perSample);
    EXPECT_NEAR(expectedDelay / rate, 0.929, 0.01);

    std::int64_t resumedAt = -1;
    // Gives up four seconds after the click, well past the decay plus two seconds of counting.
    while (k.listener.events.size() == 1 && k.t < clickAt + 4 * rate)
    {
        k.Process(64, in);
        if (k.listener.events.size() > 1)
            break;
        // A non-zero progress means the count has resumed; the first block where that happens is
        // recorded.
        if (k.checker.GetProgress() > 0.0f)
        {
            if (resumedAt < 0)
            {
                resumedAt = k.t;
                EXPECT_LT(k.checker.GetLevelDb(), -10.0f);
            }
        }
        else
        {
            // Once the count has resumed it must not fall back to zero, or a second restart would
            // be hidden.
            ASSERT_LT(resumedAt, 0) << "count restarted at " << k.t;
            ASSERT_GE(k.checker.GetLevelDb(), -10.0f);
        }
    }
    ASSERT_GT(resumedAt, 0);
    // The tolerance of 128 samples allows two blocks of 64 either way.
    EXPECT_NEAR(static_cast<double>(resumedAt - clickAt), expectedDelay, 128.0);

    // Two seconds inside the window after that.
    ASSERT_EQ(k.listener.events, (std::vector<int>{-1, LevelChecker::scReasonSucceeded}));
    // resumedAt is t after the first counting block, so adding 64 measures from that block's
    // start; the count then spans two seconds at 44.1 kHz, 88200 samples, within one block.
    EXPECT_GE(k.t - resumedAt + 64, 88200);
    EXPECT_LT(k.t - resumedAt + 64, 88200 + 64);
}

TEST(LevelChecker, PlaysTheStoredSweepAlternatelyOnBothMonitors)
{
    struct Case
    {
        double rate;
        const float* table;
        int length;
    };
    // 88200 Hz has no table of its own here either and also gets the 48 kHz sweep.
    const Case cases[] = {
        {44100.0, Brume::gcMeasurementSweep44100, 22050},
        {48000.0, Brume::gcMeasurementSweep48000, 24000},
        {96000.0, Brume::gcMeasurementSweep48000, 24000}, // no sweep of its own: the 48 kHz one
        {88200.0, Brume::gcMeasurementSweep48000, 24000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        Checker k(c.rate);
        k.checker.Start();
        BlockSizes sizes(7);
        std::vector<float> left, right;
        // Three sweep lengths cover the passes left, right, left.
        while (k.t < 3 * c.length)
        {
            k.Process(sizes.Next(), [](std::int64_t) { return 0.0f; });
            left.insert(left.end(), k.left.begin(), k.left.end());
            right.insert(right.end(), k.right.begin(), k.right.end());
        }
        for (int i = 0; i < 3 * c.length; ++i)
        {
            const int pass = i / c.length;
            // This literal must equal LevelChecker::scGain, since the monitor test compares the
            // same samples with that constant.
            const float expected = c.table[i % c.length] * 0.7079457f;
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(left[at], pass % 2 == 0 ? expected : 0.0f) << i;
            ASSERT_EQ(right[at], pass % 2 == 1 ? expected : 0.0f) << i;
        }
    }
}

TEST(LevelChecker, StartStopPrepareAndRelease)
{
    Checker k(48000.0);
    // Stop while idle posts nothing.
    k.checker.Stop(0);
    EXPECT_TRUE(k.listener.events.empty());

    // Starting again restarts the count and reports it.
    k.checker.Start();
    for (int b = 0; b < 100; ++b)
        k.Process(64, std::bind(Constant, 0.1f, std::placeholders::_1));
    EXPECT_GT(k.checker.GetProgress(), 0.0f);
    k.checker.Start();
    EXPECT_EQ(k.checker.GetProgress(), 0.0f);
    EXPECT_EQ(k.listener.events, (std::vector<int>{-1, -1}));

    k.checker.Stop(LevelChecker::scReasonStopped);
    // The second Stop finds the checker already stopped and adds nothing; the expected 0 shows
    // scReasonStopped equals 0.
    k.checker.Stop(LevelChecker::scReasonStopped);
    EXPECT_EQ(k.listener.events, (std::vector<int>{-1, -1, 0}));

    // Prepared again while running: reason 2.
    k.checker.Start();
    // Preparing while running ends the check with reason 2 and posts it at once.
    k.checker.Prepare(64, 44100.0);
    EXPECT_EQ(k.listener.events, (std::vector<int>{-1, -1, 0, -1, 2}));
    EXPECT_FALSE(k.checker.IsRunning());

    // Released while running: still running, and the next Prepare ends it with reason 2.
    k.checker.Start();
    // Release alone does not stop a running check; only the following Prepare posts reason 2.
    k.checker.Release();
    EXPECT_TRUE(k.checker.IsRunning());
    EXPECT_EQ(k.listener.events.size(), 6u);
    k.checker.Prepare(64, 48000.0);
    EXPECT_EQ(k.listener.events.back(), 2);
    EXPECT_EQ(k.listener.events.size(), 7u);

    // The envelope survives all this: the level is still about 0.1.
    EXPECT_NEAR(k.checker.GetLevelDb(), -20.0f, 1e-4f);
}

TEST(LevelChecker, SilenceTendsToMinusInfinity)
{
    Checker k(48000.0);
    // No Start is called: the level detector runs even while the checker is idle, and 0.5 reads as
    // 20·log10(0.5) ≈ −6.02 dB.
    k.Process(64, std::bind(Constant, 0.5f, std::placeholders::_1));
    EXPECT_NEAR(k.checker.GetLevelDb(), -6.02f, 0.01f);
    float previous = k.checker.GetLevelDb();
    // A minute of silence checked second by second: the level may never rise, and by the end it
    // must read exactly minus infinity.
    for (int s = 0; s < 60; ++s)
    {
        for (int b = 0; b < 48000 / 64; ++b)
            k.Process(64, std::bind(Constant, 0.0f, std::placeholders::_1));
        EXPECT_LE(k.checker.GetLevelDb(), previous);
        previous = k.checker.GetLevelDb();
    }
    EXPECT_EQ(k.checker.GetLevelDb(), -std::numeric_limits<float>::infinity());
}

TEST(LevelChecker, NeverPreparedDoesNotPlayOrSucceed)
{
    // Start without Prepare still reports the start, but Process writes nothing to the monitors
    // and the count stays at 0.
    LevelChecker checker;
    Listener listener;
    checker.SetListener(&listener);
    checker.Start();
    std::vector<float> input(64, 0.1f), left(64, 7.0f), right(64, 7.0f);
    float* outputs[2] = {left.data(), right.data()};
    checker.Process(input.data(), outputs, 64);
    EXPECT_EQ(listener.events, std::vector<int>{-1});
    EXPECT_EQ(left[0], 7.0f);
    EXPECT_EQ(checker.GetProgress(), 0.0f);
}

} // namespace
