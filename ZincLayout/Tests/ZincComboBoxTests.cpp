// The styled combo box: items from list texts (ids kept for empty entries), justification of
// the box and popup texts, item icons from SVG drawings (a missing file keeps its place),
// text colour reaching the label at once, popup display texts, the box, arrow and label drawn
// by its look-and-feel (the item's text and the text when nothing is selected on one line clear
// of the arrow), and popup items and their ideal sizes drawn through the look-and-feel into
// images (no display). Fonts are Roboto from the test resources.
#include "ZincWrapperTestSupport.h"

#include "ZincLayout/ListText.h"
#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::InkBounds;
using Orn::Test::Render;
using Orn::Test::ZincPanel;
using Orn::ZincLayout::Wrappers::Zinc::ZincComboBox;

// The default text, outline, arrow and popup text colour (the defaults table below writes
// "ff555555" for TextColor, PopupTextColor and OutLineColor), so the bare-box and popup checks
// compare against it exactly.
const juce::Colour kDarkGrey(0xff555555);
// The text colour of a ticked popup item, compared exactly against the most opaque pixel of the
// drawn item.
const juce::Colour kOrange(255, 130, 46);

// Black shapes, as the product's icons are drawn.
const char* const kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <rect x="0" y="0" width="20" height="20" fill="#000000"/></svg>)";
// A second drawable shape, used when the path list changes so that the rebuilt icon at index 0 is
// a real drawing again.
const char* const kTriangleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <path d="M0 20 L10 0 L20 20 Z" fill="#000000"/></svg>)";

// The label the box shows its text in.
juce::Label& LabelOf(juce::ComboBox& box)
{
    // Returns the first direct child that is a juce::Label, including the FakeLabel subclass used
    // with icons; throwing when there is none makes a test fail with a message instead of
    // dereferencing nothing.
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return *label;
    throw std::runtime_error("no label");
}

::testing::AssertionResult Near(juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    // Differences are taken per channel, alpha included, and the colours match only if every
    // channel is within the tolerance; for example 0xff2a2a2a against an actual 0xff2b2a29 passes
    // with the default tolerance of 1.
    const int d[] = {actual.getRed() - expected.getRed(), actual.getGreen() - expected.getGreen(),
                     actual.getBlue() - expected.getBlue(), actual.getAlpha() - expected.getAlpha()};
    for (const int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << actual.toString() << " is not near " << expected.toString();
    return ::testing::AssertionSuccess();
}

// The most opaque pixel of the image.
juce::Colour Opaquest(const juce::Image& image)
{
    // A default juce::Colour has alpha 0, so a fully transparent image returns transparent black;
    // because the comparison is strict, the first pixel met in row order wins among equally opaque
    // ones.
    juce::Colour result;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > result.getAlpha())
                result = image.getPixelAt(x, y);
    return result;
}

// Test fixture that registers the font and the icon files in its constructor, before any test
// builds a panel, so that paths named in attributes can resolve; "Icons/missing.svg" is
// deliberately never registered.
class ZincComboBoxes : public ZincPanel
{
protected:
    ZincComboBoxes()
    {
        resources.AddRoboto();
        resources.AddText("Icons/square.svg", kSquareSvg);
        resources.AddText("Icons/triangle.svg", kTriangleSvg);
        // XML that parses but holds no drawing, so its icon slot must come out empty.
        resources.AddText("Icons/not-svg.svg", "<html><body>no drawing</body></html>");
        // Text that cannot be parsed as XML, which also gives an empty icon slot.
        resources.AddText("Icons/broken.svg", "<svg><rect");
        // A real PNG picture under a path in the icon list, which still yields no drawable icon.
        resources.AddPng("Icons/raster.png", Orn::Test::SolidPng(4, 4, juce::Colours::black));
    }

    // A box of 120 x 24 at the origin with these attributes.
    juce::ComboBox& Box(const juce::String& attributes)
    {
        // The caller's attributes are pasted verbatim into the element after the fixed six (Id, X,
        // Y, Width, Height, Visible), so they must be well-formed XML attributes with quotes
        // escaped as &quot;; an empty string leaves every other attribute at its default.
        Build(R"(<Panel><ZincComboBox Id="c" X="0" Y="0" Width="120" Height="24" Visible="1" )" + attributes
              + "/></Panel>");
        return Get<juce::ComboBox>("c");
    }

    ZincComboBox::ComboBoxLookAndFeel& Laf(juce::ComboBox& box)
    {
        // Throws rather than returning a null reference when the box's look-and-feel is not the
        // wrapper's own class, so later calls through it are always on the right type.
        auto* laf = dynamic_cast<ZincComboBox::ComboBoxLookAndFeel*>(&box.getLookAndFeel());
        if (laf == nullptr)
            throw std::runtime_error("not the combo box's look-and-feel");
        return *laf;
    }

    // One popup item drawn through the look-and-feel into a transparent image.
    static juce::Image Item(ZincComboBox::ComboBoxLookAndFeel& laf, juce::Rectangle<int> area, bool separator,
                            bool active, bool highlighted, bool ticked, bool subMenu, const juce::String& text,
                            const juce::String& shortcut = {})
    {
        // The image is cleared to transparent and uses a software image, so nothing needs a
        // display and any ink measured afterwards comes only from the look-and-feel; the area
        // should start at the origin to fit the image.
        juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // The last two arguments pass no icon and no override text colour, so the look-and-feel
        // must pick the text colour itself from the tick, active and custom-popup state.
        laf.drawPopupMenuItem(g, area, separator, active, highlighted, ticked, subMenu, text, shortcut, nullptr,
                              nullptr);
        return image;
    }
};

// ---------------------------------------------------------------------------------------------
// Items

struct ItemsCase
{
    // Case name, also used as the generated test name.
    const char* name;
    // An empty string makes the box use its default ComboOptions.
    const char* attribute; // the whole attribute, or nothing
    // Expected id and text for each item, in box order.
    std::vector<std::pair<int, const char*>> items;
};

// Lets GoogleTest print the case by its name instead of dumping the structure's bytes.
void PrintTo(const ItemsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZincComboBoxItems : public ZincComboBoxes, public ::testing::WithParamInterface<ItemsCase>
{
};

TEST_P(ZincComboBoxItems, FollowTheListText)
{
    auto& box = Box(GetParam().attribute);
    // ASSERT rather than EXPECT, so the loop below never indexes past the expected list.
    ASSERT_EQ(box.getNumItems(), static_cast<int>(GetParam().items.size()));
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ(box.getItemId(i), GetParam().items[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(box.getItemText(i), GetParam().items[static_cast<size_t>(i)].second) << i;
    }
    EXPECT_EQ(box.getSelectedId(), 0); // the wrapper selects nothing

    // What reaches juce::ComboBox::addItem: never an empty text, a zero or a repeated id (JUCE
    // asserts on each).
    std::set<int> ids;
    // Re-parses the option text stored in the tree, to check that what the parser yields for
    // juce::ComboBox::addItem is usable, independently of what the box ended up holding.
    for (const auto& item : Orn::ZincLayout::ListText::ToItems(Tree("c")["ComboOptions"].toString()))
    {
        EXPECT_TRUE(item.text.isNotEmpty());
        EXPECT_GT(item.id, 0);
        // std::set::insert reports false in .second for an id seen before, which catches a
        // duplicate.
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
    }
    // The parser and the box must agree on the count, so entries the parser drops never reach the
    // box.
    EXPECT_EQ(static_cast<int>(ids.size()), box.getNumItems());
}

// In "LoneComma" and "RunOfBlanks" the stray comma or second blank takes id 2 as an empty entry,
// which is skipped, so the next item gets id 3; quoted texts joined by bare commas with no space
// become a single item.
INSTANTIATE_TEST_SUITE_P(
    Table, ZincComboBoxItems,
    ::testing::Values(ItemsCase{"Default", "", {{1, "none"}}}, ItemsCase{"Empty", R"(ComboOptions="")", {}},
                      ItemsCase{"QuotedCommaSpace",
                                R"(ComboOptions="&quot;Quick Mode&quot;, &quot;Advanced&quot;, &quot;Off&quot;")",
                                {{1, "Quick Mode"}, {2, "Advanced"}, {3, "Off"}}},
                      ItemsCase{"QuotedCommasAlone",
                                R"(ComboOptions="&quot;Quick&quot;,&quot;Advanced&quot;,&quot;Off&quot;")",
                                {{1, "QuickAdvancedOff"}}},
                      ItemsCase{"LoneComma", R"(ComboOptions="Left , Right")", {{1, "Left"}, {3, "Right"}}},
                      ItemsCase{"RunOfBlanks", R"(ComboOptions="44.1kHz  48kHz")", {{1, "44.1kHz"}, {3, "48kHz"}}}),
    [](const ::testing::TestParamInfo<ItemsCase>& info) { return std::string(info.param.name); });

TEST_F(ZincComboBoxes, ItemsAreRebuiltLiveAndTheBoxWantsNoFocus)
{
    auto& box = Box("");
    // The wrapper turns keyboard focus off and gives the box no component name.
    EXPECT_FALSE(box.getWantsKeyboardFocus());
    EXPECT_EQ(box.getName(), "");
    int changes = 0;
    box.onChange = [&] { ++changes; };
    // A silent selection first, so the following rebuild has a selection to clear.
    box.setSelectedId(1, juce::dontSendNotification);
    // Changing the option text in the tree rebuilds the items at once: "a b" gives two items, and
    // the earlier selection is dropped.
    Tree("c").setProperty("ComboOptions", "a b", nullptr);
    EXPECT_EQ(box.getNumItems(), 2);
    EXPECT_EQ(box.getItemText(1), "b");
    EXPECT_EQ(box.getSelectedId(), 0);
    // Pumping the message loop gives any asynchronous change notification from the rebuild time to
    // arrive; none must come, so onChange is never called by a rebuild.
    Orn::Test::RunMessageLoopFor(50);
    EXPECT_EQ(changes, 0);
}

// ---------------------------------------------------------------------------------------------
// Justification

TEST_F(ZincComboBoxes, JustificationCentresTheBoxTextAndThePopupTexts)
{
    // Both of these justification indices are expected to centre the text.
    for (const auto* index : {"8", "16"})
    {
        // A new box is built on each pass, so the reference from the previous pass is no longer
        // used.
        auto& box = Box(juce::String("ComboOptions=\"Wide\" LabelTextJustification=\"") + index + "\"");
        EXPECT_EQ(box.getJustificationType(), juce::Justification(juce::Justification::centred)) << index;
        // Selecting the item gives the label text to render.
        box.setSelectedId(1, juce::dontSendNotification);
        EXPECT_EQ(LabelOf(box).getJustificationType(), juce::Justification(juce::Justification::centred));

        const auto boxInk = InkBounds(Render(LabelOf(box)));
        ASSERT_FALSE(boxInk.isEmpty());
        // The box is 120 px wide, so centred ink sits around x 60; the popup item area below is
        // 200 by 24, so its centre is (100, 12).
        EXPECT_NEAR(boxInk.getCentreX(), 60, 3) << index;

        const auto item = InkBounds(Item(Laf(box), {0, 0, 200, 24}, false, true, false, false, false, "Wide"));
        ASSERT_FALSE(item.isEmpty());
        EXPECT_NEAR(item.getCentreX(), 100, 3) << index;
        EXPECT_NEAR(item.getCentreY(), 12, 3) << index;
    }

    // Left by default; a negative index gives no flags at all.
    auto& box = Box(R"(ComboOptions="Wide")");
    // With no justification attribute the popup text starts near the left edge.
    const auto left = InkBounds(Item(Laf(box), {0, 0, 200, 24}, false, true, false, false, false, "Wide"));
    EXPECT_LT(left.getX(), 10);
    // A negative index maps to an empty justification with no flags, not to left.
    Tree("c").setProperty("LabelTextJustification", -1, nullptr);
    EXPECT_EQ(box.getJustificationType().getFlags(), 0);
}

// ---------------------------------------------------------------------------------------------
// Icons

TEST_F(ZincComboBoxes, IconsKeepTheirItemsAndShowInTheTextColourInsteadOfTheText)
{
    // Four items and four icon paths in the same order, covering a missing file, a drawing, XML
    // without a drawing and a raster image; TextColor comes last in the element.
    auto& box = Box(
        R"(ComboOptions="One Two Three Four" ComboSVGOptions="Icons/missing.svg Icons/square.svg Icons/not-svg.svg Icons/raster.png" TextColor="ff00ff00")");
    auto& laf = Laf(box);
    const auto& icons = laf.GetIcons();
    ASSERT_EQ(icons.size(), 4);
    EXPECT_EQ(icons[0], nullptr); // no such file: its place is kept
    EXPECT_NE(icons[1], nullptr);
    EXPECT_EQ(icons[2], nullptr); // XML but no drawing
    EXPECT_EQ(icons[3], nullptr); // a picture, not a drawing
    // While any icon path is given, the box shows its text through a FakeLabel.
    EXPECT_NE(dynamic_cast<ZincComboBox::FakeLabel*>(&LabelOf(box)), nullptr);
    // The path list keeps all four entries even where the icon failed to load.
    EXPECT_EQ(laf.GetCustomSVGPaths().size(), 4);
    // "TextColor" came after the icons in the element, and still reached the label.
    EXPECT_EQ(LabelOf(box).findColour(juce::Label::textColourId), juce::Colour(0xff00ff00));

    // The first item has no icon, and the box shows no text either.
    box.setSelectedId(1, juce::dontSendNotification);
    // With the background off, only the icon or the text could leave ink, and item 1 has neither.
    Tree("c").setProperty("DrawBackground", false, nullptr);
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(box)));

    // The second shows the square, black drawn green, inset by 4 and centred: 16 x 16.
    box.setSelectedId(2, juce::dontSendNotification);
    const auto image = Render(box);
    // Worked size: the box height 24 minus an inset of 4 on each side gives a 16 px square,
    // centred at x (120 - 16) / 2 = 52 and y 4; the square's black fill is drawn in the text
    // colour.
    EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(52, 4, 16, 16));
    EXPECT_EQ(image.getPixelAt(60, 12), juce::Colour(0xff00ff00));

    Tree("c").setProperty("ComboSVGInset", 8, nullptr);
    // An inset of 8 leaves 24 - 16 = 8 px, centred at x (120 - 8) / 2 = 56 and y 8.
    EXPECT_EQ(InkBounds(Render(box)), juce::Rectangle<int>(56, 8, 8, 8));

    // Nothing selected counts as beyond the list.
    box.setSelectedId(0, juce::dontSendNotification);
    // With no selection the box draws no icon and no text, just as for an index past the icon
    // list.
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(box)));

    // A change of the paths rebuilds the icons and brings the text label back when emptied.
    Tree("c").setProperty("ComboSVGOptions", "Icons/triangle.svg Icons/broken.svg", nullptr);
    ASSERT_EQ(laf.GetIcons().size(), 2);
    EXPECT_NE(laf.GetIcons()[0], nullptr);
    EXPECT_EQ(laf.GetIcons()[1], nullptr);
    Tree("c").setProperty("ComboSVGOptions", "", nullptr);
    // An empty list removes every icon, puts a plain label back and restores its minimum
    // horizontal scale to 1.0.
    EXPECT_EQ(laf.GetIcons().size(), 0);
    EXPECT_EQ(dynamic_cast<ZincComboBox::FakeLabel*>(&LabelOf(box)), nullptr);
    EXPECT_FLOAT_EQ(LabelOf(box).getMinimumHorizontalScale(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Text colour

TEST_F(ZincComboBoxes, TextColorReachesTheLabelAndTheArrowAtOnce)
{
    // An empty ComboSVGOptions keeps the plain label; with the background off, only the arrow and
    // the label can leave ink.
    auto& box =
        Box(R"(ComboOptions="Alpha" ComboSVGOptions="" TextColor="ff2080ff" ArrowX="100" ArrowY="8" ArrowWidth="12"
                       ArrowHeight="8" DrawBackground="0")");
    box.setSelectedId(1, juce::dontSendNotification);
    EXPECT_EQ(LabelOf(box).findColour(juce::Label::textColourId), juce::Colour(0xff2080ff));
    // The same TextColor also sets the box's arrow colour.
    EXPECT_EQ(box.findColour(juce::ComboBox::arrowColourId), juce::Colour(0xff2080ff));
    // Antialiased text is never fully opaque everywhere, so the most opaque pixel is compared with
    // its alpha forced to 1.
    EXPECT_EQ(Opaquest(Render(LabelOf(box))).withAlpha(1.0f), juce::Colour(0xff2080ff));

    // A later change of TextColor reaches the label without a rebuild.
    Tree("c").setProperty("TextColor", "ffff0000", nullptr);
    EXPECT_EQ(LabelOf(box).findColour(juce::Label::textColourId), juce::Colour(0xffff0000));
    const auto image = Render(box);
    // Pixel (106, 10) lies inside the arrow, which spans x 100 to 112 and y 8 to 16, so it shows
    // the new colour; the tolerance of 3 covers premultiplied rounding.
    EXPECT_TRUE(Near(image.getPixelAt(106, 10).withAlpha(1.0f), juce::Colour(0xffff0000), 3));
    EXPECT_EQ(Opaquest(Render(LabelOf(box))).withAlpha(1.0f), juce::Colour(0xffff0000));

    // "0" is a fully transparent colour, so with no background neither text nor arrow leaves any
    // ink.
    Tree("c").setProperty("TextColor", "0", nullptr);
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(box)));
}

// ---------------------------------------------------------------------------------------------
// Popup texts

TEST_F(ZincComboBoxes, PopupCustomTextsAreShownAndSizedInThePopupOnly)
{
    // Display texts for the popup: "Quick" is followed by the long display text, and "Off" is the
    // last entry, with nothing after it.
    auto& box = Box(
        R"(ComboOptions="Quick Advanced Off" PopupCustomTexts="&quot;Quick&quot;, &quot;Quick measurement (7 points)&quot;, Off")");
    auto& laf = Laf(box);
    EXPECT_EQ(laf.GetCustomTexts(), juce::StringArray("Quick", "Quick measurement (7 points)", "Off"));
    // Looking up "Quick" gives the entry after it; a text with no entry comes back unchanged, and
    // matching is case-sensitive, so "quick" is also returned as is.
    EXPECT_EQ(laf.GetPopupItemText("Quick"), "Quick measurement (7 points)");
    EXPECT_EQ(laf.GetPopupItemText("Advanced"), "Advanced");
    EXPECT_EQ(laf.GetPopupItemText("Off"), ""); // matched by the last entry
    EXPECT_EQ(laf.GetPopupItemText("quick"), "quick");

    // The box shows the item's own text.
    box.setSelectedId(1, juce::dontSendNotification);
    // The closed box shows the item's own text, not its popup display text.
    EXPECT_EQ(LabelOf(box).getText(), "Quick");

    // The popup draws and sizes the display text.
    const auto drawn = InkBounds(Item(laf, {0, 0, 400, 24}, false, true, false, false, false, "Quick"));
    const auto own = InkBounds(Item(laf, {0, 0, 400, 24}, false, true, false, false, false, "Advanced"));
    // The long display text is drawn, so its ink is more than twice as wide as the plain
    // "Advanced".
    EXPECT_GT(drawn.getWidth(), 2 * own.getWidth());
    // An empty display text draws nothing at all in the popup row.
    EXPECT_TRUE(Orn::Test::AllTransparent(Item(laf, {0, 0, 400, 24}, false, true, false, false, false, "Off")));

    int width = 0;
    int height = 0;
    laf.getIdealPopupMenuItemSize("Quick", false, 24, width, height);
    // The width is measured on the display text, plus twice the row height: 2 x 24 = 48.
    EXPECT_EQ(width, laf.getPopupMenuFont().getStringWidth("Quick measurement (7 points)") + 48);
    EXPECT_EQ(height, 24);
}

// ---------------------------------------------------------------------------------------------
// Box drawing

TEST_F(ZincComboBoxes, ABareBoxIsBlackWithADarkGreyOutlineAndNoArrow)
{
    auto& box = Box("");
    box.setSelectedId(1, juce::dontSendNotification);
    // The tree is taken after the box is built, so it holds every default the wrapper wrote.
    const auto tree = Tree("c");
    // The defaults the wrapper must write, in the order it must write them, after the six
    // attributes that Box() always gives.
    const std::pair<const char*, juce::var> defaults[] = {
        {"ComboOptions", "none"},
        {"LabelTextJustification", 0},
        {"ComboSVGOptions", ""},
        {"ComboSVGInset", 4},
        {"ArrowX", 0},
        {"ArrowY", 0},
        {"ArrowWidth", 0},
        {"ArrowHeight", 0},
        {"CornerRadius", 0},
        {"RoundedAtTop", true},
        {"RoundedAtBottom", true},
        {"TextFont", ""},
        {"TextFontSize", 0},
        {"TextColor", "ff555555"},
        {"DrawBackground", true},
        {"CustomPopup", false},
        {"PopupTextFont", ""},
        {"PopupBackgroundColor", "ff000000"},
        {"PopupTextColor", "ff555555"},
        {"ComboBoxColor", "ff000000"},
        {"OutLineColor", "ff555555"},
        {"PopupCustomTexts", ""},
    };
    // Six attributes given by Box() plus one per default, so no property is written that is not in
    // the table.
    ASSERT_EQ(tree.getNumProperties(), 6 + static_cast<int>(std::size(defaults)));
    for (int i = 0; i < static_cast<int>(std::size(defaults)); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(6 + i).toString(), defaults[i].first) << "table order";
        EXPECT_EQ(tree[defaults[i].first], defaults[i].second) << defaults[i].first;
    }

    auto& laf = Laf(box);
    EXPECT_EQ(laf.findColour(juce::PopupMenu::backgroundColourId), juce::Colours::black);
    // The highlighted row background is grey at 30 % opacity.
    EXPECT_EQ(laf.findColour(juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::grey.withAlpha(0.3f));
    EXPECT_EQ(box.getJustificationType(), juce::Justification(juce::Justification::left));
    EXPECT_EQ(LabelOf(box).findColour(juce::Label::textColourId), kDarkGrey);
    EXPECT_EQ(LabelOf(box).getText(), "none");
    // Worked size: 0.85 x 24 = 20.4, capped at 16, so a box 24 px tall gets a 16 px font.
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(box).getHeight(), 16.0f); // min(16, 0.85 x 24)

    // The outline's 2 px start half a pixel in: the first column half covered, the second full.
    const auto image = Render(box);
    // A 2 px outline starting half a pixel in covers x 0.5 to 2.5: column 1 fully and columns 0
    // and 2 by half, so those show about half of 0x55 over the black body, 0x2a.
    EXPECT_EQ(image.getPixelAt(1, 12), kDarkGrey);
    EXPECT_EQ(image.getPixelAt(60, 1), kDarkGrey);
    EXPECT_EQ(image.getPixelAt(118, 12), kDarkGrey);
    EXPECT_TRUE(Near(image.getPixelAt(0, 12), juce::Colour(0xff2a2a2a)));
    EXPECT_TRUE(Near(image.getPixelAt(2, 12), juce::Colour(0xff2a2a2a)));
    // The arrow width and height default to zero, so nothing is drawn over the body near the right
    // edge.
    EXPECT_EQ(image.getPixelAt(110, 12), juce::Colours::black); // no arrow
    // The text is dark grey, at the left.
    const auto text = InkBounds(Render(LabelOf(box)));
    EXPECT_LT(text.getX(), 10);
    EXPECT_EQ(Opaquest(Render(LabelOf(box))), kDarkGrey);
}

TEST_F(ZincComboBoxes, CornersArrowAndBackground)
{
    // Rounded corners only at the top, and no items, so only the body and the outline are drawn.
    auto& box = Box(R"(ComboOptions="" CornerRadius="6" RoundedAtBottom="false")");
    auto image = Render(box);
    // The top corners fall outside a radius of 6 and stay transparent.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0); // rounded away
    EXPECT_EQ(image.getPixelAt(119, 0).getAlpha(), 0);
    // The bottom corners are square and almost fully opaque.
    EXPECT_GT(image.getPixelAt(1, 22).getAlpha(), 200); // square
    EXPECT_GT(image.getPixelAt(118, 22).getAlpha(), 200);
    // The centre shows the default ComboBoxColor, black.
    EXPECT_EQ(image.getPixelAt(60, 12), juce::Colours::black);

    // Numbers 0 and 1 are accepted as booleans and swap the rounded edge to the bottom.
    Tree("c").setProperty("RoundedAtTop", 0, nullptr);
    Tree("c").setProperty("RoundedAtBottom", 1, nullptr);
    image = Render(box);
    EXPECT_GT(image.getPixelAt(1, 1).getAlpha(), 200);
    EXPECT_EQ(image.getPixelAt(0, 23).getAlpha(), 0);

    // The arrow over a transparent body: 0.9 enabled, 0.2 disabled.
    Tree("c").setProperty("DrawBackground", "0", nullptr);
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(box)));
    auto tree = Tree("c");
    tree.setProperty("ArrowX", 90, nullptr);
    tree.setProperty("ArrowY", 6, nullptr);
    tree.setProperty("ArrowWidth", 20, nullptr);
    tree.setProperty("ArrowHeight", 12, nullptr);
    image = Render(box);
    // The arrow's ink fills its given rectangle exactly.
    EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(90, 6, 20, 12));
    EXPECT_TRUE(Near(image.getPixelAt(100, 9).withAlpha(1.0f), kDarkGrey, 3)); // premultiplied
    // Worked alpha: 0.9 x 255 = 229.5, rounded to 230 when enabled; disabled gives 0.2 x 255 = 51.
    EXPECT_NEAR(image.getPixelAt(100, 9).getAlpha(), 230, 1);
    box.setEnabled(false);
    EXPECT_NEAR(Render(box).getPixelAt(100, 9).getAlpha(), 51, 1);
    box.setEnabled(true);

    // A width or height of zero: no arrow.
    tree.setProperty("ArrowHeight", 0, nullptr);
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(box)));
}

TEST_F(ZincComboBoxes, TheLabelTextStopsShortOfAnArrowItWouldRunInto)
{
    // A 12 pt font and an arrow 10 wide; ArrowX is left at its default and set for each drawing
    // below.
    auto& box = Box(R"(ComboOptions="x" TextFont="Fonts/Roboto/Roboto-Regular.ttf" TextFontSize="12" ArrowY="6"
                       ArrowWidth="10" ArrowHeight="8")");
    auto& laf = Laf(box);
    // A separate label with the box's font and a fixed scale of 1.0, so the text cannot be
    // squeezed and its ink width depends only on where the look-and-feel clips it.
    juce::Label label;
    label.setBounds(0, 0, 200, 24);
    label.setFont(laf.getComboBoxFont(box));
    label.setMinimumHorizontalScale(1.0f);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    // About 95 px of text.
    juce::String text;
    // Appends "m" while the text stays under 96 px, then fills the remaining space with "i",
    // giving a width just below 96 px.
    for (const auto* piece : {"m", "i"})
        while (label.getFont().getStringWidthFloat(text + piece) < 96.0f)
            text << piece;
    label.setText(text, juce::dontSendNotification);
    const float width = label.getFont().getStringWidthFloat(text);
    ASSERT_GT(width, 92.0f);
    ASSERT_LT(width, 96.0f);

    // Moves the arrow through the tree, then draws the label via the box's look-and-feel into a
    // clear 200 by 24 image and returns the ink.
    const auto draw = [&](int arrowX) {
        Tree("c").setProperty("ArrowX", arrowX, nullptr);
        juce::Image image(juce::Image::ARGB, 200, 24, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        laf.drawLabel(g, label);
        return InkBounds(image);
    };
    // The text area starts at the label's border (5 px): at most 90 px wide before the arrow.
    const auto narrowed = draw(100);
    EXPECT_LE(narrowed.getRight(), 5 + 90);
    // With the arrow at x 120 the text fits in front of it and keeps its full measured width.
    const auto full = draw(120);
    EXPECT_GT(full.getRight(), 5 + 90);
    EXPECT_NEAR(full.getWidth(), width, 3.0f);
    // Without an arrow the text keeps its width too.
    Tree("c").setProperty("ArrowWidth", 0, nullptr);
    // An arrow of zero width does not narrow the text, even at x 100.
    EXPECT_EQ(draw(100), full);
}

TEST_F(ZincComboBoxes, TheTextWhenNothingSelectedTakesOneLineClearOfTheArrowAtHalfAlpha)
{
    // Tall enough for two lines of 12 pt.
    Build(R"(<Panel><ZincComboBox Id="c" X="0" Y="0" Width="120" Height="40" Visible="1" ComboOptions="x"
                 TextFont="Fonts/Roboto/Roboto-Regular.ttf" TextFontSize="12" TextColor="ffffffff"
                 DrawBackground="0" ArrowX="100" ArrowY="16" ArrowWidth="10" ArrowHeight="8"/></Panel>)");
    auto& box = Get<juce::ComboBox>("c");
    ASSERT_EQ(box.getSelectedId(), 0);
    const auto font = LabelOf(box).getFont();
    // The arrow alone, drawn before any text is set; pixels that differ from it afterwards belong
    // to the text.
    const auto arrowOnly = Render(box);
    ASSERT_FALSE(InkBounds(arrowOnly).isEmpty());

    // A short text that fits and one too long to fit in front of the arrow.
    for (const juce::String text : {"Select one", "Select an output channel of the interface"})
    {
        box.setTextWhenNothingSelected(text);
        const auto image = Render(box);
        juce::Image ink(juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
        // Copies only the pixels changed by the text into a clear image, so the arrow does not
        // count as text ink.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y) != arrowOnly.getPixelAt(x, y))
                    ink.setPixelAt(x, y, image.getPixelAt(x, y));
        const auto bounds = InkBounds(ink);
        ASSERT_FALSE(bounds.isEmpty()) << text;
        // The text must end at least the look-and-feel's gap constant before the arrow at x 100.
        EXPECT_LE(bounds.getRight(), 100 - ZincComboBox::ComboBoxLookAndFeel::scTextGapBeforeArrow) << text;
        EXPECT_LE(static_cast<float>(bounds.getHeight()), std::ceil(font.getHeight())) << text;
        // The text colour at half its alpha.
        EXPECT_NEAR(Opaquest(ink).getAlpha(), 128, 2) << text;
        const float width = font.getStringWidthFloat(text);
        // A short text must be drawn nearly at full width; a long one must run up to within 12 px
        // of the limit instead of stopping well short of it.
        if (width < 80.0f)
            EXPECT_GE(static_cast<float>(bounds.getWidth()), width - 4.0f) << text;
        else
            EXPECT_GE(bounds.getRight(), 100 - ZincComboBox::ComboBoxLookAndFeel::scTextGapBeforeArrow - 12) << text;
    }
}

TEST_F(ZincComboBoxes, FontsComeFromTheFontCacheAndFollowTheSize)
{
    auto& box = Box(R"(ComboOptions="Alpha" TextFont="Fonts/Roboto/Roboto-Bold.ttf")");
    box.setSelectedId(1, juce::dontSendNotification);
    auto& laf = Laf(box);
    // The font file is found through the font cache, and the typeface reports the family name.
    EXPECT_EQ(laf.getComboBoxFont(box).getTypefacePtr()->getName(), "Roboto");
    // With no size given, the font height is min(16, 0.85 x 24) = 16.
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(box).getHeight(), 16.0f);
    EXPECT_EQ(LabelOf(box).getFont(), laf.getComboBoxFont(box));
    // The label shares the box's font and fills the whole box.
    EXPECT_EQ(LabelOf(box).getBounds(), box.getLocalBounds());

    // The label takes a new size at once.
    Tree("c").setProperty("TextFontSize", "11", nullptr);
    // A TextFontSize is taken in points and reaches the label at once.
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(box).getHeightInPoints(), 11.0f);
    EXPECT_EQ(LabelOf(box).getFont(), laf.getComboBoxFont(box));

    // A short box: 0.85 of its height.
    Tree("c").setProperty("TextFontSize", 0, nullptr);
    Tree("c").setProperty("Height", 10, nullptr);
    // With no size and a box 10 px tall, 0.85 x 10 = 8.5 is below 16, so the height is 8.5.
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(box).getHeight(), 8.5f);

    // The popup font is the box font unless a custom popup names its own.
    EXPECT_EQ(laf.GetPopupFont(box), laf.getComboBoxFont(box));
    Tree("c").setProperty("PopupTextFont", "Fonts/Roboto/Roboto-Regular.ttf", nullptr);
    // A popup font file alone changes nothing while CustomPopup is off.
    EXPECT_EQ(laf.GetPopupFont(box), laf.getComboBoxFont(box));
    Tree("c").setProperty("CustomPopup", 1, nullptr);
    // With CustomPopup on, the popup uses its own font file but the box's size: 8.5 px, and 9 pt
    // after the size changes.
    EXPECT_NE(laf.GetPopupFont(box), laf.getComboBoxFont(box));
    EXPECT_EQ(laf.GetPopupFont(box).getTypefacePtr()->getName(), "Roboto");
    EXPECT_FLOAT_EQ(laf.GetPopupFont(box).getHeight(), 8.5f);
    Tree("c").setProperty("TextFontSize", "9", nullptr);
    EXPECT_FLOAT_EQ(laf.GetPopupFont(box).getHeightInPoints(), 9.0f);
}

// ---------------------------------------------------------------------------------------------
// Popup items

TEST_F(ZincComboBoxes, PopupItemsThroughTheLookAndFeel)
{
    auto& box = Box(R"(ComboOptions="Item")");
    auto& laf = Laf(box);
    const juce::Rectangle<int> area(0, 0, 200, 24);

    // Separator: one row across, 5 px in from each side, the base colour at alpha 0.3.
    const auto separator = Item(laf, {0, 0, 100, 10}, true, true, false, false, false, "");
    EXPECT_EQ(InkBounds(separator).getWidth(), 90);
    EXPECT_EQ(InkBounds(separator).getX(), 5);
    EXPECT_EQ(InkBounds(separator).getHeight(), 1);
    EXPECT_NEAR(InkBounds(separator).getY(), 4, 1);
    const auto line = separator.getPixelAt(50, InkBounds(separator).getY());
    EXPECT_TRUE(Near(line.withAlpha(1.0f), kDarkGrey, 3)); // premultiplied
    // Worked alpha: 0.3 x 255 = 76.5, about 77.
    EXPECT_NEAR(line.getAlpha(), 77, 1);
    // An area only 8 px wide leaves nothing once 5 px are taken from each side, so nothing is
    // drawn.
    EXPECT_TRUE(Orn::Test::AllTransparent(Item(laf, {0, 0, 8, 10}, true, true, false, false, false, "")));

    // Plain: dark grey text, nothing behind it.
    const auto plain = Item(laf, area, false, true, false, false, false, "Item");
    EXPECT_EQ(Opaquest(plain), kDarkGrey);
    // No background is filled behind a plain row.
    EXPECT_EQ(plain.getPixelAt(1, 1).getAlpha(), 0);

    // Ticked: orange text and no tick mark (the ink is where the plain text is).
    const auto ticked = Item(laf, area, false, true, false, true, false, "Item");
    EXPECT_EQ(Opaquest(ticked), kOrange);
    // The ticked row's ink matches the plain row's ink exactly, so no tick mark is added.
    EXPECT_EQ(InkBounds(ticked), InkBounds(plain));

    // Highlighted and active: the highlight colour behind, 1 px in from the edges.
    const auto highlighted = Item(laf, area, false, true, true, false, false, "Item");
    // The highlight is inset by 1 px, leaving the outer ring transparent: 198 by 22 from (1, 1).
    EXPECT_EQ(highlighted.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_TRUE(Near(highlighted.getPixelAt(1, 1), juce::Colours::grey.withAlpha(0.3f), 2));
    EXPECT_EQ(InkBounds(highlighted), juce::Rectangle<int>(1, 1, 198, 22));
    // An inactive row draws no highlight even when highlighted.
    EXPECT_EQ(InkBounds(Item(laf, area, false, false, true, false, false, "")), juce::Rectangle<int>()); // inactive

    // Inactive text at half the alpha.
    EXPECT_NEAR(Opaquest(Item(laf, area, false, false, false, false, false, "Item")).getAlpha(), 128, 2);

    // A sub-menu chevron near the right edge.
    const auto withSub = Item(laf, area, false, true, false, false, true, "Item");
    // Only the last 50 px are inspected, where the chevron is drawn and the plain row has no ink.
    const auto chevron = InkBounds(withSub.getClippedImage({150, 0, 50, 24}));
    EXPECT_FALSE(chevron.isEmpty());
    EXPECT_TRUE(InkBounds(plain.getClippedImage({150, 0, 50, 24})).isEmpty());

    // A custom popup draws in its own colour.
    Tree("c").setProperty("CustomPopup", true, nullptr);
    Tree("c").setProperty("PopupTextColor", "ff00ffff", nullptr);
    EXPECT_EQ(Opaquest(Item(laf, area, false, true, false, false, false, "Item")), juce::Colour(0xff00ffff));

    // A shortcut text at the right.
    const auto shortcut = Item(laf, area, false, true, false, false, false, "", "Ctrl+Q");
    // An empty item text with a shortcut leaves ink only in the right part of the 200 px row.
    EXPECT_GT(InkBounds(shortcut).getX(), 120);
}

TEST_F(ZincComboBoxes, IdealPopupItemSizes)
{
    auto& laf = Laf(Box(R"(ComboOptions="Item")"));
    int w = 0;
    int h = 0;
    // A separator gets width 50 and height 2 when a standard height is given, and height 10 when
    // it is zero.
    laf.getIdealPopupMenuItemSize("", true, 24, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(50, 2));
    laf.getIdealPopupMenuItemSize("", true, 0, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(50, 10));

    const auto font = laf.getPopupMenuFont();
    // Worked size: 30 / 1.3 is about 23, above the font height, so the font stays as is; the row
    // is 30 tall and 2 x 30 = 60 wider than the text.
    laf.getIdealPopupMenuItemSize("Item", false, 30, w, h); // 30 / 1.3 is above the font: not capped
    EXPECT_EQ(h, 30);
    EXPECT_EQ(w, font.getStringWidth("Item") + 60);

    // 13 / 1.3 = 10 caps the font at 10 px; the row is 13 tall and 2 x 13 = 26 wider than the text
    // measured at that height.
    laf.getIdealPopupMenuItemSize("Item", false, 13, w, h); // capped at 13 / 1.3
    EXPECT_EQ(h, 13);
    EXPECT_EQ(w, font.withHeight(10.0f).getStringWidth("Item") + 26);

    // With no standard height, the height is the font height x 1.3, rounded, and the width adds
    // twice that height.
    laf.getIdealPopupMenuItemSize("Item", false, 0, w, h);
    EXPECT_EQ(h, juce::roundToInt(font.getHeight() * 1.3f));
    EXPECT_EQ(w, font.getStringWidth("Item") + 2 * h);
}

TEST_F(ZincComboBoxes, TheBoxLetsGoOfItsLookAndFeelBeforeBothGo)
{
    auto& box = Box(R"(ComboOptions="a b" ComboSVGOptions="Icons/square.svg")");
    // A SafePointer becomes null once its component is deleted, which shows whether the box is
    // really gone.
    juce::Component::SafePointer<juce::ComboBox> watch(&box);
    // The box uses the wrapper's look-and-feel while icons are loaded.
    EXPECT_EQ(&box.getLookAndFeel(), &Laf(box));
    // Destroying the builder must delete the box as well; the box has to stop using the
    // look-and-feel before the look-and-feel itself is freed.
    builder.reset();
    EXPECT_EQ(watch.getComponent(), nullptr);
}
} // namespace
