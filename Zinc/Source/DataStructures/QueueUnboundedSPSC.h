#pragma once

// Unbounded lock-free queue for exactly one producer thread and one consumer thread.
//
// Values travel in linked nodes. Nodes the consumer is done with stay in the list in front of
// the consumer's stub and the producer reuses them, so it allocates only when more values are
// queued than nodes were ever released (plus the spare nodes given at construction).
//
// Threads: `Push`/`PushWithMove` on the producer thread only; `Pull`/`IsEmpty` on the consumer
// thread only. The consumer never allocates, frees, locks or makes a system call; the producer
// allocates a node only when its cache is empty. Construction and destruction happen while
// neither side is running; the destructor destroys the values still queued.

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Orn::Zinc
{
template <typename T>
class QueueUnboundedSPSC
{
public:
    // Builds the stub and a cache of numSpareNodes nodes for the producer.
    explicit QueueUnboundedSPSC(std::size_t numSpareNodes = 0)
    {
        Node* stub = new Node;
        mHead = mFirst = mTailCopy = stub;
        mTail.store(stub, std::memory_order_relaxed);

        Node* chain = stub;
        for (std::size_t i = 0; i < numSpareNodes; ++i)
        {
            Node* node = new Node;
            node->next.store(chain, std::memory_order_relaxed);
            chain = node;
        }
        mFirst = chain;
    }

    ~QueueUnboundedSPSC()
    {
        // Values live only in the nodes after the stub.
        Node* stub = mTail.load(std::memory_order_acquire);
        for (Node* node = stub->next.load(std::memory_order_acquire); node != nullptr;
             node = node->next.load(std::memory_order_relaxed))
            node->Value()->~T();

        for (Node* node = mFirst; node != nullptr;)
        {
            Node* next = node->next.load(std::memory_order_relaxed);
            delete node;
            node = next;
        }
    }

    QueueUnboundedSPSC(const QueueUnboundedSPSC&) = delete;
    QueueUnboundedSPSC& operator=(const QueueUnboundedSPSC&) = delete;

    // Producer: queues value by moving it in.
    void PushWithMove(T&& value) { Emplace(std::move(value)); }

    // Producer: queues a copy of value.
    void Push(const T& value) { Emplace(value); }

    // Consumer: moves the oldest value into out; false (out untouched) when the queue is empty.
    bool Pull(T& out) noexcept(std::is_nothrow_move_assignable_v<T>)
    {
        Node* stub = mTail.load(std::memory_order_relaxed);
        Node* node = stub->next.load(std::memory_order_acquire);
        if (node == nullptr)
            return false;

        T* value = node->Value();
        out = std::move(*value);
        value->~T();

        // The old stub now belongs to the producer's cache.
        mTail.store(node, std::memory_order_release);
        return true;
    }

    // Consumer: true when no value is waiting; takes nothing.
    bool IsEmpty() const noexcept
    {
        const Node* stub = mTail.load(std::memory_order_relaxed);
        return stub->next.load(std::memory_order_acquire) == nullptr;
    }

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        alignas(T) unsigned char storage[sizeof(T)];

        T* Value() noexcept { return std::launder(reinterpret_cast<T*>(storage)); }
    };

    template <typename Arg>
    void Emplace(Arg&& value)
    {
        bool fromCache = true;
        Node* node = TakeCachedNode();
        if (node == nullptr)
        {
            node = new Node;
            fromCache = false;
        }

        try
        {
            ::new (static_cast<void*>(node->storage)) T(std::forward<Arg>(value));
        }
        catch (...)
        {
            if (fromCache)
                mFirst = node; // still linked to the rest of the cache
            else
                delete node;
            throw;
        }

        node->next.store(nullptr, std::memory_order_relaxed);
        mHead->next.store(node, std::memory_order_release);
        mHead = node;
    }

    Node* TakeCachedNode() noexcept
    {
        if (mFirst == mTailCopy)
        {
            mTailCopy = mTail.load(std::memory_order_acquire);
            if (mFirst == mTailCopy)
                return nullptr;
        }
        Node* node = mFirst;
        mFirst = node->next.load(std::memory_order_relaxed);
        return node;
    }

    // Producer side.
    Node* mHead;     // newest node
    Node* mFirst;    // oldest node of the producer's cache
    Node* mTailCopy; // producer's last copy of mTail

    // Consumer side, on a cache line of its own.
    alignas(64) std::atomic<Node*> mTail; // the stub; its successor holds the oldest value
    char mPadding[64 - sizeof(std::atomic<Node*>)];
};
} // namespace Orn::Zinc
