// The built-in modifiers: the knob's film strip (frame names, spacing, lists, names that load
// nothing, frames at the resource root), the slider's thumb image and size, and the dynamic
// label (live text, hidden label, scaled and unscaled images, justification, inert on other
// widgets). Frames and thumbs are "@3x" PNGs in a temporary resource folder, read through an
// image loader set up as the program context sets it up.
#include "ZincLambdaTestSupport.h"

#include "ZincLayout/Modifiers/ZincDynamicSlider.h"
#include "ZincLayout/Modifiers/ZincKnobLookAndFeel.h"
#include "ZincLayout/Modifiers/ZincSliderLookAndFeel.h"

#include "Widgets/DynamicSlider.h"
#include "Widgets/KnobImageLookAndFeel.h"
#include "Widgets/SliderImageLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::EquippedPanel;
using Orn::Test::InkBounds;
using Orn::Test::RepaintCounter;
using Orn::Test::SolidPng;
using Orn::Test::TestResources;
using KnobWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::Knob>;
using SliderWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::Slider>;
using LambdaSliderWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>;

// Frame n of a strip is a 3-pixel square whose red value tells the frame: 3 × n + offset.
juce::Colour FrameColour(int frame, int offset)
{
    // Red is 3 × frame + offset, so frame 63 of the folder strip is red 189 and root frame 3
    // (offset 1) is red 10; green and blue stay fixed so only red carries the frame number.
    return juce::Colour(static_cast<juce::uint8>(3 * frame + offset), 40, 80);
}

// The frame numbers a strip holds, read back from the frames' colours (-1 for a null frame).
std::vector<int> FrameNumbers(const Orn::Zinc::KnobImageLookAndFeel& lookAndFeel, int offset)
{
    // Each frame is decoded from its centre pixel (1, 1) of the 3×3 square, so a red of 10 with
    // offset 1 reads back as (10 − 1) / 3 = 3.
    std::vector<int> numbers;
    for (const auto& frame : lookAndFeel.GetFrames())
        numbers.push_back(frame.isValid() ? (frame.getPixelAt(1, 1).getRed() - offset) / 3 : -1);
    return numbers;
}

// Consecutive frame numbers, e.g. Range(0, 4) gives {0, 1, 2, 3}; a count of zero or less gives an
// empty list.
std::vector<int> Range(int first, int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(first + i);
    return numbers;
}

// The reference dynamic_cast throws std::bad_cast if the knob's look-and-feel is not a
// KnobImageLookAndFeel, which fails the test instead of reading a wrong type.
Orn::Zinc::KnobImageLookAndFeel& StripOf(KnobWidget& knob)
{
    return dynamic_cast<Orn::Zinc::KnobImageLookAndFeel&>(knob.getLookAndFeel());
}

// The resource folder is built once for the whole suite, so every KnobStrip and KnobStripTable
// test reads the same 68 frames.
class KnobStrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Only "@3x" files are written, so a strip loads only if the name given is resolved
        // through the scaled lookup.
        sResources = new TestResources();
        // 64 frames in a folder (only the "@3x" variants exist) and four at the root.
        for (int i = 0; i < 64; ++i)
            sResources->AddPng(juce::String::formatted("Knobs/Knob_%03d@3x.png", i), SolidPng(3, 3, FrameColour(i, 0)));
        // Root frames use colour offset 1, so their red values differ from the folder frames'.
        for (int i = 0; i < 4; ++i)
            sResources->AddPng(juce::String::formatted("RootKnob_%02d@3x.png", i), SolidPng(3, 3, FrameColour(i, 1)));
    }
    // Frees the shared folder after the last test of the suite and resets the pointer.
    static void TearDownTestSuite()
    {
        delete sResources;
        sResources = nullptr;
    }

    // The attributes go straight into the ZincKnobLookAndFeel element of a visible 40×40 knob with
    // Id "k", so they must be well-formed XML attribute text.
    static juce::String KnobPanel(const juce::String& modifierAttributes)
    {
        return R"(<Panel><ZincKnob Id="k" Width="40" Height="40" Visible="1"><ZincKnobLookAndFeel )"
               + modifierAttributes + "/></ZincKnob></Panel>";
    }

    // Null outside the suite's lifetime; set only in SetUpTestSuite.
    static TestResources* sResources;
};

TestResources* KnobStrip::sResources = nullptr;

// One row of the table: the test-name suffix, the modifier's attributes, the frame numbers the
// strip should hold and the red offset used to decode them.
struct StripCase
{
    const char* name;
    const char* attributes;
    std::vector<int> frames;
    int colourOffset;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the shared-resource fixture with a StripCase parameter.
class KnobStripTable : public KnobStrip, public ::testing::WithParamInterface<StripCase>
{
};

// Each row builds a fresh panel from its attributes and compares the decoded frames with the
// expected list.
TEST_P(KnobStripTable, LoadsTheFramesTheElementNames)
{
    EquippedPanel panel(*sResources, KnobPanel(GetParam().attributes));
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    auto& strip = StripOf(*knob);
    EXPECT_EQ(FrameNumbers(strip, GetParam().colourOffset), GetParam().frames);
}

// The rows cover the name with and without ".png", a path with a trailing slash, 4 frames spread
// over 0..63 (step 63 / 3 = 21, giving 0, 21, 42, 63), an explicit list with KnobType 1 whose
// double space between 5 and 10 is skipped, and an empty path for root frames decoded with offset
// 1; each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, KnobStripTable,
    ::testing::Values(
        StripCase{"NameWithExtension",
                  R"(KnobImagePath="Knobs" KnobImageName="Knob_000.png" FirstFrame="0" LastFrame="63" NumFrames="64")",
                  Range(0, 64), 0},
        StripCase{"NameWithoutExtension",
                  R"(KnobImagePath="Knobs" KnobImageName="Knob_000" FirstFrame="0" LastFrame="63" NumFrames="64")",
                  Range(0, 64), 0},
        StripCase{"PathWithSlash",
                  R"(KnobImagePath="Knobs/" KnobImageName="Knob_000" FirstFrame="0" LastFrame="63" NumFrames="64")",
                  Range(0, 64), 0},
        StripCase{"SpreadOverTheRange",
                  R"(KnobImagePath="Knobs" KnobImageName="Knob_000" FirstFrame="0" LastFrame="63" NumFrames="4")",
                  {0, 21, 42, 63},
                  0},
        StripCase{"ListedFrames",
                  R"(KnobImagePath="Knobs" KnobImageName="Knob_000" KnobType="1" FrameIndexes="0 5  10")",
                  {0, 5, 10},
                  0},
        StripCase{"FramesAtTheRoot",
                  R"(KnobImagePath="" KnobImageName="RootKnob_00" FirstFrame="0" LastFrame="3" NumFrames="4")",
                  Range(0, 4), 1}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// Names that match no file must leave the loaded 64 frames in place, yet each change must still
// repaint the knob.
TEST_F(KnobStrip, NamesThatNameNoStripKeepTheFramesAndRepaint)
{
    EquippedPanel panel(
        *sResources,
        KnobPanel(R"(KnobImagePath="Knobs" KnobImageName="Knob_000" FirstFrame="0" LastFrame="63" NumFrames="64")"));
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    auto modifier = panel.ModifierTree("k", "ZincKnobLookAndFeel");
    ASSERT_TRUE(modifier.isValid());

    int repaints = 0;
    // The counter is installed as the knob's cached component image; each property change below is
    // expected to raise it.
    knob->setCachedComponentImage(new RepaintCounter(repaints));
    // The names lack the underscore, the base name, the frame number, or everything.
    for (const auto* name : {"Knob000", "_000", "Knob", ""})
    {
        const int before = repaints;
        modifier.setProperty("KnobImageName", name, nullptr);
        EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), Range(0, 64)) << name;
        EXPECT_GT(repaints, before) << name;
    }

    // A valid name again reloads at once.
    modifier.setProperty("NumFrames", "2", nullptr);
    // The name is still empty here, so changing NumFrames loads nothing and the 64 frames stay.
    EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), Range(0, 64));
    modifier.setProperty("KnobImageName", "Knob_000.png", nullptr);
    // A valid name now loads at once with the NumFrames of 2 set while the name was invalid: 2
    // frames over 0..63 give {0, 63}.
    EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), std::vector<int>({0, 63}));
}

// Building a panel loads each strip once, not once per replayed property; a change of what the
// strip is made of loads it again, any other change does not.
TEST_F(KnobStrip, AStripIsLoadedOncePerBuildAndAgainOnlyWhenItsFramesChange)
{
    using Orn::ZincLayout::Modifiers::ZincKnobLookAndFeel;
    // The load counter is process-wide, so only its growth since this point is checked.
    const int before = ZincKnobLookAndFeel::GetStripLoadsInProcess();
    EquippedPanel panel(
        *sResources,
        KnobPanel(R"(KnobImagePath="Knobs" KnobImageName="Knob_000" FirstFrame="0" LastFrame="63" NumFrames="64")"));
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    // Building the panel replays every attribute, yet the strip counts exactly one load.
    EXPECT_EQ(ZincKnobLookAndFeel::GetStripLoadsInProcess() - before, 1);
    EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), Range(0, 64));

    auto modifier = panel.ModifierTree("k", "ZincKnobLookAndFeel");
    // None of these three changes alters the strip: the threshold is not a frame input, NumFrames
    // keeps its value of 64, and the list is ignored under KnobType 0.
    modifier.setProperty("AlphaThreshold", "0.5", nullptr);
    modifier.setProperty("NumFrames", "64", nullptr);
    modifier.setProperty("FrameIndexes", "1 2", nullptr); // not used while "KnobType" is 0
    EXPECT_EQ(ZincKnobLookAndFeel::GetStripLoadsInProcess() - before, 1);

    // A real change of frame count reloads: 2 frames over 0..63 give {0, 63}.
    modifier.setProperty("NumFrames", "2", nullptr);
    EXPECT_EQ(ZincKnobLookAndFeel::GetStripLoadsInProcess() - before, 2);
    EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), std::vector<int>({0, 63}));
    // Switching to KnobType 1 reloads from the list "1 2" set earlier, although that list caused
    // no load when it was written.
    modifier.setProperty("KnobType", "1", nullptr);
    EXPECT_EQ(ZincKnobLookAndFeel::GetStripLoadsInProcess() - before, 3);
    EXPECT_EQ(FrameNumbers(StripOf(*knob), 0), std::vector<int>({1, 2}));
}

TEST_F(KnobStrip, DefaultsAreWrittenAndTheThresholdApplies)
{
    // A bare knob gets a ZincKnobLookAndFeel child with every default property written.
    EquippedPanel panel(*sResources, R"(<Panel><ZincKnob Id="k"/></Panel>)");
    auto modifier = panel.ModifierTree("k", "ZincKnobLookAndFeel");
    ASSERT_TRUE(modifier.isValid());

    // Properties are compared by index, so they must appear in exactly this order; the threshold
    // is stored as the float 0.9 widened to double, not as the double 0.9.
    const std::vector<std::pair<const char*, juce::var>> defaults{
        {"KnobImagePath", ""},   {"KnobImageName", ""},
        {"KnobType", 0},         {"FirstFrame", "0"},
        {"LastFrame", "1"},      {"NumFrames", "2"},
        {"FrameIndexes", "0 1"}, {"AlphaThreshold", static_cast<double>(0.9f)}};
    ASSERT_EQ(modifier.getNumProperties(), static_cast<int>(defaults.size()));
    for (int i = 0; i < modifier.getNumProperties(); ++i)
    {
        EXPECT_EQ(modifier.getPropertyName(i).toString(), defaults[static_cast<size_t>(i)].first);
        EXPECT_EQ(modifier[modifier.getPropertyName(i)], defaults[static_cast<size_t>(i)].second);
    }

    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    EXPECT_FLOAT_EQ(StripOf(*knob).GetAlphaThreshold(), 0.9f);
    // With an empty name no frames are loaded at all.
    EXPECT_EQ(StripOf(*knob).GetNumFrames(), 0); // no name, nothing loaded
    modifier.setProperty("AlphaThreshold", "0.25", nullptr);
    EXPECT_FLOAT_EQ(StripOf(*knob).GetAlphaThreshold(), 0.25f);
    // A value beyond the float range is expected to give infinity rather than fail or wrap.
    modifier.setProperty("AlphaThreshold", "1e99999", nullptr); // beyond any float: limited, no overflow
    EXPECT_TRUE(std::isinf(StripOf(*knob).GetAlphaThreshold()));
}

// ---------------------------------------------------------------------------------------------
// Slider thumb

class SliderThumb : public ::testing::Test
{
protected:
    // Unlike KnobStrip, each test gets its own resources, built in the constructor.
    SliderThumb()
    {
        // Two thumbs with different sizes and colours, one in "Images" and one at the root, so the
        // test can tell which one was picked.
        resources.AddPng("Images/Thumb@3x.png", SolidPng(30, 30, juce::Colour(0xff2050c0)));
        resources.AddPng("Thumb@3x.png", SolidPng(24, 24, juce::Colour(0xffc05020)));
    }

    TestResources resources;
};

TEST_F(SliderThumb, ThePathAndNameGiveTheThumbImage)
{
    EquippedPanel panel(resources, R"(<Panel><ZincSlider Id="s" Width="40" Height="200" Visible="1">
        <ZincSliderLookAndFeel SliderImagePath="Images" SliderImageName="Thumb.png"/></ZincSlider></Panel>)");
    auto* slider = panel.Get<SliderWidget>("s");
    ASSERT_NE(slider, nullptr);
    auto& lookAndFeel = dynamic_cast<Orn::Zinc::SliderImageLookAndFeel&>(slider->getLookAndFeel());
    // The 30-pixel width shows the "@3x" file in "Images" was found from a name given with ".png".
    EXPECT_EQ(lookAndFeel.GetThumbImage().getWidth(), 30);
    EXPECT_EQ(lookAndFeel.GetThumbImage().getPixelAt(5, 5), juce::Colour(0xff2050c0));

    auto modifier = panel.ModifierTree("s", "ZincSliderLookAndFeel");
    // Clearing the path and naming "Thumb" without an extension must switch to the 24-pixel root
    // image.
    modifier.setProperty("SliderImagePath", "", nullptr);
    modifier.setProperty("SliderImageName", "Thumb", nullptr);
    EXPECT_EQ(lookAndFeel.GetThumbImage().getWidth(), 24);
    EXPECT_EQ(lookAndFeel.GetThumbImage().getPixelAt(5, 5), juce::Colour(0xffc05020));

    // A name that finds nothing keeps the thumb.
    modifier.setProperty("SliderImageName", "Missing", nullptr);
    // The width stays 24, so a failed lookup leaves the previous thumb in place.
    EXPECT_EQ(lookAndFeel.GetThumbImage().getWidth(), 24);
}

TEST_F(SliderThumb, WidthAndHeightSetTheDrawnThumbAtOnce)
{
    EquippedPanel panel(resources, R"(<Panel><ZincSlider Id="s" Width="40" Height="200" Visible="1">
        <ZincSliderLookAndFeel SliderImagePath="Images" SliderImageName="Thumb"/></ZincSlider></Panel>)");
    auto* slider = panel.Get<SliderWidget>("s");
    ASSERT_NE(slider, nullptr);
    auto modifier = panel.ModifierTree("s", "ZincSliderLookAndFeel");
    // After loading, the modifier writes the image's size back into its own properties as strings.
    EXPECT_EQ(modifier["SliderWidth"], juce::var("30"));
    EXPECT_EQ(modifier["SliderHeight"], juce::var("30"));
    // The rendered ink is as wide as the thumb image.
    EXPECT_EQ(InkBounds(Orn::Test::Render(*slider)).getWidth(), 30);

    int repaints = 0;
    slider->setCachedComponentImage(new RepaintCounter(repaints));
    modifier.setProperty("SliderWidth", "20", nullptr);
    // The height is given as an integer rather than a string; both forms are expected to work.
    modifier.setProperty("SliderHeight", 12, nullptr);
    // At least one repaint per changed property, so the new size shows without further action.
    EXPECT_GE(repaints, 2);
    slider->setCachedComponentImage(nullptr);

    const auto ink = InkBounds(Orn::Test::Render(*slider));
    // The drawn thumb now takes its size from the properties, not from the 30×30 image.
    EXPECT_EQ(ink.getWidth(), 20);
    EXPECT_EQ(ink.getHeight(), 12);
}

// ---------------------------------------------------------------------------------------------
// Dynamic label

class DynamicLabel : public ::testing::Test
{
protected:
    DynamicLabel()
    {
        // A 90-pixel "@3x" file that is reached only through the scaled lookup, and a 60-pixel
        // file whose name already carries "@2x".
        resources.AddPng("Labels/Name@3x.png", SolidPng(90, 30, juce::Colour(0xff10a010)));
        resources.AddPng("Labels/Raw@2x.png", SolidPng(60, 60, juce::Colour(0xffa01010)));
    }

    TestResources resources;
};

TEST_F(DynamicLabel, DefaultsAreWrittenInOrder)
{
    // Any ZincLambdaSlider gets a ZincDynamicSlider child with these defaults.
    EquippedPanel panel(resources, R"(<Panel><ZincLambdaSlider Id="s"/></Panel>)");
    auto modifier = panel.ModifierTree("s", "ZincDynamicSlider");
    ASSERT_TRUE(modifier.isValid());
    // Compared by index, so both the order and the value types (strings, integers, booleans) must
    // match.
    const std::vector<std::pair<const char*, juce::var>> defaults{{"LabelOffsetX", "0"},
                                                                  {"LabelOffsetY", "40"},
                                                                  {"LabelColor", "ffffffff"},
                                                                  {"LabelFont", ""},
                                                                  {"LabelFontSize", "12"},
                                                                  {"LabelImage", ""},
                                                                  {"LabelText", ""},
                                                                  {"LabelWidth", 60},
                                                                  {"LabelHeight", 0},
                                                                  {"LabelTextNumLines", 1},
                                                                  {"LabelTextJustification", 8},
                                                                  {"LabelIsVisible", true},
                                                                  {"LabelAlternatesWithValue", true},
                                                                  {"KnobLabelOnTop", false}};
    ASSERT_EQ(modifier.getNumProperties(), static_cast<int>(defaults.size()));
    for (int i = 0; i < modifier.getNumProperties(); ++i)
    {
        EXPECT_EQ(modifier.getPropertyName(i).toString(), defaults[static_cast<size_t>(i)].first);
        EXPECT_EQ(modifier[modifier.getPropertyName(i)], defaults[static_cast<size_t>(i)].second);
    }
    // The public identifier for the label text must match the property name written to the tree.
    EXPECT_EQ(Orn::ZincLayout::Modifiers::ZincDynamicSlider::KnobLabelText.toString(), "LabelText");
}

TEST_F(DynamicLabel, ChangesReachTheLabelAtOnce)
{
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k" X="100" Y="100" Width="40" Height="40" Visible="1">
        <ZincDynamicSlider LabelText="Gain" LabelTextJustification="16"/></ZincKnob></Panel>)");
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    auto& label = knob->labelHandler.GetDynamicLabel();
    EXPECT_EQ(label.text, "Gain");
    // The label is attached to the host panel, not to the knob, so it can sit outside the knob's
    // bounds.
    EXPECT_EQ(label.getParentComponent(), &panel.GetHost());
    // A justification value of 16 is expected to give centred text.
    EXPECT_EQ(knob->labelHandler.GetValueLabel().getJustificationType(),
              juce::Justification(juce::Justification::centred));
    // The default LabelOffsetY of 40 puts the label's centre 40 pixels below the knob's centre.
    EXPECT_EQ(label.getBounds().getCentre(), knob->getBounds().getCentre() + juce::Point<int>(0, 40));

    auto modifier = panel.ModifierTree("k", "ZincDynamicSlider");
    modifier.setProperty("LabelText", "Level", nullptr);
    EXPECT_EQ(label.text, "Level");
    // A negative offset moves the label above the knob: its centre ends up 30 pixels higher.
    modifier.setProperty("LabelOffsetY", "-30", nullptr);
    EXPECT_EQ(label.getBounds().getCentre(), knob->getBounds().getCentre() + juce::Point<int>(0, -30));
    modifier.setProperty("LabelColor", "ff336699", nullptr);
    // The colour string is read as hex with the alpha byte first.
    EXPECT_EQ(knob->labelHandler.GetValueLabel().findColour(juce::Label::textColourId), juce::Colour(0xff336699));
    modifier.setProperty("LabelFontSize", "17.5", nullptr);
    // Fractional font sizes are kept rather than rounded.
    EXPECT_FLOAT_EQ(knob->labelHandler.GetValueLabel().getFont().getHeightInPoints(), 17.5f);
    modifier.setProperty("LabelWidth", 90, nullptr);
    modifier.setProperty("LabelHeight", 25, nullptr);
    EXPECT_EQ(label.getWidth(), 90);
    EXPECT_EQ(label.getHeight(), 25);
    modifier.setProperty("LabelAlternatesWithValue", false, nullptr);
    EXPECT_FALSE(label.alternatesWithValue);
    // Changing the value from 16 to 9 changes the value label's justification to centred-left.
    modifier.setProperty("LabelTextJustification", 9, nullptr);
    EXPECT_EQ(knob->labelHandler.GetValueLabel().getJustificationType(),
              juce::Justification(juce::Justification::centredLeft));
}

TEST_F(DynamicLabel, ImagesWithAnAtAreTakenUnscaled)
{
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k" Width="40" Height="40" Visible="1">
        <ZincDynamicSlider LabelImage="Labels/Name.png"/></ZincKnob></Panel>)");
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    auto& label = knob->labelHandler.GetDynamicLabel();
    // Through the scaled lookup: the "@3x" variant.
    EXPECT_EQ(label.image.getWidth(), 90);
    EXPECT_EQ(label.image.getPixelAt(1, 1), juce::Colour(0xff10a010));

    auto modifier = panel.ModifierTree("k", "ZincDynamicSlider");
    // A name that already has an "@" is loaded as written, giving the 60-pixel image.
    modifier.setProperty("LabelImage", "Labels/Raw@2x.png", nullptr);
    EXPECT_EQ(label.image.getWidth(), 60);
    EXPECT_EQ(label.image.getPixelAt(1, 1), juce::Colour(0xffa01010));

    // An empty name clears the image rather than keeping the old one.
    modifier.setProperty("LabelImage", "", nullptr);
    EXPECT_FALSE(label.image.isValid());
}

TEST_F(DynamicLabel, AHiddenLabelIsNotAttachedAndTheSliderStillDrags)
{
    EquippedPanel panel(resources, R"(<Panel><ZincLambdaSlider Id="s" X="10" Y="10" Width="200" Height="30" Visible="1">
        <ZincDynamicSlider LabelText="Trim" LabelIsVisible="0"/></ZincLambdaSlider></Panel>)");
    auto* slider = panel.Get<LambdaSliderWidget>("s");
    ASSERT_NE(slider, nullptr);
    // LabelIsVisible="0" leaves the label without a parent, so the host's only child is the slider
    // itself.
    EXPECT_FALSE(slider->labelVisible);
    EXPECT_EQ(slider->labelHandler.GetDynamicLabel().getParentComponent(), nullptr);
    EXPECT_EQ(panel.GetHost().getNumChildComponents(), 1);

    // A drag from x 20 to x 190 across the 200-pixel horizontal slider must raise the value above
    // 0.8, showing that the hidden label does not block mouse input.
    slider->setSliderStyle(juce::Slider::LinearHorizontal);
    const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    slider->mouseDown(Orn::Test::MakeMouseEvent(*slider, {20.0f, 15.0f}, mods));
    slider->mouseDrag(Orn::Test::MakeMouseEvent(*slider, {190.0f, 15.0f}, mods));
    slider->mouseUp(Orn::Test::MakeMouseEvent(*slider, {190.0f, 15.0f}, mods));
    EXPECT_GT(slider->getValue(), 0.8);

    // Shown again: attached beside the slider.
    panel.ModifierTree("s", "ZincDynamicSlider").setProperty("LabelIsVisible", "yes", nullptr);
    EXPECT_TRUE(slider->labelVisible);
    EXPECT_EQ(slider->labelHandler.GetDynamicLabel().getParentComponent(), &panel.GetHost());
}

TEST_F(DynamicLabel, OnAnyOtherWidgetTheModifierDoesNothing)
{
    // A plain juce::Slider, not a DynamicSlider, so the modifier has no label to place.
    juce::Component parent;
    juce::Slider plain;
    parent.addAndMakeVisible(plain);
    // Counted before the modifier is bound, so the check below only catches children added by the
    // modifier.
    const int ownChildren = plain.getNumChildComponents(); // its text box
    auto tree = juce::ValueTree("ZincDynamicSlider");
    tree.setProperty("LabelText", "ignored", nullptr);
    Orn::ZincLayout::Modifiers::ZincDynamicSlider modifier(tree, nullptr);
    modifier.SetWidget(&plain);
    // The visibility, offset and on-top changes would each move or attach a label on a
    // DynamicSlider; here they must add nothing.
    tree.setProperty("LabelIsVisible", true, nullptr);
    tree.setProperty("LabelOffsetX", 30, nullptr);
    tree.setProperty("KnobLabelOnTop", true, nullptr);
    // Resizing the parent reaches the modifier as well, and it still adds no child to the parent
    // or the slider.
    parent.setSize(100, 100); // parent changes reach the modifier too
    EXPECT_EQ(parent.getNumChildComponents(), 1);
    EXPECT_EQ(plain.getNumChildComponents(), ownChildren);

    // And with no widget at all.
    Orn::ZincLayout::Modifiers::ZincDynamicSlider unbound(tree, nullptr);
    unbound.SetWidget(nullptr);
    tree.setProperty("LabelText", "still ignored", nullptr);
}
} // namespace
