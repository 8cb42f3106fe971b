/*
 * Tests three meters. WindowedRMS keeps a fixed-point entry per sample and a running mean over the
 * last W samples. WindowedPeak tracks the largest magnitude over the last W samples, grouping
 * samples into segments. DynamicRangeMeter derives W from a sample rate and a window length in ms,
 * then reports an RMS scaled by √2 and a peak that glides toward the window peak without sitting
 * below that RMS. Results are compared with brute-force references, fresh meters and exact
 * arithmetic. A window size must be set before Process has any effect, and non-finite samples
 * count as zero.
 */
#include "TK/Metering/DynamicRangeMeter.h"
#include "TK/Metering/WindowedPeak.h"
#include "TK/Metering/WindowedRMS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Orn::Brume::TK::Metering::DynamicRangeMeter;
using Orn::Brume::TK::Metering::WindowedPeak;
using Orn::Brume::TK::Metering::WindowedRMS;

// One entry unit of mean square: Entry(1.0) is 4294967295, so entries step in 1/4294967295 of full
// scale.
constexpr double kEntryStep = 1.0 / 4294967295.0;

// Cheap deterministic signal with values beyond ±1 and exact zeros now and then.
struct Lcg
{
    std::uint64_t state;
    float Next()
    {
        // 64-bit linear congruential step; only the top 24 bits are used below.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto bits = static_cast<std::uint32_t>(state >> 40); // 24 bits
        // About 1 sample in 256 has its low 8 bits clear and becomes an exact zero.
        if ((bits & 0xFF) == 0)
            return 0.0f;
        // Maps the 24 bits onto [−1.25, 1.25), so some samples exceed ±1 and hit the meters'
        // clamping.
        return (static_cast<float>(bits) / 8388608.0f - 1.0f) * 1.25f;
    }
};

TEST(WindowedRMS, ConstantHalfReadsAQuarterWhileFillingAndWhenFull)
{
    WindowedRMS rms;
    rms.Initialize();
    rms.SetWindowSize(1000);
    std::vector<float> block(300, 0.5f);
    for (int i = 0; i < 10; ++i)
    {
        rms.Process(block.data(), 300);
        // While filling, 300 samples already read 0.25, so the mean divides by the samples held,
        // not by the window size.
        EXPECT_NEAR(rms.MeanSquare(), 0.25, kEntryStep) << "block " << i;
        EXPECT_NEAR(rms.RMS(), 0.5f, 1e-6f);
    }
    // 3000 samples into a 1000-sample window leave the count capped at 1000.
    EXPECT_EQ(rms.Count(), 1000);
}

TEST(WindowedRMS, MagnitudesBeyondOneCountAsOne)
{
    WindowedRMS rms;
    // SetWindowSize alone, without Initialize, is enough for Process to work.
    rms.SetWindowSize(64);
    std::vector<float> block(64);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = (i & 1) ? 1.5f : -1.5f;
    rms.Process(block.data(), 64);
    EXPECT_EQ(rms.MeanSquare(), 1.0);
    EXPECT_EQ(WindowedRMS::Entry(1.5f), 4294967295u);
    EXPECT_EQ(WindowedRMS::Entry(-1e30f), 4294967295u);
    EXPECT_EQ(WindowedRMS::Entry(1.0f), 4294967295u);
    // Entries are the square scaled to 32 bits and truncated: 0.25·4294967295 = 1073741823.75
    // gives 1073741823.
    EXPECT_EQ(WindowedRMS::Entry(0.5f), 1073741823u);
}

TEST(WindowedRMS, NonFiniteSamplesCountAsZero)
{
    EXPECT_EQ(WindowedRMS::Entry(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(WindowedRMS::Entry(std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(WindowedRMS::Entry(-std::numeric_limits<float>::infinity()), 0u);

    WindowedRMS rms;
    rms.SetWindowSize(4);
    const float block[] = {std::numeric_limits<float>::quiet_NaN(), 0.5f, std::numeric_limits<float>::infinity(), 0.5f};
    rms.Process(block, 4);
    // Two zeros and two 0.25 squares over a window of 4 give 0.125.
    EXPECT_NEAR(rms.MeanSquare(), 0.125, kEntryStep);
}

// Entries are integers: after 10^8 samples in random block sizes (some longer than the window)
// the mean square equals, bit for bit, that of a fresh meter fed only the last W samples.
TEST(WindowedRMS, LongRunEqualsAFreshMeterOnTheLastWindow)
{
    constexpr int W = 17641;
    constexpr std::int64_t kTotal = 100000000;
    WindowedRMS rms;
    rms.Initialize();
    rms.SetWindowSize(W);

    // Every 50th block is drawn from up to 3W, so some single blocks overrun the whole window.
    std::mt19937 sizes(7);
    std::uniform_int_distribution<int> small(1, 2048);
    std::uniform_int_distribution<int> large(1, 3 * W);
    Lcg signal{12345};
    std::vector<float> block(3 * W);
    std::vector<float> last(W);
    std::int64_t written = 0;
    int lastPos = 0;
    int blocks = 0;
    while (written < kTotal)
    {
        const int n = static_cast<int>(
            std::min<std::int64_t>((blocks++ % 50 == 0) ? large(sizes) : small(sizes), kTotal - written));
        for (int i = 0; i < n; ++i)
        {
            block[static_cast<std::size_t>(i)] = signal.Next();
            // A separate ring of the last W samples mirrors what the meter should still hold.
            last[static_cast<std::size_t>(lastPos)] = block[static_cast<std::size_t>(i)];
            lastPos = lastPos + 1 == W ? 0 : lastPos + 1;
        }
        rms.Process(block.data(), n);
        written += n;
    }

    // The last W samples in order, oldest first.
    std::vector<float> window(W);
    for (int i = 0; i < W; ++i)
        window[static_cast<std::size_t>(i)] = last[static_cast<std::size_t>((lastPos + i) % W)];
    WindowedRMS fresh;
    fresh.SetWindowSize(W);
    fresh.Process(window.data(), W);

    EXPECT_EQ(rms.Count(), W);
    EXPECT_EQ(rms.MeanSquare(), fresh.MeanSquare());

    // And the exact value from the entries themselves.
    std::uint64_t sum = 0;
    for (float x : window)
        sum += WindowedRMS::Entry(x);
    EXPECT_EQ(fresh.MeanSquare(), static_cast<double>(sum) * 2.3283064370807974e-10 / W);
}

TEST(WindowedRMS, BlockLongerThanTheWindowEqualsFeedingItsLastWSamples)
{
    constexpr int W = 500;
    Lcg signal{99};
    std::vector<float> history(777);
    std::vector<float> block(3 * W);
    for (auto& x : history)
        x = signal.Next();
    for (auto& x : block)
        x = signal.Next();

    WindowedRMS longBlock;
    longBlock.SetWindowSize(W);
    // Only 300 of the 777 history samples go in, so the window is partly filled before the long
    // block arrives.
    longBlock.Process(history.data(), 300);
    longBlock.Process(block.data(), 3 * W);

    WindowedRMS lastOnly;
    lastOnly.SetWindowSize(W);
    lastOnly.Process(block.data() + 2 * W, W);

    EXPECT_EQ(longBlock.MeanSquare(), lastOnly.MeanSquare());
    EXPECT_EQ(longBlock.Count(), W);

    // Later blocks keep agreeing: the ring and the sum were rebuilt consistently.
    for (int i = 0; i < 20; ++i)
    {
        // Block sizes grow from 37 to 740 and cross W = 500, exercising wrap-around after the
        // rebuild.
        const int n = 37 * (i + 1);
        std::vector<float> more(static_cast<std::size_t>(n));
        for (auto& x : more)
            x = signal.Next();
        longBlock.Process(more.data(), n);
        lastOnly.Process(more.data(), n);
        ASSERT_EQ(longBlock.MeanSquare(), lastOnly.MeanSquare()) << i;
    }
}

TEST(WindowedRMS, PrecomputedEntriesGiveTheSameWindow)
{
    constexpr int W = 300;
    WindowedRMS fromSamples;
    WindowedRMS fromEntries;
    fromSamples.SetWindowSize(W);
    fromEntries.SetWindowSize(W);
    Lcg signal{5};
    std::mt19937 sizes(11);
    // Sizes start at 0, so empty blocks are fed too.
    std::uniform_int_distribution<int> size(0, 2 * W);
    std::vector<float> block(2 * W);
    std::vector<std::uint32_t> entries(2 * W);
    for (int b = 0; b < 200; ++b)
    {
        const int n = size(sizes);
        for (int i = 0; i < n; ++i)
            block[static_cast<std::size_t>(i)] = signal.Next();
        WindowedRMS::ComputeEntries(block.data(), entries.data(), n);
        fromSamples.Process(block.data(), n);
        fromEntries.ProcessEntries(entries.data(), n);
        ASSERT_EQ(fromSamples.MeanSquare(), fromEntries.MeanSquare()) << b;
        ASSERT_EQ(fromSamples.Count(), fromEntries.Count());
    }
}

TEST(WindowedRMS, WithoutAWindowProcessDoesNothing)
{
    const float block[] = {0.5f, 0.5f};
    WindowedRMS none;
    // Initialize alone sets no window, so Process must leave the mean at 0.
    none.Initialize();
    none.Process(block, 2);
    EXPECT_EQ(none.MeanSquare(), 0.0);

    WindowedRMS freed;
    freed.SetWindowSize(16);
    freed.Process(block, 2);
    freed.Deinitialize();
    freed.Process(block, 2);
    EXPECT_EQ(freed.MeanSquare(), 0.0);
    EXPECT_EQ(freed.Count(), 0);

    WindowedRMS zero;
    // Zero and negative window sizes both leave the meter inert.
    zero.SetWindowSize(0);
    zero.Process(block, 2);
    zero.SetWindowSize(-5);
    zero.Process(block, 2);
    EXPECT_EQ(zero.MeanSquare(), 0.0);
}

TEST(WindowedRMS, ResetEmptiesTheWindow)
{
    WindowedRMS rms;
    rms.SetWindowSize(100);
    std::vector<float> loud(100, 1.0f);
    rms.Process(loud.data(), 100);
    rms.Reset();
    EXPECT_EQ(rms.MeanSquare(), 0.0);
    std::vector<float> quiet(10, 0.5f);
    // After Reset, 10 samples of 0.5 read 0.25: the loud window is gone and the count restarts.
    rms.Process(quiet.data(), 10);
    EXPECT_NEAR(rms.MeanSquare(), 0.25, kEntryStep);
}

// Brute-force max |x| over the last W samples (or all of them while the window fills).
class WindowedPeakReference
{
public:
    explicit WindowedPeakReference(int windowSize) : mWindowSize(windowSize) {}
    void Push(float x)
    {
        // Non-finite samples count as 0; others count by magnitude.
        mSamples.push_back(std::isfinite(x) ? std::fabs(x) : 0.0f);
        // Keeps at most W samples by dropping the oldest.
        if (static_cast<int>(mSamples.size()) > mWindowSize)
            mSamples.pop_front();
    }
    float Peak() const
    {
        // Starting from 0, an empty reference reads 0, as the meter does.
        float m = 0.0f;
        for (float x : mSamples)
            m = std::max(m, x);
        return m;
    }

private:
    int mWindowSize;
    std::deque<float> mSamples;
};

TEST(WindowedPeak, EqualsBruteForceForRandomBlockSizes)
{
    // Window sizes around 256, the segment size, plus the degenerate sizes 1 and 2.
    for (int W : {1, 2, 255, 256, 257, 1000, 4801})
    {
        SCOPED_TRACE(W);
        WindowedPeak peak;
        peak.Initialize();
        peak.SetWindowSize(W);
        WindowedPeakReference reference(W);

        std::mt19937 rng(static_cast<unsigned>(W));
        std::uniform_int_distribution<int> size(1, 3 * W);
        // Small blocks never exceed min(W, 300), so many of them fill a window.
        std::uniform_int_distribution<int> smallSize(1, std::max(1, std::min(W, 300)));
        // Decaying amplitude with a few spikes so that old maxima have to leave the window.
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> block(3 * static_cast<std::size_t>(W));
        float amplitude = 1.0f;
        for (int b = 0; b < 400; ++b)
        {
            const int n = (b % 3 == 0) ? size(rng) : smallSize(rng);
            for (int i = 0; i < n; ++i)
            {
                // Decays by 0.999 per sample and restarts below 1e-3, about every 6900 samples, so
                // earlier maxima must drop out for the peak to fall.
                amplitude = amplitude < 1e-3f ? 1.0f : amplitude * 0.999f;
                float x = value(rng) * amplitude;
                if (rng() % 997 == 0)
                    x = -2.0f * amplitude; // negative spikes count by magnitude
                block[static_cast<std::size_t>(i)] = x;
                reference.Push(x);
            }
            peak.Process(block.data(), n);
            // Exact equality: the meter must return the very sample magnitude, not an
            // approximation.
            ASSERT_EQ(peak.Peak(), reference.Peak()) << "block " << b << " of " << n;
            ASSERT_LE(peak.Count(), W);
            // Segments never outnumber samples in the window.
            ASSERT_LE(peak.SegmentCount(), W);
        }
    }
}

TEST(WindowedPeak, SpikeIsReportedUntilWSamplesHaveEnteredAfterIt)
{
    WindowedPeak peak;
    peak.SetWindowSize(1000);
    std::vector<float> zeros(1500, 0.0f);
    peak.Process(zeros.data(), 1500);
    EXPECT_EQ(peak.Peak(), 0.0f);

    const float spike = 0.8f;
    peak.Process(&spike, 1);
    EXPECT_EQ(peak.Peak(), 0.8f);
    // The spike plus 999 zeros fill the 1000-sample window; the next zero pushes the spike out.
    for (int i = 1; i < 1000; ++i)
    {
        peak.Process(zeros.data(), 1);
        ASSERT_EQ(peak.Peak(), 0.8f) << i;
    }
    peak.Process(zeros.data(), 1);
    EXPECT_EQ(peak.Peak(), 0.0f);
}

TEST(WindowedPeak, AllNegativeWindowReadsItsMagnitude)
{
    WindowedPeak peak;
    peak.SetWindowSize(100);
    std::vector<float> negative(250);
    for (std::size_t i = 0; i < negative.size(); ++i)
        negative[i] = -0.1f - 0.001f * static_cast<float>(i % 50);
    peak.Process(negative.data(), 250);
    EXPECT_FLOAT_EQ(peak.Peak(), 0.149f);
    EXPECT_GE(peak.Peak(), 0.0f);
}

TEST(WindowedPeak, BlockLongerThanTheWindowLeavesExactlyItsLastWSamples)
{
    WindowedPeak peak;
    peak.SetWindowSize(10);
    std::vector<float> block(35, 0.1f);
    // The last 10 of 35 samples are indices 25 to 34.
    block[24] = 0.9f; // the 11th from the end: outside
    block[25] = 0.5f; // the 10th from the end: inside
    peak.Process(block.data(), 35);
    EXPECT_EQ(peak.Peak(), 0.5f);
    EXPECT_EQ(peak.Count(), 10);
    std::vector<float> quiet(9, 0.0f);
    peak.Process(quiet.data(), 9);
    // Nine zeros leave only index 34 (0.1) of the block in the window.
    EXPECT_EQ(peak.Peak(), 0.1f);
}

TEST(WindowedPeak, NonFiniteSamplesCountAsZeroAndWithoutAWindowNothingHappens)
{
    WindowedPeak peak;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 0.25f};
    peak.Process(bad, 3); // no window yet
    EXPECT_EQ(peak.Peak(), 0.0f);

    peak.SetWindowSize(8);
    // NaN and −∞ count as 0, so 0.25 is the peak.
    peak.Process(bad, 3);
    EXPECT_EQ(peak.Peak(), 0.25f);

    peak.Deinitialize();
    EXPECT_EQ(peak.Peak(), 0.0f);
    EXPECT_EQ(peak.Count(), 0);
    peak.Process(bad + 2, 1);
    // The test expects Process after Deinitialize to work again and report the new sample.
    EXPECT_EQ(peak.Peak(), 0.25f);
}

// Small blocks share segments of up to 256 samples.
TEST(WindowedPeak, SmallBlocksShareSegments)
{
    WindowedPeak peak;
    peak.SetWindowSize(57601);
    std::vector<float> block(64, 0.3f);
    for (int i = 0; i < 2000; ++i)
        peak.Process(block.data(), 64);
    // 128000 samples in blocks of 64 must pack into at most 57601/256 + 2 = 227 segments.
    EXPECT_LE(peak.SegmentCount(), 57601 / 256 + 2);
    EXPECT_EQ(peak.Peak(), 0.3f);
}

struct WindowLengthCase
{
    float sampleRate;
    float ms; // 0: the default
    int expected;
};

TEST(DynamicRangeMeter, WindowLengthsInSinglePrecision)
{
    // A 500 ms window gives rate·0.5 + 1 samples: 24001 at 48000 Hz, 22051 at 44100 Hz.
    const WindowLengthCase cases[] = {
        {48000.0f, 0.0f, 57601},
        {48000.0f, 500.0f, 24001},
        {44100.0f, 500.0f, 22051},
    };
    for (const auto& c : cases)
    {
        DynamicRangeMeter meter;
        meter.Initialize();
        if (c.ms > 0.0f)
            meter.SetWindowLength(c.ms);
        meter.SetSampleRate(c.sampleRate);
        EXPECT_EQ(meter.WindowSize(), c.expected) << c.sampleRate << " Hz, " << c.ms << " ms";

        // The other order gives the same.
        DynamicRangeMeter other;
        other.SetSampleRate(c.sampleRate);
        if (c.ms > 0.0f)
            other.SetWindowLength(c.ms);
        EXPECT_EQ(other.WindowSize(), c.expected);
    }
}

TEST(DynamicRangeMeter, SteadySineReadsItsAmplitudeForPeakAndRms)
{
    for (float a : {0.5f, 0.05f})
    {
        SCOPED_TRACE(a);
        DynamicRangeMeter meter;
        meter.Initialize();
        meter.SetSampleRate(48000.0f);
        std::vector<float> block(1200);
        std::size_t t = 0;
        for (int b = 0; b < 120; ++b)
        {
            for (auto& x : block)
                x = a * std::sin(2.0f * 3.14159265f * static_cast<float>(t++ % 48) / 48.0f);
            meter.Process(block.data(), 1200);
        }
        // RMS reads the amplitude a, not a/√2, consistent with the √2 scaling checked further
        // down.
        EXPECT_NEAR(meter.RMS(), a, a * 1e-3f);
        EXPECT_NEAR(meter.Peak(), a, a * 1e-3f);
    }
}

TEST(DynamicRangeMeter, PeakGlidesTowardTheWindowPeakAndNeverSitsBelowTheRms)
{
    DynamicRangeMeter meter;
    meter.Initialize();
    meter.SetSampleRate(48000.0f);
    meter.SetWindowLength(100.0f); // 4801 samples

    // One spike: after one block of n samples the peak has covered 1 − 2^(−n/6919) of the way.
    std::vector<float> block(4801, 0.0f);
    // The spike is the block's last sample, so it stays inside the 4801-sample window.
    block[4800] = 1.0f;
    meter.Process(block.data(), 4801);
    const float expected = 1.0f - std::exp2(-4801.0f / 6919.0f);
    EXPECT_NEAR(meter.Peak(), expected, 1e-4f);
    // One unit sample among 4801 gives a mean square of 1/4801, shown scaled by √2.
    EXPECT_NEAR(meter.RMS(), std::sqrt(1.0f / 4801.0f) * 1.4142135f, 1e-5f);

    // Two more blocks of 480: the same glide continues.
    std::fill(block.begin(), block.end(), 0.0f);
    meter.Process(block.data(), 480);
    meter.Process(block.data(), 480);
    // The glide continues from where it stood: 960 more samples close the remaining gap by the
    // same exponential factor.
    EXPECT_NEAR(meter.Peak(), 1.0f - (1.0f - expected) * std::exp2(-960.0f / 6919.0f), 1e-4f);

    // Once the window holds only zeros, the peak is 0 at once.
    meter.Process(block.data(), 4801);
    EXPECT_EQ(meter.Peak(), 0.0f);
    EXPECT_EQ(meter.RMS(), 0.0f);

    // A square wave: RMS·√2 above its peak, so the peak shows the RMS.
    std::vector<float> square(4801, 0.5f);
    meter.Process(square.data(), 4801);
    EXPECT_NEAR(meter.RMS(), 0.5f * 1.4142135f, 1e-5f);
    // The constant 0.5 has an RMS reading of 0.707 above its 0.5 peak, so the peak is raised to
    // equal the RMS exactly.
    EXPECT_EQ(meter.Peak(), meter.RMS());
}

TEST(DynamicRangeMeter, WithoutAWindowProcessDoesNothing)
{
    const float block[] = {0.5f, -0.9f};
    DynamicRangeMeter beforeRate;
    beforeRate.Initialize();
    // Without a sample rate the window size stays 0, so Process has no effect.
    beforeRate.SetWindowLength(500.0f); // no rate yet: W = 0
    EXPECT_EQ(beforeRate.WindowSize(), 0);
    beforeRate.Process(block, 2);
    EXPECT_EQ(beforeRate.Peak(), 0.0f);
    EXPECT_EQ(beforeRate.RMS(), 0.0f);

    DynamicRangeMeter nonsense;
    nonsense.SetSampleRate(48000.0f);
    // NaN and negative lengths give W = 0, not a huge or negative window.
    nonsense.SetWindowLength(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nonsense.WindowSize(), 0);
    nonsense.Process(block, 2);
    nonsense.SetWindowLength(-10.0f);
    nonsense.Process(block, 2);
    EXPECT_EQ(nonsense.Peak(), 0.0f);

    DynamicRangeMeter deinitialized;
    deinitialized.Initialize();
    deinitialized.SetSampleRate(48000.0f);
    deinitialized.Deinitialize();
    deinitialized.Process(block, 2);
    // After Deinitialize only finiteness is required of the readings.
    EXPECT_TRUE(std::isfinite(deinitialized.Peak()));
    EXPECT_TRUE(std::isfinite(deinitialized.RMS()));
}

TEST(DynamicRangeMeter, NonFiniteSamplesCountAsZero)
{
    DynamicRangeMeter meter;
    meter.Initialize();
    meter.SetSampleRate(48000.0f);
    std::vector<float> block(4800, 0.25f);
    block[10] = std::numeric_limits<float>::quiet_NaN();
    block[20] = std::numeric_limits<float>::infinity();
    block[30] = -std::numeric_limits<float>::infinity();
    meter.Process(block.data(), 4800);
    EXPECT_TRUE(std::isfinite(meter.Peak()));
    EXPECT_TRUE(std::isfinite(meter.RMS()));
    // Three non-finite samples count as zero among 4800 samples of 0.25: the RMS reading is about
    // 0.3534, just under 0.25·√2 and above 0.35.
    EXPECT_LE(meter.RMS(), 0.25f * 1.4142136f);
    EXPECT_GT(meter.RMS(), 0.35f);
}

} // namespace
