#pragma once

#include <deque>

namespace Orn::Products::VOR4::Common::State
{
// The FIFO of marked update elements, drained by RunQueue from a timer, so that several
// changes of one function's triggers run it once. Elements are not owned; an element is in
// the list at most once while it stays marked. Message thread only; Mark may allocate.
class UpdateQueue
{
public:
    // Something that can wait in a queue: Mark tells whether it was unmarked before,
    // Tick runs it when marked and clears the mark.
    class Element
    {
    public:
        virtual ~Element() = default;
        virtual void Tick() = 0;
        virtual bool Mark() = 0;
        virtual void Unmark() = 0;
    };

    UpdateQueue() = default;
    // Frees the entries without unmarking their elements. Must not run inside RunQueue.
    ~UpdateQueue();

    UpdateQueue(const UpdateQueue&) = delete;
    UpdateQueue& operator=(const UpdateQueue&) = delete;

    // Marks the element and appends it when it was not marked before. Null is ignored.
    void Mark(Element* element);

    // Ticks the elements in order until the list is empty; elements appended during a tick
    // run in the same call, after those before them. Each entry leaves the list before its
    // tick (its mark stays set meanwhile), so a tick may force, detach or destroy its own
    // element, or remove other elements, without other marked elements being lost.
    void RunQueue();

    // Removes every entry of the element, unmarking it once per entry.
    void RemoveAllReferences(Element* element);

    bool IsEmpty() const noexcept { return mElements.empty(); }

private:
    std::deque<Element*> mElements;
    int mRunDepth = 0;
};
} // namespace Orn::Products::VOR4::Common::State
