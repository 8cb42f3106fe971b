// Bar meter: bar geometry, value mapping, painting with the default look-and-feel, repaint
// economy and robustness against missing ranges and NaN; LED meter: lighting modes, counts,
// positions and layout. Painting is off screen.
#include "Widgets/DefaultMeterPeakLookAndFeel.h"
#include "Widgets/LedMeterPeak.h"
#include "Widgets/MeterPeak.h"

#include "ZincWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <vector>

namespace
{
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Test::UnitRange;
using Orn::Zinc::DefaultMeterPeakLookAndFeel;
using Orn::Zinc::LedMeterPeak;
using Orn::Zinc::MeterPeak;
using Orn::Zinc::NonlinearRange;

// Colours the default look-and-feel is expected to paint for the main band, the inner band, the
// marker and the empty bar; pixels are compared by exact ARGB value, so any change of shade in the
// look-and-feel fails these tests.
const juce::Colour kBand(0, 106, 227);
const juce::Colour kInnerBand(41, 162, 217);
const juce::Colour kMarker(0, 255, 255);
const juce::Colour kBarBackground(25, 20, 20);
// Used to check that setters ignore NaN, that transform maps it to the start of the scale and that
// painting survives it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Shared setup for a 40 x 100 vertical meter with labels on the left, drawn by the default
// look-and-feel over the unit range from the test support; the pixel figures below come from these
// sizes.
class BarMeter : public ::testing::Test
{
protected:
    BarMeter()
    {
        meter.setLookAndFeel(&lookAndFeel);
        meter.setSize(40, 100);
        meter.setRange(UnitRange());
    }
    // Detaches the look-and-feel while both members still exist, so the meter holds no pointer to
    // an object being torn down.
    ~BarMeter() override { meter.setLookAndFeel(nullptr); }

    // Declared before the meter so it is built first and destroyed last.
    DefaultMeterPeakLookAndFeel lookAndFeel;
    MeterPeak meter{MeterPeak::Vertical, MeterPeak::TextLeft};
};

TEST_F(BarMeter, HalfLevelFillsTheBottomFortyFivePixelsOfTheBar)
{
    meter.setValue(0.5f);
    const auto image = Render(meter);
    // With TextLeft the bar takes the right half of the 40 px width, x 20 to 39, and the left half
    // is left for labels.
    ASSERT_EQ(meter.getDisplayBounds(), juce::Rectangle<int>(20, 0, 20, 100));

    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            juce::Colour expected;
            // The order of the checks matters: the label area first, then the one-pixel outline
            // that overdraws the band's bottom row 99, then the band from row 55, then the empty
            // background.
            if (x < 20)
                expected = juce::Colours::transparentBlack; // no labels
            else if (x == 20 || x == 39 || y == 0 || y == 99)
                expected = juce::Colours::black; // outline
            else if (y >= 55)
                expected = kBand;
            else
                expected = kBarBackground; // no ticks
            // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting
            // thousands; the coordinates are streamed so the failure names the pixel.
            ASSERT_EQ(pixel.getARGB(), expected.getARGB()) << x << ", " << y;
        }
    }
}

TEST_F(BarMeter, InnerBandAndMarkerSitAtTheirLevels)
{
    meter.setValue(0.5f);
    meter.setInnerValue(0.2f);  // 18 px
    // The marker is three rows centred on 100 - 72 = 28.
    meter.setMarkerValue(0.8f); // 72 px: rows 27 to 29
    const auto image = Render(meter);

    // The inner band fills rows 82 to 98 (100 - 18 = 82), the main band continues above it from
    // row 81 up to row 55, and row 54 is empty again.
    EXPECT_EQ(image.getPixelAt(30, 98), kInnerBand);
    EXPECT_EQ(image.getPixelAt(30, 82), kInnerBand);
    EXPECT_EQ(image.getPixelAt(30, 81), kBand);
    EXPECT_EQ(image.getPixelAt(30, 55), kBand);
    EXPECT_EQ(image.getPixelAt(30, 54), kBarBackground);
    EXPECT_EQ(image.getPixelAt(30, 30), kBarBackground);
    for (const int row : {27, 28, 29})
        EXPECT_EQ(image.getPixelAt(30, row), kMarker) << row;
    EXPECT_EQ(image.getPixelAt(30, 26), kBarBackground);
}

// The swapped values give the same picture as the previous test: the inner band still covers only
// the lower 18 px and the main band fills up to 45 px.
TEST_F(BarMeter, InnerValueAboveTheValueIsCoveredByTheBandBetweenThem)
{
    meter.setValue(0.2f);      // 18 px
    meter.setInnerValue(0.5f); // 45 px
    const auto image = Render(meter);
    EXPECT_EQ(image.getPixelAt(30, 90), kInnerBand);
    EXPECT_EQ(image.getPixelAt(30, 82), kInnerBand);
    EXPECT_EQ(image.getPixelAt(30, 81), kBand);
    EXPECT_EQ(image.getPixelAt(30, 55), kBand);
    EXPECT_EQ(image.getPixelAt(30, 54), kBarBackground);
}

TEST_F(BarMeter, TicksAreDrawnOnTheLabelSide)
{
    meter.setTicks({0.5f}); // row 100 - 45 = 55
    auto image = Render(meter);
    // Just inside the outline on the label side the tick row is inked, but at x 30, the middle of
    // the 20 px bar, it is not, and the row above stays empty.
    EXPECT_NE(image.getPixelAt(21, 55), kBarBackground);
    EXPECT_EQ(image.getPixelAt(30, 55), kBarBackground) << "a tick spans a fifth of the bar";
    EXPECT_EQ(image.getPixelAt(21, 54), kBarBackground);

    // With TextRight the bar moves to x 0 to 19, so the tick starts at the right edge (x 18) and
    // the far left stays empty.
    meter.setTextStyle(MeterPeak::TextRight);
    image = Render(meter);
    EXPECT_NE(image.getPixelAt(18, 55), kBarBackground);
    EXPECT_EQ(image.getPixelAt(1, 55), kBarBackground);
}

TEST_F(BarMeter, LabelsAreDrawnBesideTheBar)
{
    // True when the cropped area holds any pixel that is not fully transparent.
    auto anyInk = [](const juce::Image& image, juce::Rectangle<int> area) {
        return !Orn::Test::AllTransparent(image.getClippedImage(area));
    };

    meter.setLabels({"0", "1"}, {0.0f, 1.0f});
    const auto image = Render(meter);
    // The label area is x 0 to 19; "0" is expected in the bottom 20 rows, "1" in the top 20 rows
    // and nothing in rows 30 to 59.
    EXPECT_TRUE(anyInk(image, {0, 80, 17, 20})) << "label of 0 near the bottom";
    EXPECT_TRUE(anyInk(image, {0, 0, 17, 20})) << "label of 1 near the top";
    EXPECT_FALSE(anyInk(image, {0, 30, 20, 30}));
}

// Counts label drawing; the bar is drawn by the default look-and-feel.
class CountingLookAndFeel : public DefaultMeterPeakLookAndFeel
{
public:
    // Counts each call and then draws exactly as the default look-and-feel, so only the count
    // differs.
    void drawMeterPeakText(juce::Graphics& g, MeterPeak& m, juce::Rectangle<int> bar) override
    {
        ++mTextCalls;
        DefaultMeterPeakLookAndFeel::drawMeterPeakText(g, m, bar);
    }
    int mTextCalls = 0;
};

TEST(BarMeterPaint, RepaintConfinedToTheBarSkipsTheLabels)
{
    CountingLookAndFeel lookAndFeel;
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::TextLeft);
    meter.setLookAndFeel(&lookAndFeel);
    meter.setSize(40, 100);
    meter.setRange(UnitRange());

    // The image starts cleared; the Graphics lives in its own scope so it is finished before the
    // full render below.
    juce::Image image(juce::Image::ARGB, 40, 100, true);
    {
        juce::Graphics g(image);
        // The clip x 25 to 34, y 10 to 89 lies wholly inside the bar (display bounds start at x
        // 20), so painting must not call the label drawing at all.
        g.reduceClipRegion(25, 10, 10, 80);
        meter.paint(g);
    }
    EXPECT_EQ(lookAndFeel.mTextCalls, 0);

    // A full render with no extra clip reaches the label area and draws the labels exactly once.
    Render(meter);
    EXPECT_EQ(lookAndFeel.mTextCalls, 1);
    meter.setLookAndFeel(nullptr);
}

// A plain JUCE look-and-feel has none of the meter drawing methods, so the meter reports empty
// display bounds and the whole component, every one of its 30 x 60 pixels, comes out red.
TEST(BarMeterPaint, LookAndFeelWithoutMeterMethodsPaintsSolidRed)
{
    juce::LookAndFeel_V4 plain;
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::TextLeft);
    meter.setLookAndFeel(&plain);
    meter.setSize(30, 60);
    meter.setRange(UnitRange());
    meter.setValue(0.5f);

    EXPECT_TRUE(meter.getDisplayBounds().isEmpty());
    const auto image = Render(meter);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(image.getPixelAt(x, y), juce::Colours::red) << x << ", " << y;
    meter.setLookAndFeel(nullptr);
}

TEST(BarMeterPaint, OtherOrientationsDrawNoBarAndRedLabels)
{
    DefaultMeterPeakLookAndFeel lookAndFeel;
    MeterPeak meter(MeterPeak::Horizontal, MeterPeak::NoText);
    meter.setLookAndFeel(&lookAndFeel);
    meter.setSize(100, 40);
    meter.setRange(UnitRange());
    meter.setValue(1.0f);
    // With NoText the centre pixel stays fully transparent: the default look-and-feel draws no bar
    // for a horizontal meter.
    EXPECT_EQ(Render(meter).getPixelAt(50, 20).getAlpha(), 0);

    meter.setTextStyle(MeterPeak::TextAbove);
    // Adding labels turns the same pixel red.
    EXPECT_EQ(Render(meter).getPixelAt(50, 20), juce::Colours::red);
    meter.setLookAndFeel(nullptr);
}

// Painting must not read a missing point list or turn NaN into pixel rows.
TEST(BarMeterPaint, PaintsCleanlyBeforeARangeAndWithNaN)
{
    DefaultMeterPeakLookAndFeel lookAndFeel;
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::TextRight);
    meter.setLookAndFeel(&lookAndFeel);
    meter.setSize(40, 100);
    // One label with no positions and a tick at NaN test that painting copes with mismatched and
    // invalid lists.
    meter.setLabels({"a"}, {});
    meter.setTicks({-30.0f, kNaN});

    auto image = Render(meter); // range -60..0 without points
    // With TextRight the bar is at x 0 to 19, so (10, 50) is inside it; only the empty background
    // may appear there.
    EXPECT_EQ(image.getPixelAt(10, 50), kBarBackground) << "no level drawn";

    meter.setValue(kNaN);
    EXPECT_FLOAT_EQ(meter.getValue(), -60.0f) << "NaN is ignored";
    meter.setInnerValue(kNaN);
    // An infinite marker must also paint without error; only the absence of a crash is checked.
    meter.setMarkerValue(std::numeric_limits<float>::infinity());
    Render(meter);

    // setRange moves the value to the range start, so a NaN start makes the value NaN in spite of
    // the setter ignoring NaN.
    NonlinearRange nanRange(std::numeric_limits<double>::quiet_NaN(), 1.0);
    nanRange.addPoint(0.5, 0.5);
    meter.setRange(nanRange);
    EXPECT_TRUE(std::isnan(meter.getValue()));
    Render(meter);

    NonlinearRange nanPoints(0.0, 1.0);
    // A NaN output point and one of 1e30 test that transforming the value and ticks through
    // invalid points does not break painting.
    nanPoints.addPoint(0.0, std::numeric_limits<double>::quiet_NaN());
    nanPoints.addPoint(1.0, 1.0e30);
    meter.setRange(nanPoints);
    meter.setValue(1.0f);
    meter.setTicks({0.5f, 1.0f});
    Render(meter);
    meter.setLookAndFeel(nullptr);
}

TEST(BarMeterRepaint, SettingTheCurrentValueDoesNotRepaint)
{
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::NoText);
    meter.setSize(10, 10);
    // The meter must be visible and sized for repaint requests to reach the cached image that
    // counts them.
    meter.setVisible(true);
    meter.setRange(UnitRange());
    int repaints = 0;
    meter.setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    // Discards any count made while the counter was being installed.
    repaints = 0;

    // Only a real change repaints: the same value again, or NaN, which keeps 0.5, adds nothing,
    // and 0.25 adds one more.
    meter.setValue(0.5f);
    EXPECT_EQ(repaints, 1);
    meter.setValue(0.5f);
    EXPECT_EQ(repaints, 1);
    meter.setValue(kNaN);
    EXPECT_EQ(repaints, 1);
    EXPECT_FLOAT_EQ(meter.getValue(), 0.5f);
    meter.setValue(0.25f);
    EXPECT_EQ(repaints, 2);
    // The component owns its cached image, so passing nullptr deletes the counter before the local
    // count goes out of scope.
    meter.setCachedComponentImage(nullptr);
}

TEST(BarMeterRange, SetRangeMovesValueMarkerAndInnerToTheStart)
{
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::NoText);
    // Before any range is set the value starts at -60.
    EXPECT_FLOAT_EQ(meter.getValue(), -60.0f);
    meter.setValue(-3.0f);
    meter.setMarkerValue(-6.0f);
    meter.setInnerValue(-9.0f);

    NonlinearRange range(-48.0, 6.0);
    range.addPoint(-48.0, 0.0);
    range.addPoint(6.0, 1.0);
    // After setRange the value, marker and inner value all move to the range start of -48,
    // whatever they held, and both points are kept.
    meter.setRange(range);
    EXPECT_FLOAT_EQ(meter.getValue(), -48.0f);
    EXPECT_FLOAT_EQ(meter.getMarkerValue(), -48.0f);
    EXPECT_FLOAT_EQ(meter.getInnerValue(), -48.0f);
    EXPECT_EQ(meter.getRange().getNumPoints(), 2);
}

//------------------------------------------------------------------------------------------------
struct BoundsCase
{
    MeterPeak::Orientation orientation;
    MeterPeak::TextStyle style;
    // The odd sizes make halving round: 41 / 2 leaves a 21 px bar and 101 / 2 a 51 px bar.
    juce::Rectangle<int> expected; // in a 41 x 101 meter
};

// Lets googletest name the failing row instead of printing its bytes.
void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << "orientation " << c.orientation << ", style " << c.style;
}

class BarMeterBounds : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(BarMeterBounds, BarLeavesRoomForTheLabels)
{
    DefaultMeterPeakLookAndFeel lookAndFeel;
    MeterPeak meter(GetParam().orientation, GetParam().style);
    meter.setLookAndFeel(&lookAndFeel);
    meter.setSize(41, 101);
    // Only the layout is checked; nothing is painted.
    EXPECT_EQ(meter.getDisplayBounds(), GetParam().expected);
    meter.setLookAndFeel(nullptr);
}

// Half of 41 rounds to 20 (halves to even), half of 101 to 50.
INSTANTIATE_TEST_SUITE_P(
    Table, BarMeterBounds,
    ::testing::Values(BoundsCase{MeterPeak::Vertical, MeterPeak::TextLeft, {20, 0, 21, 101}},
                      BoundsCase{MeterPeak::Vertical, MeterPeak::TextRight, {0, 0, 21, 101}},
                      BoundsCase{MeterPeak::VerticalReversed, MeterPeak::TextLeft, {20, 0, 21, 101}},
                      BoundsCase{MeterPeak::Vertical, MeterPeak::TextAbove, {0, 0, 41, 101}},
                      BoundsCase{MeterPeak::Vertical, MeterPeak::NoText, {0, 0, 41, 101}},
                      BoundsCase{MeterPeak::Horizontal, MeterPeak::TextAbove, {0, 50, 41, 51}},
                      BoundsCase{MeterPeak::HorizontalReversed, MeterPeak::TextBelow, {0, 0, 41, 51}},
                      BoundsCase{MeterPeak::Horizontal, MeterPeak::TextLeft, {0, 0, 41, 101}}));

struct TransformCase
{
    MeterPeak::Orientation orientation;
    float value;
    // The points bend the scale: 0.25 maps to 0.4 and 0.75 to 0.9, then the result is scaled by
    // the area's height or width for the orientation.
    float expected; // in a 200 x 100 area, range 0..1 through (0, 0), (0.5, 0.8), (1, 1)
};

void PrintTo(const TransformCase& c, std::ostream* os)
{
    *os << "orientation " << c.orientation << ", value " << c.value;
}

class BarMeterTransform : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(BarMeterTransform, MapsThroughThePointsAndScalesByOrientation)
{
    MeterPeak meter(GetParam().orientation, MeterPeak::NoText);
    NonlinearRange range(0.0, 1.0);
    range.addPoint(0.0, 0.0);
    range.addPoint(0.5, 0.8);
    range.addPoint(1.0, 1.0);
    meter.setRange(range);
    EXPECT_NEAR(meter.transform(GetParam().value, {0, 0, 200, 100}), GetParam().expected, 1.0e-3);
}

// Vertical 0.25 gives 0.4 x 100 = 40 and VerticalReversed 100 - 40 = 60; Horizontal uses the 200
// px width, 80, and HorizontalReversed 200 - 80 = 120; values outside the range clamp to 0 or 100,
// NaN gives 0, and an unknown orientation returns the unscaled 0.4.
INSTANTIATE_TEST_SUITE_P(Table, BarMeterTransform,
                         ::testing::Values(TransformCase{MeterPeak::Vertical, 0.25f, 40.0f},
                                           TransformCase{MeterPeak::Vertical, 0.75f, 90.0f},
                                           TransformCase{MeterPeak::Vertical, 2.0f, 100.0f},
                                           TransformCase{MeterPeak::Vertical, -1.0f, 0.0f},
                                           TransformCase{MeterPeak::Vertical, kNaN, 0.0f},
                                           TransformCase{MeterPeak::VerticalReversed, 0.25f, 60.0f},
                                           TransformCase{MeterPeak::Horizontal, 0.25f, 80.0f},
                                           TransformCase{MeterPeak::HorizontalReversed, 0.25f, 120.0f},
                                           TransformCase{static_cast<MeterPeak::Orientation>(7), 0.25f, 0.4f}));

// With no points every value maps to 0, and VerticalReversed turns that into 100 - 0 = 100, for
// NaN too.
TEST(BarMeterTransformEdges, WithoutPointsEverythingMapsToZero)
{
    MeterPeak meter(MeterPeak::VerticalReversed, MeterPeak::NoText);
    EXPECT_FLOAT_EQ(meter.transform(-30.0f, {0, 0, 10, 100}), 100.0f);
    EXPECT_FLOAT_EQ(meter.transform(kNaN, {0, 0, 10, 100}), 100.0f);
}

TEST(BarMeterGolden, BarShape)
{
    DefaultMeterPeakLookAndFeel lookAndFeel;
    MeterPeak meter(MeterPeak::Vertical, MeterPeak::TextLeft);
    meter.setLookAndFeel(&lookAndFeel);
    meter.setSize(48, 120);
    meter.setRange(UnitRange());
    meter.setValue(0.7f);
    meter.setInnerValue(0.2f);
    meter.setMarkerValue(0.85f);
    meter.setTicks({0.25f, 0.5f, 0.75f});
    // Compares the whole picture with a stored reference image of this name, so any change in the
    // drawing fails here.
    EXPECT_TRUE(Orn::Test::MatchesGolden(Render(meter), "BarMeter"));
    meter.setLookAndFeel(nullptr);
}

//------------------------------------------------------------------------------------------------
std::set<int> Lit(const LedMeterPeak& meter)
{
    // Collects the indices of the lit LEDs so a whole pattern is compared in one assertion.
    std::set<int> lit;
    for (int i = 0; i < meter.GetNumLeds(); ++i)
        if (meter.IsLedLit(i))
            lit.insert(i);
    return lit;
}

std::set<int> Span(int first, int last)
{
    // Inclusive at both ends: Span(0, 2) is {0, 1, 2}.
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert(i);
    return s;
}

struct LedCase
{
    LedMeterPeak::Mode mode;
    int numLeds;
    float value;
    std::set<int> lit;
};

void PrintTo(const LedCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << ", " << c.numLeds << " LEDs, value " << c.value;
}

class LedValues : public ::testing::TestWithParam<LedCase>
{
};

// Each row fixes mode, count and value and lists every lit LED; the row comments show that
// half-way values round to even (1.5 to 2, 6.5 to 6, 4.5 to 4), and that in Bar mode values above
// 1 light all, while negative values, NaN, infinity and an unknown mode light none.
TEST_P(LedValues, LightsTheExpectedLeds)
{
    const auto& c = GetParam();
    LedMeterPeak meter;
    // The count and mode are set before the value, so each row checks lighting from a fresh value.
    meter.SetNumGreenLeds(c.numLeds);
    meter.SetMode(c.mode);
    meter.SetValue(c.value);
    EXPECT_EQ(Lit(meter), c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LedValues,
    ::testing::Values(LedCase{LedMeterPeak::Bar, 10, 0.25f, Span(0, 2)}, // 1.5 rounds to 2
                      LedCase{LedMeterPeak::Bar, 10, 0.05f, {0}},        // -0.5 rounds to 0
                      LedCase{LedMeterPeak::Bar, 10, 0.0f, {}}, LedCase{LedMeterPeak::Bar, 10, 1.0f, Span(0, 9)},
                      LedCase{LedMeterPeak::Bar, 10, 3.0f, Span(0, 9)}, LedCase{LedMeterPeak::Bar, 10, -1.0f, {}},
                      LedCase{LedMeterPeak::Bar, 10, kNaN, {}},
                      LedCase{LedMeterPeak::Bar, 10, std::numeric_limits<float>::infinity(), {}},
                      LedCase{LedMeterPeak::ReversedBar, 10, 0.25f, Span(0, 6)}, // 6.5 rounds to 6
                      LedCase{LedMeterPeak::ReversedBar, 10, 1.0f, {}},
                      LedCase{LedMeterPeak::Dot, 10, 0.5f, {4}}, // 4.5 rounds to 4
                      LedCase{LedMeterPeak::Dot, 10, 0.0f, {0}}, LedCase{LedMeterPeak::Dot, 10, 1.0f, {9}},
                      LedCase{LedMeterPeak::Centre, 9, 1.0f, Span(0, 8)},
                      LedCase{LedMeterPeak::Centre, 10, 1.0f, Span(0, 8)}, LedCase{LedMeterPeak::Centre, 9, 0.0f, {4}},
                      LedCase{LedMeterPeak::Centre, 9, 0.5f, Span(2, 6)},
                      LedCase{static_cast<LedMeterPeak::Mode>(9), 10, 1.0f, {}}));

TEST(LedMeter, SetModeRelightsFromTheStoredValue)
{
    LedMeterPeak meter;
    meter.SetNumGreenLeds(10);
    meter.SetValue(0.25f);
    ASSERT_EQ(Lit(meter), Span(0, 2));

    // The stored 0.25 is kept, so ReversedBar lights 0 to 6 and Dot lights only LED 2 (0.25 x 9 =
    // 2.25).
    meter.SetMode(LedMeterPeak::ReversedBar);
    EXPECT_EQ(Lit(meter), Span(0, 6));
    meter.SetMode(LedMeterPeak::Dot);
    EXPECT_EQ(Lit(meter), std::set<int>({2}));
    EXPECT_FLOAT_EQ(meter.GetValue(), 0.25f);
}

TEST(LedMeter, RebuildKeepsTheValue)
{
    LedMeterPeak meter;
    meter.SetNumGreenLeds(4);
    meter.SetValue(0.5f);
    // Changing a count rebuilds the LEDs and relights them from the stored 0.5: with 4 LEDs that
    // is 0 to 1, with 8 it becomes 0 to 3.
    meter.SetNumRedLeds(4);
    EXPECT_EQ(meter.GetNumLeds(), 8);
    EXPECT_EQ(Lit(meter), Span(0, 3));
}

TEST(LedMeter, NegativeCountsMakeNoLeds)
{
    LedMeterPeak meter;
    // A negative count gives no LEDs; the value 1.0 set while there are none is kept and lights
    // all three yellow LEDs once they exist.
    meter.SetNumGreenLeds(-5);
    EXPECT_EQ(meter.GetNumLeds(), 0);
    meter.SetValue(1.0f);

    meter.SetNumYellowLeds(3);
    meter.SetNumRedLeds(-2);
    EXPECT_EQ(meter.GetNumLeds(), 3);
    EXPECT_EQ(Lit(meter), Span(0, 2));
}

TEST(LedMeter, HugeCountsAreCut)
{
    LedMeterPeak meter;
    meter.SetNumGreenLeds(std::numeric_limits<int>::max());
    meter.SetNumRedLeds(std::numeric_limits<int>::max());
    // The total of all colour groups is capped at maxNumLeds.
    EXPECT_EQ(meter.GetNumLeds(), LedMeterPeak::maxNumLeds);
}

TEST(LedMeter, LedsTakeTheImagesOfTheirColour)
{
    LedMeterPeak meter;
    // Each colour gets distinct off and on images so a LED's colour group can be told from which
    // images it holds.
    juce::Image off[4], on[4];
    for (int c = 0; c < 4; ++c)
    {
        off[c] = SolidPng(4, 4, juce::Colour::fromHSV(0.2f * c, 1.0f, 0.3f, 1.0f));
        on[c] = SolidPng(4, 4, juce::Colour::fromHSV(0.2f * c, 1.0f, 1.0f, 1.0f));
    }
    meter.SetOffGreenImage(off[0]);
    meter.SetOnGreenImage(on[0]);
    meter.SetOffYellowImage(off[1]);
    meter.SetOnYellowImage(on[1]);
    meter.SetOffOrangeImage(off[2]);
    meter.SetOnOrangeImage(on[2]);
    meter.SetOffRedImage(off[3]);
    meter.SetOnRedImage(on[3]);
    meter.SetNumGreenLeds(2);
    meter.SetNumYellowLeds(1);
    meter.SetNumOrangeLeds(1);
    meter.SetNumRedLeds(2);

    // Groups are laid out green, yellow, orange, red in that order: LEDs 0 and 1 green, 2 yellow,
    // 3 orange, 4 and 5 red.
    const int colourOf[] = {0, 0, 1, 2, 3, 3};
    ASSERT_EQ(meter.GetNumLeds(), 6);
    for (int i = 0; i < 6; ++i)
    {
        const auto* led = meter.GetLed(i);
        // juce::Image equality means the same shared image, so this checks that each LED holds the
        // very image set for its colour: off as normal and hover, on as pressed.
        EXPECT_EQ(led->getNormalImage(), off[colourOf[i]]) << i;
        EXPECT_EQ(led->getDownImage(), on[colourOf[i]]) << i;
        EXPECT_EQ(led->getOverImage(), off[colourOf[i]]) << i;
        bool self = true, children = true;
        led->getInterceptsMouseClicks(self, children);
        // LEDs take no mouse clicks, for themselves or their children, are visible and are
        // children of the meter.
        EXPECT_FALSE(self || children) << i;
        EXPECT_TRUE(led->isVisible()) << i;
        EXPECT_EQ(led->getParentComponent(), &meter) << i;
    }
}

TEST(LedMeter, LedPositionsAreReplacedOrAppended)
{
    LedMeterPeak meter;
    // A new meter starts with 100 positions.
    ASSERT_EQ(meter.GetLedPositions().size(), 100);

    meter.SetLedPosition(1, 25);
    // A negative index changes nothing, not even the size.
    meter.SetLedPosition(-1, 99);
    EXPECT_EQ(meter.GetLedPositions().size(), 100);
    EXPECT_EQ(meter.GetLedPositions()[1], 25);

    // Past the end: appended as the next entry whatever the index.
    meter.SetLedPosition(107, 70);
    ASSERT_EQ(meter.GetLedPositions().size(), 101);
    EXPECT_EQ(meter.GetLedPositions()[100], 70);
    meter.SetLedPosition(100, 71);
    EXPECT_EQ(meter.GetLedPositions().size(), 101);
    EXPECT_EQ(meter.GetLedPositions()[100], 71);
}

// Each LED is centred on its position along the meter's axis and centred across it.
TEST(LedMeter, LayoutCentresEachLedOnItsPosition)
{
    LedMeterPeak meter;
    meter.setSize(20, 200);
    meter.SetLedWidth(8);
    meter.SetLedHeight(6);
    meter.SetNumGreenLeds(3);
    meter.SetLedPosition(0, 10);
    meter.SetLedPosition(1, 30);
    meter.SetLedPosition(2, 50);
    // Vertical: x = (20 - 8) / 2 = 6, y = 30 - 6 / 2 = 27.
    EXPECT_EQ(meter.GetLed(1)->getBounds(), juce::Rectangle<int>(6, 27, 8, 6));

    meter.SetVertical(false);
    // Horizontal: x = 50 - 8 / 2 = 46, y = (200 - 6) / 2 = 97.
    EXPECT_EQ(meter.GetLed(2)->getBounds(), juce::Rectangle<int>(46, 97, 8, 6));
}

TEST(LedMeter, ManyLedsBeyondThePositionListSitAtZero)
{
    LedMeterPeak meter;
    meter.setSize(30, 1000);
    meter.SetLedWidth(4);
    meter.SetLedHeight(4);
    meter.SetOffGreenImage(SolidPng(4, 4, juce::Colours::darkgreen));
    meter.SetOnGreenImage(SolidPng(4, 4, juce::Colours::lime));
    // 150 LEDs but only 100 positions; each LED past the list sits at position 0.
    meter.SetNumGreenLeds(100);
    meter.SetNumRedLeds(50);
    for (int i = 0; i < 100; ++i)
        meter.SetLedPosition(i, 5 + 6 * i);

    ASSERT_EQ(meter.GetNumLeds(), 150);
    EXPECT_EQ(meter.GetLed(99)->getBounds().getCentreY(), 5 + 6 * 99);
    // LED 149 is centred on 0: x = (30 - 4) / 2 = 13, y = 0 - 4 / 2 = -2, partly outside the
    // meter.
    EXPECT_EQ(meter.GetLed(149)->getBounds(), juce::Rectangle<int>(13, -2, 4, 4));

    meter.SetValue(1.0f);
    EXPECT_EQ(Lit(meter).size(), 150u);
    // Painting 150 LEDs, some off the component, must complete.
    Render(meter);
}

TEST(LedMeter, StereoRangeParameterIdIsStored)
{
    LedMeterPeak meter;
    meter.SetStereoRangeParameterId("width");
    // The id is only stored and returned here; no other behaviour is checked.
    EXPECT_EQ(meter.GetStereoRangeParameterId(), "width");
}

TEST(LedMeterGolden, LedRowShape)
{
    // Round LEDs: dark when off, bright when on, one colour group each.
    auto led = [](juce::Colour colour) {
        // A filled circle inside a 1 px margin of a 10 x 10 image, one per colour and state.
        return Orn::Test::DrawnPng(10, 10, [colour](juce::Graphics& g) {
            g.setColour(colour);
            g.fillEllipse(1.0f, 1.0f, 8.0f, 8.0f);
        });
    };

    LedMeterPeak meter;
    meter.setSize(130, 14);
    meter.SetVertical(false);
    meter.SetLedWidth(10);
    meter.SetLedHeight(10);
    meter.SetOffGreenImage(led(juce::Colour(0, 60, 0)));
    meter.SetOnGreenImage(led(juce::Colour(0, 230, 0)));
    meter.SetOffYellowImage(led(juce::Colour(60, 60, 0)));
    meter.SetOnYellowImage(led(juce::Colour(240, 230, 0)));
    meter.SetOffOrangeImage(led(juce::Colour(70, 40, 0)));
    meter.SetOnOrangeImage(led(juce::Colour(255, 140, 0)));
    meter.SetOffRedImage(led(juce::Colour(70, 0, 0)));
    meter.SetOnRedImage(led(juce::Colour(255, 0, 0)));
    meter.SetNumGreenLeds(6);
    meter.SetNumYellowLeds(3);
    meter.SetNumOrangeLeds(2);
    meter.SetNumRedLeds(1);
    // Twelve positions 10 px apart, so the LEDs sit side by side from x 5 to 125 in the 130 px
    // width, each at y (14 - 10) / 2 = 2.
    for (int i = 0; i < 12; ++i)
        meter.SetLedPosition(i, 10 + 10 * i);
    meter.SetValue(0.7f); // round(7.4) = 7: LEDs 0 to 7

    // Compares the full row with the stored reference image of this name.
    EXPECT_TRUE(Orn::Test::MatchesGolden(Render(meter), "LedRow"));
}
} // namespace
