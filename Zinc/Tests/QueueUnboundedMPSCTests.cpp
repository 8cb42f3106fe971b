// Multi-producer/single-consumer queue: order, value lifetime, the allocation-free node pair,
// and stress runs with several producers and with nodes circulating between two queues.
#include "DataStructures/QueueUnboundedMPSC.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::AllocationCounter;
using Orn::Zinc::QueueUnboundedMPSC;

// Five values pushed from a loop and one pushed from a const int must come out as 0 to 5 in that
// order, and the queue reads empty again after the last pull.
TEST(MPSCQueue, ValuesComeOutInPushOrder)
{
    QueueUnboundedMPSC<int> queue;
    int out = -1;
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Pull(out));
    EXPECT_EQ(out, -1) << "an empty pull leaves its target unchanged";
    EXPECT_EQ(queue.PullNode(), nullptr);

    for (int i = 0; i < 5; ++i)
        queue.Push(i);
    const int copied = 5;
    // Pushing a const lvalue takes the copying path, so both push forms share the same order
    // check.
    queue.Push(copied);

    for (int i = 0; i <= 5; ++i)
    {
        ASSERT_TRUE(queue.Pull(out));
        EXPECT_EQ(out, i);
    }
    EXPECT_FALSE(queue.Pull(out));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(MPSCQueue, DestructorDestroysQueuedValues)
{
    auto shared = std::make_shared<int>(3);
    {
        QueueUnboundedMPSC<std::shared_ptr<int>> queue;
        for (int i = 0; i < 4; ++i)
            queue.Push(shared);
        std::shared_ptr<int> out;
        ASSERT_TRUE(queue.Pull(out));
        // Five owners: the local pointer, the three copies still queued and the one just pulled
        // into out.
        EXPECT_EQ(shared.use_count(), 5);
        out.reset();
        EXPECT_EQ(shared.use_count(), 4) << "a pulled value leaves nothing behind in the queue";
    }
    // Only the local pointer remains, so the queue's destructor released the three values it still
    // held.
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(MPSCQueue, PullNodeHandsTheOldStubOverWithTheValue)
{
    using Queue = QueueUnboundedMPSC<std::function<int()>>;
    Queue queue;
    std::array<std::int64_t, 8> big{};
    big[0] = 11;
    // The lambdas capture big by value, so changing big[0] between the pushes gives the first node
    // 11 and the second 22.
    queue.Push([big] { return static_cast<int>(big[0]); });
    big[0] = 22;
    queue.Push([big] { return static_cast<int>(big[0]); });

    // Constructed before the counter exists, so whatever its construction does is not counted.
    Queue returned;
    {
        AllocationCounter counter;
        // The node moves whole from one queue to the other, value included, so the counter must
        // see neither an allocation nor a free.
        Queue::Node* first = queue.PullNode();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->next.load(), nullptr);
        EXPECT_EQ(first->value(), 11);
        returned.PushNode(first);

        Queue::Node* second = queue.PullNode();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->value(), 22);
        returned.PushNode(second);

        EXPECT_EQ(queue.PullNode(), nullptr);
        EXPECT_EQ(counter.GetAllocations(), 0u);
        EXPECT_EQ(counter.GetDeallocations(), 0u);
    }

    // The receiving queue is also first in, first out, so the node pushed first carries 11.
    Queue::Node* back = returned.PullNode();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value(), 11);
    delete back; // a pulled node belongs to the caller
}

TEST(MPSCQueueStress, FourProducersKeepTheirOrderAndLoseNothing)
{
    constexpr int producers = 4;
    constexpr std::uint32_t perProducer = 200000;
    QueueUnboundedMPSC<std::uint64_t> queue;
    // Producers spin until go is set so that all four start together and their pushes interleave.
    std::atomic<bool> go{false};

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            while (!go.load())
                std::this_thread::yield();
            for (std::uint32_t i = 0; i < perProducer; ++i)
                queue.Push((static_cast<std::uint64_t>(p) << 32) | i);
        });
    go.store(true);

    std::array<std::uint32_t, producers> nextExpected{};
    std::uint64_t received = 0;
    std::uint64_t outOfOrder = 0;
    // Pulls until all 4 x 200000 = 800000 values have arrived, yielding while the queue is
    // momentarily empty.
    while (received < static_cast<std::uint64_t>(producers) * perProducer)
    {
        std::uint64_t value = 0;
        if (!queue.Pull(value))
        {
            std::this_thread::yield();
            continue;
        }
        const auto p = static_cast<std::size_t>(value >> 32);
        const auto seq = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
        ASSERT_LT(p, nextExpected.size());
        // Only each producer's own order is checked; how the four streams interleave is free. The
        // expectation resynchronises on whatever value arrived.
        outOfOrder += seq != nextExpected[p] ? 1 : 0;
        nextExpected[p] = seq + 1;
        ++received;
    }
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(outOfOrder, 0u);
    for (auto n : nextExpected)
        EXPECT_EQ(n, perProducer);
    std::uint64_t extra = 0;
    EXPECT_FALSE(queue.Pull(extra));
}

// The real-time hand-back pattern: one thread takes nodes from a queue and returns them through
// a second queue, the other refills the returned nodes and sends them again. Neither side
// allocates once the nodes exist.
TEST(MPSCQueueStress, NodesCirculateBetweenTwoQueuesWithoutAllocation)
{
    using Queue = QueueUnboundedMPSC<std::uint64_t>;
    constexpr std::uint64_t transfers = 200000;
    constexpr int nodes = 64;

    Queue outbound; // message thread -> audio thread
    Queue returned; // audio thread -> message thread

    std::uint64_t sent = 0;
    // All 64 nodes are allocated here, before either counter exists, carrying values 0 to 63; sent
    // is 64 afterwards.
    for (int i = 0; i < nodes; ++i)
        outbound.PushNode(new Queue::Node(sent++));

    std::uint64_t audioAllocations = 0;
    std::uint64_t audioOutOfOrder = 0;
    std::thread audio([&] {
        AllocationCounter counter;
        std::uint64_t expected = 0;
        // The audio side never yields; it just retries PullNode until it has seen every transfer.
        while (expected < transfers)
        {
            Queue::Node* node = outbound.PullNode();
            if (node == nullptr)
                continue;
            // Values must arrive as 0, 1, 2 and so on: the message thread numbers refilled nodes
            // from sent in order and the outbound queue keeps push order.
            audioOutOfOrder += node->value != expected ? 1 : 0;
            ++expected;
            returned.PushNode(node);
        }
        audioAllocations = counter.GetAllocations() + counter.GetDeallocations();
    });

    std::uint64_t messageAllocations = 0;
    {
        AllocationCounter counter;
        // Stops once 200000 values have been sent; up to 64 nodes can still be in either queue
        // when the loop ends.
        while (sent < transfers)
        {
            Queue::Node* node = returned.PullNode();
            if (node == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            // The returned node is reused as is; only its value is overwritten before it goes out
            // again.
            node->value = sent++;
            outbound.PushNode(node);
        }
        messageAllocations = counter.GetAllocations() + counter.GetDeallocations();
    }
    audio.join();

    EXPECT_EQ(audioOutOfOrder, 0u);
    EXPECT_EQ(audioAllocations, 0u);
    EXPECT_EQ(messageAllocations, 0u);
}
} // namespace
