#pragma once

// A vertically scrolling grid of cell components in sections, filled from a CollectionViewModel.
// Each section has an optional header (header height 30) and its own grid (CollectionViewContainer)
// with its own cell size, spacing and column limit. Only the rows inside the visible area have
// cell components; when the area moves, the model is handed the previous cell of each slot to
// reuse. The model is not owned and must outlive the view or be replaced first.
// Message thread only; may allocate.

#include "Widgets/CollectionViewContainer.h"
#include "Widgets/CollectionViewModel.h"
#include "Widgets/CollectionViewViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CollectionView : public juce::Component, public CollectionViewViewport::Listener
{
public:
    CollectionView();
    ~CollectionView() override;

    // Installs the model (null for none), builds one header and container per section and lays
    // everything out.
    void SetModel(CollectionViewModel* model);

    // Cell size of one section, or of all when `section` is negative; lays out and refreshes the
    // visible cells. Sizes below 1 count as 1; a section not built is ignored.
    void SetCellSize(int width, int height, int section);
    // Column and row spacing of one section, or of all when `section` is negative; lays out.
    void SetCellSpacing(int x, int y, int section);

    // Re-reads every section's item count and refreshes the visible cells, after the model's
    // data changed. The number of sections is read by SetModel only.
    void Update();

    // For styling its scroll bar.
    CollectionViewViewport* GetViewport() noexcept { return &mViewport; }

    // The sections built by SetModel, and their headers (null where a section has none).
    int GetNumSectionsBuilt() const noexcept { return mSections.size(); }
    CollectionViewContainer* GetContainer(int section) const noexcept { return mSections[section]; }
    juce::Component* GetHeader(int section) const noexcept { return mHeaders[section]; }
    // The viewport's viewed component, parent of the headers and containers.
    juce::Component& GetContent() noexcept { return mContent; }

    void VisibleAreaChanged(const juce::Rectangle<int>& area) override;
    void resized() override;

private:
    void RebuildSections();
    void PushVisibleArea();
    // Sections the model reports that were also built.
    int GetNumSectionsToLayOut() const;

    CollectionViewModel* mModel = nullptr;
    juce::OwnedArray<CollectionViewContainer> mSections;
    juce::OwnedArray<juce::Component> mHeaders;
    juce::Component mContent;
    CollectionViewViewport mViewport;
    int mHeaderHeight = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CollectionView)
};
} // namespace Orn::Zinc
