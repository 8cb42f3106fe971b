// Collection view: section layout over a model that counts what it is asked, cell reuse while
// scrolling and refreshing, deletion of replaced and trimmed cells, and the viewport's listener
// walk. Cells and headers record their deaths in a ledger, so that leaks and double deletions
// show (and ASan sees any dangling pointer).
#include "Widgets/CollectionView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::CollectionView;
using Orn::Zinc::CollectionViewContainer;
using Orn::Zinc::CollectionViewModel;
using Orn::Zinc::CollectionViewViewport;

struct Ledger
{
    int created = 0;
    int alive = 0;
    // Addresses of deleted components; they can be reused by later allocations, so a test compares
    // them only with pointers it took while those components were still alive.
    std::vector<const juce::Component*> deleted;
    std::vector<int> deletedSerials; // serial numbers, unlike addresses, are never reused
};

struct Counted : juce::Component
{
    // The serial is the creation count before this object, so serials in one ledger run 0, 1, 2, …
    // and each object gets its own.
    explicit Counted(Ledger& ledgerToUse) : ledger(ledgerToUse), serial(ledger.created)
    {
        ++ledger.created;
        ++ledger.alive;
    }
    // Every destruction is counted and recorded, which lets tests check that nothing outlives the
    // view and that nothing is deleted twice.
    ~Counted() override
    {
        --ledger.alive;
        ledger.deleted.push_back(this);
        ledger.deletedSerials.push_back(serial);
    }
    Ledger& ledger;
    const int serial;
};

// item is the index most recently given to this cell, including when the model relabels a reused
// cell.
struct Cell : Counted
{
    Cell(Ledger& ledgerToUse, int itemShown) : Counted(ledgerToUse), item(itemShown) {}
    int item;
};

// One record per GetItemComponent call: where the view asked, and the component it handed back
// (null when it had none for that position).
struct Call
{
    int section;
    int index;
    juce::Component* existing;
};

class CountingModel : public CollectionViewModel
{
public:
    CountingModel(Ledger& ledgerToUse, std::vector<int> itemsPerSection)
        : ledger(ledgerToUse), items(std::move(itemsPerSection))
    {
    }

    int GetNumSections() override { return static_cast<int>(items.size()); }
    int GetNumItems(int section) override { return items.at(static_cast<size_t>(section)); }

    // With reuse on and a component handed back, the model relabels that component and returns it.
    // Otherwise it returns a fresh Cell, and the tests expect the view to delete the one it passed
    // in. The cast assumes every handed-back component is a Cell made by this model.
    juce::Component* GetItemComponent(int section, int index, juce::Component* existing) override
    {
        calls.push_back({section, index, existing});
        if (reuse && existing != nullptr)
        {
            static_cast<Cell*>(existing)->item = index;
            return existing;
        }
        return new Cell(ledger, index);
    }

    // Each call makes a new header that is counted in the same ledger, so headers also show in the
    // alive totals; with headers off there is none.
    juce::Component* GetSectionHeader(int) override { return headers ? new Counted(ledger) : nullptr; }
    bool IsSectionHidden(int section) override { return hidden.count(section) != 0; }

    Ledger& ledger;
    std::vector<int> items;
    std::set<int> hidden;
    bool headers = false;
    bool reuse = true;
    std::vector<Call> calls;
};

// The view as the monitor-model picker sets it up: 131-px cells, 20-px spacing, and an area
// `available` pixels wide beside the scroll bar.
void SetUpPicker(CollectionView& view, CollectionViewModel& model, int available, int height)
{
    // The model is set first, so the size and spacing calls below have built sections to apply to;
    // the resize then lays them out.
    view.SetModel(&model);
    // The last argument picks a section. The index tests show that a number changes only that
    // container, and that -1 reaches section 0 here.
    view.SetCellSize(131, 131, -1);
    view.SetCellSpacing(20, 20, -1);
    view.Update();
    // Adding the scroll bar thickness leaves exactly `available` pixels for the content, which is
    // the container width the layout cases expect.
    view.setSize(available + view.GetViewport()->getScrollBarThickness(), height);
}

const Cell* CellShowing(const CollectionViewContainer& container, int item)
{
    // dynamic_cast skips any component that is not a Cell; the first match is returned, or null
    // when no cell shows the item.
    for (auto* component : container.GetCells())
        if (auto* cell = dynamic_cast<const Cell*>(component); cell != nullptr && cell->item == item)
            return cell;
    return nullptr;
}

std::vector<int> ItemsShown(const CollectionViewContainer& container)
{
    std::vector<int> shown;
    // static_cast assumes every component in the container is a Cell, which holds when a
    // CountingModel fills it.
    for (auto* component : container.GetCells())
        shown.push_back(static_cast<const Cell*>(component)->item);
    return shown;
}

// Half-open range: Range(4, 16) is 4 … 15, and an empty vector when from >= to.
std::vector<int> Range(int from, int to)
{
    std::vector<int> values;
    for (int i = from; i < to; ++i)
        values.push_back(i);
    return values;
}

// ---------------------------------------------------------------------------------------------
// Layout of one section for an available width (everything visible).

struct LayoutCase
{
    std::string name;
    int available;
    int items;
    int columns;
    int height;
    std::map<int, juce::Rectangle<int>> cells; // item -> bounds in the container
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class CollectionViewLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(CollectionViewLayout, ColumnsHeightAndCellPlaces)
{
    const auto& c = GetParam();
    Ledger ledger;
    CountingModel model(ledger, {c.items});
    CollectionView view;
    // A 3000-pixel height keeps every row of every case inside the visible area, so each item gets
    // a cell.
    SetUpPicker(view, model, c.available, 3000);

    auto* container = view.GetContainer(0);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetColumns(), c.columns);
    EXPECT_EQ(container->getBounds(), juce::Rectangle<int>(0, 0, c.available, c.height));
    EXPECT_EQ(view.GetContent().getHeight(), c.height);
    EXPECT_EQ(ItemsShown(*container), Range(0, c.items)) << "every item is visible, in order";
    for (const auto& [item, bounds] : c.cells)
    {
        const auto* cell = CellShowing(*container, item);
        ASSERT_NE(cell, nullptr) << "item " << item;
        EXPECT_EQ(cell->getBounds(), bounds) << "item " << item;
        EXPECT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->getParentComponent(), container);
    }
    // No headers are made, so exactly one counted component exists per item.
    EXPECT_EQ(ledger.alive, c.items);
}

// The pitch is 131 + 20 = 151, and a content height is 20 at the top plus 151 per row. Four
// columns need 4·131 + 3·20 = 584 px, so they start at (560 − 584) / 2 = −12, and item 3 sits at
// −12 + 3·151 = 441. Five columns need 735 px, giving a start of −40. The limit case is 20
// columns, 3000 px wide, starting at 1500; item 29 is row 1, column 9, at 1500 + 9·151 = 2859.
INSTANTIATE_TEST_SUITE_P(
    Table, CollectionViewLayout,
    ::testing::Values(
        // 560 / 131 = 4 columns although they need 584 px: the block overflows 12 px each side.
        LayoutCase{"FourColumnsOverflowEvenly",
                   560,
                   8,
                   4,
                   20 + 2 * 151,
                   {{0, {-12, 20, 131, 131}}, {3, {441, 20, 131, 131}}, {4, {-12, 171, 131, 131}}}},
        // Three items in five slots: the first three slots of the centred block.
        LayoutCase{"ThreeItemsInFiveSlots",
                   655,
                   3,
                   5,
                   20 + 151,
                   {{0, {-40, 20, 131, 131}}, {1, {111, 20, 131, 131}}, {2, {262, 20, 131, 131}}}},
        LayoutCase{"NarrowerThanACell",
                   100,
                   4,
                   1,
                   20 + 4 * 151,
                   {{0, {0, 20, 131, 131}}, {1, {0, 171, 131, 131}}, {3, {0, 473, 131, 131}}}},
        LayoutCase{"NoItemsStillOneRow", 560, 0, 4, 20 + 131 + 20, {}},
        // 45 columns would fit; 20 is the limit, and the rows follow the 20.
        LayoutCase{"ColumnLimitAddsRows",
                   6000,
                   30,
                   20,
                   20 + 2 * 151,
                   {{0, {1500, 20, 131, 131}}, {19, {1500 + 19 * 151, 20, 131, 131}}, {29, {2859, 171, 131, 131}}}}),
    [](const auto& info) { return info.param.name; });

TEST(CollectionView, LastItemLiesInsideItsContainerAtTheColumnLimit)
{
    Ledger ledger;
    CountingModel model(ledger, {30});
    CollectionView view;
    SetUpPicker(view, model, 6000, 3000);
    const auto* container = view.GetContainer(0);
    const auto* last = CellShowing(*container, 29);
    ASSERT_NE(last, nullptr);
    // Item 29 ends at x 2859 + 131 = 2990 and y 171 + 131 = 302, inside the 6000 × 322 container.
    EXPECT_TRUE(container->getLocalBounds().contains(last->getBounds())) << last->getBounds().toString();
}

TEST(CollectionView, HiddenSectionHasNoHeightButKeepsItsHeader)
{
    Ledger ledger;
    CountingModel model(ledger, {3, 3, 2});
    model.headers = true;
    model.hidden = {1};
    CollectionView view;
    // Headers are 30 px tall. Section 0 puts three items in one row of five columns, so its
    // container is 171 px high and the next header starts at 30 + 171 = 201.
    SetUpPicker(view, model, 655, 3000);

    ASSERT_EQ(view.GetNumSectionsBuilt(), 3);
    EXPECT_EQ(view.GetHeader(0)->getBounds(), juce::Rectangle<int>(0, 0, 655, 30));
    EXPECT_EQ(view.GetContainer(0)->getBounds(), juce::Rectangle<int>(0, 30, 655, 171));

    auto* hiddenHeader = view.GetHeader(1);
    EXPECT_EQ(hiddenHeader->getBounds(), juce::Rectangle<int>(0, 201, 655, 30));
    EXPECT_TRUE(hiddenHeader->isVisible());
    auto* hidden = view.GetContainer(1);
    EXPECT_FALSE(hidden->isVisible());
    // The hidden container keeps its y at 231 but has zero size, so header 2 follows directly at
    // 231 and the content ends at 261 + 171.
    EXPECT_EQ(hidden->getBounds(), juce::Rectangle<int>(0, 231, 0, 0));

    EXPECT_EQ(view.GetHeader(2)->getY(), 231);
    EXPECT_EQ(view.GetContainer(2)->getBounds(), juce::Rectangle<int>(0, 261, 655, 171));
    EXPECT_EQ(view.GetContent().getHeight(), 261 + 171);

    // Its cells are still asked for while its place is in the visible area.
    EXPECT_EQ(ItemsShown(*hidden), Range(0, 3));
}

TEST(CollectionView, WithoutModelOrSectionsTheContentIsEmpty)
{
    Ledger ledger;
    CollectionView view;
    view.setSize(300, 300);
    // With no model, Update builds no sections; an empty model behaves the same way.
    view.Update();
    EXPECT_EQ(view.GetNumSectionsBuilt(), 0);
    EXPECT_EQ(view.GetContent().getHeight(), 0);

    CountingModel none(ledger, {});
    view.SetModel(&none);
    EXPECT_EQ(view.GetNumSectionsBuilt(), 0);
    EXPECT_EQ(view.GetContent().getHeight(), 0);
    view.SetCellSize(50, 50, -1);
    view.SetCellSpacing(5, 5, 3);
    // Size and spacing calls with no built sections ask the model for nothing, so no cells appear.
    EXPECT_EQ(ledger.created, 0);
}

TEST(CollectionView, CellSizeBelowOneCountsAsOne)
{
    Ledger ledger;
    CountingModel model(ledger, {30});
    CollectionView view;
    SetUpPicker(view, model, 560, 3000);
    // Width 0 is clamped to 1, so 560 / 1 columns would fit, but the 20-column limit holds. Thirty
    // items therefore make two rows, and the row height is still 131.
    view.SetCellSize(0, 131, -1); // would divide by zero
    const auto* container = view.GetContainer(0);
    EXPECT_EQ(container->GetCellWidth(), 1);
    EXPECT_EQ(container->GetColumns(), 20);
    EXPECT_EQ(container->getHeight(), 20 + 2 * 151);
    // Both dimensions below one are clamped; all 30 items still get cells.
    view.SetCellSize(-3, 0, 0);
    EXPECT_EQ(container->GetCellHeight(), 1);
    EXPECT_EQ(ItemsShown(*container), Range(0, 30));
}

TEST(CollectionView, SectionIndexNotBuiltIsIgnored)
{
    Ledger ledger;
    CountingModel model(ledger, {4, 4});
    CollectionView view;
    SetUpPicker(view, model, 560, 3000);
    // Only sections 0 and 1 exist, so the call for section 2 and the spacing for section 5 leave
    // everything unchanged, and container 0 keeps 131.
    view.SetCellSize(50, 60, 1);
    view.SetCellSize(70, 80, 2);
    view.SetCellSpacing(1, 2, 5);
    EXPECT_EQ(view.GetContainer(0)->GetCellWidth(), 131);
    EXPECT_EQ(view.GetContainer(1)->GetCellWidth(), 50);
    EXPECT_EQ(view.GetContainer(1)->GetCellHeight(), 60);

    // A model that reports more sections than were built: only the built ones are laid out.
    model.items.push_back(4);
    // Neither Update nor the following resize adds a container for the third section the model now
    // reports.
    view.Update();
    view.setSize(view.getWidth() + 1, view.getHeight());
    EXPECT_EQ(view.GetNumSectionsBuilt(), 2);
}

// ---------------------------------------------------------------------------------------------
// Reuse and ownership of the cells.

// 40 items in four columns (10 rows of 151 px); the viewport shows 400 px.
struct ScrollingFixture : ::testing::Test
{
    void SetUp() override
    {
        SetUpPicker(*view, model, 560, 400);
        container = view->GetContainer(0);
        ASSERT_NE(container, nullptr);
        // Forty items in four columns make 10 rows: 20 + 10·151 = 1530 px of content against a
        // 400-px view.
        ASSERT_EQ(view->GetContent().getHeight(), 20 + 10 * 151);
    }

    void ScrollTo(int y)
    {
        view->GetViewport()->setViewPosition(0, y);
        // Confirms the viewport did not clamp the requested position.
        ASSERT_EQ(view->GetViewport()->getViewPositionY(), y);
    }

    Ledger ledger;
    CountingModel model{ledger, {40}};
    // The view is declared after the model and ledger, so it is destroyed before them and its
    // cells can still write to the ledger. Holding it by pointer lets a test destroy it early.
    std::unique_ptr<CollectionView> view = std::make_unique<CollectionView>();
    CollectionViewContainer* container = nullptr;
};

TEST_F(ScrollingFixture, ScrollingByOneRowAndRefreshingCreateNoCells)
{
    ScrollTo(5);
    // The area from 5 to 405 covers rows 0 to 2 (y 20, 171 and 322), so 12 cells.
    EXPECT_EQ(ItemsShown(*container), Range(0, 12));
    const int created = ledger.created;
    std::vector<juce::Component*> before(container->GetCells().begin(), container->GetCells().end());

    model.calls.clear();
    // The area from 156 to 556 misses row 0, which ends at 151, and reaches row 3 at 473. That is
    // still 12 cells, so each is handed back at its position for the item four further on.
    ScrollTo(5 + 151);
    EXPECT_EQ(container->GetFirstVisibleRow(), 1);
    EXPECT_EQ(ItemsShown(*container), Range(4, 16));
    EXPECT_EQ(ledger.created, created);
    ASSERT_EQ(model.calls.size(), 12u);
    for (size_t i = 0; i < model.calls.size(); ++i)
    {
        EXPECT_EQ(model.calls[i].index, 4 + static_cast<int>(i));
        EXPECT_EQ(model.calls[i].existing, before[i]) << "handed back by position";
    }
    // Placed in rows 1 to 3 of the container.
    EXPECT_EQ(CellShowing(*container, 4)->getBounds(), juce::Rectangle<int>(-12, 171, 131, 131));
    EXPECT_EQ(CellShowing(*container, 15)->getBounds(), juce::Rectangle<int>(441, 473, 131, 131));

    model.calls.clear();
    // Repeating the notification and then updating asks for the same items again; each request
    // gets back the cell already showing that item.
    view->VisibleAreaChanged(view->GetViewport()->getViewArea());
    view->Update();
    EXPECT_EQ(ledger.created, created);
    EXPECT_EQ(ItemsShown(*container), Range(4, 16));
    EXPECT_TRUE(ledger.deleted.empty());
    for (const auto& call : model.calls)
        EXPECT_EQ(call.existing, CellShowing(*container, call.index)) << "item " << call.index;
}

TEST_F(ScrollingFixture, FewerVisibleCellsDeleteTheSurplusFromTheFront)
{
    ScrollTo(156);
    std::vector<juce::Component*> before(container->GetCells().begin(), container->GetCells().end());
    ASSERT_EQ(before.size(), 12u);

    model.calls.clear();
    // The area from 156 to 356 touches only rows 1 and 2, so 8 cells. The first four old cells are
    // deleted, and the last eight are handed back in order.
    view->setSize(view->getWidth(), 200); // rows 1 and 2 only
    EXPECT_EQ(ItemsShown(*container), Range(4, 12));
    EXPECT_EQ(ledger.deleted, (std::vector<const juce::Component*>(before.begin(), before.begin() + 4)));
    ASSERT_EQ(model.calls.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(model.calls[i].existing, before[i + 4]) << "position " << i;
    EXPECT_EQ(ledger.alive, 8);
}

TEST_F(ScrollingFixture, ReplacedAndTrimmedCellsAreDeletedOnceAndTheViewLeavesNothing)
{
    model.reuse = false;
    model.headers = true;
    // Setting the same model again rebuilds the sections, so the container pointer is fetched anew
    // because the old container is gone.
    view->SetModel(&model); // a header now, and every cell replaced on each refresh
    container = view->GetContainer(0);
    const int header = 1;

    // Positions between rows and jumps back and forth exercise both growing and trimming while
    // every cell is replaced.
    for (const int y : {0, 151, 700, 3, 1000, 40})
    {
        view->GetViewport()->setViewPosition(0, y);
        EXPECT_EQ(ledger.alive, container->GetCells().size() + header) << "at " << y;
    }
    view->setSize(view->getWidth(), 120);
    EXPECT_EQ(ledger.alive, container->GetCells().size() + header);
    view->Update();
    EXPECT_EQ(ledger.alive, container->GetCells().size() + header);

    EXPECT_GT(ledger.deletedSerials.size(), 20u) << "cells were replaced";

    // Destroying the view must delete each remaining cell and header exactly once. Unique serials
    // rule out double deletion, and a count equal to created rules out leaks.
    view.reset();
    EXPECT_EQ(ledger.alive, 0);
    const std::set<int> unique(ledger.deletedSerials.begin(), ledger.deletedSerials.end());
    EXPECT_EQ(unique.size(), ledger.deletedSerials.size()) << "no component deleted twice";
    EXPECT_EQ(ledger.deletedSerials.size(), static_cast<size_t>(ledger.created));
}

TEST_F(ScrollingFixture, NewModelRebuildsTheSections)
{
    ScrollTo(300);
    Ledger otherLedger;
    CountingModel other(otherLedger, {2, 5});
    view->SetModel(&other);
    EXPECT_EQ(ledger.alive, 0) << "the old sections and their cells are gone";
    ASSERT_EQ(view->GetNumSectionsBuilt(), 2);
    // New containers start from the default cell size; the view shows what the area holds.
    EXPECT_EQ(view->GetContainer(0)->GetCellWidth(), 200);
    EXPECT_GT(otherLedger.alive, 0);

    // A null model removes every section and its cells, so the other ledger also drops to zero.
    view->SetModel(nullptr);
    EXPECT_EQ(view->GetNumSectionsBuilt(), 0);
    EXPECT_EQ(otherLedger.alive, 0);
    EXPECT_EQ(view->GetContent().getHeight(), 0);
}

// ---------------------------------------------------------------------------------------------
// The viewport's listeners.

struct RecordingListener : CollectionViewViewport::Listener
{
    RecordingListener(std::vector<std::string>& logToUse, std::string nameToLog)
        : log(logToUse), name(std::move(nameToLog))
    {
    }
    // The area is logged before onCall runs, so a listener that changes the list still appears in
    // the log.
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override
    {
        log.push_back(name + " " + area.toString().toStdString());
        if (onCall)
            onCall();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onCall;
};

TEST(CollectionViewViewport, ListenersHearTheAreaLastAddedFirstAndOnlyOnce)
{
    std::vector<std::string> log;
    juce::Component content;
    CollectionViewViewport viewport;
    RecordingListener a(log, "a"), b(log, "b"), c(log, "c");
    viewport.AddListener(&a);
    viewport.AddListener(&b);
    // A repeated add is ignored and does not move a forward; nor does adding null put anything in
    // the walk, so the order is c, b, a.
    viewport.AddListener(&a);
    viewport.AddListener(nullptr);
    viewport.AddListener(&c);
    viewport.CallListeners({1, 2, 3, 4});
    EXPECT_EQ(log, (std::vector<std::string>{"c 1 2 3 4", "b 1 2 3 4", "a 1 2 3 4"}));

    // c removes b and a during its call: the walk ends there, and c is not called again.
    log.clear();
    c.onCall = [&] {
        viewport.RemoveListener(&b);
        viewport.RemoveListener(&a);
    };
    viewport.CallListeners({0, 0, 1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"c 0 0 1 1"}));

    // A listener removing itself: the others still hear the area.
    log.clear();
    c.onCall = nullptr;
    // After b and a were removed, c is the oldest listener. Adding a and then b gives the walk b,
    // a, c.
    viewport.AddListener(&a);
    viewport.AddListener(&b);
    b.onCall = [&] { viewport.RemoveListener(&b); };
    viewport.CallListeners({5, 5, 5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"b 5 5 5 5", "a 5 5 5 5", "c 5 5 5 5"}));

    // The framework's own reports go the same way.
    log.clear();
    content.setSize(100, 500);
    // Passing false leaves the viewport not owning `content`, which lives on the stack.
    viewport.setViewedComponent(&content, false);
    viewport.setSize(100, 100);
    ASSERT_FALSE(log.empty());
    // Setting the viewed component and resizing make the viewport report its area on its own. c,
    // the oldest remaining listener, hears each report last.
    EXPECT_EQ(log.back(), "c " + viewport.getViewArea().toString().toStdString());
}
} // namespace
