// The wrappers of the toolkit's meters: the analogue meter's defaults and grouped attributes
// (points, shadow, blur, overlay), the LED meter's positions, modes and LED images (exact
// paths from the image cache even with an image loader), and the peak meter's orientation,
// text style and look-and-feel selection, which never leaves the meter without a look-and-feel.
// Painting is off screen.
#include "ZincWrapperTestSupport.h"

#include "ZincLayout/Wrappers/Zinc/AnalogMeter.h"
#include "ZincLayout/Wrappers/Zinc/LedMeterPeakWrapper.h"
#include "ZincLayout/Wrappers/Zinc/MeterPeak.h"

#include "MessageLoop.h"
#include "Widgets/AnalogMeter.h"
#include "Widgets/LedMeterPeak.h"
#include "Widgets/MeterPeak.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Test::ZincPanel;
namespace Wrapped = Orn::ZincLayout::Wrappers::Zinc;

// Checks that a NonlinearRange is the plain unit range: 0 to 1 with exactly two points, mapping 0
// to 0 and 1 to 1.
void ExpectStraightUnitRange(const Orn::Zinc::NonlinearRange& range)
{
    EXPECT_EQ(range.getStart(), 0.0);
    EXPECT_EQ(range.getEnd(), 1.0);
    // The point count is asserted before the points are indexed, so a shorter list stops the
    // helper instead of reading past its end.
    ASSERT_EQ(range.getNumPoints(), 2);
    EXPECT_EQ(range.getPoints()[0].mValue, 0.0);
    EXPECT_EQ(range.getPoints()[0].mMapped, 0.0);
    EXPECT_EQ(range.getPoints()[1].mValue, 1.0);
    EXPECT_EQ(range.getPoints()[1].mMapped, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Analogue meter

class ZincAnalogMeters : public ZincPanel
{
};

// A bare ZincAnalogMeter gets its table of defaults applied to the widget, and those defaults are
// written into the element after the attributes it already had.
TEST_F(ZincAnalogMeters, ABareElementGetsTheTableDefaults)
{
    Build(R"(<Panel><ZincAnalogMeter Id="m" Width="100" Height="60"/></Panel>)");
    auto& meter = Get<Orn::Zinc::AnalogMeter>("m");

    EXPECT_FLOAT_EQ(meter.getIndicatorThickness(), 1.0f);
    EXPECT_TRUE(meter.isMotionBlurEnabled());
    EXPECT_FLOAT_EQ(meter.getMotionBlurIntensity(), 12.0f);
    EXPECT_FLOAT_EQ(meter.getMotionBlurAlpha(), 0.15f);
    EXPECT_TRUE(meter.isShadowEnabled());
    EXPECT_EQ(meter.getShadowColour(), juce::Colours::black);
    EXPECT_EQ(meter.getShadowOffset(), juce::Point<float>());
    EXPECT_FLOAT_EQ(meter.getShadowThickness(), 0.0f);
    EXPECT_FLOAT_EQ(meter.getRefreshRate(), 25.0f);
    EXPECT_EQ(meter.getHingePoint(), juce::Point<float>());
    EXPECT_EQ(meter.getMinPoint(), juce::Point<float>());
    EXPECT_EQ(meter.getMaxPoint(), juce::Point<float>());
    EXPECT_EQ(meter.findColour(Orn::Zinc::AnalogMeter::needleColourId), juce::Colours::black);
    EXPECT_TRUE(meter.getOverlayImage().isNull());
    EXPECT_EQ(meter.getOverlayImageBounds(), juce::Rectangle<int>());
    ExpectStraightUnitRange(meter.getRange());
    EXPECT_EQ(meter.getValue(), 0.0f);

    // The 22 attributes written, in the order they must appear.
    const char* order[] = {"HingePointX",     "HingePointY",  "MinPointX",           "MinPointY",
                           "MaxPointX",       "MaxPointY",    "IndicatorThickness",  "IndicatorColor",
                           "ShadowOn",        "ShadowColor",  "ShadowOffsetX",       "ShadowOffsetY",
                           "ShadowThickness", "MotionBlur",   "MotionBlurIntensity", "MotionBlurAlpha",
                           "RefreshRate",     "OverlayImage", "OverlayImageX",       "OverlayImageY",
                           "OverlayImageW",   "OverlayImageH"};
    const auto tree = Tree("m");
    // The first three properties are the ones in the markup, Id, Width and Height, so the written
    // defaults start at index 3. That gives 3 + 22 = 25 properties.
    ASSERT_EQ(tree.getNumProperties(), 3 + static_cast<int>(std::size(order)));
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        EXPECT_EQ(tree.getPropertyName(3 + i).toString(), order[i]) << i;
    // Colours are written as eight hex digits, alpha first, so opaque black is "ff000000".
    EXPECT_EQ(tree["IndicatorColor"], juce::var("ff000000"));
    // The alpha is stored as the number 0.15, not as text.
    EXPECT_EQ(tree["MotionBlurAlpha"], juce::var(0.15));
}

// Attributes are grouped: points, shadow, motion blur, indicator. Changing one attribute of a
// group re-applies the whole group from the element, overwriting whatever was set on the widget
// directly.
TEST_F(ZincAnalogMeters, GroupedAttributesAreAppliedTogether)
{
    Build(R"(<Panel><ZincAnalogMeter Id="m" HingePointX="50" HingePointY="55" MinPointX="10" MinPointY="40"
                 MaxPointX="90" MaxPointY="41" ShadowColor="80102030" ShadowOffsetX="2" ShadowOffsetY="3"
                 ShadowThickness="1.5" MotionBlurIntensity="4" MotionBlurAlpha="0.5" IndicatorThickness="2.5"
                 IndicatorColor="ffff0000" ShadowOn="0" MotionBlur="false" RefreshRate="60"/></Panel>)");
    auto& meter = Get<Orn::Zinc::AnalogMeter>("m");
    auto tree = Tree("m");
    EXPECT_EQ(meter.getHingePoint(), juce::Point<float>(50.0f, 55.0f));
    EXPECT_EQ(meter.getMinPoint(), juce::Point<float>(10.0f, 40.0f));
    EXPECT_EQ(meter.getMaxPoint(), juce::Point<float>(90.0f, 41.0f));
    EXPECT_FLOAT_EQ(meter.getIndicatorThickness(), 2.5f);
    EXPECT_EQ(meter.findColour(Orn::Zinc::AnalogMeter::needleColourId), juce::Colour(0xffff0000));
    EXPECT_FALSE(meter.isShadowEnabled());
    EXPECT_FALSE(meter.isMotionBlurEnabled());
    EXPECT_FLOAT_EQ(meter.getRefreshRate(), 60.0f);

    // One attribute of a group re-applies the whole group from the element.
    meter.setShadow(juce::Colours::white, {9.0f, 9.0f}, 9.0f);
    // setShadow above overwrote all three shadow values on the widget. Changing only ShadowOffsetY
    // restores the colour, offset X and thickness from the element too.
    tree.setProperty("ShadowOffsetY", "4", nullptr);
    EXPECT_EQ(meter.getShadowColour(), juce::Colour(0x80102030));
    EXPECT_EQ(meter.getShadowOffset(), juce::Point<float>(2.0f, 4.0f));
    EXPECT_FLOAT_EQ(meter.getShadowThickness(), 1.5f);

    // The same check for the motion blur group: changing the alpha restores the intensity 4 as
    // well.
    meter.setMotionBlurIntensity(9.0f, 9.0f);
    tree.setProperty("MotionBlurAlpha", "0.25", nullptr);
    EXPECT_FLOAT_EQ(meter.getMotionBlurIntensity(), 4.0f);
    EXPECT_FLOAT_EQ(meter.getMotionBlurAlpha(), 0.25f);

    // Each point is cleared on the widget, and then one coordinate is changed in the element. The
    // other coordinate comes back from the element too.
    meter.setHingePoint({});
    tree.setProperty("HingePointY", "56", nullptr);
    EXPECT_EQ(meter.getHingePoint(), juce::Point<float>(50.0f, 56.0f));
    meter.setMinPoint({});
    tree.setProperty("MinPointX", "11", nullptr);
    EXPECT_EQ(meter.getMinPoint(), juce::Point<float>(11.0f, 40.0f));
    meter.setMaxPoint({});
    tree.setProperty("MaxPointY", "42", nullptr);
    EXPECT_EQ(meter.getMaxPoint(), juce::Point<float>(90.0f, 42.0f));

    tree.setProperty("IndicatorColor", "ff00ff00", nullptr);
    EXPECT_EQ(meter.findColour(Orn::Zinc::AnalogMeter::needleColourId), juce::Colour(0xff00ff00));

    // The needle is drawn in it: swing it to the right of a 100 x 60 meter.
    meter.setBounds(0, 0, 100, 60);
    // With the straight unit range, value 1 should send the needle from the hinge (50, 56) toward
    // the max point (90, 42).
    meter.setValue(1.0f);
    // Motion blur is switched off so the sampled pixel is the needle colour alone, with no blended
    // trail.
    tree.setProperty("MotionBlur", 0, nullptr);
    const auto image = Render(meter);
    // At x = 80 the line from (50, 56) to (90, 42) is three quarters along, so y = 56 - 14 * 0.75
    // = 45.5. Pixel (80, 45) therefore lies on the 2.5-wide green needle.
    EXPECT_EQ(image.getPixelAt(80, 45).getGreen(), 255);
    EXPECT_EQ(image.getPixelAt(80, 45).getRed(), 0);
}

// An overlay image is loaded when its path changes: from the exact path in the image cache without
// a loader, and as the loader's variant with one.
TEST_F(ZincAnalogMeters, TheOverlayIsLoadedOncePerChangeOfItsPath)
{
    // A plain 10-wide PNG and a 30-wide "@3x" variant are added beside it, so the image's width
    // shows which one was loaded.
    const auto path = AddPng("glass.png", SolidPng(10, 10, juce::Colours::white));
    AddPng("glass@3x.png", SolidPng(30, 30, juce::Colours::white));

    // Built without the second argument. Bounds come from the four OverlayImage attributes.
    Build(R"(<Panel><ZincAnalogMeter Id="m" OverlayImage=")" + path
          + R"(" OverlayImageX="1" OverlayImageY="2" OverlayImageW="30" OverlayImageH="40"/></Panel>)");
    auto& plain = Get<Orn::Zinc::AnalogMeter>("m");
    EXPECT_EQ(plain.getOverlayImage().getWidth(), 10); // the exact path from the cache
    EXPECT_EQ(plain.getOverlayImageBounds(), juce::Rectangle<int>(1, 2, 30, 40));
    // One bounds attribute re-applies all four, so only the width changes.
    Tree("m").setProperty("OverlayImageW", "31", nullptr);
    EXPECT_EQ(plain.getOverlayImageBounds(), juce::Rectangle<int>(1, 2, 31, 40));

    // true builds with an image loader, which picks the 30-wide variant.
    Build(R"(<Panel><ZincAnalogMeter Id="m" OverlayImage=")" + path + R"("/></Panel>)", true);
    auto& meter = Get<Orn::Zinc::AnalogMeter>("m");
    EXPECT_EQ(meter.getOverlayImage().getWidth(), 30); // the loader's variant

    // An empty path changes nothing; a missing one empties the overlay.
    Tree("m").setProperty("OverlayImage", "", nullptr);
    // An empty path loads nothing and keeps the current image.
    EXPECT_EQ(meter.getOverlayImage().getWidth(), 30);
    // A path that exists nowhere replaces the overlay with a null image.
    Tree("m").setProperty("OverlayImage", "Tests/none.png", nullptr);
    EXPECT_TRUE(meter.getOverlayImage().isNull());

    // It does not listen to the loader.
    Tree("m").setProperty("OverlayImage", path, nullptr);
    // The overlay is cleared by hand, and then the loader reports a resize and the message loop
    // runs. A meter that reloaded on loader events would have its image back.
    meter.setOverlayImage({});
    Loader().ResizeEnded();
    Orn::Test::RunMessageLoopFor(300);
    EXPECT_TRUE(meter.getOverlayImage().isNull());
}

// ---------------------------------------------------------------------------------------------
// LED meter

class ZincLedMeters : public ZincPanel
{
};

// LedPositions is split at blanks. Each entry writes the slot with its own index, and slots past
// the given entries keep their old values.
TEST_F(ZincLedMeters, PositionsSplitAtBlanksAndKeepTheirIndices)
{
    Build(R"(<Panel><ZincLedMeterPeak Id="m" LedPositions="3 7 11"/></Panel>)");
    auto& meter = Get<Orn::Zinc::LedMeterPeak>("m");
    // Copies the first four slots of the position list, enough to see which ones each change
    // touched.
    const auto positions = [&] {
        const auto& all = meter.GetLedPositions();
        return std::vector<int>(all.begin(), all.begin() + 4);
    };
    // 3, 7 and 11 fill slots 0 to 2. Slot 3 is 0, and the list has 100 slots from the start.
    EXPECT_EQ(positions(), (std::vector<int>{3, 7, 11, 0}));
    EXPECT_EQ(meter.GetLedPositions().size(), 100);

    auto tree = Tree("m");
    // "x" is not a number, so slot 1 becomes 0, while 9 still lands in slot 2 and does not move
    // up.
    tree.setProperty("LedPositions", "5 x 9", nullptr);
    EXPECT_EQ(positions(), (std::vector<int>{5, 0, 9, 0}));
    // An empty string writes nothing, so the previous positions stay.
    tree.setProperty("LedPositions", "", nullptr);
    EXPECT_EQ(positions(), (std::vector<int>{5, 0, 9, 0}));
    // Extra blanks are ignored. 12 and 14 fill slots 0 and 1, and slot 2 keeps the 9 from the
    // earlier change.
    tree.setProperty("LedPositions", "  12   14 ", nullptr);
    EXPECT_EQ(positions(), (std::vector<int>{12, 14, 9, 0}));

    // Past the end of the list: appended.
    juce::String many;
    // 102 numbers, 1 to 102, two more than the 100 slots.
    for (int i = 0; i < 102; ++i)
        many << (i + 1) << " ";
    tree.setProperty("LedPositions", many, nullptr);
    // The list grows to hold them, and slot 101 holds the last number, 102.
    ASSERT_EQ(meter.GetLedPositions().size(), 102);
    EXPECT_EQ(meter.GetLedPositions()[101], 102);
}

// Covers the written defaults, the LED counts, LED placement in both orientations, the range
// identifier and the display modes, including a mode number that names no mode.
TEST_F(ZincLedMeters, DefaultsCountsSizesModesAndTheRangeParameter)
{
    Build(R"(<Panel><ZincLedMeterPeak Id="m" Width="20" Height="100" NumGreenLeds="2" NumYellowLeds="1"
                 NumRedLeds="1" LedPositions="90 70 50 30" LedWidth="10" LedHeight="6" RangeIdentifier="Width"/></Panel>)");
    auto& meter = Get<Orn::Zinc::LedMeterPeak>("m");
    const auto tree = Tree("m");
    // Defaults written for a meter whose markup gives only counts, positions, sizes and the range
    // identifier.
    const std::pair<const char*, juce::var> defaults[] = {
        {"Vertical", true},
        {"NumOrangeLeds", 0},
        {"OffGreenImage", ""},
        {"OnGreenImage", ""},
        {"OffYellowImage", ""},
        {"OnYellowImage", ""},
        {"OffOrangeImage", ""},
        {"OnOrangeImage", ""},
        {"OffRedImage", ""},
        {"OnRedImage", ""},
        {"Mode", 0},
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(tree[name], value) << name;

    EXPECT_TRUE(meter.IsVertical());
    EXPECT_EQ(meter.GetNumGreenLeds(), 2);
    EXPECT_EQ(meter.GetNumYellowLeds(), 1);
    EXPECT_EQ(meter.GetNumOrangeLeds(), 0);
    EXPECT_EQ(meter.GetNumRedLeds(), 1);
    EXPECT_EQ(meter.GetNumLeds(), 4);
    EXPECT_EQ(meter.GetStereoRangeParameterId(), "Width");
    // LED 1 sits at position 70. Its 10 x 6 bounds are centred on the meter's width, (20 - 10) / 2
    // = 5, and on the position, 70 - 6 / 2 = 67.
    EXPECT_EQ(meter.GetLed(1)->getBounds(), juce::Rectangle<int>(5, 67, 10, 6));

    // Switching to horizontal swaps the axes for the same position list.
    Tree("m").setProperty("Vertical", 0, nullptr);
    EXPECT_FALSE(meter.IsVertical());
    // Now x = 70 - 10 / 2 = 65 and y = (100 - 6) / 2 = 47.
    EXPECT_EQ(meter.GetLed(1)->getBounds(), juce::Rectangle<int>(65, 47, 10, 6));

    // Mode 1 lights the bar of one minus the value.
    meter.SetValue(0.25f);
    // Records, for each LED in order, whether it is lit.
    const auto lit = [&] {
        std::vector<bool> leds;
        for (int i = 0; i < meter.GetNumLeds(); ++i)
            leds.push_back(meter.IsLedLit(i));
        return leds;
    };
    // The lit pattern for 0.25 in the normal mode, used to show that the reversed mode differs
    // from it.
    const auto barOfQuarter = lit();
    // In ReversedBar, 0.25 lights like 1 - 0.25 = 0.75 in the normal mode. The first three of the
    // four LEDs are lit.
    Tree("m").setProperty("Mode", "1", nullptr);
    EXPECT_EQ(meter.GetMode(), Orn::Zinc::LedMeterPeak::ReversedBar);
    const auto reversed = lit();
    EXPECT_EQ(reversed, (std::vector<bool>{true, true, true, false}));
    Tree("m").setProperty("Mode", "0", nullptr);
    meter.SetValue(0.75f);
    // The normal bar at 0.75 lights the same LEDs as the reversed bar at 0.25.
    EXPECT_EQ(lit(), reversed);
    EXPECT_NE(barOfQuarter, reversed);

    // A number that names no mode is stored and changes no LED.
    Tree("m").setProperty("Mode", "9", nullptr);
    // The meter stores 9 as its mode even though no mode has that value.
    EXPECT_EQ(static_cast<int>(meter.GetMode()), 9);
    meter.SetValue(0.0f);
    // Under mode 9, setting the value leaves every LED as it was.
    EXPECT_EQ(lit(), reversed);
}

// LED images are taken from the image cache at their exact paths, even when the panel has an image
// loader. A missing path takes away the lit image, and each colour's image pair reaches only its
// own LEDs.
TEST_F(ZincLedMeters, LedImagesComeFromTheCacheAtTheExactPathEvenWithALoader)
{
    const auto off = AddPng("led-off.png", SolidPng(6, 6, juce::Colours::darkgreen));
    const auto on = AddPng("led-on.png", SolidPng(6, 6, juce::Colours::lime));
    const auto redOn = AddPng("red-on.png", SolidPng(6, 6, juce::Colours::red));
    AddPng("red-on@3x.png", SolidPng(18, 18, juce::Colours::red));
    // Built with a loader. The red lit image also has an 18-wide "@3x" variant, which would show
    // if the loader's variant were used.
    Build(R"(<Panel><ZincLedMeterPeak Id="m" NumGreenLeds="1" NumRedLeds="1" OffGreenImage=")" + off
              + R"(" OnGreenImage=")" + on + R"(" OnRedImage=")" + redOn + R"("/></Panel>)",
          true);
    auto& meter = Get<Orn::Zinc::LedMeterPeak>("m");
    ASSERT_EQ(meter.GetNumLeds(), 2);
    // Cached(path) is the image the cache holds for that exact path, so equality shows the LED's
    // image came from there.
    EXPECT_EQ(meter.GetLed(0)->getNormalImage(), Cached(off));
    EXPECT_EQ(meter.GetLed(0)->getDownImage(), Cached(on));
    // The red LED's lit image is 6 wide, the exact file, not the 18-wide variant.
    EXPECT_EQ(meter.GetLed(1)->getDownImage().getWidth(), 6);

    // An empty path changes nothing; a missing one leaves the LED without a lit image (the
    // button then shows its unlit one).
    auto tree = Tree("m");
    // An empty path changes nothing, so the lit image stays.
    tree.setProperty("OnGreenImage", "", nullptr);
    EXPECT_EQ(meter.GetLed(0)->getDownImage(), Cached(on));
    // With the lit image gone, the button shows its unlit image when down.
    tree.setProperty("OnGreenImage", "Tests/none.png", nullptr);
    EXPECT_EQ(meter.GetLed(0)->getDownImage(), Cached(off));

    // Every colour's pair reaches its own LEDs.
    const char* attributes[] = {"OffYellowImage", "OnYellowImage", "OffOrangeImage", "OnOrangeImage", "OffRedImage"};
    tree.setProperty("NumGreenLeds", 0, nullptr);
    tree.setProperty("NumYellowLeds", 1, nullptr);
    tree.setProperty("NumOrangeLeds", 1, nullptr);
    tree.setProperty("NumRedLeds", 1, nullptr);
    // The counts have just made the three LEDs yellow, orange and red, in that order.
    for (const auto* attribute : attributes)
        tree.setProperty(attribute, juce::String(attribute) == "OffRedImage" ? off : on, nullptr);
    EXPECT_EQ(meter.GetLed(0)->getNormalImage(), Cached(on));
    EXPECT_EQ(meter.GetLed(0)->getDownImage(), Cached(on));
    EXPECT_EQ(meter.GetLed(1)->getNormalImage(), Cached(on));
    EXPECT_EQ(meter.GetLed(1)->getDownImage(), Cached(on));
    // LED 2 is red: its unlit image is the off image, and its lit image is still the red one set
    // at build time.
    EXPECT_EQ(meter.GetLed(2)->getNormalImage(), Cached(off));
    EXPECT_EQ(meter.GetLed(2)->getDownImage(), Cached(redOn));
}

// ---------------------------------------------------------------------------------------------
// Peak meter

// A look-and-feel modifier offered for the peak meter: installs a look-and-feel that fills the
// bar blue, and logs its life.
class BlueMeterLook : public Orn::ZincLayout::Modifiers::Base
{
public:
    // A look-and-feel with no text area that fills the whole bar blue.
    struct LookAndFeel : public juce::LookAndFeel_V4, public Orn::Zinc::MeterPeak::LookAndFeelMethods
    {
        // No space is given to text, so the bar covers the whole meter.
        double getMeterPeakTextProportion() override { return 0.0; }
        void drawMeterPeakText(juce::Graphics&, Orn::Zinc::MeterPeak&, juce::Rectangle<int>) override {}
        // Fills every bar it is given in plain blue, so a blue pixel shows that this look-and-feel
        // did the drawing.
        void drawMeterPeak(juce::Graphics& g, Orn::Zinc::MeterPeak&, juce::Rectangle<int> bar) override
        {
            g.setColour(juce::Colours::blue);
            g.fillRect(bar);
        }
    };

    // Adds one to the test's counter on construction and takes it off on destruction, so the count
    // is the number of living modifiers.
    BlueMeterLook(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager, int& alive)
        : Orn::ZincLayout::Modifiers::Base(tree, manager), mAlive(alive)
    {
        ++mAlive;
    }
    ~BlueMeterLook() override { --mAlive; }

    // Puts its own member look-and-feel on the widget. The meter uses it only while this modifier
    // lives.
    void SetWidget(juce::Component* widget) override { widget->setLookAndFeel(&mLookAndFeel); }

private:
    // The test's counter of living modifiers. It must outlive every modifier.
    int& mAlive;
    // Owned by the modifier and destroyed with it.
    LookAndFeel mLookAndFeel;
};

// Fixture for the peak meter tests. It installs a custom factory whose only look-and-feel modifier
// is BlueMeterLook, so selection 1 picks it.
class ZincPeakMeters : public ZincPanel
{
protected:
    // The factory offers one modifier type, so the list of choices has a single entry.
    ZincPeakMeters()
    {
        auto factory = std::make_unique<Orn::Test::TestCustomFactory>();
        factory->modifiers = {juce::Identifier("BlueMeterLook")};
        // Requests for any other type get null. BlueMeterLook instances are given the fixture's
        // alive counter.
        factory->makeModifier =
            [this](juce::ValueTree& tree,
                   Orn::ZincLayout::ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Modifiers::Base> {
            if (!tree.hasType("BlueMeterLook"))
                return nullptr;
            return std::make_unique<BlueMeterLook>(tree, manager, alive);
        };
        // The factory stays installed until installed is reset, either by the test or when the
        // fixture is destroyed.
        installed = std::make_unique<Orn::Test::ScopedCustomFactory>(std::move(factory));
    }

    // The colour in the middle of the bar (the bar is the whole meter without text).
    static juce::Colour BarColour(Orn::Zinc::MeterPeak& meter) { return Render(meter).getPixelAt(10, 50); }

    // The number of living BlueMeterLook modifiers. It is declared before installed, so it is
    // built first and destroyed after it.
    int alive = 0;
    // Tests reset it to uninstall the factory partway through.
    std::unique_ptr<Orn::Test::ScopedCustomFactory> installed;
};

// A bare ZincMeterPeak is drawn by the default look-and-feel. It starts vertical, without text, on
// the unit range, and takes orientation and text style from the element as numbers given in text.
TEST_F(ZincPeakMeters, ABareMeterIsDrawnByTheDefaultLookAndFeel)
{
    Build(R"(<Panel><ZincMeterPeak Id="m" X="0" Y="0" Width="20" Height="100" Visible="1"/></Panel>)");
    auto& meter = Get<Orn::Zinc::MeterPeak>("m");
    // The meter's look-and-feel is the default one, since LookAndFeel 0 selects nothing.
    EXPECT_NE(dynamic_cast<Orn::Zinc::DefaultMeterPeakLookAndFeel*>(&meter.getLookAndFeel()), nullptr);
    EXPECT_EQ(meter.getOrientation(), Orn::Zinc::MeterPeak::Vertical);
    EXPECT_EQ(meter.getTextStyle(), Orn::Zinc::MeterPeak::NoText);
    ExpectStraightUnitRange(meter.getRange());
    EXPECT_EQ(meter.getValue(), 0.0f);
    EXPECT_EQ(Tree("m")["LookAndFeel"], juce::var(0));
    // The bar colour drawn by the default look-and-feel at the sampled pixel. Later tests compare
    // against it to show that the default is back.
    EXPECT_EQ(BarColour(meter), juce::Colour(25, 20, 20));

    // "2" selects horizontal and "3" selects text on the left.
    Tree("m").setProperty("Orientation", "2", nullptr);
    Tree("m").setProperty("TextStyle", "3", nullptr);
    EXPECT_EQ(meter.getOrientation(), Orn::Zinc::MeterPeak::Horizontal);
    EXPECT_EQ(meter.getTextStyle(), Orn::Zinc::MeterPeak::TextLeft);
    Tree("m").setProperty("Orientation", "7", nullptr); // no such orientation: kept as it is
    EXPECT_EQ(static_cast<int>(meter.getOrientation()), 7);
}

// Selecting a look-and-feel creates its child element and modifier, and deselecting removes both.
// Out-of-range positions and repeated selections never stack modifiers or leave the meter without
// a look-and-feel.
TEST_F(ZincPeakMeters, ASelectionComesAndGoesAndTheDefaultLookAndFeelReturns)
{
    Build(R"(<Panel><ZincMeterPeak Id="m" X="0" Y="0" Width="20" Height="100" Visible="1"/></Panel>)");
    auto& meter = Get<Orn::Zinc::MeterPeak>("m");
    auto tree = Tree("m");

    // Position 1 is the factory's only entry. It adds a BlueMeterLook child and one living
    // modifier, and the bar turns blue.
    tree.setProperty("LookAndFeel", 1, nullptr);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(tree.getChildWithName("BlueMeterLook").isValid());
    EXPECT_EQ(BarColour(meter), juce::Colours::blue);

    // Position 0 removes the child and destroys the modifier.
    tree.setProperty("LookAndFeel", 0, nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(tree.getNumChildren(), 0);
    // The meter falls back to the default look-and-feel, not to none.
    EXPECT_NE(dynamic_cast<Orn::Zinc::DefaultMeterPeakLookAndFeel*>(&meter.getLookAndFeel()), nullptr);
    EXPECT_NE(BarColour(meter), juce::Colours::red);
    EXPECT_EQ(BarColour(meter), juce::Colour(25, 20, 20));

    // A position outside the list installs nothing and keeps the default.
    for (const auto* outside : {"2", "-1", "999"})
    {
        // "2" is past the single entry, and "-1" and "999" are outside the list too. None of them
        // may create a child or a modifier.
        tree.setProperty("LookAndFeel", outside, nullptr);
        EXPECT_EQ(alive, 0) << outside;
        EXPECT_EQ(tree.getNumChildren(), 0) << outside;
        EXPECT_EQ(BarColour(meter), juce::Colour(25, 20, 20)) << outside;
    }

    // Selected twice in a row: the first modifier goes before the second comes.
    tree.setProperty("LookAndFeel", 1, nullptr);
    // Choosing position 1 again still leaves one modifier and one child, so the earlier ones were
    // removed, not kept beside the new ones.
    tree.setProperty("LookAndFeel", "1", nullptr);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(tree.getNumChildren(), 1);
    EXPECT_EQ(BarColour(meter), juce::Colours::blue);

    // Destroyed while the modifier's look-and-feel is on the meter.
    builder.reset();
    // Destroying the builder destroys the modifier too, even while its look-and-feel is on the
    // meter.
    EXPECT_EQ(alive, 0);
}

// When the element already carries the selected modifier's child, that child is used as it is.
// Removing the factory empties the list, so re-selecting 1 then removes the modifier and brings
// back the default look.
TEST_F(ZincPeakMeters, ASelectionInTheElementIsMadeWithItsChild)
{
    Build(R"(<Panel><ZincMeterPeak Id="m" X="0" Y="0" Width="20" Height="100" Visible="1" LookAndFeel="1">
               <BlueMeterLook Shade="deep"/></ZincMeterPeak></Panel>)");
    auto& meter = Get<Orn::Zinc::MeterPeak>("m");
    auto tree = Tree("m");
    EXPECT_EQ(alive, 1);
    ASSERT_EQ(tree.getNumChildren(), 1);
    // The extra attribute survives, so the existing child was reused rather than replaced with a
    // new one.
    EXPECT_EQ(tree.getChild(0)["Shade"], juce::var("deep"));
    EXPECT_EQ(BarColour(meter), juce::Colours::blue);

    // Without a custom factory the list is empty: nothing is selected.
    installed.reset();
    // With no factory the list is empty. Position 1 is out of range, so the modifier and its child
    // are removed and the default colour returns.
    tree.setProperty("LookAndFeel", 1, nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(tree.getNumChildren(), 0);
    EXPECT_EQ(BarColour(meter), juce::Colour(25, 20, 20));
}
} // namespace
