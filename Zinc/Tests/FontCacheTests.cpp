// Font cache: description parsing, fonts from resource files and system names, caching of
// descriptions and typefaces, unreadable font files and the description hash.
#include "ResourceTestSupport.h"

#include "Resources/FontCache.h"
#include "Resources/Resources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::FontCache;
using Orn::Zinc::Resources;

// The system's Roboto files, copied into the temporary resources by the fixture; SetUp fails with
// a hint when they are absent.
const juce::File kSystemRoboto("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");

// ---------------------------------------------------------------------------------------------
// Parsing

struct ParseCase
{
    // Doubles as the instance's name suffix and as the text PrintTo shows.
    const char* name;
    const char* description;
    const char* fontName;
    float height;
    // Expected JUCE style flags: bold 1, italic 2, underlined 4, combined with bitwise or.
    int flags;
};

// gtest calls this to print a parameter, so a failure shows the case name instead of raw struct
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class FontCacheParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(FontCacheParse, ReadsNameHeightAndStyle)
{
    const auto& c = GetParam();
    // Parse is static, so it needs neither a cache instance nor resources.
    const auto desc = FontCache::Parse(c.description);
    EXPECT_EQ(desc.name, juce::String(c.fontName));
    EXPECT_FLOAT_EQ(desc.height, c.height);
    EXPECT_EQ(desc.styleFlags, c.flags);
}

constexpr int kBold = juce::Font::bold;
constexpr int kItalic = juce::Font::italic;
constexpr int kUnderlined = juce::Font::underlined;

// In the table, a missing or rejected height leaves the default of 10. A later name or height
// replaces an earlier one, and style words set flags even inside a name ("Bold",
// "BoldItalicSans"). For example, in "20 1e39" the 20 is the height, and 1e39 is dropped: it is
// out of range and is not taken as a name.
INSTANTIATE_TEST_SUITE_P(
    Table, FontCacheParse,
    ::testing::Values(
        // The path contains "Bold": flag 1 from the whole description.
        ParseCase{"resource_path", "Fonts/Roboto/Roboto-Bold.ttf", "Fonts/Roboto/Roboto-Bold.ttf", 10.0f, kBold},
        ParseCase{"name_height_style", "Arial, 12 bold", "Arial", 12.0f, kBold},
        ParseCase{"quoted_name", "'Roboto Light' 14", "Roboto Light", 14.0f, 0},
        ParseCase{"number_alone", "18", "", 18.0f, 0}, ParseCase{"zero_is_a_name", "0", "0", 10.0f, 0},
        ParseCase{"capital_bold_is_a_name", "Bold", "Bold", 10.0f, kBold},
        ParseCase{"every_separator", "  Helvetica;9.5,\titalic\r\nunderlined ", "Helvetica", 9.5f,
                  kItalic | kUnderlined},
        ParseCase{"later_name_wins", "Arial 12 Verdana", "Verdana", 12.0f, 0},
        ParseCase{"style_inside_a_name", "BoldItalicSans", "BoldItalicSans", 10.0f, kBold | kItalic},
        ParseCase{"empty", "", "", 10.0f, 0},
        // Heights are read without JUCE's number reader; one outside 1...1000 points is neither
        // height nor name.
        ParseCase{"height_limits", "1 Arial 1000", "Arial", 1000.0f, 0},
        ParseCase{"height_too_large", "Arial 1000.5", "Arial", 10.0f, 0},
        ParseCase{"height_too_small", "Arial 0.5", "Arial", 10.0f, 0},
        ParseCase{"height_beyond_double", "Arial 1e2222222222", "Arial", 10.0f, 0},
        ParseCase{"later_height_in_range_wins", "20 1e39", "", 20.0f, 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Fonts

class FontCacheTest : public ::testing::Test
{
protected:
    // The resource folder is created inside a temporary home, so each test starts with fresh
    // copies of the fonts.
    FontCacheTest() : folder(home.MakeFolder("Res"))
    {
        // As the program contexts ship them: below Fonts/Roboto/ in the resources.
        for (const auto* name :
             {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Light.ttf", "Roboto-Italic.ttf", "Roboto-Medium.ttf"})
        {
            const auto target = folder.getChildFile("Fonts/Roboto").getChildFile(name);
            target.getParentDirectory().createDirectory();
            // Copy results are not checked here; SetUp asserts on the bold file instead.
            kSystemRoboto.getChildFile(name).copyFileTo(target);
        }
        // Makes relative descriptions such as "Fonts/Roboto/Roboto-Bold.ttf" resolve to files
        // below this folder.
        resources->AddPath(folder);
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.getChildFile("Fonts/Roboto/Roboto-Bold.ttf").existsAsFile())
            << "Roboto is missing (package fonts-roboto-unhinted)";
    }

    // Declared first because members initialise in declaration order and the folder is made from
    // it; the cache likewise follows the resources it is given.
    TemporaryHome home;
    juce::File folder;
    Resources::Ptr resources{new Resources()};
    FontCache::Ptr cache{new FontCache(resources)};
};

struct FontCase
{
    const char* name;
    const char* description;
    const char* typefaceName; // nullptr: the default sans-serif name
    const char* style;        // nullptr: not checked
    float height;
    bool bold, italic;
};

void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << c.name;
}

class FontCacheFonts : public FontCacheTest, public ::testing::WithParamInterface<FontCase>
{
};

TEST_P(FontCacheFonts, ResolveTheDescription)
{
    const auto& c = GetParam();
    const auto font = cache->GetFont(c.description);
    // A null typefaceName stands for whatever default sans-serif name JUCE reports on this system.
    const juce::String expectedName =
        c.typefaceName != nullptr ? juce::String(c.typefaceName) : juce::Font::getDefaultSansSerifFontName();
    EXPECT_EQ(font.getTypefaceName(), expectedName);
    // The style is checked only for the fonts read from files, whose style names come from the
    // file.
    if (c.style != nullptr)
        EXPECT_EQ(font.getTypefaceStyle(), juce::String(c.style));
    EXPECT_FLOAT_EQ(font.getHeight(), c.height);
    EXPECT_EQ(font.isBold(), c.bold);
    EXPECT_EQ(font.isItalic(), c.italic);
}

// File descriptions yield Roboto with the file's own style and ignore the description's flags.
// Other names become system typeface names, and numbers that are rejected as heights fall back to
// the default font at height 10.
INSTANTIATE_TEST_SUITE_P(
    Table, FontCacheFonts,
    ::testing::Values(
        // From the resource file: Roboto Bold at the default height.
        FontCase{"resource_bold", "Fonts/Roboto/Roboto-Bold.ttf", "Roboto", "Bold", 10.0f, true, false},
        // The italic flag of the description does not change a typeface from a file.
        FontCase{"resource_flags_ignored", "Fonts/Roboto/Roboto-Light.ttf 16 italic", "Roboto", "Light", 16.0f, false,
                 false},
        FontCase{"system_name", "Arial, 12 bold", "Arial", nullptr, 12.0f, true, false},
        FontCase{"quoted_system_name", "'Roboto Light' 14", "Roboto Light", nullptr, 14.0f, false, false},
        FontCase{"number_alone", "18", nullptr, nullptr, 18.0f, false, false},
        FontCase{"zero_token", "0", "0", nullptr, 10.0f, false, false},
        FontCase{"capital_bold", "Bold", "Bold", nullptr, 10.0f, true, false},
        // Found by fuzzing (an exponent overflowed JUCE's number reader) and its neighbours: the
        // default font, or exactly the font the text names.
        FontCase{"exponent_beyond_double", "1e2222222222", nullptr, nullptr, 10.0f, false, false},
        FontCase{"negative_height", "-3", nullptr, nullptr, 10.0f, false, false},
        FontCase{"nan_is_a_name", "nan", "nan", nullptr, 10.0f, false, false},
        FontCase{"beyond_float", "1e39", nullptr, nullptr, 10.0f, false, false},
        FontCase{"height_and_style", "12 bold", nullptr, nullptr, 12.0f, true, false}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST_F(FontCacheTest, RepeatedDescriptionsAreServedWithoutTheResources)
{
    const auto first = cache->GetFont("Fonts/Roboto/Roboto-Bold.ttf");
    ASSERT_EQ(first.getTypefaceName(), "Roboto");
    // Deleting the file means any later success must come from what the cache kept.
    ASSERT_TRUE(folder.getChildFile("Fonts/Roboto/Roboto-Bold.ttf").deleteFile());

    const auto again = cache->GetFont("Fonts/Roboto/Roboto-Bold.ttf");
    // Same font and same typeface pointer: the description's entry is returned as it was stored.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again.getTypefacePtr(), first.getTypefacePtr());
    EXPECT_EQ(again.getTypefaceStyle(), "Bold");

    // Another description of the same file reuses its typeface.
    const auto larger = cache->GetFont("Fonts/Roboto/Roboto-Bold.ttf, 24");
    EXPECT_EQ(larger.getTypefacePtr(), first.getTypefacePtr());
    EXPECT_FLOAT_EQ(larger.getHeight(), 24.0f);
}

TEST_F(FontCacheTest, UnreadableFontFilesFallBackAndAreTriedAgain)
{
    WriteFile(folder.getChildFile("Fonts/Broken.ttf"), "this is not a font file");
    // The unreadable file yields a font named after the description's name itself, with the parsed
    // height of 11.
    const auto fallback = cache->GetFont("Fonts/Broken.ttf 11");
    EXPECT_EQ(fallback.getTypefaceName(), "Fonts/Broken.ttf");
    EXPECT_FLOAT_EQ(fallback.getHeight(), 11.0f);

    // Served from the cache for the same description, read again for a new one.
    ASSERT_TRUE(kSystemRoboto.getChildFile("Roboto-Medium.ttf").copyFileTo(folder.getChildFile("Fonts/Broken.ttf")));
    EXPECT_EQ(cache->GetFont("Fonts/Broken.ttf 11").getTypefaceName(), "Fonts/Broken.ttf");
    const auto repaired = cache->GetFont("Fonts/Broken.ttf 12");
    EXPECT_EQ(repaired.getTypefaceName(), "Roboto");
    EXPECT_EQ(repaired.getTypefaceStyle(), "Medium");
}

TEST_F(FontCacheTest, EqualDescriptionsShareOneEntry)
{
    // Different spellings, one parsed description.
    const auto a = cache->GetFont("Fonts/Roboto/Roboto-Regular.ttf 13");
    // Deleting the file means b can only come from the entry a created.
    ASSERT_TRUE(folder.getChildFile("Fonts/Roboto/Roboto-Regular.ttf").deleteFile());
    // "13;" first and the path second parse to the same name, height and flags as the earlier
    // spelling.
    const auto b = cache->GetFont("13;Fonts/Roboto/Roboto-Regular.ttf");
    EXPECT_EQ(b.getTypefacePtr(), a.getTypefacePtr());
    EXPECT_EQ(b.getTypefaceName(), "Roboto");
}

TEST(FontCache, WithoutResourcesUsesSystemTypefaces)
{
    // With no resources the path is not looked up as a file: it becomes a system typeface name,
    // and "Bold" inside it sets the bold flag.
    FontCache cache(nullptr);
    const auto font = cache.GetFont("Fonts/Roboto/Roboto-Bold.ttf");
    EXPECT_EQ(font.getTypefaceName(), "Fonts/Roboto/Roboto-Bold.ttf");
    EXPECT_TRUE(font.isBold());
}

// ---------------------------------------------------------------------------------------------
// Hash

TEST(FontCache, DescriptionHashStaysInRangeAndFollowsEquality)
{
    // 6 names × 6 heights × 5 flag sets make 180 descriptions, including heights such as 0.1 and
    // -3 that Parse would never produce.
    std::vector<FontCache::FontDesc> descs;
    for (const auto* name : {"", "Arial", "Fonts/Roboto/Roboto-Bold.ttf", "0", "Bold", "a somewhat longer name"})
        for (const float height : {10.0f, 12.0f, 9.5f, 0.1f, 1000.0f, -3.0f})
            for (const int flags : {0, 1, 2, 4, 7})
                descs.push_back({name, height, flags});

    // generateHash(desc, slots) must return a slot in [0, slots) for every description.
    const FontCache::FontDescHashFunction hash;
    // Sizes run from 1 slot, where everything must hash to 0, up to 2^20 slots.
    for (const int slots : {1, 2, 7, 101, 202, 1 << 20})
    {
        std::set<int> used;
        for (const auto& desc : descs)
        {
            const int slot = hash.generateHash(desc, slots);
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, slots);
            // A copy built field by field checks that the hash depends on the values alone, not on
            // which object holds them.
            const FontCache::FontDesc copy{desc.name, desc.height, desc.styleFlags};
            ASSERT_EQ(hash.generateHash(copy, slots), slot);
            used.insert(slot);
        }
        // A usable spread over a table of 101 slots.
        if (slots == 101)
            EXPECT_GT(used.size(), 50u);
    }
}
} // namespace
