#pragma once

// The viewport of a CollectionView: a juce::Viewport that reports every change of its visible
// area (in content coordinates) to its listeners, the last added first.
// Message thread only; adding a listener and reporting an area may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CollectionViewViewport : public juce::Viewport
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void VisibleAreaChanged(const juce::Rectangle<int>& area) = 0;
    };

    explicit CollectionViewViewport(const juce::String& name = {});
    ~CollectionViewViewport() override = default;

    // Adds a listener (not owned) unless it is in the list already; null is ignored.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Calls every listener with the area, from the last in the list backwards; listeners removed
    // during the walk are not called any more, listeners added during it not yet.
    void CallListeners(const juce::Rectangle<int>& area);

    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

private:
    juce::Array<Listener*> mListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CollectionViewViewport)
};
} // namespace Orn::Zinc
