// The paged strip: item places and visibility for a table of widths, item counts and scroll
// steps, the can-scroll callbacks after every layout, growing the view, size changes waiting for
// the next layout, the mouse wheel, and item widths of zero or below.
#include "Analysis/Widgets/HorizontalComponentScrollView.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::HorizontalComponentScrollView;

// One pitch is 312 px, so items sit at x 0, 312, 624, and so on, counted from the first shown
// item.
constexpr int kItemSize = 270;
constexpr int kSpacing = 42;
constexpr int kPitch = kItemSize + kSpacing;

// The microphone page's strip: items 270 x 270, 42 apart, in a view of `width` x 300, with
// callbacks that record their calls.
struct Strip
{
    explicit Strip(int items, int width = 900)
    {
        // The callbacks are set before the size and the items so every layout is recorded; back
        // and forward keep the last value and stay empty until the first call.
        view.SetCanScrollBackFunc([this](bool can) {
            back = can;
            ++backCalls;
        });
        view.SetCanScrollForwardFunc([this](bool can) {
            forward = can;
            ++forwardCalls;
        });
        view.SetItemSize(kItemSize, kItemSize);
        view.SetItemSpacing(kSpacing);
        view.setSize(width, 300);
        for (int i = 0; i < items; ++i)
            Add();
    }

    void Add()
    {
        // Items are named "item 0", "item 1", and so on, by the item count before the add.
        auto item = std::make_unique<juce::Component>("item " + juce::String(view.GetNumItems()));
        view.AddItem(std::move(item));
    }

    // Exactly the items first <= i < first + shown are visible; every item lies at
    // x = (i - first) * pitch, y 0, with the item size.
    ::testing::AssertionResult ShowsWindow(int first, int shown, int pitch = kPitch, int itemWidth = kItemSize) const
    {
        // Hidden items are checked too: they keep their places on the same pitch, so with first 2,
        // item 0 lies at -624.
        if (view.GetFirstIndex() != first)
            return ::testing::AssertionFailure() << "first index " << view.GetFirstIndex() << ", expected " << first;
        for (int i = 0; i < view.GetNumItems(); ++i)
        {
            const auto* item = view.GetItem(i);
            const bool shouldShow = i >= first && i < first + shown;
            if (item->isVisible() != shouldShow)
                return ::testing::AssertionFailure() << "item " << i << " visible " << item->isVisible();
            const juce::Rectangle<int> expected((i - first) * pitch, 0, itemWidth, kItemSize);
            if (item->getBounds() != expected)
                return ::testing::AssertionFailure() << "item " << i << " at " << item->getBounds().toString()
                                                     << ", expected " << expected.toString();
        }
        return ::testing::AssertionSuccess();
    }

    HorizontalComponentScrollView view;
    std::optional<bool> back;
    std::optional<bool> forward;
    int backCalls = 0;
    int forwardCalls = 0;
};

juce::MouseWheelDetails Wheel(float deltaX, float deltaY)
{
    // Only the deltas vary; the reversed, smooth and inertial flags are all false.
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}

void Turn(HorizontalComponentScrollView& view, float deltaX, float deltaY)
{
    // The event is made at (10, 10) inside the view.
    view.mouseWheelMove(Orn::Test::MakeMouseEvent(view, {10.0f, 10.0f}, {}), Wheel(deltaX, deltaY));
}

// Steps: F ScrollForward, B ScrollBack, U wheel up, D wheel down, H horizontal-only wheel.
struct WindowCase
{
    // width is the view width; first and shown are the expected first index and shown count; back
    // and forward are the last values the callbacks got.
    const char* name;
    int width;
    int items;
    const char* steps;
    int first;
    int shown;
    bool back;
    bool forward;
};

// Shown counts follow view width / item width with the spacing left out: 900 / 270 = 3 and 200 /
// 270 = 0. With none shown, forward steps go on until first equals the item count of 5, and only
// there do back turn true and forward false. The count does not depend on the items, so two items
// or none still give 3.
const WindowCase kWindowCases[] = {
    {"ThreeItemsFit", 900, 3, "", 0, 3, false, false},
    {"FewerItemsThanFit", 900, 2, "FF", 0, 3, false, false},
    {"FiveItemsCanGoForward", 900, 5, "", 0, 3, false, true},
    {"TwoForwardShowTheLastWindow", 900, 5, "FF", 2, 3, true, false},
    {"ForwardAtTheEndStays", 900, 5, "FFF", 2, 3, true, false},
    {"BackAtTheStartStays", 900, 5, "BB", 0, 3, false, true},
    {"ForwardThenBack", 900, 5, "FFB", 1, 3, true, true},
    {"WheelDownMovesOne", 900, 5, "D", 1, 3, true, true},
    {"WheelUpMovesOneBack", 900, 5, "DDU", 1, 3, true, true},
    {"HorizontalWheelDoesNothing", 900, 5, "DH", 1, 3, true, true},
    {"NarrowViewShowsNothing", 200, 5, "", 0, 0, false, true},
    {"NarrowViewScrollsToTheItemCount", 200, 5, "FFFFFFF", 5, 0, true, false},
    {"NarrowViewJustBelowTheCount", 200, 5, "FFFF", 4, 0, true, true},
    {"EmptyStrip", 900, 0, "FB", 0, 3, false, false},
};

class StripWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(StripWindows, ShowsTheWindowAndReportsBothDirections)
{
    const auto& c = GetParam();
    Strip strip(c.items, c.width);
    // Steps run from left to right; an unknown letter fails the test at once.
    for (const char* step = c.steps; *step != '\0'; ++step)
    {
        switch (*step)
        {
            case 'F': strip.view.ScrollForward(); break;
            case 'B': strip.view.ScrollBack(); break;
            // A positive vertical delta scrolls back and a negative one scrolls forward; the
            // horizontal-only turn leaves the window where it is.
            case 'U': Turn(strip.view, 0.0f, 0.3f); break;
            case 'D': Turn(strip.view, 0.0f, -0.05f); break;
            case 'H': Turn(strip.view, 0.8f, 0.0f); break;
            default: FAIL() << "unknown step " << *step;
        }
    }
    EXPECT_EQ(strip.view.GetShownCount(), c.shown);
    EXPECT_TRUE(strip.ShowsWindow(c.first, c.shown));
    EXPECT_EQ(strip.back, c.back);
    EXPECT_EQ(strip.forward, c.forward);
    // Hidden items stay children of the view; only their visibility changes.
    for (int i = 0; i < strip.view.GetNumItems(); ++i)
        EXPECT_EQ(strip.view.GetItem(i)->getParentComponent(), &strip.view);
}

// Each instance is named after the name field of its case.
INSTANTIATE_TEST_SUITE_P(Table, StripWindows, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HorizontalComponentScrollView, ThePagesThreeWindowAtTheLayoutPlaces)
{
    Strip strip(3);
    // The places 0, 312 and 624 are multiples of the 312 px pitch.
    EXPECT_EQ(strip.view.GetItem(0)->getX(), 0);
    EXPECT_EQ(strip.view.GetItem(1)->getX(), 312);
    EXPECT_EQ(strip.view.GetItem(2)->getX(), 624);
    EXPECT_EQ(strip.back, false);
    EXPECT_EQ(strip.forward, false);
}

TEST(HorizontalComponentScrollView, EveryLayoutCallsBothCallbacksEvenWhenNothingMoves)
{
    Strip strip(5);
    strip.view.ScrollForward();
    strip.view.ScrollForward();
    ASSERT_TRUE(strip.ShowsWindow(2, 3));
    const int backCalls = strip.backCalls;
    const int forwardCalls = strip.forwardCalls;

    // Already at the last window, another ScrollForward moves nothing yet lays out again, so each
    // callback is called once more; UpdateLayout does the same.
    strip.view.ScrollForward();
    EXPECT_TRUE(strip.ShowsWindow(2, 3));
    EXPECT_EQ(strip.backCalls, backCalls + 1);
    EXPECT_EQ(strip.forwardCalls, forwardCalls + 1);

    strip.view.UpdateLayout();
    EXPECT_EQ(strip.backCalls, backCalls + 2);
    EXPECT_EQ(strip.forwardCalls, forwardCalls + 2);
}

TEST(HorizontalComponentScrollView, CallbacksSetLaterHearTheNextLayoutOnly)
{
    HorizontalComponentScrollView view;
    view.setSize(900, 300);
    view.AddItem(std::make_unique<juce::Component>());
    int calls = 0;
    // Setting the callbacks does not call them; the next layout, here a ScrollBack that cannot
    // move, calls each one once, giving 2.
    view.SetCanScrollBackFunc([&calls](bool) { ++calls; });
    view.SetCanScrollForwardFunc([&calls](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    view.ScrollBack();
    EXPECT_EQ(calls, 2);
}

TEST(HorizontalComponentScrollView, AddingToAFullWindowDoesNotScroll)
{
    Strip strip(3);
    // The new item goes to 3 * 312 = 936 and stays hidden, the first index stays 0, and the layout
    // reports that forward is now possible.
    strip.Add();
    EXPECT_TRUE(strip.ShowsWindow(0, 3));
    EXPECT_FALSE(strip.view.GetItem(3)->isVisible());
    EXPECT_EQ(strip.view.GetItem(3)->getX(), 3 * kPitch);
    EXPECT_EQ(strip.forward, true);
}

TEST(HorizontalComponentScrollView, NullItemIsIgnored)
{
    Strip strip(2);
    const int calls = strip.forwardCalls;
    // A null item is not counted and causes no layout, so no callback runs.
    strip.view.AddItem(nullptr);
    EXPECT_EQ(strip.view.GetNumItems(), 2);
    EXPECT_EQ(strip.forwardCalls, calls);
}

TEST(HorizontalComponentScrollView, GrowingTheViewKeepsTheLastWindowFull)
{
    Strip strip(5);
    strip.view.ScrollForward();
    strip.view.ScrollForward();
    ASSERT_TRUE(strip.ShowsWindow(2, 3));

    // The shown count is width / item width: 1090 / 270 = 4, and later 2000 / 270 = 7. First moves
    // back from 2 to 1 so the last four of the five items fill the window; with 7 allowed, it goes
    // to 0 and neither direction is open.
    strip.view.setSize(4 * kItemSize + 10, 300); // four fit
    EXPECT_TRUE(strip.ShowsWindow(1, 4));
    EXPECT_EQ(strip.back, true);
    EXPECT_EQ(strip.forward, false);

    strip.view.setSize(2000, 300); // all fit
    EXPECT_TRUE(strip.ShowsWindow(0, 7));
    EXPECT_EQ(strip.back, false);
    EXPECT_EQ(strip.forward, false);
}

TEST(HorizontalComponentScrollView, SizeAndSpacingWaitForTheNextLayout)
{
    Strip strip(4);
    const int calls = strip.forwardCalls;
    // Neither setter lays out, so the items keep their old places and no callback runs until the
    // setSize below.
    strip.view.SetItemSize(100, 120);
    strip.view.SetItemSpacing(5);
    EXPECT_TRUE(strip.ShowsWindow(0, 3));
    EXPECT_EQ(strip.forwardCalls, calls);

    // 450 / 100 = 4, so all four items show at a pitch of 100 + 5 = 105, at 0, 105, 210 and 315,
    // each 120 px tall.
    strip.view.setSize(450, 300); // four of 100 fit now
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(strip.view.GetItem(i)->getBounds(), juce::Rectangle<int>(i * 105, 0, 100, 120)) << i;
        EXPECT_TRUE(strip.view.GetItem(i)->isVisible()) << i;
    }
    EXPECT_EQ(strip.forward, false);
}

TEST(HorizontalComponentScrollView, TheWheelMovesOneItemWhateverItsDeltaAndKeepsTheEvent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    Strip strip(6);
    parent.addAndMakeVisible(strip.view);

    // Each turn moves exactly one item, whatever its size: -7.5 and -0.001 both go forward, and 12
    // goes back.
    Turn(strip.view, 0.0f, -7.5f);
    EXPECT_EQ(strip.view.GetFirstIndex(), 1);
    Turn(strip.view, 0.0f, -0.001f);
    EXPECT_EQ(strip.view.GetFirstIndex(), 2);
    Turn(strip.view, 0.0f, 12.0f);
    EXPECT_EQ(strip.view.GetFirstIndex(), 1);

    const int calls = strip.backCalls + strip.forwardCalls;
    // A horizontal-only turn moves nothing and calls no callback, and, like the vertical turns, it
    // is not passed on to the parent.
    Turn(strip.view, -3.0f, 0.0f);
    EXPECT_EQ(strip.view.GetFirstIndex(), 1);
    EXPECT_EQ(strip.backCalls + strip.forwardCalls, calls);
    EXPECT_EQ(parent.wheels, 0);

    // The view is taken out of the local parent before the end of the test.
    parent.removeChildComponent(&strip.view);
}

// An item width of zero or below counts as 1, so the layout never divides by zero (UBSan build).
class DegenerateItemWidths : public ::testing::TestWithParam<int>
{
};

TEST_P(DegenerateItemWidths, CountAsOnePixel)
{
    // Each bad width is used as 1 px, so 900 / 1 = 900 items fit; all five show, one pixel wide at
    // a pitch of 1 + 42 = 43, forward stays false, and ScrollForward cannot move.
    Strip strip(5);
    strip.view.SetItemSize(GetParam(), kItemSize);
    strip.view.UpdateLayout();
    EXPECT_EQ(strip.view.GetShownCount(), 900);
    EXPECT_TRUE(strip.ShowsWindow(0, 5, 1 + kSpacing, 1));
    EXPECT_EQ(strip.forward, false);
    strip.view.ScrollForward();
    EXPECT_EQ(strip.view.GetFirstIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, DegenerateItemWidths, ::testing::Values(0, -1, -270, INT_MIN));

TEST(HorizontalComponentScrollView, HugeItemsStayInPlaceWithoutOverflow)
{
    constexpr int kHuge = 1 << 30; // two of them side by side pass the int range
    // A view 0 px wide shows nothing, so each ScrollForward moves one item; the pitch of 2^30 +
    // 2^30 = 2^31 passes INT_MAX.
    Strip strip(3, 0);
    strip.view.SetItemSize(kHuge, 10);
    strip.view.SetItemSpacing(kHuge);
    strip.view.ScrollForward();
    strip.view.ScrollForward();
    EXPECT_EQ(strip.view.GetFirstIndex(), 2);
    // Item 1 lies one pitch back, at -2^31 = INT_MIN; item 0 lies two pitches back, beyond the int
    // range, and is held at INT_MIN too.
    EXPECT_EQ(strip.view.GetItem(0)->getX(), INT_MIN);
    EXPECT_EQ(strip.view.GetItem(1)->getX(), INT_MIN);
    EXPECT_EQ(strip.view.GetItem(2)->getX(), 0);
}
} // namespace
