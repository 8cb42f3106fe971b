#include "Common/State/UpdateQueue.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace Orn::Products::VOR4::Common::State
{
UpdateQueue::~UpdateQueue()
{
    // Destroying the queue from inside one of its own ticks is not allowed.
    jassert(mRunDepth == 0);
}

void UpdateQueue::Mark(Element* element)
{
    if (element != nullptr && element->Mark())
        mElements.push_back(element);
}

void UpdateQueue::RunQueue()
{
    ++mRunDepth;

    while (!mElements.empty())
    {
        auto* element = mElements.front();
        mElements.pop_front();
        element->Tick(); // may destroy the element: not touched afterwards
    }

    --mRunDepth;
}

void UpdateQueue::RemoveAllReferences(Element* element)
{
    if (element == nullptr)
        return;

    const auto firstRemoved = std::remove(mElements.begin(), mElements.end(), element);
    const auto numRemoved = std::distance(firstRemoved, mElements.end());
    mElements.erase(firstRemoved, mElements.end());

    for (auto i = numRemoved; i > 0; --i)
        element->Unmark();
}
} // namespace Orn::Products::VOR4::Common::State
