#include "Widgets/CollectionViewViewport.h"

namespace Orn::Zinc
{
CollectionViewViewport::CollectionViewViewport(const juce::String& name) : juce::Viewport(name) {}

void CollectionViewViewport::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.addIfNotAlreadyThere(listener);
}

void CollectionViewViewport::RemoveListener(Listener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

void CollectionViewViewport::CallListeners(const juce::Rectangle<int>& area)
{
    // Walk a copy, so that a listener removed during a call is skipped and none is called twice;
    // one added during the walk hears the next area.
    const auto listeners = mListeners;
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners.getUnchecked(i); mListeners.contains(listener))
            listener->VisibleAreaChanged(area);
}

void CollectionViewViewport::visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea)
{
    CallListeners(newVisibleArea);
}
} // namespace Orn::Zinc
