// The monitor picker and the paged strip on the virtual display, saved for a person to look at:
// build/screenshots/monitor-picker.png (the pack's monitor pictures, one cell selected, scrolled
// half way) and build/screenshots/scroll-strip.png (a strip of numbered items at its start and at
// its end, with the arrows its can-scroll callbacks show and hide).
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/CollectionViewComponent.h"
#include "Analysis/Widgets/HorizontalComponentScrollView.h"
#include "Common/Constants.h"
#include "Common/SpeakerData.h"

#include "OpaqueWindow.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::CollectionViewComponent;
using Orn::Products::VOR4::Analysis::Widgets::HorizontalComponentScrollView;
namespace Common = Orn::Products::VOR4::Common;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

// Screenshots go to the folder given by a build definition.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
const juce::Colour kPage(0xff1b1b1b); // the wizard page behind the widgets

// Fills the window with the page colour so the widgets are photographed over the wizard's
// backdrop.
struct Page : Orn::Test::OpaqueWindow
{
    void paint(juce::Graphics& g) override { g.fillAll(kPage); }
};

// True when most of the area's pixels are close to `colour`.
bool MostlyColour(const juce::Image& image, const juce::Rectangle<int>& area, juce::Colour colour)
{
    // Counts the pixels whose red, green and blue each differ from `colour` by less than 12; alpha
    // is ignored.
    int near = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            near += std::abs(pixel.getRed() - colour.getRed()) < 12
                            && std::abs(pixel.getGreen() - colour.getGreen()) < 12
                            && std::abs(pixel.getBlue() - colour.getBlue()) < 12
                        ? 1
                        : 0;
        }
    // More than half must match: a 2 x 40 strip of 80 pixels needs at least 41, and an empty area
    // gives 0 > 0, so it is never mostly any colour.
    return near * 2 > area.getWidth() * area.getHeight();
}

TEST(PickerAndStripScreens, MonitorPickerWithOneModelSelectedScrolledHalfWay)
{
    RoomTest::UseBuildResources();
    // Deleting the saved settings before the context is made lets it start from defaults, not from
    // a selection saved by an earlier run.
    Orn::Products::VOR4::Analysis::AppContext::GetSettingsFileFor("VOR4 Analysis").deleteFile();
    auto context = std::make_unique<Orn::Products::VOR4::Analysis::AppContext>(RoomTest::FakeDevices());
    // The manual clock moves the context's time only on Tick, so nothing animates between the
    // steps below.
    RoomTest::ManualClock clock(*context);
    // The picker records its selection through this controller into the root node, which the
    // assertion below reads.
    Common::State::ValueTreeWidgetController pageController(&context->GetUpdateQueue(), context->GetRootNode());

    Page window;
    window.setSize(602, 442);
    auto picker = std::make_unique<CollectionViewComponent>(*context, pageController);
    window.addAndMakeVisible(*picker);
    picker->setBounds(window.getLocalBounds());
    window.addToDesktop(0);
    window.setVisible(true);

    auto& view = picker->GetCollectionView();
    auto* viewport = view.GetViewport();
    // Scrolls to half the scroll range: with content 1200 px tall in a 442 px viewport, the view
    // starts at (1200 - 442) / 2 = 379.
    viewport->setViewPosition(0, (view.GetContent().getHeight() - viewport->getHeight()) / 2);

    // The user clicks the model of row 17; the page selects it and refreshes the grid.
    constexpr int kRow = 17;
    // Only the cells the grid holds for the scrolled position are searched; the dynamic_cast skips
    // other components, and the assertion stops the test if row 17 has no cell there.
    CollectionViewComponent::CustomCellComponent* selected = nullptr;
    for (auto* component : view.GetContainer(0)->GetCells())
        if (auto* cell = dynamic_cast<CollectionViewComponent::CustomCellComponent*>(component);
            cell != nullptr && cell->GetIndex() == kRow)
            selected = cell;
    ASSERT_NE(selected, nullptr);
    Orn::Test::Click(selected->GetButton(), juce::ModifierKeys::leftButtonModifier);
    // The click must have stored the uuid of speaker 17, as a string, in the root's
    // correction-speaker property.
    ASSERT_EQ(context->GetRootNode().Get(Properties::CorrectionSpeaker).toString(),
              Common::GetSpeakers()[kRow].uuid.ToString());
    picker->SetSelectedIndex(kRow);
    view.Update();
    // One tick of the manual clock before the snapshot.
    clock.Tick();

    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("monitor-picker.png"), shot));

    // The selected cell's outline is orange; every cell shows a picture over its fill.
    const auto place = window.getLocalArea(selected, selected->getLocalBounds());
    EXPECT_TRUE(
        MostlyColour(shot, {place.getX() + 1, place.getCentreY() - 20, 2, 40}, Common::ColourPalette::mainOrange))
        << place.toString();
    for (auto* cell : view.GetContainer(0)->GetCells())
    {
        // Cells are clipped to the window, and those with less than 100 px left in view are
        // skipped, so cells that are partly scrolled out don't count.
        const auto area = window.getLocalArea(cell, cell->getLocalBounds()).getIntersection(window.getLocalBounds());
        if (area.getHeight() < 100)
            continue;
        // Trimming 30 px on each side keeps the outline and cell edges out; more than 20 pixels
        // brighter than 0.35 stand for the picture.
        const auto picture = shot.getClippedImage(area.reduced(30));
        int light = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                light += picture.getPixelAt(x, y).getBrightness() > 0.35f ? 1 : 0;
        EXPECT_GT(light, 20) << "cell "
                             << dynamic_cast<CollectionViewComponent::CustomCellComponent*>(cell)->GetIndex();
    }

    // The picker is detached and destroyed while the window, the page controller and the context
    // still exist.
    window.removeFromDesktop();
    window.removeChildComponent(picker.get());
    picker.reset();
}

// A numbered item of the strip.
struct NumberedItem : juce::Component
{
    // The number becomes the text, drawn in white at 120 pt and centred on a grey (50, 50, 50)
    // rounded rectangle inset by 1 px; the strip test looks for that grey inside the third item.
    explicit NumberedItem(int number) : text(juce::String(number)) {}
    void paint(juce::Graphics& g) override
    {
        g.setColour(juce::Colour(50, 50, 50));
        g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 12.0f);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(120.0f));
        g.drawText(text, getLocalBounds(), juce::Justification::centred);
    }
    juce::String text;
};

// An arrow beside the strip, pointing left or right.
struct Arrow : juce::Component
{
    explicit Arrow(bool pointsRight) : right(pointsRight) {}
    void paint(juce::Graphics& g) override
    {
        // The triangle fills the bounds inset by 4 px, with its tip at the middle of the right or
        // left edge; its orange is what the strip test samples at the centre.
        const auto r = getLocalBounds().toFloat().reduced(4.0f);
        juce::Path path;
        if (right)
            path.addTriangle(r.getTopLeft(), r.getBottomLeft(), {r.getRight(), r.getCentreY()});
        else
            path.addTriangle(r.getTopRight(), r.getBottomRight(), {r.getX(), r.getCentreY()});
        g.setColour(Common::ColourPalette::mainOrange);
        g.fillPath(path);
    }
    bool right;
};

// The microphone page's arrangement: a 900 x 300 strip of 270 px items 42 apart between two
// arrows that its callbacks show and hide.
struct StripWithArrows
{
    StripWithArrows(juce::Component& parent, int y, int items)
    {
        // The arrows are added hidden, so only the callbacks can show them; the callbacks are set
        // before any item is added, so every layout reaches them.
        for (auto* arrow : {&back, &forward})
            parent.addChildComponent(*arrow);
        parent.addAndMakeVisible(strip);
        strip.SetCanScrollBackFunc([this](bool can) { back.setVisible(can); });
        strip.SetCanScrollForwardFunc([this](bool can) { forward.setVisible(can); });
        // With 270 px items 42 apart, three fit the 900 px strip: 2 * 312 + 270 = 894, leaving 6
        // px.
        strip.SetItemSize(270, 270);
        strip.SetItemSpacing(42);
        for (int i = 1; i <= items; ++i)
            strip.AddItem(std::make_unique<NumberedItem>(i));
        // The arrows sit 8 px to the left and right of the strip (x 8 to 42 and 958 to 992), 60 px
        // tall, starting at y + 110.
        back.setBounds(8, y + 110, 34, 60);
        forward.setBounds(958, y + 110, 34, 60);
        strip.setBounds(50, y, 900, 300);
    }

    // The arrows are declared before the strip so they are destroyed after it, and the strip's
    // callbacks, which touch them, never outlive them.
    Arrow back{false};
    Arrow forward{true};
    HorizontalComponentScrollView strip;
};

TEST(PickerAndStripScreens, NumberedStripAtItsStartAndItsEnd)
{
    Page window;
    window.setSize(1000, 640);
    StripWithArrows start(window, 10, 5);
    StripWithArrows end(window, 330, 5);
    // Two steps forward move the second strip from items 1-3 to items 3-5, its last window.
    end.strip.ScrollForward();
    end.strip.ScrollForward();
    window.addToDesktop(0);
    window.setVisible(true);

    EXPECT_FALSE(start.back.isVisible());
    EXPECT_TRUE(start.forward.isVisible());
    EXPECT_TRUE(end.back.isVisible());
    EXPECT_FALSE(end.forward.isVisible());

    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("scroll-strip.png"), shot));

    const auto orange = Common::ColourPalette::mainOrange;
    // The 6 x 6 square at each arrow's centre is orange only when the arrow is drawn; a hidden
    // arrow leaves the page colour there.
    const auto middle = [](const Arrow& arrow) { return arrow.getBounds().withSizeKeepingCentre(6, 6); };
    EXPECT_FALSE(MostlyColour(shot, middle(start.back), orange));
    EXPECT_TRUE(MostlyColour(shot, middle(start.forward), orange));
    EXPECT_TRUE(MostlyColour(shot, middle(end.back), orange));
    EXPECT_FALSE(MostlyColour(shot, middle(end.forward), orange));
    // Three whole items per strip; nothing drawn in the 6 px past the third.
    for (const int y : {160, 480})
    {
        // Rows 160 and 480 give y 60 and 380, 50 px into each strip; x 679 is 5 px inside the
        // third item, which starts at 624 in the strip, and x 945 is one pixel past its right edge
        // at 894.
        EXPECT_TRUE(MostlyColour(shot, {50 + 624 + 5, y - 100, 4, 4}, juce::Colour(50, 50, 50)));
        EXPECT_TRUE(MostlyColour(shot, {50 + 894 + 1, y - 100, 4, 4}, kPage));
    }

    // The strips' components are detached while the window still exists; the strips are destroyed
    // before it.
    window.removeFromDesktop();
    window.removeAllChildren();
}
} // namespace
