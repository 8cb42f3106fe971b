#include "TK/Convolver/Convolver.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using BrumeTest::Noise;
using Orn::Brume::TK::Convolver::Convolver;
using Orn::Brume::TK::Convolver::Direct;
using Orn::Brume::TK::Convolver::FFTUniform;
using Orn::Brume::TK::Convolver::FFTUniformDistributed;

constexpr int kMaxBlock = 8192;

// A few impulses of different heights at scattered positions (not on any block edge).
std::vector<float> ScatteredImpulses(std::size_t n, const std::vector<std::size_t>& positions)
{
    const float heights[] = {1.0f, -0.6f, 0.8f, -0.45f, 0.7f};
    std::vector<float> x(n, 0.0f);
    for (std::size_t i = 0; i < positions.size(); ++i)
        x[positions[i]] = heights[i % std::size(heights)];
    return x;
}

// y[t] = Σ h[k]·x[t − k], in double, skipping silent inputs (so that sparse inputs are cheap).
std::vector<double> Reference(const std::vector<float>& h, const std::vector<float>& x, std::size_t delay = 0)
{
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t p = 0; p < x.size(); ++p)
    {
        if (x[p] == 0.0f)
            continue;
        const double a = x[p];
        const std::size_t start = p + delay;
        if (start >= y.size())
            break;
        const std::size_t count = std::min(h.size(), y.size() - start);
        double* out = y.data() + start;
        for (std::size_t k = 0; k < count; ++k)
            out[k] += a * h[k];
    }
    return y;
}

// RMS of (y − ref) over RMS of ref, on samples [from, to).
double RelativeRmsError(const std::vector<float>& y, const std::vector<double>& ref, std::size_t from = 0,
                        std::size_t to = SIZE_MAX)
{
    to = std::min({to, y.size(), ref.size()});
    double error = 0.0;
    double power = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        const double d = y[i] - ref[i];
        error += d * d;
        power += ref[i] * ref[i];
    }
    return power > 0.0 ? std::sqrt(error / power) : std::sqrt(error);
}

// Processes x in blocks whose sizes cycle through `blocks`.
std::vector<float> ProcessStream(Convolver& convolver, const std::vector<float>& x, const std::vector<int>& blocks)
{
    std::vector<float> y(x.size());
    std::size_t done = 0;
    for (std::size_t b = 0; done < x.size(); ++b)
    {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(blocks[b % blocks.size()]), x.size() - done);
        convolver.Process(x.data() + done, y.data() + done, static_cast<int>(n));
        done += n;
    }
    return y;
}

bool SameSamples(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Block sizes that straddle the 32-, 64-, 256- and 512-sample edges in many phases.
const std::vector<int> kIrregularBlocks = {31, 33, 1, 250, 257, 7, 64, 500, 3, 1000, 29, 2049, 5, 511};

// ---------------------------------------------------------------------------------------------
// Output against the reference convolution, for every plan of the table and four block sizes.

class ConvolverAgainstReference : public ::testing::TestWithParam<int>
{
};

TEST_P(ConvolverAgainstReference, MatchesAndIsTheSameForEveryBlockSize)
{
    const int maxLength = GetParam();
    const auto length = static_cast<std::size_t>(maxLength);
    const auto h = Noise(length, 7u + static_cast<unsigned>(maxLength));

    // Up to 16384 taps: noise against the direct sum. Above: scattered impulses against shifted,
    // scaled copies of the response; the first one passes through every tap.
    const std::size_t total = length + 2 * kMaxBlock + 123;
    const auto x = maxLength <= 16384
                       ? Noise(total, 99u)
                       : ScatteredImpulses(total, {5, 2047 + 300, length / 3 + 77, length - 1000, length + 4321});
    const auto reference = Reference(h, x);

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(kMaxBlock));
    EXPECT_EQ(convolver.GetLatency(), 0);

    std::vector<float> first;
    for (int block : {1, 7, 64, kMaxBlock})
    {
        SCOPED_TRACE("block size " + std::to_string(block));
        ASSERT_TRUE(convolver.Initialize(maxLength, 0));
        convolver.SetIR(h.data(), maxLength);
        const auto y = ProcessStream(convolver, x, {block});
        EXPECT_LT(RelativeRmsError(y, reference), 1e-5);
        if (first.empty())
            first = y;
        else
            EXPECT_TRUE(SameSamples(y, first)) << "the output stream depends on the block size";
    }
}

INSTANTIATE_TEST_SUITE_P(MaximumLengths, ConvolverAgainstReference,
                         ::testing::Values(600, 8192, 16384, 32768, 35666, 142664, 262144),
                         [](const auto& info) { return "length" + std::to_string(info.param); });

// Irregular blocks, and blocks larger than the maximum (cut into pieces), give the same stream.
TEST(Convolver, IrregularAndOversizedBlocksGiveTheSameStream)
{
    const int maxLength = 16384;
    const auto h = Noise(maxLength, 3);
    const auto x = Noise(60000, 4);

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(512));
    convolver.SetIR(h.data(), maxLength);
    const auto regular = ProcessStream(convolver, x, {512});

    ASSERT_TRUE(convolver.Initialize(maxLength, 0));
    convolver.SetIR(h.data(), maxLength);
    EXPECT_TRUE(SameSamples(ProcessStream(convolver, x, {1, 511, 2, 333, 512, 100, 7}), regular));

    ASSERT_TRUE(convolver.Initialize(maxLength, 0));
    convolver.SetIR(h.data(), maxLength);
    EXPECT_TRUE(SameSamples(ProcessStream(convolver, x, {5000, 1537, 20000}), regular));
}

// In place (in == out) gives the same stream as separate arrays.
TEST(Convolver, ProcessesInPlace)
{
    const auto h = Noise(8192, 11);
    const auto x = Noise(20000, 12);
    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(8192, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(256));
    convolver.SetIR(h.data(), 8192);
    const auto separate = ProcessStream(convolver, x, {200});

    ASSERT_TRUE(convolver.Initialize(8192, 0));
    convolver.SetIR(h.data(), 8192);
    auto buffer = x;
    for (std::size_t done = 0; done < buffer.size(); done += 200)
    {
        const auto n = std::min<std::size_t>(200, buffer.size() - done);
        convolver.Process(buffer.data() + done, buffer.data() + done, static_cast<int>(n));
    }
    EXPECT_TRUE(SameSamples(buffer, separate));
}

// ---------------------------------------------------------------------------------------------
// Edge cases.

class ConvolverUnitImpulse : public ::testing::TestWithParam<int>
{
};

// A unit impulse passes the input through exactly, whatever the blocks: the FFT stages hold
// silent partitions and add exact zeros.
TEST_P(ConvolverUnitImpulse, PassesTheInputThrough)
{
    const int maxLength = GetParam();
    const auto x = Noise(40000, 21);
    const float impulse[] = {1.0f};

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(kMaxBlock));
    convolver.SetIR(impulse, 1);
    EXPECT_TRUE(SameSamples(ProcessStream(convolver, x, kIrregularBlocks), x));
}

INSTANTIATE_TEST_SUITE_P(MaximumLengths, ConvolverUnitImpulse, ::testing::Values(600, 32768, 262144),
                         [](const auto& info) { return "length" + std::to_string(info.param); });

// A response of one tap at maximum 32768 is carried by the direct stage alone: the output is
// exactly the scaled input (any FFT contribution would show its rounding).
TEST(Convolver, OneTapResponseIsCarriedByTheDirectStageAlone)
{
    const auto x = Noise(20000, 22);
    const float tap[] = {-0.3728f};
    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(32768, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(1024));
    convolver.SetIR(tap, 1);
    const auto y = ProcessStream(convolver, x, {1024, 37, 300});
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], tap[0] * x[i]) << "sample " << i;
}

// 600 taps whose last is 1: the input delayed by 599 samples.
TEST(Convolver, LastTapOfSixHundredDelaysBy599)
{
    std::vector<float> h(600, 0.0f);
    h[599] = 1.0f;
    const auto x = Noise(10000, 23);
    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(600, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(256));
    convolver.SetIR(h.data(), 600);
    const auto y = ProcessStream(convolver, x, {256, 13});
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const float expected = i < 599 ? 0.0f : x[i - 599];
        ASSERT_NEAR(y[i], expected, 1e-6f) << "sample " << i;
    }
}

// A response shorter than the maximum: the silent pieces add nothing; one longer than the
// maximum is cut to it.
TEST(Convolver, ShorterResponsesAndOverlongLengths)
{
    const auto x = Noise(12000, 24);
    const auto h = Noise(5000, 25);
    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(8192, 0));
    ASSERT_TRUE(convolver.SetMaxBufferSize(64));

    for (int length : {1, 31, 32, 33, 512, 700, 2048, 5000})
    {
        SCOPED_TRACE("length " + std::to_string(length));
        ASSERT_TRUE(convolver.Initialize(8192, 0));
        convolver.SetIR(h.data(), length);
        const std::vector<float> piece(h.begin(), h.begin() + length);
        EXPECT_LT(RelativeRmsError(ProcessStream(convolver, x, {64}), Reference(piece, x)), 1e-5);
    }

    ASSERT_TRUE(convolver.Initialize(1000, 0));
    convolver.SetIR(h.data(), 5000);
    const std::vector<float> cut(h.begin(), h.begin() + 1000);
    EXPECT_LT(RelativeRmsError(ProcessStream(convolver, x, {64}), Reference(cut, x)), 1e-5);
}

// ---------------------------------------------------------------------------------------------
// Latency path.

struct LatencyCase
{
    int requested;
    int applied;
};

void PrintTo(const LatencyCase& c, std::ostream* os)
{
    *os << "latency " << c.requested << " applied as " << c.applied;
}

class ConvolverLatency : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P(ConvolverLatency, DelaysTheConvolutionByTheAppliedLatency)
{
    const auto [requested, applied] = GetParam();
    const int maxLength = 32768;
    const auto h = Noise(maxLength, 31);
    const std::size_t total = maxLength + 3 * 4096 + 77;
    const auto x = ScatteredImpulses(total, {0, 3, 1500, 9001, 20000});
    const auto reference = Reference(h, x, static_cast<std::size_t>(applied));

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, requested));
    EXPECT_EQ(convolver.GetLatency(), applied);
    ASSERT_TRUE(convolver.SetMaxBufferSize(kMaxBlock));

    std::vector<float> first;
    for (const std::vector<int>& blocks : {std::vector<int>{1}, std::vector<int>{64}, kIrregularBlocks})
    {
        ASSERT_TRUE(convolver.Initialize(maxLength, requested));
        convolver.SetIR(h.data(), maxLength);
        const auto y = ProcessStream(convolver, x, blocks);
        for (int i = 0; i < applied; ++i)
            ASSERT_EQ(y[static_cast<std::size_t>(i)], 0.0f) << "sample " << i << " before the latency";
        EXPECT_LT(RelativeRmsError(y, reference), 1e-5);
        // One sample off would be far off the reference.
        EXPECT_GT(RelativeRmsError(y, Reference(h, x, static_cast<std::size_t>(applied + 1))), 0.1);
        if (first.empty())
            first = y;
        else
            EXPECT_TRUE(SameSamples(y, first));
    }
}

INSTANTIATE_TEST_SUITE_P(Latencies, ConvolverLatency,
                         ::testing::Values(LatencyCase{4, 4}, LatencyCase{16, 16}, LatencyCase{512, 512},
                                           LatencyCase{2, 4}, LatencyCase{12, 16}),
                         [](const auto& info) { return "latency" + std::to_string(info.param.requested); });

// ---------------------------------------------------------------------------------------------
// Changing the response while running.

struct SwitchCase
{
    int maxLength;
    int latency;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << "maximum " << c.maxLength << ", latency " << c.latency;
}

class ConvolverSwitch : public ::testing::TestWithParam<SwitchCase>
{
protected:
    // The largest block of the plan.
    static int LargestBlock(const Convolver& convolver)
    {
        int largest = 1;
        const auto& plan = convolver.GetPlan();
        for (int i = 0; i < plan.stageCount; ++i)
            largest = std::max(largest, plan.stages[static_cast<std::size_t>(i)].block);
        return largest;
    }
};

// Silence before the switch: from the switch on, the output is the convolution with the new
// response, from its first sample.
TEST_P(ConvolverSwitch, InputStartingAfterTheSwitchMeetsTheNewResponse)
{
    const auto [maxLength, latency] = GetParam();
    const auto length = static_cast<std::size_t>(maxLength);
    const auto a = Noise(length, 41);
    const auto b = Noise(length, 42);

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, latency));
    ASSERT_TRUE(convolver.SetMaxBufferSize(kMaxBlock));
    convolver.SetIR(a.data(), maxLength);

    // The old response first meets a signal that has rung out completely, then silence up to a
    // point that is on no block edge.
    const std::size_t ringOut = length + 3 * static_cast<std::size_t>(LargestBlock(convolver)) + 5000 + 37;
    std::vector<float> before(ringOut, 0.0f);
    const auto burst = Noise(5000, 43);
    std::copy(burst.begin(), burst.end(), before.begin());
    ProcessStream(convolver, before, kIrregularBlocks);

    convolver.SetIR(b.data(), maxLength);
    const std::size_t total = length + 4096;
    const auto x = maxLength <= 16384 ? Noise(total, 44) : ScatteredImpulses(total, {0, 1, 777, 5555});
    const auto y = ProcessStream(convolver, x, {7, 64, 300});
    EXPECT_LT(RelativeRmsError(y, Reference(b, x, static_cast<std::size_t>(latency))), 1e-5);
}

// Continuous input: the output is finite throughout and equals the new convolution of the whole
// input no later than three of the largest blocks after the switch.
TEST_P(ConvolverSwitch, ContinuousInputSettlesWithinThreeLargestBlocks)
{
    const auto [maxLength, latency] = GetParam();
    const auto length = static_cast<std::size_t>(maxLength);
    const auto a = Noise(length, 51);
    const auto b = Noise(length, 52);

    Convolver convolver;
    ASSERT_TRUE(convolver.Initialize(maxLength, latency));
    ASSERT_TRUE(convolver.SetMaxBufferSize(kMaxBlock));
    convolver.SetIR(a.data(), maxLength);
    const auto settle = static_cast<std::size_t>(3 * LargestBlock(convolver));

    // Noise for the shorter responses; a dense impulse train (one every 61 samples) for the
    // longer ones, so that the direct sum stays cheap.
    const std::size_t switchAt = length + 1234;
    const std::size_t total = switchAt + settle + 3000;
    std::vector<float> x;
    if (maxLength <= 16384)
    {
        x = Noise(total, 53);
    }
    else
    {
        std::vector<std::size_t> positions;
        for (std::size_t p = 2; p < total; p += 61)
            positions.push_back(p);
        x = ScatteredImpulses(total, positions);
    }

    const std::vector<float> head(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(switchAt));
    const std::vector<float> tail(x.begin() + static_cast<std::ptrdiff_t>(switchAt), x.end());
    const auto yHead = ProcessStream(convolver, head, kIrregularBlocks);
    convolver.SetIR(b.data(), maxLength);
    const auto yTail = ProcessStream(convolver, tail, {1, 64, 13});

    const auto oldReference = Reference(a, x, static_cast<std::size_t>(latency));
    const auto newReference = Reference(b, x, static_cast<std::size_t>(latency));
    EXPECT_LT(RelativeRmsError(yHead, oldReference), 1e-5);
    for (float v : yTail)
        ASSERT_TRUE(std::isfinite(v));

    const std::vector<double> newTail(newReference.begin() + static_cast<std::ptrdiff_t>(switchAt), newReference.end());
    EXPECT_LT(RelativeRmsError(yTail, newTail, settle), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Plans, ConvolverSwitch,
                         ::testing::Values(SwitchCase{8192, 0}, SwitchCase{35666, 0}, SwitchCase{8192, 16}),
                         [](const auto& info) {
                             return "length" + std::to_string(info.param.maxLength) + "_latency"
                                    + std::to_string(info.param.latency);
                         });

// ---------------------------------------------------------------------------------------------
// Real time: nothing allocated by Process or SetIR once the maximum block size is set.

TEST(Convolver, ProcessAndSetIRAllocateNothing)
{
    for (const auto [maxLength, latency] : {std::pair<int, int>{262144, 0}, {35666, 0}, {32768, 12}})
    {
        SCOPED_TRACE("length " + std::to_string(maxLength) + ", latency " + std::to_string(latency));
        const auto h = Noise(static_cast<std::size_t>(maxLength), 61);
        const auto x = Noise(30000, 62);
        std::vector<float> y(x.size());

        Convolver convolver;
        ASSERT_TRUE(convolver.Initialize(maxLength, latency));
        ASSERT_TRUE(convolver.SetMaxBufferSize(512));

        Orn::Test::AllocationCounter counter;
        convolver.SetIR(h.data(), maxLength);
        std::size_t done = 0;
        for (int n : {1, 64, 7, 512, 2000, 300, 64})
        {
            convolver.Process(x.data() + done, y.data() + done, n);
            done += static_cast<std::size_t>(n);
        }
        convolver.SetIR(h.data(), maxLength / 2);
        for (; done + 64 <= x.size(); done += 64)
            convolver.Process(x.data() + done, y.data() + done, 64);
        EXPECT_EQ(counter.GetAllocations(), 0u);
        EXPECT_EQ(counter.GetDeallocations(), 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// Life cycle.

TEST(Convolver, SilentBeforeSetUpAndReusableAfterDeinitialize)
{
    const auto x = Noise(4096, 71);
    const auto h = Noise(3000, 72);
    std::vector<float> y(x.size(), 5.0f);

    Convolver convolver;
    convolver.SetIR(h.data(), 3000); // ignored before Initialize
    convolver.Process(x.data(), y.data(), 256);
    EXPECT_TRUE(std::all_of(y.begin(), y.begin() + 256, [](float v) { return v == 0.0f; }));

    // Initialised, but no block size yet: silence.
    ASSERT_TRUE(convolver.Initialize(3000, 0));
    std::fill(y.begin(), y.end(), 5.0f);
    convolver.SetIR(h.data(), 3000);
    convolver.Process(x.data(), y.data(), 256);
    EXPECT_TRUE(std::all_of(y.begin(), y.begin() + 256, [](float v) { return v == 0.0f; }));

    // The block size set before is kept through Deinitialize and Initialize for another length.
    ASSERT_TRUE(convolver.SetMaxBufferSize(256));
    convolver.Deinitialize();
    EXPECT_EQ(convolver.GetPlan().stageCount, 0);
    convolver.Process(x.data(), y.data(), 256);
    EXPECT_TRUE(std::all_of(y.begin(), y.begin() + 256, [](float v) { return v == 0.0f; }));

    ASSERT_TRUE(convolver.Initialize(3000, 100));
    EXPECT_EQ(convolver.GetLatency(), 128);
    convolver.SetIR(h.data(), 3000);
    const auto out = ProcessStream(convolver, x, {256});
    EXPECT_LT(RelativeRmsError(out, Reference(h, x, 128)), 1e-5);
}

// ---------------------------------------------------------------------------------------------
// The stages on their own: their delays and their pieces of the response.

TEST(ConvolverStages, EachStageDelaysByItsOwnLatency)
{
    const auto x = Noise(5000, 81);
    const auto h = Noise(700, 82);
    std::vector<float> y(x.size());
    auto process = [&](auto& stage) {
        std::size_t done = 0;
        for (std::size_t i = 0; done < x.size(); ++i)
        {
            const auto n = std::min<std::size_t>(
                static_cast<std::size_t>(kIrregularBlocks[i % kIrregularBlocks.size()]), x.size() - done);
            stage.Process(x.data() + done, y.data() + done, static_cast<int>(n));
            done += n;
        }
    };

    Direct direct;
    ASSERT_TRUE(direct.Initialize(32));
    ASSERT_TRUE(direct.SetMaxBufferSize(64)); // larger blocks are cut into pieces
    EXPECT_EQ(direct.GetMaxIRSize(), 32);
    direct.SetIR(h.data(), 20);
    process(direct);
    EXPECT_LT(RelativeRmsError(y, Reference(std::vector<float>(h.begin(), h.begin() + 20), x)), 1e-6);

    FFTUniform uniform;
    ASSERT_TRUE(uniform.Initialize(480, 32));
    EXPECT_EQ(uniform.GetMaxIRSize(), 480);
    uniform.SetIR(h.data(), 700);
    process(uniform);
    EXPECT_LT(RelativeRmsError(y, Reference(std::vector<float>(h.begin(), h.begin() + 480), x, 32)), 1e-5);

    for (int block : {2, 16, 256})
    {
        SCOPED_TRACE("block " + std::to_string(block));
        FFTUniformDistributed distributed;
        ASSERT_TRUE(distributed.Initialize(600, block));
        EXPECT_EQ(distributed.GetMaxIRSize(), 600);
        distributed.SetIR(h.data(), 600);
        process(distributed);
        EXPECT_LT(RelativeRmsError(y, Reference(std::vector<float>(h.begin(), h.begin() + 600), x,
                                                static_cast<std::size_t>(2 * block))),
                  1e-5);
    }
}

TEST(ConvolverStages, RejectBadSizes)
{
    Direct direct;
    EXPECT_FALSE(direct.Initialize(0));
    FFTUniform uniform;
    EXPECT_FALSE(uniform.Initialize(100, 24)); // not a power of two
    EXPECT_FALSE(uniform.Initialize(0, 32));
    FFTUniformDistributed distributed;
    EXPECT_FALSE(distributed.Initialize(100, 1));
    std::vector<float> y(10, 3.0f);
    const std::vector<float> x(10, 1.0f);
    distributed.Process(x.data(), y.data(), 10);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 0.0f; }));
}

} // namespace
