// Single-producer/single-consumer queue: node reuse, real-time consumer, value lifetime, and a
// two-thread stress run.
#include "DataStructures/QueueUnboundedSPSC.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::AllocationCounter;
using Orn::Zinc::QueueUnboundedSPSC;

// Counts live instances so that tests can see every value destroyed exactly once.
struct Counted
{
    // Incremented by every constructor, including copy and move, and decremented by the
    // destructor, so it equals the number of Counted objects alive.
    static inline int sLive = 0;

    explicit Counted(int v = 0) : value(v) { ++sLive; }
    Counted(const Counted& o) : value(o.value) { ++sLive; }
    // A move still creates a new object that is destroyed separately, so it counts as one more
    // live instance.
    Counted(Counted&& o) noexcept : value(o.value) { ++sLive; }
    // Assignment creates and destroys nothing, so the defaults leave the count right.
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() { --sLive; }

    int value;
};

struct NodeReuseCase
{
    // Number of spare nodes passed to the queue's constructor.
    std::size_t spares;
    int pulls; // k
};

void PrintTo(const NodeReuseCase& c, std::ostream* os)
{
    *os << c.spares << " spares, " << c.pulls << " pulls";
}

class SPSCNodeReuse : public ::testing::TestWithParam<NodeReuseCase>
{
};

// Traced for 4 spares and 3 pulls: values 0 to 3 use the spares, value 4 allocates, the pulls take
// 0 to 2, values 5 to 7 reuse the three released nodes, and value 8 allocates. Every case keeps
// pulls at most spares + 1, the number of values pushed before the pulls.
TEST_P(SPSCNodeReuse, AllocatesOnlyWhenTheCacheIsExhausted)
{
    const auto [spares, pulls] = GetParam();
    // The spare nodes are created here, outside every counter.
    QueueUnboundedSPSC<int> queue(spares);
    int next = 0;

    // The first n pushes come from the spare nodes.
    {
        AllocationCounter counter;
        for (std::size_t i = 0; i < spares; ++i)
            queue.Push(next++);
        EXPECT_EQ(counter.GetAllocations(), 0u) << "first " << spares << " pushes";
    }

    // Push n + 1 allocates exactly one node.
    {
        AllocationCounter counter;
        queue.PushWithMove(next++);
        EXPECT_EQ(counter.GetAllocations(), 1u) << "push n + 1";
    }

    // Pulls neither allocate nor free.
    int expected = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < pulls; ++i)
        {
            int out = -1;
            ASSERT_TRUE(queue.Pull(out));
            EXPECT_EQ(out, expected++);
        }
        EXPECT_EQ(counter.GetAllocations(), 0u) << "pulls";
        EXPECT_EQ(counter.GetDeallocations(), 0u) << "pulls";
    }

    // The k released nodes serve the next k pushes; the one after allocates again.
    {
        AllocationCounter counter;
        for (int i = 0; i < pulls; ++i)
            queue.Push(next++);
        EXPECT_EQ(counter.GetAllocations(), 0u) << "pushes after " << pulls << " pulls";
        queue.Push(next++);
        EXPECT_EQ(counter.GetAllocations(), 1u) << "push after the released nodes";
    }

    // Everything comes out in push order.
    int out = -1;
    // Drains the values left from both push phases; expected must end equal to next, the count of
    // all values pushed.
    while (queue.Pull(out))
        EXPECT_EQ(out, expected++);
    EXPECT_EQ(expected, next);
}

// Covers no spares at all, pulls below the spare count, and pulls one past it.
INSTANTIATE_TEST_SUITE_P(Table, SPSCNodeReuse,
                         ::testing::Values(NodeReuseCase{0, 1}, NodeReuseCase{1, 1}, NodeReuseCase{4, 3},
                                           NodeReuseCase{4, 5}, NodeReuseCase{128, 100}, NodeReuseCase{128, 129}),
                         [](const auto& info) {
                             // Test names read like Spares4Pulls3.
                             return "Spares" + std::to_string(info.param.spares) + "Pulls"
                                    + std::to_string(info.param.pulls);
                         });

TEST(SPSCQueue, PullFromEmptyReturnsFalseAndLeavesTargetUnchanged)
{
    QueueUnboundedSPSC<std::string> queue(2);
    std::string out = "untouched";
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Pull(out));
    EXPECT_EQ(out, "untouched");

    queue.Push("a");
    ASSERT_TRUE(queue.Pull(out));
    EXPECT_EQ(out, "a");
    // Resetting out shows that a failed pull after a successful one writes nothing, not even the
    // old value.
    out = "again";
    EXPECT_FALSE(queue.Pull(out));
    EXPECT_EQ(out, "again");
}

TEST(SPSCQueue, IsEmptyPeeksWithoutTaking)
{
    QueueUnboundedSPSC<int> queue;
    queue.Push(7);

    AllocationCounter counter;
    // Asking twice must still report the value, so IsEmpty looks without taking.
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_FALSE(queue.IsEmpty());
    int out = 0;
    ASSERT_TRUE(queue.Pull(out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

TEST(SPSCQueue, ConsumerOfFunctionObjectsNeverAllocatesOrFrees)
{
    QueueUnboundedSPSC<std::function<int()>> queue(4);
    // Captures too large for the small-object buffer: the function objects own heap memory.
    for (int i = 0; i < 4; ++i)
    {
        std::array<std::int64_t, 8> big{};
        big[0] = i;
        // Moved in, so each queued std::function holds its own large capture.
        queue.PushWithMove([big] { return static_cast<int>(big[0]); });
    }

    // The four empty targets exist before the counter starts, so only the pulls are measured.
    std::vector<std::function<int()>> received(4);
    {
        AllocationCounter counter;
        // Each pull must move the function object, capture included, into its target without
        // allocating and without freeing the node.
        for (auto& fn : received)
            ASSERT_TRUE(queue.Pull(fn));
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(counter.GetAllocations(), 0u);
        EXPECT_EQ(counter.GetDeallocations(), 0u);
    }
    // Each call returns its index, so the captures survived the moves in push order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)](), i);
}

TEST(SPSCQueue, DestructorDestroysQueuedValuesAndNothingElse)
{
    const int liveBefore = Counted::sLive;
    Counted kept;
    {
        QueueUnboundedSPSC<Counted> queue(3);
        EXPECT_EQ(Counted::sLive, liveBefore + 1) << "spare nodes hold no value";

        for (int i = 0; i < 6; ++i)
            queue.PushWithMove(Counted(i));
        Counted copy(42);
        queue.Push(copy);
        // One for kept, seven queued values (six moved plus the copy of copy) and copy itself.
        EXPECT_EQ(Counted::sLive, liveBefore + 1 + 7 + 1);

        ASSERT_TRUE(queue.Pull(kept));
        ASSERT_TRUE(queue.Pull(kept));
        // Two pulls assigned into kept, leaving the second value, 1, with five values still
        // queued.
        EXPECT_EQ(kept.value, 1);
        EXPECT_EQ(Counted::sLive, liveBefore + 1 + 5 + 1);
    }
    EXPECT_EQ(Counted::sLive, liveBefore + 1) << "queued values destroyed with the queue";
}

TEST(SPSCQueue, DestructorReleasesSharedBuffers)
{
    auto buffer = std::make_shared<std::vector<float>>(1024, 0.5f);
    {
        // Two spares for three pushes, so the third value sits in a node allocated by its push.
        QueueUnboundedSPSC<std::shared_ptr<std::vector<float>>> queue(2);
        queue.Push(buffer);
        queue.Push(buffer);
        queue.Push(buffer);
        // The local pointer plus three queued copies.
        EXPECT_EQ(buffer.use_count(), 4);
    }
    EXPECT_EQ(buffer.use_count(), 1);
}

TEST(SPSCQueueStress, MillionValuesArriveInOrderAcrossTwoThreads)
{
    constexpr std::uint64_t count = 1000000;
    // 128 spare nodes; the producer may allocate when it runs ahead, but the consumer's pulls must
    // neither allocate nor free.
    QueueUnboundedSPSC<std::uint64_t> queue(128);

    std::thread producer([&] {
        for (std::uint64_t i = 0; i < count; ++i)
            queue.Push(i);
    });

    std::uint64_t expected = 0;
    std::uint64_t outOfOrder = 0;
    std::uint64_t consumerAllocations = 0;
    {
        AllocationCounter counter;
        while (expected < count)
        {
            std::uint64_t value = 0;
            if (queue.Pull(value))
            {
                outOfOrder += value != expected ? 1 : 0;
                ++expected;
            }
            else
            {
                // Yields while the producer has not caught up.
                std::this_thread::yield();
            }
        }
        consumerAllocations = counter.GetAllocations() + counter.GetDeallocations();
    }
    producer.join();

    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_EQ(expected, count);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(consumerAllocations, 0u);
}
} // namespace
