/*
 * Computes the grid geometry of one section and keeps cell components only for the rows that cross
 * the visible area. The view sizes the container through FitColumns and GetHeightForRows;
 * UpdateLayout re-reads the item count; UpdateVisibleCells turns the visible area and the
 * container's y into a first item and a count, asks the model for each, and resized then places
 * them. Cells are indexed by position from the first visible item, so after a scroll each slot's
 * old component is handed back for a different item.
 */
#include "Widgets/CollectionViewContainer.h"

#include <algorithm>

namespace Orn::Zinc
{
namespace
{
// The smallest k >= 1 with k * step >= distance, for a positive distance and step.
int StepsToReach(int distance, int step) noexcept
{
    // For example, distance 220 and step 110 give 219 / 110 + 1 = 2, and distance 221 gives 3.
    return std::max(1, (distance - 1) / step + 1);
}
} // namespace

CollectionViewContainer::CollectionViewContainer(CollectionViewModel* model, int section)
    : mModel(model), mSection(section)
{
    UpdateLayout();
}

void CollectionViewContainer::SetCellSize(int width, int height) noexcept
{
    // Keeping both at least 1 means FitColumns never divides by zero and the row step stays
    // positive.
    mCellWidth = std::max(width, 1);
    mCellHeight = std::max(height, 1);
}

void CollectionViewContainer::SetCellSpacing(int columnSpacing, int rowSpacing) noexcept
{
    mColumnSpacing = columnSpacing;
    mRowSpacing = rowSpacing;
}

int CollectionViewContainer::RowsFor(int columns) const noexcept
{
    // For example, 5 items in 2 columns give 4 / 2 + 1 = 3 rows; no items still take one row.
    if (columns < 1 || mNumItems <= columns)
        return 1;
    return (mNumItems - 1) / columns + 1;
}

int CollectionViewContainer::FitColumns(int availableWidth) noexcept
{
    // For example, width 430 with cells 200 wide fits 2, since spacing is ignored here.
    const int fit = availableWidth > 0 ? availableWidth / mCellWidth : 0;
    // Rows follow the limited column count, so that every item has a row inside the container.
    mColumns = std::clamp(fit, 1, mMaxColumns);
    return RowsFor(mColumns);
}

int CollectionViewContainer::GetHeightForRows(int rows) const noexcept
{
    return mRowSpacing + rows * (mCellHeight + mRowSpacing);
}

void CollectionViewContainer::UpdateLayout()
{
    mNumItems = mModel != nullptr ? std::max(mModel->GetNumItems(mSection), 0) : 0;
    // The width counts cells only; the view overrides the bounds in its own resized.
    setSize(mColumns * mCellWidth, GetHeightForRows(RowsFor(mColumns)));
    UpdateVisibleCells();
}

void CollectionViewContainer::UpdateVisibleCells()
{
    const int top = getY();
    const int visibleTop = mVisibleArea.getY();
    const int visibleBottom = mVisibleArea.getBottom();
    const int step = std::max(mCellHeight + mRowSpacing, 1);
    const int columns = std::max(mColumns, 1);

    int first = 0;
    // For example, with top 0, visibleTop 250 and step 110, StepsToReach gives 3, so the first row
    // is 2, which starts at 10 + 2 * 110 = 230 and is still partly visible.
    if (top < visibleTop)
        first = columns * (StepsToReach(visibleTop - top, step) - 1);
    mFirstVisibleRow = first / columns;

    int last = 0;
    if (top < visibleBottom)
        last = columns * StepsToReach(visibleBottom - top, step);
    mVisibleRowCount = last / columns - mFirstVisibleRow;

    // The last row may be only partly filled, so the count stops at the item count.
    int count = std::max(std::min(last, mNumItems) - first, 0);
    if (first > mNumItems || mModel == nullptr)
    {
        count = 0;
        mFirstVisibleRow = 0;
        mVisibleRowCount = 0;
    }

    // Surplus cells are deleted from the front of the array.
    if (mCells.size() > count)
        mCells.removeRange(0, mCells.size() - count);

    for (int i = 0; i < count; ++i)
    {
        auto* existing = i < mCells.size() ? mCells.getUnchecked(i) : nullptr;
        auto* cell = mModel->GetItemComponent(mSection, first + i, existing);
        if (i < mCells.size())
        {
            // A different component replaces the old one, and the array deletes the old one.
            if (cell != existing)
                mCells.set(i, cell, true);
        }
        else
        {
            mCells.add(cell);
        }
        if (cell != nullptr)
            addAndMakeVisible(cell);
    }

    // Called by hand because new cells need bounds even when the container's size did not change.
    resized();
}

void CollectionViewContainer::resized()
{
    if (mVisibleRowCount <= 0 || mColumns <= 0)
        return;

    int margin = 0;
    // Centres the columns with their spacing; for example, width 430 with 2 columns of 200 and
    // spacing 10 gives (430 - 410) / 2 = 10.
    if (mCellWidth < getWidth())
        margin = (getWidth() - (mColumns * mCellWidth + (mColumns - 1) * mColumnSpacing)) / 2;

    int index = 0;
    for (int r = 0; r < mVisibleRowCount && index < mCells.size(); ++r)
    {
        // Same row formula as GetHeightForRows, in container coordinates.
        const int y = mRowSpacing + (mFirstVisibleRow + r) * (mCellHeight + mRowSpacing);
        for (int j = 0; j < mColumns && index < mCells.size(); ++j, ++index)
            if (auto* cell = mCells.getUnchecked(index))
                cell->setBounds(margin + j * (mCellWidth + mColumnSpacing), y, mCellWidth, mCellHeight);
    }
}
} // namespace Orn::Zinc
