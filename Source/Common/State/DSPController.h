#pragma once

#include "Common/State/Node.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/UpdateQueue.h"
#include "Common/State/ValueTreeController.h"

#include "DataStructures/QueueUnboundedMPSC.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
// Hands module functions from the message thread to the audio thread without locks.
//
// A binding names properties of a state node and a maker; whenever one of them changes, the
// maker runs on the message thread (inside the Set, or when the update queue runs) and returns
// a function that applies the new values to the module. Per binding only the newest function
// that the audio thread has not taken yet is kept. One-off functions go through slots of their
// own. The audio thread runs the pending functions with RunPendingFunctions before it processes
// a block (and in its prepare step), then hands the queue nodes and holders back.
//
// Threads: construction, BindProperties, RunFunction, PushFunction, ReleaseReturned and the
// destructor on the message thread (one producer thread); RunPendingFunctions on the audio
// thread. The message-thread calls allocate (until returned nodes can be reused) and destroy
// captured state; RunPendingFunctions allocates nothing, frees nothing, takes no lock and
// makes no system call.
template <typename Module>
class DSPController
{
public:
    // Applies values to the module; runs on the audio thread and must not allocate or free.
    using ModuleFunction = std::function<void(Module&)>;
    // Builds a module function from the current state; runs on the message thread.
    using Maker = std::function<ModuleFunction()>;

private:
    using HolderQueue = Zinc::QueueUnboundedMPSC<ModuleFunction>;
    // A function holder: one module function and the link to the next holder.
    using Holder = typename HolderQueue::Node;

public:
    // The slot of one binding or of one one-off function.
    struct DSPUpdateData
    {
        // The newest function the audio thread has not taken yet; null when nothing waits.
        std::atomic<Holder*> mPending{nullptr};
        // Made by RunFunction for one function; the controller recycles it after use.
        bool mOneShot = false;
    };

    // One binding: its update function and its slot.
    struct Function
    {
        UpdateFunction mUpdater;
        DSPUpdateData mSlot;
    };

    // Listens to `node`; with a null queue every maker runs inside the Set that changed one
    // of its triggers, otherwise when the queue runs.
    DSPController(const Node& node, UpdateQueue* queue) : mController(queue, node) {}

    // Must run after the audio thread has stopped draining. Runs no pending function; frees
    // every node, holder, captured function and one-shot slot, then the bindings.
    ~DSPController()
    {
        while (SlotNode* node = mPendingSlots.PullNode())
        {
            DSPUpdateData* slot = node->value;
            delete slot->mPending.exchange(nullptr);
            if (slot->mOneShot)
                delete slot;
            delete node;
        }

        ReleaseReturned();

        for (auto& function : mFunctions)
            delete function->mSlot.mPending.exchange(nullptr);

        DeleteList(mFreeHolders);
        DeleteList(mFreeSlotNodes);

        for (SlotNode* node = mFreeOneShots; node != nullptr;)
        {
            SlotNode* next = node->next.load(std::memory_order_relaxed);
            delete node->value;
            delete node;
            node = next;
        }
    }

    DSPController(const DSPController&) = delete;
    DSPController& operator=(const DSPController&) = delete;

    // Makes a binding on `triggers`: its maker runs once during this call (so the module
    // receives the current state at the next drain) and again whenever a trigger changes.
    // An empty maker makes no binding.
    void BindProperties(const std::vector<juce::Identifier>& triggers, const Maker& maker)
    {
        if (!maker)
        {
            jassertfalse;
            return;
        }

        mFunctions.push_back(std::make_unique<Function>());
        Function* binding = mFunctions.back().get();

        binding->mUpdater.SetUpdate([this, binding, maker] { PushFunction(binding->mSlot, maker()); });
        binding->mUpdater.SetTriggerProperties(triggers);
        binding->mUpdater.AttachTo(&mController, true);
    }

    // Queues a copy of `fn` in a one-shot slot: it runs once, at the next drain, after the
    // functions queued before it. An empty function is dropped.
    void RunFunction(const ModuleFunction& fn)
    {
        if (!fn)
        {
            jassertfalse;
            return;
        }

        DSPUpdateData* slot = nullptr;
        if (SlotNode* node = PopList(mFreeOneShots))
        {
            slot = node->value;
            node->value = nullptr;
            PushList(mFreeSlotNodes, node);
        }
        else
        {
            slot = new DSPUpdateData;
            slot->mOneShot = true;
        }

        PushFunction(*slot, fn);
    }

    // Hands `fn` to the audio thread through `slot`, replacing (and destroying here) a function
    // of that slot that the audio thread has not taken yet. A slot not made by this controller
    // must live until its function has been drained, or until the controller is destroyed.
    // An empty function is dropped.
    void PushFunction(DSPUpdateData& slot, ModuleFunction fn)
    {
        if (!fn)
        {
            jassertfalse;
            return;
        }

        ReleaseReturned();

        Holder* holder = PopList(mFreeHolders);
        if (holder == nullptr)
            holder = new Holder;
        holder->value = std::move(fn);

        // Sequentially consistent on both sides: publishes the holder's function to the audio
        // thread and, when the audio thread has taken the previous one, tells us so.
        Holder* previous = slot.mPending.exchange(holder, std::memory_order_seq_cst);

        if (previous != nullptr)
        {
            // Still queued, not yet taken: the newest function wins. Its captured state dies
            // after the holder is back on the free list, so that its destructor may push again.
            ModuleFunction replaced = std::move(previous->value);
            previous->value = nullptr;
            PushList(mFreeHolders, previous);
            return;
        }

        SlotNode* node = PopList(mFreeSlotNodes);
        if (node == nullptr)
            node = new SlotNode;
        node->value = &slot;
        mPendingSlots.PushNode(node);
    }

    // The drain: runs the newest function of every pending slot, in the order in which the
    // slots became pending, then hands slot nodes and holders back (their functions are
    // destroyed on the message thread). With nothing pending it costs one acquire load.
    // Audio thread only (one drainer at a time).
    void RunPendingFunctions(Module& module) noexcept
    {
        while (SlotNode* node = mPendingSlots.PullNode())
        {
            DSPUpdateData* slot = node->value;

            // A slot is queued only when its mPending goes from null to a holder, and only this
            // loop sets it back to null, so the holder is never null here.
            Holder* holder = slot->mPending.exchange(nullptr, std::memory_order_seq_cst);
            holder->value(module);

            // Only a one-shot slot goes back with its node (to be reused); the message thread
            // then never looks at a binding's or caller's slot again.
            if (!slot->mOneShot)
                node->value = nullptr;
            mReturnedSlotNodes.PushNode(node);
            mReturnedHolders.PushNode(holder);
        }
    }

    // Takes back what the audio thread is done with: destroys the returned functions (and so
    // what they captured, a replaced filter for instance) and keeps holders, slot nodes and
    // one-shot slots for reuse. PushFunction does this first; a timer may call it so that
    // captured state does not wait for the next push. Message thread.
    void ReleaseReturned()
    {
        while (SlotNode* node = mReturnedSlotNodes.PullNode())
            PushList(node->value != nullptr ? mFreeOneShots : mFreeSlotNodes, node);

        while (Holder* holder = mReturnedHolders.PullNode())
        {
            ModuleFunction finished = std::move(holder->value);
            holder->value = nullptr;
            PushList(mFreeHolders, holder);
        }
    }

private:
    using SlotQueue = Zinc::QueueUnboundedMPSC<DSPUpdateData*>;
    // A slot node: a slot pointer and the link to the next slot node.
    using SlotNode = typename SlotQueue::Node;

    // Message-thread free lists, linked through the nodes' own links.
    template <typename NodeType>
    static void PushList(NodeType*& list, NodeType* node) noexcept
    {
        node->next.store(list, std::memory_order_relaxed);
        list = node;
    }

    template <typename NodeType>
    static NodeType* PopList(NodeType*& list) noexcept
    {
        NodeType* node = list;
        if (node != nullptr)
        {
            list = node->next.load(std::memory_order_relaxed);
            node->next.store(nullptr, std::memory_order_relaxed);
        }
        return node;
    }

    template <typename NodeType>
    static void DeleteList(NodeType*& list) noexcept
    {
        while (NodeType* node = PopList(list))
            delete node;
    }

    ValueTreeController mController;
    std::vector<std::unique_ptr<Function>> mFunctions;

    // Slots with a function waiting. Producer: the message thread; consumer: the audio thread.
    SlotQueue mPendingSlots;
    // Holders whose function has run, function still inside. Producer: the audio thread;
    // consumer: the message thread.
    HolderQueue mReturnedHolders;
    // Slot nodes the audio thread is done with, carrying their slot only when it is one-shot.
    // Producer: the audio thread; consumer: the message thread.
    SlotQueue mReturnedSlotNodes;

    // Message thread only: holders without a function, slot nodes without a slot, and slot
    // nodes that still carry a finished one-shot slot.
    Holder* mFreeHolders = nullptr;
    SlotNode* mFreeSlotNodes = nullptr;
    SlotNode* mFreeOneShots = nullptr;
};
} // namespace Orn::Products::VOR4::Common::State
