#pragma once

// Unbounded lock-free queue for any number of producer threads and one consumer thread:
// a linked list behind a stub node; a push is one atomic exchange of the head.
//
// Threads: `Push`/`PushNode` on any thread; `Pull`/`PullNode`/`IsEmpty` on the consumer thread
// only. `Push` allocates a node and `Pull` frees one; the node-level pair `PushNode`/`PullNode`
// neither allocates nor frees, takes no lock and makes no system call, so a real-time thread can
// move nodes between queues of the same value type and hand them back for reuse.
//
// Between a producer's exchange and its link store the consumer sees the queue as empty, and
// every value pushed after that one stays invisible until the link is stored.

#include <atomic>
#include <type_traits>
#include <utility>

namespace Orn::Zinc
{
template <typename T>
class QueueUnboundedMPSC
{
    static_assert(std::is_default_constructible_v<T>, "the stub node holds an empty value");

public:
    // A queue node. Nodes returned by `PullNode` belong to the caller, who may push them onto
    // any queue of the same value type or delete them.
    struct Node
    {
        Node() = default;
        explicit Node(const T& v) : value(v) {}
        explicit Node(T&& v) : value(std::move(v)) {}

        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        std::atomic<Node*> next{nullptr};
        T value{};
    };

    QueueUnboundedMPSC() : mHead(new Node), mTail(mHead.load(std::memory_order_relaxed)) {}

    ~QueueUnboundedMPSC()
    {
        T discarded;
        while (Pull(discarded))
            discarded = T();
        delete mTail;
    }

    QueueUnboundedMPSC(const QueueUnboundedMPSC&) = delete;
    QueueUnboundedMPSC& operator=(const QueueUnboundedMPSC&) = delete;

    // Any thread: queues a copy of value in a new node.
    void Push(const T& value) { PushNode(new Node(value)); }

    // Any thread: queues value, moved into a new node.
    void Push(T&& value) { PushNode(new Node(std::move(value))); }

    // Any thread: appends a node the caller owns; the queue owns it from now on.
    void PushNode(Node* node) noexcept
    {
        node->next.store(nullptr, std::memory_order_relaxed);
        Node* previous = mHead.exchange(node, std::memory_order_seq_cst);
        previous->next.store(node, std::memory_order_release);
    }

    // Consumer: moves the oldest value into out and frees a node; false (out untouched) when empty.
    bool Pull(T& out)
    {
        Node* stub = mTail;
        Node* next = stub->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;

        mTail = next;
        out = std::move(next->value);
        next->value = T(); // next is the new stub: it holds no value
        delete stub;
        return true;
    }

    // Consumer: when a value waits, moves it into the current stub node, makes the value's node
    // the new stub and returns the old stub (now holding the value, unlinked) to the caller.
    // Null when empty.
    Node* PullNode() noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        Node* stub = mTail;
        Node* next = stub->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;

        stub->value = std::move(next->value);
        mTail = next;
        stub->next.store(nullptr, std::memory_order_relaxed);
        return stub;
    }

    // Consumer: true when no value is visible yet.
    bool IsEmpty() const noexcept { return mTail->next.load(std::memory_order_acquire) == nullptr; }

private:
    alignas(64) std::atomic<Node*> mHead; // newest node; exchanged by producers
    alignas(64) Node* mTail;              // the stub; consumer only
    char mPadding[64 - sizeof(Node*)];
};
} // namespace Orn::Zinc
