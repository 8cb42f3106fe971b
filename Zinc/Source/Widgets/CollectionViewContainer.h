#pragma once

// The grid of one section of a CollectionView: it holds the cell components of the rows inside
// the visible area it was last given (asked from the model, reusing the previous ones by
// position) and places them in centred rows of equal slots. Created and laid out by the view.
// Message thread only; refreshing the cells may allocate.

#include "Widgets/CollectionViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CollectionViewContainer : public juce::Component
{
public:
    CollectionViewContainer(CollectionViewModel* model, int section);
    ~CollectionViewContainer() override = default;

    void SetModel(CollectionViewModel* model) noexcept { mModel = model; }

    // Cell sizes below 1 count as 1.
    void SetCellSize(int width, int height) noexcept;
    void SetCellSpacing(int columnSpacing, int rowSpacing) noexcept;
    // The viewport's visible area in content coordinates (the container's parent's).
    void SetVisibleArea(const juce::Rectangle<int>& area) noexcept { mVisibleArea = area; }

    // Sets the columns for an available width and returns the rows the items need: as many
    // columns as whole cells fit (spacing not counted), at least 1 and at most the maximum; at
    // least one row.
    int FitColumns(int availableWidth) noexcept;
    // Height of `rows` rows with the row spacing above, between and below them.
    int GetHeightForRows(int rows) const noexcept;

    // Re-reads the item count and sizes the container for the current columns, then refreshes
    // the cells.
    void UpdateLayout();
    // Asks the model for the cells of the rows inside the visible area: surplus cells are
    // deleted from the front, the rest are handed back by position.
    void UpdateVisibleCells();

    void resized() override;

    int GetSection() const noexcept { return mSection; }
    int GetNumItems() const noexcept { return mNumItems; }
    int GetColumns() const noexcept { return mColumns; }
    int GetMaxColumns() const noexcept { return mMaxColumns; }
    int GetCellWidth() const noexcept { return mCellWidth; }
    int GetCellHeight() const noexcept { return mCellHeight; }
    int GetColumnSpacing() const noexcept { return mColumnSpacing; }
    int GetRowSpacing() const noexcept { return mRowSpacing; }
    int GetFirstVisibleRow() const noexcept { return mFirstVisibleRow; }
    int GetVisibleRowCount() const noexcept { return mVisibleRowCount; }
    const juce::Rectangle<int>& GetVisibleArea() const noexcept { return mVisibleArea; }
    // The cells of the visible rows, in item order from GetFirstVisibleRow() * GetColumns().
    const juce::OwnedArray<juce::Component>& GetCells() const noexcept { return mCells; }

private:
    int RowsFor(int columns) const noexcept;

    CollectionViewModel* mModel;
    int mSection;
    juce::OwnedArray<juce::Component> mCells;
    juce::Rectangle<int> mVisibleArea;
    int mFirstVisibleRow = 0;
    int mVisibleRowCount = 0;
    int mNumItems = 0;
    int mColumns = 1;
    int mMaxColumns = 20;
    int mCellWidth = 200;
    int mCellHeight = 100;
    int mColumnSpacing = 10;
    int mRowSpacing = 10;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CollectionViewContainer)
};
} // namespace Orn::Zinc
