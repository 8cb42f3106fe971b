/*
 * Tests for the SSRC59 converter, which does streaming rate conversion and whose SetRatio and
 * IsRatioSupported take the output rate before the input rate. SetRatio plans a mode: doubling
 * stages, halving stages, or the interpolator alone. It fixes the stage count, the interpolator's
 * reduced rates, a pre-roll and the total delay in output samples. SetMaxBufferSize must succeed
 * before Process produces anything. InputsNeeded tells how many inputs Process consumes for a
 * given output count, so callers can stream block by block with the same result as one long call.
 */
#include "TK/Resampler/OneShot.h"
#include "TK/Resampler/SSRC.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Brume::TK::Resampler;
using Converter = SSRC59;
using BrumeTest::Noise;

// Upsampling must stay below 16 times: 705599/44100 passes and 705600 fails. Downsampling must
// reach at least one eighth: 5513·8 = 44104 passes and 5512·8 = 44096 fails. The int-limit rows
// show the check does not overflow: exactly max/8·8 passes, while max, slightly more than 8 times
// max/8, fails.
TEST(SSRCSupport, AtMostThreeStages)
{
    struct Case
    {
        int out;
        int in;
        bool supported;
    };
    const Case cases[] = {
        {48000, 44100, true},
        {44100, 48000, true},
        {352800, 44100, true},
        {384000, 48000, true},
        {705599, 44100, true},
        {705600, 44100, false},
        {768000, 48000, false},
        {5513, 44100, true},
        {5512, 44100, false},
        {6000, 48000, true},
        {5999, 48000, false},
        {44100, 44100, true},
        {0, 44100, false},
        {44100, 0, false},
        {-48000, 44100, false},
        {48000, -44100, false},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 15, true},
        {std::numeric_limits<int>::max() / 8, std::numeric_limits<int>::max() / 8 * 8, true},
        {std::numeric_limits<int>::max() / 8, std::numeric_limits<int>::max(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Converter::IsRatioSupported(c.out, c.in), c.supported) << c.in << " -> " << c.out;
}

// Expected plan for one out/in pair. interpolatorIn and interpolatorOut are the reduced rates the
// interpolator runs at.
struct PlanCase
{
    int out;
    int in;
    Converter::Mode mode;
    int stages;
    long long interpolatorIn;
    long long interpolatorOut;
    int preRoll;
    float delay;
};

class SSRCPlan : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(SSRCPlan, StagesInterpolatorAndDelay)
{
    const auto& c = GetParam();
    Converter converter;
    // For example, 44100 to 352800 uses three doubling stages: 29, then 2·29 + 29 = 87, then 2·87
    // + 29 = 203. Adding the pre-roll of 7 gives 210, and the 8 to 8 interpolator is bypassed.
    converter.SetRatio(c.out, c.in);
    EXPECT_EQ(converter.GetMode(), c.mode);
    EXPECT_EQ(converter.GetStageCount(), c.stages);
    EXPECT_EQ(converter.GetInterpolatorInputRate(), c.interpolatorIn);
    EXPECT_EQ(converter.GetInterpolatorOutputRate(), c.interpolatorOut);
    // The interpolator is bypassed exactly when its two reduced rates are equal, as in the 8 to 8
    // and 2 to 2 plans.
    EXPECT_EQ(converter.IsInterpolatorBypassed(), c.interpolatorIn == c.interpolatorOut);
    EXPECT_EQ(converter.GetPreRoll(), c.preRoll);
    // 44100 to 192000: two doublings give 87, plus a pre-roll of 3 makes 90, plus 17 makes 107,
    // then 640·107/588 ≈ 116.46.
    EXPECT_NEAR(converter.GetDelay(), c.delay, 1e-3f);
}

// Delays: doubling stages x = 2x + 29, then the pre-roll, then the interpolator D·(x + 17)/S,
// then halving stages x = x/2 + 14.5.
INSTANTIATE_TEST_SUITE_P(
    Ratios, SSRCPlan,
    ::testing::Values(PlanCase{96000, 48000, Converter::DoublingStages, 1, 2, 2, 1, 30.0f},
                      PlanCase{48000, 44100, Converter::InterpolatorOnly, 0, 147, 160, 0, 160.0f * 17.0f / 147.0f},
                      PlanCase{44100, 96000, Converter::HalvingStages, 2, 320, 588, 1,
                               (588.0f * 18.0f / 320.0f / 2.0f + 14.5f) / 2.0f + 14.5f},
                      PlanCase{192000, 44100, Converter::DoublingStages, 2, 588, 640, 3, 640.0f * 107.0f / 588.0f},
                      PlanCase{352800, 44100, Converter::DoublingStages, 3, 8, 8, 7, 210.0f},
                      PlanCase{8000, 48000, Converter::HalvingStages, 3, 6, 8, 3,
                               ((8.0f * 20.0f / 6.0f / 2.0f + 14.5f) / 2.0f + 14.5f) / 2.0f + 14.5f},
                      PlanCase{22050, 44100, Converter::HalvingStages, 1, 2, 2, 0, 14.5f},
                      PlanCase{88200, 48000, Converter::InterpolatorOnly, 0, 80, 147, 0, 147.0f * 17.0f / 80.0f},
                      PlanCase{44100, 44100, Converter::InterpolatorOnly, 0, 1, 1, 0, 0.0f}),
    [](const ::testing::TestParamInfo<PlanCase>& info) {
        return std::to_string(info.param.in) + "to" + std::to_string(info.param.out);
    });

// Output rate first, matching the argument order of SetRatio.
struct RatePair
{
    int out;
    int in;
};

class SSRCStream : public ::testing::TestWithParam<RatePair>
{
};

// Streaming in blocks of any size (each fed exactly the inputs it needs) gives the same samples
// as one long call: the carried samples and the stage states join the blocks seamlessly.
TEST_P(SSRCStream, BlocksOfAnySizeEqualOneLongCall)
{
    const auto [outRate, inRate] = GetParam();
    const int outCount = 3000;
    // Input length is the scaled output count plus 64, enough for what InputsNeeded asks below.
    const auto input = Noise(static_cast<int>(static_cast<long long>(outCount) * inRate / outRate) + 64, 9);

    Converter whole;
    ASSERT_TRUE(whole.SetMaxBufferSize(4096));
    whole.SetRatio(outRate, inRate);
    const int wholeNeeds = whole.InputsNeeded(outCount);
    ASSERT_LE(wholeNeeds, static_cast<int>(input.size()));
    std::vector<float> expected(outCount);
    EXPECT_EQ(whole.Process(input.data(), static_cast<int>(input.size()), expected.data(), outCount), wholeNeeds);

    Converter blocks;
    // A buffer of 97 is the largest block the loop below asks for, so each block fits.
    ASSERT_TRUE(blocks.SetMaxBufferSize(97));
    blocks.SetRatio(outRate, inRate);
    std::vector<float> out(outCount);
    std::mt19937 rng(4);
    int used = 0;
    for (int done = 0; done < outCount;)
    {
        // Block sizes run from 1 to 97, cut at the end so the total is exactly outCount.
        const int count = std::min(1 + static_cast<int>(rng() % 97), outCount - done);
        const int need = blocks.InputsNeeded(count);
        // Each block is given exactly the inputs predicted and must consume all of them.
        ASSERT_EQ(blocks.Process(input.data() + used, need, out.data() + done, count), need);
        used += need;
        done += count;
    }
    EXPECT_EQ(used, wholeNeeds);
    for (int i = 0; i < outCount; ++i)
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
}

// Inputs missing at the end are read as zeros, exactly like zeros supplied by the caller.
TEST_P(SSRCStream, MissingInputIsReadAsZeros)
{
    const auto [outRate, inRate] = GetParam();
    const int outCount = 500;
    const auto input = Noise(40, 2);
    // 4000 zeros after the 40 samples, more than any ratio here needs for 500 outputs.
    std::vector<float> padded(static_cast<std::size_t>(outCount) * 8, 0.0f);
    std::copy(input.begin(), input.end(), padded.begin());

    Converter a;
    Converter b;
    ASSERT_TRUE(a.SetMaxBufferSize(64));
    ASSERT_TRUE(b.SetMaxBufferSize(64));
    a.SetRatio(outRate, inRate);
    b.SetRatio(outRate, inRate);
    std::vector<float> outA(outCount);
    std::vector<float> outB(outCount);
    // Only the 40 inputs supplied are reported as consumed, although more were read, as zeros.
    EXPECT_EQ(a.Process(input.data(), 40, outA.data(), outCount), 40);
    b.Process(padded.data(), static_cast<int>(padded.size()), outB.data(), outCount);
    EXPECT_EQ(outA, outB);
}

TEST_P(SSRCStream, ProcessAllocatesNothingAfterSetMaxBufferSize)
{
    const auto [outRate, inRate] = GetParam();
    Converter converter;
    ASSERT_TRUE(converter.SetMaxBufferSize(256));
    const auto input = Noise(20000, 1);
    std::vector<float> out(2000);

    Orn::Test::AllocationCounter counter;
    // SetRatio sits inside the counted region, so replanning must not allocate either.
    converter.SetRatio(outRate, inRate);
    int used = 0;
    for (int block = 0; block < 8; ++block)
        used += converter.Process(input.data() + used, static_cast<int>(input.size()) - used, out.data(), 250);
    converter.Process(nullptr, 0, out.data(), 2000); // past the end, over several steps
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SSRCStream,
                         ::testing::Values(RatePair{48000, 44100}, RatePair{96000, 48000}, RatePair{192000, 44100},
                                           RatePair{384000, 44100}, RatePair{352800, 44100}, RatePair{44100, 96000},
                                           RatePair{8000, 44100}, RatePair{22050, 44100}, RatePair{44100, 44100},
                                           RatePair{std::numeric_limits<int>::max(), 1500000001}),
                         [](const ::testing::TestParamInfo<RatePair>& info) {
                             return std::to_string(info.param.in) + "to" + std::to_string(info.param.out);
                         });

// Unsupported ratios, and a converter without buffers, write zeros and read nothing.
TEST(SSRCLimits, UnsupportedRatioOrNoBuffersWriteZeros)
{
    const auto input = Noise(4096, 3);
    for (const auto& [outRate, inRate] : {RatePair{705600, 44100}, RatePair{768000, 48000}, RatePair{5512, 44100},
                                          RatePair{0, 44100}, RatePair{44100, -1}})
    {
        Converter converter;
        ASSERT_TRUE(converter.SetMaxBufferSize(64));
        converter.SetRatio(outRate, inRate);
        // Refused ratios leave the converter inactive, with a delay of 0 and no inputs needed.
        EXPECT_FALSE(converter.IsActive());
        EXPECT_EQ(converter.GetDelay(), 0.0f);
        EXPECT_EQ(converter.InputsNeeded(64), 0);
        std::vector<float> out(300, 1.0f);
        EXPECT_EQ(converter.Process(input.data(), 4096, out.data(), 300), 0);
        for (float v : out)
            ASSERT_EQ(v, 0.0f);
    }

    // Never sized, so Process writes zeros and consumes nothing even with a supported ratio.
    Converter unsized;
    unsized.SetRatio(48000, 44100);
    std::vector<float> out(64, 1.0f);
    EXPECT_EQ(unsized.Process(input.data(), 4096, out.data(), 64), 0);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);

    // Zero or negative sizes are rejected and leave the converter inactive.
    EXPECT_FALSE(unsized.SetMaxBufferSize(0));
    EXPECT_FALSE(unsized.SetMaxBufferSize(-5));
    EXPECT_FALSE(unsized.IsActive());
}

// Resizing keeps the ratio and starts from a cleared state.
TEST(SSRCLimits, SetMaxBufferSizeKeepsTheRatioAndClears)
{
    const auto input = Noise(1000, 8);
    Converter a;
    ASSERT_TRUE(a.SetMaxBufferSize(32));
    // This converter runs for a while before the resize, so any state carried over would change
    // outA.
    a.SetRatio(192000, 44100);
    std::vector<float> scratch(100);
    a.Process(input.data(), 1000, scratch.data(), 100);
    ASSERT_TRUE(a.SetMaxBufferSize(128));

    Converter b;
    // The ratio is set before sizing here, the opposite order to a, and the results must still
    // match.
    b.SetRatio(192000, 44100);
    ASSERT_TRUE(b.SetMaxBufferSize(128));
    std::vector<float> outA(400);
    std::vector<float> outB(400);
    a.Process(input.data(), 1000, outA.data(), 400);
    b.Process(input.data(), 1000, outB.data(), 400);
    EXPECT_EQ(outA, outB);
    EXPECT_EQ(a.GetMaxBufferSize(), 128);
}

} // namespace
