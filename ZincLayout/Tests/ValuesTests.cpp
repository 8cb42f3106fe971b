// Value conventions of the panel format: integers, booleans, numbers, colours, justification
// indices, fonts and images, and the list texts of combo-box items (parsed, and filled into the
// "ComboBox" wrapper's box).
#include "LayoutTestSupport.h"

#include "ZincLayout/ListText.h"
#include "ZincLayout/Values.h"
#include "ZincLayout/Wrappers/Juce/ComboBox.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::Panel;
using Orn::Test::TestResources;
using Orn::ZincLayout::Interface::Builder;
namespace Values = Orn::ZincLayout::Values;
namespace ListText = Orn::ZincLayout::ListText;

// Each index 0 to 15 is checked against both the named JUCE constant and the raw number panel
// files store, so renaming or reordering either side fails here. For example, index 8 is centred,
// which is horizontallyCentred 4 plus verticallyCentred 32, giving 36.
TEST(Values, JustificationIndicesFollowTheTable)
{
    using J = juce::Justification;
    const int expected[] = {J::left,
                            J::right,
                            J::top,
                            J::bottom,
                            J::bottomLeft,
                            J::bottomRight,
                            J::topLeft,
                            J::topRight,
                            J::centred,
                            J::centredLeft,
                            J::centredRight,
                            J::centredTop,
                            J::centredBottom,
                            J::horizontallyCentred,
                            J::horizontallyJustified,
                            J::verticallyCentred};
    const int flags[] = {1, 2, 8, 16, 17, 18, 9, 10, 36, 33, 34, 12, 20, 4, 64, 32}; // as the format lists them
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Values::ToJustification(i).getFlags(), expected[i]) << i;
        EXPECT_EQ(Values::ToJustification(i).getFlags(), flags[i]) << i;
    }

    // The two ends of the range behave differently: indices past the table (16, 1000) fall back to
    // centred, while negative ones give an empty justification with flags 0.
    EXPECT_EQ(Values::ToJustification(16), J(J::centred));
    EXPECT_EQ(Values::ToJustification(1000), J(J::centred));
    EXPECT_EQ(Values::ToJustification(-1).getFlags(), 0);
    EXPECT_EQ(Values::ToJustification(-100).getFlags(), 0);
}

// Text is read for its leading number: leading blanks are skipped, a trailing unit such as "px" is
// ignored, a fraction is cut toward zero ("13.9" gives 13), and text with no number gives 0.
TEST(Values, TextAndTypedValuesReadAlike)
{
    EXPECT_EQ(Values::ToInt(juce::var()), 0);
    EXPECT_EQ(Values::ToInt("42"), 42);
    EXPECT_EQ(Values::ToInt(" -7px"), -7);
    EXPECT_EQ(Values::ToInt("13.9"), 13);
    EXPECT_EQ(Values::ToInt("abc"), 0);
    EXPECT_EQ(Values::ToInt(42), 42);

    // A boolean text is true for any nonzero leading number ("-3", "12abc") and for "true" or
    // "yes" in any case and with blanks around; "no", "false", "0" and the empty text are false.
    const std::pair<juce::var, bool> booleans[] = {
        {juce::var(), false}, {"", false},  {"0", false},    {"false", false}, {"no", false},
        {"1", true},          {"-3", true}, {"12abc", true}, {"true", true},   {" YES ", true},
        {"True", true},       {true, true}, {false, false},  {1, true},        {0, false},
    };
    for (const auto& [value, expected] : booleans)
        EXPECT_EQ(Values::ToBool(value), expected) << value.toString();

    // Typed numbers and their text read the same way; a void var gives 0.
    EXPECT_DOUBLE_EQ(Values::ToDouble("13.5"), 13.5);
    EXPECT_DOUBLE_EQ(Values::ToDouble(0.3), 0.3);
    EXPECT_DOUBLE_EQ(Values::ToDouble(juce::var()), 0.0);
    EXPECT_FLOAT_EQ(Values::ToFloat(" 14.5pt"), 14.5f);
    EXPECT_FLOAT_EQ(Values::ToFloat("half"), 0.0f);
    EXPECT_FLOAT_EQ(Values::ToFloat(12), 12.0f);
}

// Texts from outside: numbers far beyond any range are held at its ends (no wrap-around, no
// undefined conversion).
TEST(Values, NumbersBeyondTheirRangeAreHeldAtItsEnds)
{
    constexpr int maxInt = std::numeric_limits<int>::max();
    constexpr int minInt = std::numeric_limits<int>::min();
    EXPECT_EQ(Values::ToInt("2147483647"), maxInt);
    // One past the int maximum is already held at the maximum rather than wrapping to the minimum.
    EXPECT_EQ(Values::ToInt("2147483648"), maxInt);
    EXPECT_EQ(Values::ToInt("4294967296"), maxInt); // JUCE's own reading wraps this to 0
    EXPECT_EQ(Values::ToInt("-2147483648"), minInt);
    EXPECT_EQ(Values::ToInt("-99999999999999999999999"), minInt);
    EXPECT_EQ(Values::ToInt(1.0e300), maxInt);
    EXPECT_EQ(Values::ToInt(-1.0e300), minInt);
    // NaN has no end to be held at, so it gives 0.
    EXPECT_EQ(Values::ToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    // A 64-bit value of 2^40 is clamped as well; keeping only its low 32 bits would give 0.
    EXPECT_EQ(Values::ToInt(juce::var(static_cast<juce::int64>(1) << 40)), maxInt);
    // ToBool must not pass through a wrapping int reading, which would turn this value into 0 and
    // so false.
    EXPECT_TRUE(Values::ToBool("4294967296"));

    // Text beyond the double range overflows to plus or minus infinity, and text too small to
    // represent underflows to 0.
    EXPECT_EQ(Values::ToDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Values::ToDouble("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Values::ToDouble("1e-999"), 0.0);
    // A value that fits a double but not a float is held at the float's finite ends; text that
    // already overflows the double stays infinite (see the 1e999 check that follows).
    EXPECT_EQ(Values::ToFloat("1e300"), std::numeric_limits<float>::max());
    EXPECT_EQ(Values::ToFloat("-1e300"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(Values::ToFloat("1e999"), std::numeric_limits<float>::infinity());

    // Leniently like JUCE (leading number, trailing text ignored), without its undefined
    // behaviour on huge exponents.
    EXPECT_DOUBLE_EQ(Values::ToDouble("  2.5pt"), 2.5);
    EXPECT_DOUBLE_EQ(Values::ToDouble("abc"), 0.0);
    // Exponents with more digits than any integer type still give infinity or 0 instead of
    // overflowing the exponent itself.
    EXPECT_EQ(Values::ToDouble("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Values::ToDouble("-1e99999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Values::ToDouble("1e-99999999999999999999"), 0.0);
    EXPECT_FLOAT_EQ(Values::ToFloat("0.9"), 0.9f);
    EXPECT_EQ(Values::ToFloat("1e300"), std::numeric_limits<float>::max());
    EXPECT_EQ(Values::ToFloat(-1e300), std::numeric_limits<float>::lowest());
}

// Positions are held to plus or minus 65536 and sizes to 0 to 65536. For example, "-65537" becomes
// -65536 as a position, while "-1" becomes 0 as a size.
TEST(Values, PositionsAndSizesAreHeldWithinThePanelBounds)
{
    const std::pair<juce::var, int> positions[] = {
        {"3000000000", 65536}, {"-3000000000", -65536},     {"65536", 65536}, {"-65537", -65536},
        {" 12", 12},           {juce::var(1.0e300), 65536}, {juce::var(), 0}};
    for (const auto& [value, expected] : positions)
        EXPECT_EQ(Values::ToPosition(value), expected) << value.toString();
    const std::pair<juce::var, int> sizes[] = {
        {"3000000000", 65536}, {"-1", 0}, {"65537", 65536}, {"0", 0}, {"640", 640}, {juce::var(-1.0e300), 0}};
    for (const auto& [value, expected] : sizes)
        EXPECT_EQ(Values::ToSize(value), expected) << value.toString();
}

// Hex digits are read as ARGB with alpha first, as juce::Colour writes them.
TEST(Values, ColoursReadAsJuceWritesThem)
{
    EXPECT_EQ(Values::ToColour("ff336699"), juce::Colour(0xff336699));
    EXPECT_EQ(Values::ToColour("cc1111ee"), juce::Colour(0xcc1111ee));
    // Six digits: no alpha digits, so the colour is fully transparent.
    EXPECT_EQ(Values::ToColour("336699"), juce::Colour(0x00336699));
    EXPECT_EQ(Values::ToColour("#FF336699"), juce::Colour(0xff336699)); // non-digits skipped
    EXPECT_EQ(Values::ToColour(juce::var()), juce::Colour(0x00000000));

    EXPECT_EQ(Values::ToText(juce::Colours::white), "ffffffff");
    // The text form drops leading zeros, so transparent black is just "0"; the round trip below
    // shows that a partial alpha of 0x80 survives.
    EXPECT_EQ(Values::ToText(juce::Colours::transparentBlack), "0");
    EXPECT_EQ(Values::ToColour(Values::ToText(juce::Colour(0x80123456))), juce::Colour(0x80123456));
}

// Fonts and images resolve only through the builder's caches, so the same calls are made before
// and after Equip.
TEST(Values, FontsComeFromTheFontCacheAndImagesFromTheCaches)
{
    TestResources resources;
    resources.AddRoboto();
    resources.AddPng("Images/values-dot.png", Orn::Test::SolidPng(3, 2, juce::Colours::red));
    juce::Component host;
    auto panel = Panel("<Panel/>");
    Builder builder(&host, panel);

    // Without caches: the default font and no image.
    EXPECT_EQ(Values::ToFont(&builder, "Fonts/Roboto/Roboto-Bold.ttf"), juce::Font());
    EXPECT_FALSE(Values::LoadImage(&builder, "Images/values-dot.png").isValid());
    // A null builder also gives the default font, not a crash.
    EXPECT_EQ(Values::ToFont(nullptr, "x"), juce::Font());

    resources.Equip(builder);
    // An empty font name keeps the default typeface.
    EXPECT_EQ(Values::ToFont(&builder, "").getTypefaceName(), juce::Font().getTypefaceName());
    // The name comes from the loaded typeface itself ("Roboto"), not from the file path.
    EXPECT_EQ(Values::ToFont(&builder, "Fonts/Roboto/Roboto-Bold.ttf").getTypefacePtr()->getName(), "Roboto");

    const auto image = Values::LoadImage(&builder, "Images/values-dot.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 3, 2));
    // A missing file and an empty path both give an invalid image.
    EXPECT_FALSE(Values::LoadImage(&builder, "Images/missing.png").isValid());
    EXPECT_FALSE(Values::LoadImage(&builder, "").isValid());
}

// ---------------------------------------------------------------------------------------------
// List texts

struct ListCase
{
    // Used as the gtest instance name by the generator at the end of INSTANTIATE_TEST_SUITE_P and
    // printed by PrintTo.
    const char* name;
    const char* text;
    std::vector<std::pair<int, std::string>> items; // id, text
};

// Lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

// Pairs each item's id with its text in box order, so both ids and order are compared.
std::vector<std::pair<int, std::string>> ItemsOf(const juce::ComboBox& box)
{
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.emplace_back(box.getItemId(i), box.getItemText(i).toStdString());
    return items;
}

class ListTexts : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ListTexts, GiveTheItemsWithTheirIds)
{
    const auto& c = GetParam();
    juce::ComboBox box;
    // The stale item with id 7 must not survive, which shows that FillComboBox clears the box
    // before filling it.
    box.addItem("stale", 7);
    ListText::FillComboBox(box, c.text);
    EXPECT_EQ(ItemsOf(box), c.items);

    // Exactly these items are handed to the box: no empty text ever reaches JUCE.
    std::vector<std::pair<int, std::string>> items;
    for (const auto& item : ListText::ToItems(c.text))
    {
        EXPECT_TRUE(item.text.isNotEmpty());
        items.emplace_back(item.id, item.text.toStdString());
    }
    EXPECT_EQ(items, c.items);

    // The parsed entries hold the empty ones too: each item's id is its entry's position + 1.
    const auto entries = ListText::Parse(c.text);
    for (const auto& [id, text] : c.items)
    {
        // Guards the index so that a wrong id fails the test instead of reading past the entries.
        ASSERT_LT(id - 1, entries.size());
        EXPECT_EQ(entries[id - 1].toStdString(), text);
    }
    // Separators and quote marks are consumed by parsing and never kept inside an entry.
    for (const auto& entry : entries)
    {
        EXPECT_FALSE(entry.containsChar(','));
        EXPECT_FALSE(entry.containsChar('"'));
    }
}

// Quotes group words only when a comma and blank follow. "Left , Right" makes the lone comma an
// empty entry, so its id 2 is used up, while "Left,Right" and unspaced quoted phrases merge into
// one token. " , " yields only empty entries, so no items.
INSTANTIATE_TEST_SUITE_P(Table, ListTexts,
                         ::testing::Values(ListCase{"empty", "", {}}, ListCase{"default", "none", {{1, "none"}}},
                                           ListCase{"words", "44100 48000", {{1, "44100"}, {2, "48000"}}},
                                           // Each extra blank is an empty token: its id is used up.
                                           ListCase{"runs_of_spaces", "a  b   c", {{1, "a"}, {3, "b"}, {6, "c"}}},
                                           ListCase{"tab_and_newline", "a\tb\nc", {{1, "a"}, {2, "b"}, {3, "c"}}},
                                           ListCase{"quoted_phrases_with_commas",
                                                    R"("Quick Mode", "Advanced Mode", Expert)",
                                                    {{1, "Quick Mode"}, {2, "Advanced Mode"}, {3, "Expert"}}},
                                           ListCase{"quoted_phrases_without_blanks",
                                                    R"("Quick Mode","Advanced Mode","Expert")",
                                                    {{1, "Quick ModeAdvanced ModeExpert"}}},
                                           ListCase{"lone_comma", "Left , Right", {{1, "Left"}, {3, "Right"}}},
                                           ListCase{"comma_separated_words", "Left,Right", {{1, "LeftRight"}}},
                                           ListCase{"blank_before_quote_inside_a_token", R"(a"x "y")", {{1, "axy"}}},
                                           ListCase{"only_separators", " , ", {}}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// An element without ComboOptions gets "none", which is also written into its tree, while an
// explicit empty text leaves the box with no items.
TEST(ComboBoxWrapper, ShowsNoneByDefaultAndNothingForAnEmptyText)
{
    juce::Component host;
    auto panel = Panel(R"(<Panel>
      <ComboBox Id="default" Visible="1"/>
      <ComboBox Id="empty" ComboOptions="" Visible="1"/>
      <ComboBox Id="list" ComboOptions="&quot;Left speaker&quot;, , Right" LabelTextJustification="20"/>
    </Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();

    auto* byDefault = dynamic_cast<juce::ComboBox*>(builder.GetWidget("default"));
    auto* empty = dynamic_cast<juce::ComboBox*>(builder.GetWidget("empty"));
    auto* list = dynamic_cast<juce::ComboBox*>(builder.GetWidget("list"));
    ASSERT_NE(byDefault, nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(list, nullptr);

    EXPECT_EQ(ItemsOf(*byDefault), (std::vector<std::pair<int, std::string>>{{1, "none"}}));
    EXPECT_EQ(builder.GetTreeForWidget("default")["ComboOptions"], juce::var("none"));
    // The wrapper's defaults are no keyboard focus, left justification and no selection (id 0).
    EXPECT_FALSE(byDefault->getWantsKeyboardFocus());
    EXPECT_EQ(byDefault->getJustificationType(), juce::Justification(juce::Justification::left));
    EXPECT_EQ(byDefault->getSelectedId(), 0); // nothing selected

    EXPECT_EQ(empty->getNumItems(), 0);
    // The XML reader turns &quot; into quote marks, so the options read as "Left speaker", an
    // empty entry and Right, giving ids 1 and 3.
    EXPECT_EQ(ItemsOf(*list), (std::vector<std::pair<int, std::string>>{{1, "Left speaker"}, {3, "Right"}}));
    // Index 20 is past the 16-entry table, and the box ends up centred, matching ToJustification's
    // fallback for such indices.
    EXPECT_EQ(list->getJustificationType(), juce::Justification(juce::Justification::centred));

    // Live: new options replace the items without a change notice.
    int changes = 0;
    list->onChange = [&] { ++changes; };
    // The selection is made silently so that any later onChange call could only come from
    // replacing the options.
    list->setSelectedId(3, juce::dontSendNotification);
    builder.GetTreeForWidget("list").setProperty("ComboOptions", "x y", nullptr);
    EXPECT_EQ(ItemsOf(*list), (std::vector<std::pair<int, std::string>>{{1, "x"}, {2, "y"}}));
    EXPECT_EQ(changes, 0);
}
} // namespace
