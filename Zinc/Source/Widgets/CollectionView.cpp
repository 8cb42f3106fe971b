/*
 * Lays out a CollectionView and routes its visible area. SetModel rebuilds one header slot and one
 * container per model section inside the scrolled content component, and resized stacks them top
 * to bottom at the viewport's width less the scroll bar. Cell size and spacing changes go to the
 * containers and are followed by a layout pass. Area changes arrive from the viewport as listener
 * calls and are handed to every container, which then refreshes its cells; PushVisibleArea drives
 * that same path by hand after a layout change.
 */
#include "Widgets/CollectionView.h"

#include <algorithm>

namespace Orn::Zinc
{
CollectionView::CollectionView() : mViewport(juce::String())
{
    // False, because mContent is a member and must not be deleted by the viewport.
    mViewport.setViewedComponent(&mContent, false);
    // Vertical scroll bar only; horizontal scrolling is not allowed.
    mViewport.setScrollBarsShown(true, false, false, false);
    addAndMakeVisible(mViewport);
    mViewport.AddListener(this);
}

CollectionView::~CollectionView()
{
    mViewport.RemoveListener(this);
}

void CollectionView::SetModel(CollectionViewModel* model)
{
    mModel = model;
    RebuildSections();
    for (auto* section : mSections)
    {
        section->SetModel(model);
        section->UpdateLayout();
    }
    // Containers must have their new positions before the area is pushed, because
    // UpdateVisibleCells measures from the container's y.
    resized();
    PushVisibleArea();
}

void CollectionView::SetCellSize(int width, int height, int section)
{
    for (int i = 0; i < mSections.size(); ++i)
        if (section < 0 || section == i)
            mSections.getUnchecked(i)->SetCellSize(width, height);
    resized();
    PushVisibleArea();
}

void CollectionView::SetCellSpacing(int x, int y, int section)
{
    for (int i = 0; i < mSections.size(); ++i)
        if (section < 0 || section == i)
            mSections.getUnchecked(i)->SetCellSpacing(x, y);
    resized();
}

void CollectionView::Update()
{
    // This first pass positions the containers so that UpdateLayout's cell refresh measures from
    // current y values; the second pass restacks them for the new heights.
    resized();
    for (auto* section : mSections)
        section->UpdateLayout();
    resized();
}

void CollectionView::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    for (auto* section : mSections)
    {
        section->SetVisibleArea(area);
        section->UpdateVisibleCells();
    }
}

int CollectionView::GetNumSectionsToLayOut() const
{
    if (mModel == nullptr)
        return 0;
    // The model may now report more or fewer sections than were built; only built indices are
    // touched.
    return std::clamp(mModel->GetNumSections(), 0, mSections.size());
}

void CollectionView::resized()
{
    // Content stops short of the vertical scroll bar; a component narrower than the bar gives 0.
    const int width = std::max(getWidth() - mViewport.getScrollBarThickness(), 0);
    int y = 0;
    const int numSections = GetNumSectionsToLayOut();
    for (int s = 0; s < numSections; ++s)
    {
        // A null header, or an index past the headers, takes no height.
        if (auto* header = mHeaders[s])
        {
            header->setBounds(0, y, width, mHeaderHeight);
            y += header->getHeight();
        }

        auto* container = mSections.getUnchecked(s);
        // For example, width 430 and cells 200 wide give 2 columns; 5 items then need 3 rows, and
        // with height 100 and spacing 10 the container is 340 tall.
        const int rows = container->FitColumns(width);
        container->setBounds(0, y, width, container->GetHeightForRows(rows));
        container->setVisible(true);
        // A hidden section is shrunk to 0 so it adds nothing to y, while its header keeps its
        // place.
        if (mModel->IsSectionHidden(s))
        {
            container->setVisible(false);
            container->setSize(0, 0);
        }
        y += container->getHeight();
    }
    mContent.setSize(width, y);
    mViewport.setBounds(getLocalBounds());
}

void CollectionView::RebuildSections()
{
    // Deleting the containers deletes the cells they own.
    mSections.clear(true);
    mHeaders.clear(true);
    if (mModel == nullptr)
        return;

    for (int i = 0; i < mModel->GetNumSections(); ++i)
    {
        auto* header = mModel->GetSectionHeader(i);
        mHeaders.add(header);
        if (header != nullptr)
            mContent.addAndMakeVisible(header);

        auto* container = mSections.add(new CollectionViewContainer(mModel, i));
        mContent.addAndMakeVisible(container);
    }
}

void CollectionView::PushVisibleArea()
{
    // Resends the current area, since a layout change alone does not move the viewport.
    mViewport.CallListeners(mViewport.getViewArea());
}
} // namespace Orn::Zinc
