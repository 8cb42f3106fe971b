/*
 * Lays out owned child components in one row of fixed-size slots and moves a window of whole slots
 * over them. Adding an item, a scroll step, a wheel turn and a resize all end in UpdateLayout.
 * UpdateLayout clamps the first index, places every item in its slot relative to that index, shows
 * only the items inside the window and reports both scroll directions to the owner's callbacks.
 */
#include "Analysis/Widgets/HorizontalComponentScrollView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
// Item places of absurd sizes stay within int instead of overflowing.
int ClampToInt(std::int64_t value) noexcept
{
    // The int64 slot position from UpdateLayout is pinned to int's range, so a very distant slot
    // lands at the edge of the range instead of wrapping.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

HorizontalComponentScrollView::HorizontalComponentScrollView() = default;

HorizontalComponentScrollView::~HorizontalComponentScrollView()
{
    // The callbacks are dropped and the items destroyed here, before the base juce::Component
    // destructor runs.
    mCanScrollBackFunc = nullptr;
    mCanScrollForwardFunc = nullptr;
    mItems.clear();
}

void HorizontalComponentScrollView::AddItem(std::unique_ptr<juce::Component> item)
{
    if (item == nullptr)
        return;
    // A z-order of -1 appends the item to the end of the child list; the item stays hidden until
    // UpdateLayout puts it inside the window.
    addChildComponent(*item, -1);
    mItems.push_back(std::move(item));
    UpdateLayout();
}

void HorizontalComponentScrollView::SetItemSize(int width, int height) noexcept
{
    mItemWidth = std::max(width, 1);
    mItemHeight = height;
}

void HorizontalComponentScrollView::SetItemSpacing(int spacing) noexcept
{
    mItemSpacing = spacing;
}

void HorizontalComponentScrollView::ScrollBack()
{
    // The index may reach -1 here; UpdateLayout clamps it back to 0, and ScrollForward past the
    // end is clamped the same way.
    --mFirstIndex;
    UpdateLayout();
}

void HorizontalComponentScrollView::ScrollForward()
{
    ++mFirstIndex;
    UpdateLayout();
}

void HorizontalComponentScrollView::SetCanScrollBackFunc(const CanScrollFunc& function)
{
    mCanScrollBackFunc = function;
}

void HorizontalComponentScrollView::SetCanScrollForwardFunc(const CanScrollFunc& function)
{
    mCanScrollForwardFunc = function;
}

juce::Component* HorizontalComponentScrollView::GetItem(int index) const noexcept
{
    return index >= 0 && index < GetNumItems() ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

void HorizontalComponentScrollView::UpdateLayout()
{
    const int shown = GetShownCount();
    const int count = GetNumItems();
    // Example: a width of 500 with items 136 wide shows 3 items, so with 5 items the first index
    // is clamped to 0..2. With fewer items than fit, count - shown is negative and the max makes
    // the index 0.
    mFirstIndex = std::max(std::min(mFirstIndex, count - shown), 0);

    const std::int64_t pitch = static_cast<std::int64_t>(mItemWidth) + mItemSpacing;
    for (int i = 0; i < count; ++i)
    {
        auto& item = *mItems[static_cast<size_t>(i)];
        item.setVisible(i >= mFirstIndex && i < mFirstIndex + shown);
        // Items before the window get a negative x: with first index 2 and a pitch of 154, item 0
        // sits at -308.
        item.setBounds(ClampToInt((i - mFirstIndex) * pitch), 0, mItemWidth, mItemHeight);
    }

    if (mCanScrollBackFunc)
        mCanScrollBackFunc(mFirstIndex > 0);
    if (mCanScrollForwardFunc)
        mCanScrollForwardFunc(mFirstIndex + shown < count);
}

void HorizontalComponentScrollView::resized()
{
    UpdateLayout();
}

void HorizontalComponentScrollView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        ScrollBack();
    else if (wheel.deltaY < 0.0f)
        ScrollForward();
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
