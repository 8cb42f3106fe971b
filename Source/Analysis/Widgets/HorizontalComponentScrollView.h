#pragma once

// A paged horizontal strip of equally sized items that it owns: it shows as many whole items
// side by side as fit into its width and moves the shown window one item at a time, from the
// mouse wheel or from ScrollBack and ScrollForward. There is no scroll bar and no animation:
// items jump to their new places. After every layout it tells its owner through two callbacks
// whether items lie before and after the shown ones.
//
// Message thread only; AddItem and setting the callbacks may allocate, the layout does not.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class HorizontalComponentScrollView : public juce::Component
{
public:
    using CanScrollFunc = std::function<void(bool)>;

    HorizontalComponentScrollView();
    ~HorizontalComponentScrollView() override;

    // Takes the item (null is ignored), adds it as a hidden child at the end of the strip and
    // lays out.
    void AddItem(std::unique_ptr<juce::Component> item);

    // Stored for the next layout. The width is at least 1 (the shown count divides by it).
    void SetItemSize(int width, int height) noexcept;
    // Stored for the next layout.
    void SetItemSpacing(int spacing) noexcept;

    // Move the shown window by one item and lay out; the layout clamps it to the strip.
    void ScrollBack();
    void ScrollForward();

    // Called after every layout with whether items lie before (back) or after (forward) the
    // shown ones, also when nothing changed.
    void SetCanScrollBackFunc(const CanScrollFunc& function);
    void SetCanScrollForwardFunc(const CanScrollFunc& function);

    // Clamps the first index, shows the items of the window at x = (i - first) * (width +
    // spacing), hides and places the others the same way, then calls both callbacks.
    void UpdateLayout();

    int GetNumItems() const noexcept { return static_cast<int>(mItems.size()); }
    juce::Component* GetItem(int index) const noexcept;
    int GetFirstIndex() const noexcept { return mFirstIndex; }
    // Whole items that fit into the current width.
    int GetShownCount() const noexcept { return getWidth() / mItemWidth; }

    void resized() override;
    // One item back for a wheel turned up, one forward for down; nothing for a zero vertical
    // delta. The event is not passed on to the parent.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics&) override {}

private:
    std::vector<std::unique_ptr<juce::Component>> mItems;
    int mItemWidth = 136;
    int mItemHeight = 136;
    int mItemSpacing = 18;
    int mFirstIndex = 0;
    CanScrollFunc mCanScrollBackFunc;
    CanScrollFunc mCanScrollForwardFunc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HorizontalComponentScrollView)
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
