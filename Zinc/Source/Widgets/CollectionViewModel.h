#pragma once

// The data source of a CollectionView: its sections, their items and the components that show
// them. The view asks for the components of the visible rows only and hands back the component
// that occupied the same cell slot before, so that a model can reuse it.
// Message thread only; implementations may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CollectionViewModel
{
public:
    virtual ~CollectionViewModel() = default;

    virtual int GetNumSections() = 0;
    virtual int GetNumItems(int section) = 0;

    // The component that shows item `index` of `section`; required for every index below
    // GetNumItems. `existing` is the component that held the same cell slot before, or null: the
    // model may update and return it, or return a component the view does not hold yet. The view
    // owns what is returned and deletes `existing` when something else is returned.
    virtual juce::Component* GetItemComponent(int section, int index, juce::Component* existing) = 0;

    // A new header for the section, owned by the view from then on, or null for none.
    virtual juce::Component* GetSectionHeader(int section) = 0;

    // True hides the section's cells (its header stays).
    virtual bool IsSectionHidden(int section) = 0;
};
} // namespace Orn::Zinc
