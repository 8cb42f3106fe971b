// The monitor picker over the monitor-model table: its grid (one section, no header, four
// 131-px columns 20 apart at the save page's 602 px), the model's answers, clicks storing a
// model's identifier in "CorrectionSpeaker", the selection drawn (pixel probes of outline, tint
// and picture) after SetSelectedIndex and Update, cells reused by scrolling, a missing picture,
// and the cells' bindings while the grid trims, replaces and destroys its cells.
//
// The monitor pictures are replaced, once per process, by pictures of this test: 60 x 90 with a
// block of a colour of each row's own in the middle and transparent around it.
#include "Analysis/Widgets/CollectionViewComponent.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Constants.h"
#include "Common/SpeakerData.h"
#include "Resources/SharedImageStore.h"

#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::CollectionViewComponent;
using Cell = CollectionViewComponent::CustomCellComponent;
namespace Common = Orn::Products::VOR4::Common;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

constexpr int kWidth = 602;
constexpr int kHeight = 442;
constexpr int kPitch = 131 + 20;
constexpr int kPictureWidth = 60;
constexpr int kPictureHeight = 90;
const juce::Rectangle<int> kPictureBlock(10, 10, 40, 70);
const juce::Colour kUnselectedFill(50, 50, 50);

juce::Colour RowColour(int row)
{
    return juce::Colour(static_cast<juce::uint8>(20 + 6 * row), 200, static_cast<juce::uint8>(230 - 6 * row));
}

// Writes the test's pictures over the pack's in this process's resource folder, before the first
// picker loads one (images stay cached by path).
void UseTestPictures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto& table = Common::GetSpeakers();
    for (size_t row = 0; row < table.size(); ++row)
    {
        const auto image = Orn::Test::DrawnPng(kPictureWidth, kPictureHeight, [row](juce::Graphics& g) {
            g.setColour(RowColour(static_cast<int>(row)));
            g.fillRect(kPictureBlock);
        });
        const auto path = table[row].image.replace(".png", "@3x.png");
        ASSERT_TRUE(Orn::Test::WritePng(RoomTest::ResourceFolder().getChildFile(path), image)) << path;
    }
}

bool Near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

enum class Look
{
    Selected,
    Unselected,
    Other
};

class PickerTest : public RoomTest::RoomFixture
{
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        UseTestPictures();
        pageController = std::make_unique<Common::State::ValueTreeWidgetController>(&context->GetUpdateQueue(), Root());
        picker = std::make_unique<CollectionViewComponent>(*context, *pageController);
        picker->setSize(kWidth, kHeight);
    }

    void TearDown() override
    {
        picker.reset();
        pageController.reset();
        RoomFixture::TearDown();
    }

    // What the save page does on every change of "CorrectionSpeaker" (from its queue): selects
    // the stored model's row and refreshes the grid.
    void FollowTheStoredModelLikeThePage()
    {
        pageController->CreateUpdater(
            {Properties::CorrectionSpeaker},
            [this] {
                if (picker == nullptr)
                    return;
                const auto uuids = Common::GetSpeakerUUIDs();
                const auto found = std::find(uuids.begin(), uuids.end(), Root().Get(Properties::CorrectionSpeaker));
                picker->SetSelectedIndex(found != uuids.end() ? static_cast<int>(found - uuids.begin()) : -1);
                View().Update();
            },
            false, true);
    }

    Orn::Zinc::CollectionView& View() { return picker->GetCollectionView(); }
    Orn::Zinc::CollectionViewContainer& Grid() { return *View().GetContainer(0); }

    std::vector<Cell*> Cells()
    {
        std::vector<Cell*> cells;
        for (auto* component : Grid().GetCells())
            cells.push_back(dynamic_cast<Cell*>(component));
        return cells;
    }

    Cell* CellShowing(int row)
    {
        for (auto* cell : Cells())
            if (cell != nullptr && cell->GetIndex() == row)
                return cell;
        return nullptr;
    }

    void ScrollTo(int y)
    {
        View().GetViewport()->setViewPosition(0, y);
        ASSERT_EQ(View().GetViewport()->getViewPositionY(), y);
    }

    // What the owner does after "CorrectionSpeaker" changed.
    void Select(int row)
    {
        picker->SetSelectedIndex(row);
        View().Update();
    }

    juce::String Stored() { return Root().Get(Properties::CorrectionSpeaker).toString(); }

    // The picker painted; the cells' probes read from it.
    juce::Image Paint() { return Orn::Test::Render(*picker); }

    juce::Rectangle<int> PlaceOf(Cell& cell) { return picker->getLocalArea(&cell, cell.getLocalBounds()); }

    // The outline lies 2 px inside the cell's left edge, the tint or dark fill 7 px inside it,
    // both at mid-height, where the test pictures are transparent.
    Look LookOf(const juce::Image& image, Cell& cell)
    {
        const auto place = PlaceOf(cell);
        const auto outline = image.getPixelAt(place.getX() + 2, place.getCentreY());
        const auto fill = image.getPixelAt(place.getX() + 7, place.getCentreY());
        const auto orange = Common::ColourPalette::mainOrange;
        // The tint's colour comes back from premultiplied alpha, a few steps off.
        if (Near(outline, orange) && Near(fill, orange.withAlpha(0.3f), 8))
            return Look::Selected;
        if (Near(outline, kUnselectedFill) && Near(fill, kUnselectedFill))
            return Look::Unselected;
        return Look::Other;
    }

    // Exactly the cell of `row` (when it has one) is drawn selected, every other one unselected.
    ::testing::AssertionResult OnlySelected(int row)
    {
        const auto image = Paint();
        for (auto* cell : Cells())
        {
            if (cell == nullptr)
                return ::testing::AssertionFailure() << "a cell of another kind";
            const auto look = LookOf(image, *cell);
            const auto expected = cell->GetIndex() == row ? Look::Selected : Look::Unselected;
            if (look != expected)
                return ::testing::AssertionFailure()
                       << "cell of row " << cell->GetIndex() << " at " << PlaceOf(*cell).toString() << " looks "
                       << static_cast<int>(look);
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<Common::State::ValueTreeWidgetController> pageController;
    std::unique_ptr<CollectionViewComponent> picker;
};

TEST_F(PickerTest, OneSectionWithoutHeaderOverTheWholeTable)
{
    ASSERT_EQ(Common::GetSpeakers().size(), 36u);
    EXPECT_EQ(picker->GetNumSections(), 1);
    EXPECT_EQ(picker->GetNumItems(0), 36);
    EXPECT_EQ(picker->GetSectionHeader(0), nullptr);
    EXPECT_FALSE(picker->IsSectionHidden(0));
    ASSERT_EQ(View().GetNumSectionsBuilt(), 1);
    EXPECT_EQ(View().GetHeader(0), nullptr);
    EXPECT_EQ(Grid().GetNumItems(), 36);
    EXPECT_EQ(picker->GetSelectedIndex(), -1);

    const auto& bar = View().GetViewport()->getVerticalScrollBar();
    EXPECT_EQ(bar.findColour(juce::ScrollBar::thumbColourId), juce::Colour(59, 59, 59));
    EXPECT_EQ(bar.findColour(juce::ScrollBar::trackColourId), juce::Colour(22, 22, 22));
    EXPECT_EQ(bar.findColour(juce::ScrollBar::backgroundColourId), juce::Colour(22, 22, 22));
    EXPECT_TRUE(View().GetViewport()->isVerticalScrollBarShown());
}

// Four columns at 602 px both with the look-and-feel's scroll bar and with one 18 px thick: the
// block of four cells and three gaps (584 px) is centred in what the bar leaves.
class PickerColumns : public PickerTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PickerColumns, FourCellsOf131Px20Apart)
{
    if (GetParam() > 0)
    {
        View().GetViewport()->setScrollBarThickness(GetParam());
        View().Update();
    }
    const int thickness = View().GetViewport()->getScrollBarThickness();
    RecordProperty("ScrollBarThickness", thickness);
    const int margin = (kWidth - thickness - (4 * 131 + 3 * 20)) / 2;
    ASSERT_GE(margin, 0) << "thickness " << thickness;

    EXPECT_EQ(Grid().GetColumns(), 4);
    EXPECT_EQ(Grid().getWidth(), kWidth - thickness);
    EXPECT_EQ(View().GetContent().getHeight(), 20 + 9 * kPitch);

    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 12u); // three rows reach into 442 px
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int row = static_cast<int>(i) / 4;
        const int column = static_cast<int>(i) % 4;
        EXPECT_EQ(cells[i]->GetIndex(), static_cast<int>(i));
        EXPECT_EQ(cells[i]->getBounds(), juce::Rectangle<int>(margin + column * kPitch, 20 + row * kPitch, 131, 131))
            << "cell " << i << ", thickness " << thickness;
        EXPECT_EQ(cells[i]->GetButton().getBounds(), juce::Rectangle<int>(0, 0, 131, 131));
        EXPECT_EQ(cells[i]->GetButton().getName(), juce::String());
    }
}

INSTANTIATE_TEST_SUITE_P(ScrollBars, PickerColumns, ::testing::Values(0, 18),
                         [](const auto& info) { return info.param == 0 ? "LookAndFeelDefault" : "Thick18"; });

TEST_F(PickerTest, NoCellAtOrPastTheEndAndTheOfferedCellIsLeftAlone)
{
    auto offered = std::make_unique<Cell>(*context, 3);
    EXPECT_EQ(picker->GetItemComponent(0, 36, offered.get()), nullptr);
    EXPECT_EQ(picker->GetItemComponent(0, 1000, nullptr), nullptr);
    EXPECT_EQ(picker->GetItemComponent(0, -1, offered.get()), nullptr);
    EXPECT_EQ(offered->GetIndex(), 3);

    // Below the end it is reused as it is.
    EXPECT_EQ(picker->GetItemComponent(0, 35, offered.get()), offered.get());
    EXPECT_EQ(offered->GetIndex(), 35);

    // Something else offered is not taken: a new cell comes back and the view deletes the other.
    juce::Component other;
    std::unique_ptr<juce::Component> fresh(picker->GetItemComponent(0, 7, &other));
    ASSERT_NE(dynamic_cast<Cell*>(fresh.get()), nullptr);
    EXPECT_NE(fresh.get(), &other);
    EXPECT_EQ(dynamic_cast<Cell*>(fresh.get())->GetIndex(), 7);
}

TEST_F(PickerTest, AClickStoresTheCellsModelIdentifier)
{
    const auto uuids = Common::GetSpeakerUUIDs();
    for (int row : {5, 0, 11, 6})
    {
        auto* cell = CellShowing(row);
        ASSERT_NE(cell, nullptr) << row;
        Orn::Test::Click(cell->GetButton(), juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(Stored(), uuids[static_cast<size_t>(row)].toString()) << row;
        EXPECT_EQ(Stored(), Common::GetSpeakers()[static_cast<size_t>(row)].uuid.ToString()) << row;
        clock->Tick();
        // The radio bindings follow: the clicked cell is on, the others off.
        for (auto* other : Cells())
            EXPECT_EQ(other->GetButton().getToggleState(), other == cell) << row << " " << other->GetIndex();
    }
}

TEST_F(PickerTest, TheSelectedIndexDrawsExactlyThatCellSelected)
{
    ASSERT_TRUE(OnlySelected(-1));
    for (int row : {6, 0, 11})
    {
        Orn::Test::Click(CellShowing(row)->GetButton(), juce::ModifierKeys::leftButtonModifier);
        Select(row);
        EXPECT_TRUE(OnlySelected(row)) << row;
    }
}

TEST_F(PickerTest, WithoutSelectionEveryCellHandedOutIsUnselectedWhateverTheProperty)
{
    const auto uuids = Common::GetSpeakerUUIDs();
    Root().Set(Properties::CorrectionSpeaker, uuids[4]);
    clock->Tick();
    Select(-1);
    EXPECT_TRUE(OnlySelected(-1));

    // Also every cell asked for directly, new or reused.
    auto reused = std::make_unique<Cell>(*context, 0);
    for (int row = 0; row < 36; ++row)
    {
        Root().Set(Properties::CorrectionSpeaker, uuids[static_cast<size_t>(row)]);
        ASSERT_EQ(picker->GetItemComponent(0, row, reused.get()), reused.get());
        EXPECT_FALSE(reused->GetButton().getToggleState()) << row;
        std::unique_ptr<juce::Component> fresh(picker->GetItemComponent(0, row, nullptr));
        EXPECT_FALSE(dynamic_cast<Cell*>(fresh.get())->GetButton().getToggleState()) << row;
    }

    // A cell turns on when its binding sees the property change to its identifier.
    Root().Set(Properties::CorrectionSpeaker, uuids[4]);
    clock->Tick();
    EXPECT_TRUE(OnlySelected(4));
}

TEST_F(PickerTest, ReusedCellsShowTheirNewPictureAndSelectionAndStoreTheirNewEntry)
{
    const auto uuids = Common::GetSpeakerUUIDs();
    Root().Set(Properties::CorrectionSpeaker, uuids[5]);
    clock->Tick();
    Select(5);
    const auto before = Cells();
    ASSERT_EQ(before.size(), 12u);

    ScrollTo(kPitch + 1); // one row down: same number of cells, handed back by position
    const auto after = Cells();
    ASSERT_EQ(after, before);
    const auto image = Paint();
    for (size_t i = 0; i < after.size(); ++i)
    {
        auto& cell = *after[i];
        EXPECT_EQ(cell.GetIndex(), static_cast<int>(i) + 4);
        EXPECT_TRUE(
            Near(image.getPixelAt(PlaceOf(cell).getCentreX(), PlaceOf(cell).getCentreY()), RowColour(cell.GetIndex())))
            << "picture of row " << cell.GetIndex();
        EXPECT_EQ(LookOf(image, cell), cell.GetIndex() == 5 ? Look::Selected : Look::Unselected) << cell.GetIndex();
    }

    // The cell that showed row 1 now shows row 5; the one that showed row 5 now row 9.
    EXPECT_EQ(after[1]->GetIndex(), 5);
    Orn::Test::Click(after[5]->GetButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Stored(), uuids[9].toString());
    Orn::Test::Click(after[0]->GetButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Stored(), uuids[4].toString());
}

TEST_F(PickerTest, APictureThatIsNotSquareIsFittedWithoutDistortionAndCentred)
{
    auto& cell = *CellShowing(2);
    const auto image = Orn::Test::Render(cell);
    juce::Rectangle<int> block;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (Near(image.getPixelAt(x, y), RowColour(2), 8))
                block = block.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : block.getUnion(juce::Rectangle<int>(x, y, 1, 1));

    // The 60 x 90 picture fills the 127 px high frame: scale 127 / 90.
    const double scale = 127.0 / kPictureHeight;
    // Edge pixels blend with the fill: up to a pixel less on each side.
    EXPECT_NEAR(block.getWidth(), kPictureBlock.getWidth() * scale, 2.5);
    EXPECT_NEAR(block.getHeight(), kPictureBlock.getHeight() * scale, 2.5);
    EXPECT_NEAR(block.toFloat().getCentreX(), 1 + 127 / 2.0, 1.5);
    EXPECT_NEAR(block.toFloat().getCentreY(), 1 + 127 / 2.0, 1.5);
}

TEST_F(PickerTest, AMissingPictureLeavesTheFrameEmpty)
{
    const auto path = Common::GetSpeakers()[35].image.replace(".png", "@3x.png");
    RoomTest::HiddenResource hidden(path);
    Orn::Zinc::SharedImageStore::ReleaseUnusedImages();

    Cell cell(*context, 35);
    cell.setSize(131, 131);
    const auto image = Orn::Test::Render(cell);
    // Inside the rounded corners.
    for (int y = 6; y < 125; ++y)
        for (int x = 6; x < 125; ++x)
            ASSERT_TRUE(Near(image.getPixelAt(x, y), kUnselectedFill)) << x << ", " << y;

    Orn::Test::Click(cell.GetButton(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Stored(), Common::GetSpeakers()[35].uuid.ToString());
}

// The cells' bindings die with them: the property changes (and its queued bindings drain)
// around every step in which the grid reuses, trims, replaces and finally destroys cells, with
// the page's controller destroyed before or after the picker. Meant for the ASan build.
class PickerLifetimes : public PickerTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PickerLifetimes, BindingsDieWithTheirCells)
{
    const bool controllerLast = GetParam();
    FollowTheStoredModelLikeThePage();
    const auto uuids = Common::GetSpeakerUUIDs();
    int next = 0;
    // Changes the property with the change still queued for the step that follows.
    const auto change = [&] {
        next = (next + 7) % 36;
        Root().Set(Properties::CorrectionSpeaker, uuids[static_cast<size_t>(next)]);
    };
    // Drains the queue; every cell left shows whether it holds the stored model.
    const auto drainAndCheck = [&](const char* step) {
        clock->Tick();
        for (auto* cell : Cells())
            EXPECT_EQ(cell->GetButton().getToggleState(), cell->GetIndex() == next)
                << step << " row " << cell->GetIndex();
    };

    change();
    ScrollTo(2 * kPitch + 5); // cells reused
    drainAndCheck("scrolled");

    change();
    picker->setSize(kWidth, 160); // fewer rows: the surplus is trimmed from the front
    EXPECT_EQ(Cells().size(), 8u);
    drainAndCheck("trimmed");

    change();
    View().SetModel(picker.get()); // every cell replaced
    EXPECT_FALSE(Cells().empty());
    // New sections start from the grid's own cell size and spacing: the picker's again.
    View().SetCellSize(CollectionViewComponent::scCellSize, CollectionViewComponent::scCellSize, -1);
    View().SetCellSpacing(CollectionViewComponent::scCellSpacing, CollectionViewComponent::scCellSpacing, -1);
    drainAndCheck("new model");

    change();
    picker->setSize(kWidth, kHeight);
    Select(next);
    EXPECT_TRUE(OnlySelected(next));
    drainAndCheck("grown");

    change();
    if (!controllerLast)
    {
        pageController.reset();
        change();
        drainAndCheck("controller gone");
    }
    picker.reset();
    change();
    clock->Tick();
    change();
    pageController.reset();
    change();
    clock->Tick();
    EXPECT_TRUE(context->GetUpdateQueue().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Orders, PickerLifetimes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ControllerLast" : "ControllerFirst"; });
} // namespace
