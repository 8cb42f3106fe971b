/*
 * Checks the stage plans that Convolver::MakePlan builds from a maximum response length and a
 * requested latency. A parameterised table compares every stage's kind, offset, length and block
 * with fixed rows, then confirms that an initialised Convolver reports the same applied latency
 * and stage count. A sweep over many lengths and latencies checks rules that hold for any plan:
 * contiguous coverage, delay equal to offset, and power-of-two blocks. A last test pins how
 * ApplicableLatency rounds requests.
 */
#include "TK/Convolver/Convolver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::TK::Convolver::Convolver;
using Kind = Convolver::StageKind;

// One expected stage. Offset is where its share of the response starts, which is also the delay it
// works with. Length is the number of taps it covers. Block is 1 for the direct stage.
struct ExpectedStage
{
    Kind kind;
    long long offset;
    int length;
    int block;
};

struct PlanCase
{
    int maxLength;
    int latency;
    // The latency the plan really uses after rounding; for example, a request of 2 or 3 is applied
    // as 4.
    int appliedLatency;
    std::vector<ExpectedStage> stages;
};

// Used by gtest to print a failing parameter, so the stage vector stays out of the message.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << "maximum " << c.maxLength << ", latency " << c.latency;
}

// Gives names such as length600_latency0. Each pair in the table is distinct, which keeps the
// generated test names unique.
std::string PlanName(const ::testing::TestParamInfo<PlanCase>& info)
{
    return "length" + std::to_string(info.param.maxLength) + "_latency" + std::to_string(info.param.latency);
}

class ConvolverPlanTable : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(ConvolverPlanTable, StagesAsPlanned)
{
    const PlanCase& c = GetParam();
    const Convolver::Plan plan = Convolver::MakePlan(c.maxLength, c.latency);
    EXPECT_EQ(plan.latency, c.appliedLatency);
    // This is an assertion rather than an expectation so that the loop below never indexes past
    // either vector when the counts differ.
    ASSERT_EQ(plan.stageCount, static_cast<int>(c.stages.size()));
    for (int i = 0; i < plan.stageCount; ++i)
    {
        SCOPED_TRACE("stage " + std::to_string(i));
        const auto& got = plan.stages[static_cast<std::size_t>(i)];
        const auto& want = c.stages[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.length, want.length);
        EXPECT_EQ(got.block, want.block);
    }

    // The convolver reports the plan it built and the latency it applies.
    Convolver convolver;
    // Checks the plan a convolver actually keeps, not only the static builder.
    ASSERT_TRUE(convolver.Initialize(c.maxLength, c.latency));
    EXPECT_EQ(convolver.GetLatency(), c.appliedLatency);
    EXPECT_EQ(convolver.GetPlan().stageCount, plan.stageCount);
}

// One-letter aliases keep each table row on one line.
constexpr Kind D = Kind::Direct;
constexpr Kind U = Kind::FFTUniform;
constexpr Kind S = Kind::FFTUniformDistributed;

// The zero-latency table (direct taps; uniform length / block; distributed offset: length /
// block), the latency-512 plan, and the latency path with rounded latencies.
INSTANTIATE_TEST_SUITE_P(
    Plans, ConvolverPlanTable,
    ::testing::Values(
        PlanCase{600, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 88, 256}}},
        PlanCase{8192, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 1536, 256}, {S, 2048, 6144, 1024}}},
        PlanCase{16384, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 1536, 256}, {S, 2048, 14336, 1024}}},
        PlanCase{32768, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 3584, 256}, {S, 4096, 28672, 2048}}},
        PlanCase{35666, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 3584, 256}, {S, 4096, 31570, 2048}}},
        PlanCase{142664, 0, 0, {{D, 0, 32, 1}, {U, 32, 480, 32}, {S, 512, 3584, 256}, {S, 4096, 138568, 2048}}},
        PlanCase{262144, 0, 0, {{D, 0, 64, 1}, {U, 64, 960, 64}, {S, 1024, 7168, 512}, {S, 8192, 253952, 4096}}},
        PlanCase{32768, 512, 512, {{S, 512, 3584, 256}, {S, 4096, 29184, 2048}}},
        // Short responses: the head takes what there is.
        PlanCase{20, 0, 0, {{D, 0, 20, 1}}}, PlanCase{100, 0, 0, {{D, 0, 32, 1}, {U, 32, 68, 32}}},
        PlanCase{1, 0, 0, {{D, 0, 1, 1}}}, PlanCase{0, 0, 0, {}},
        // Latency path: 2 and 3 become 4, 12 becomes 16; blocks are half the offset; the shorter
        // choice where it leaves the next stage more partitions.
        PlanCase{32768, 2, 4, {{S, 4, 28, 2}, {S, 32, 224, 16}, {S, 256, 1792, 128}, {S, 2048, 30724, 1024}}},
        PlanCase{100, 3, 4, {{S, 4, 12, 2}, {S, 16, 88, 8}}},
        PlanCase{32768, 12, 16, {{S, 16, 112, 8}, {S, 128, 896, 64}, {S, 1024, 3072, 512}, {S, 4096, 28688, 2048}}},
        PlanCase{10, 1000, 1024, {{S, 1024, 10, 512}}}),
    PlanName);

// Invariants over many lengths and latencies: the stages cover the response without gap or
// overlap, every delay equals the stage's offset, every block is a power of two, and at most eight
// distributed stages are used.
TEST(ConvolverPlan, StagesCoverTheResponseContiguously)
{
    // Lengths sit on and around the 32- and 512-sample stage edges and around powers of two, up to
    // a million taps.
    const int lengths[] = {1, 31, 32, 33, 479, 512, 513, 1000, 2047, 4097, 20000, 65536, 262143, 262144, 1000000};
    // Includes latencies that are not powers of two (1, 5, 100, 1025) so that the rounding path
    // runs too.
    const int latencies[] = {0, 1, 2, 4, 5, 64, 100, 512, 1025, 4096};
    for (int length : lengths)
    {
        for (int latency : latencies)
        {
            SCOPED_TRACE("length " + std::to_string(length) + ", latency " + std::to_string(latency));
            const auto plan = Convolver::MakePlan(length, latency);
            ASSERT_GE(plan.stageCount, 1);
            // The expected offset of the next stage. The first stage starts at the applied
            // latency, which is 0 for a plan headed by a direct stage.
            long long next = plan.latency;
            long long covered = 0;
            int distributed = 0;
            for (int i = 0; i < plan.stageCount; ++i)
            {
                const auto& stage = plan.stages[static_cast<std::size_t>(i)];
                EXPECT_GT(stage.length, 0);
                EXPECT_EQ(stage.offset, next);
                if (stage.kind == Kind::Direct)
                {
                    EXPECT_EQ(i, 0);
                    EXPECT_EQ(stage.offset, 0);
                    EXPECT_EQ(plan.latency, 0);
                    // The direct stage covers taps 0 to length − 1, so the next stage must begin
                    // right after it; for example, direct 32 is followed by uniform at 32.
                    next = stage.length;
                }
                else
                {
                    EXPECT_GE(stage.block, 2);
                    // x & (x − 1) clears the lowest set bit, so it is 0 only for a power of two;
                    // 256 & 255 = 0, but 24 & 23 = 16.
                    EXPECT_EQ(stage.block & (stage.block - 1), 0);
                    // A uniform stage delays by its block, a distributed one by two blocks.
                    const long long delay = stage.kind == Kind::FFTUniform ? stage.block : 2LL * stage.block;
                    // With a uniform stage of block 32 at offset 32, or a distributed stage of
                    // block 256 at offset 512, the stage's own delay lines up with the taps it
                    // holds.
                    EXPECT_EQ(delay, stage.offset);
                    next = stage.offset + stage.length;
                    if (stage.kind == Kind::FFTUniformDistributed)
                        ++distributed;
                    if (plan.latency == 0)
                    {
                        // FFTs of 64 .. 8192 points in the zero-latency plans.
                        EXPECT_GE(2 * stage.block, 64);
                        EXPECT_LE(2 * stage.block, 8192);
                    }
                }
                covered += stage.length;
            }
            // Contiguous offsets together with a total equal to the length rule out both gaps and
            // overlaps.
            EXPECT_EQ(covered, length);
            EXPECT_LE(distributed, Convolver::scMaxDistributedStages);
            if (plan.latency == 0)
                EXPECT_LE(distributed, 2);
        }
    }
}

TEST(ConvolverPlan, LatencyIsRoundedUpToAPowerOfTwoOfAtLeastFour)
{
    // Zero and negative requests give 0. Requests 1 to 4 give 4. Larger requests round up to the
    // next power of two and stop at 1 << 30, so INT_MAX gives 1 << 30.
    const std::pair<int, int> cases[] = {{-7, 0},
                                         {0, 0},
                                         {1, 4},
                                         {2, 4},
                                         {3, 4},
                                         {4, 4},
                                         {5, 8},
                                         {12, 16},
                                         {16, 16},
                                         {17, 32},
                                         {512, 512},
                                         {513, 1024},
                                         {1 << 29, 1 << 29},
                                         {(1 << 29) + 1, 1 << 30},
                                         {2147483647, 1 << 30}};
    for (const auto& [requested, applied] : cases)
        EXPECT_EQ(Convolver::ApplicableLatency(requested), applied) << "requested " << requested;
}

} // namespace
