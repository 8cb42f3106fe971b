// Needle meter: needle geometry, clamping, motion-blur wedge and fading, shadow, overlay, range
// changes and the rule that only the owner repaints. Painting is off screen.
#include "Widgets/AnalogMeter.h"

#include "ZincWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace
{
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Test::UnitRange;
using Orn::Zinc::AnalogMeter;
using Orn::Zinc::NonlinearRange;

constexpr float kPi = juce::MathConstants<float>::pi;
// A pure red needle colour lets pixel checks tell the needle apart from the blue shadow, the green
// overlay and transparent background.
const juce::Colour kNeedle(200, 0, 0);

// Hinge (100, 100), needle 70 px long, swinging from left (value 0) over the top to right.
class Needle : public ::testing::Test
{
protected:
    // The minimum and maximum points lie 70 px left and right of the hinge, so the minimum angle
    // is -pi/2 and value 0.5 points straight up to (100, 30).
    Needle()
    {
        meter.setSize(200, 120);
        meter.setHingePoint({100.0f, 100.0f});
        meter.setMinPoint({30.0f, 100.0f});
        meter.setMaxPoint({170.0f, 100.0f});
        meter.setRange(UnitRange());
        meter.setColour(AnalogMeter::needleColourId, kNeedle);
        meter.setIndicatorThickness(4.0f);
    }

    // Both coordinates must match within a thousandth of a pixel.
    void ExpectTip(float x, float y)
    {
        EXPECT_NEAR(meter.getNeedleTip().x, x, 1.0e-3f);
        EXPECT_NEAR(meter.getNeedleTip().y, y, 1.0e-3f);
    }

    AnalogMeter meter;
};

struct TipCase
{
    float value;
    float x, y;
};

// Gives gtest a readable label for each row, including the infinity and NaN rows.
void PrintTo(const TipCase& c, std::ostream* os)
{
    *os << "value " << c.value;
}

class NeedleTip : public Needle, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(NeedleTip, TurnsBetweenTheMinimumAndMaximumDirections)
{
    meter.setValue(GetParam().value);
    Render(meter);
    EXPECT_NEAR(meter.getMinAngle(), -kPi / 2.0f, 1.0e-6f);
    ExpectTip(GetParam().x, GetParam().y);
}

// Values above 1, including infinity, stop at the maximum point (170, 100); values below 0 and NaN
// stop at the minimum point (30, 100).
INSTANTIATE_TEST_SUITE_P(Table, NeedleTip,
                         ::testing::Values(TipCase{0.0f, 30.0f, 100.0f}, TipCase{0.5f, 100.0f, 30.0f},
                                           TipCase{1.0f, 170.0f, 100.0f}, TipCase{2.0f, 170.0f, 100.0f},
                                           TipCase{-1.0f, 30.0f, 100.0f},
                                           TipCase{std::numeric_limits<float>::infinity(), 170.0f, 100.0f},
                                           TipCase{std::numeric_limits<float>::quiet_NaN(), 30.0f, 100.0f}));

// The stored value itself is clamped, not just the drawn angle.
TEST_F(Needle, ValueIsClampedToTheRange)
{
    meter.setValue(5.0f);
    EXPECT_FLOAT_EQ(meter.getValue(), 1.0f);
    meter.setValue(-5.0f);
    EXPECT_FLOAT_EQ(meter.getValue(), 0.0f);
}

TEST_F(Needle, StillNeedleIsSolidAndMovingNeedleFadesTowardsItsTip)
{
    // This first render records 0 as the last painted value, so the next render sees a sweep from
    // offset 0 to pi.
    Render(meter); // at 0
    meter.setValue(1.0f);
    auto image = Render(meter);
    EXPECT_NEAR(meter.getLastAngleOffset(), 0.0f, 1.0e-6f);
    EXPECT_NEAR(meter.getAngleOffset(), kPi, 1.0e-5f);
    EXPECT_LT(image.getPixelAt(160, 99).getAlpha(), 30) << "fast needle, near the tip";
    EXPECT_GT(image.getPixelAt(101, 99).getAlpha(), 200) << "at the hinge";

    // With no move since the last paint the needle is drawn in its full colour along its whole
    // length.
    image = Render(meter); // same value again
    EXPECT_EQ(image.getPixelAt(160, 99), kNeedle);
    EXPECT_EQ(image.getPixelAt(130, 100), kNeedle);
}

TEST_F(Needle, WedgeSpansTheLastMoveOnlyAndIsEmptyWhenStill)
{
    // An intensity this high drives every blur stop to full opacity, so the wedge pixels equal the
    // needle colour exactly.
    meter.setMotionBlurIntensity(1000.0f, 1.0f); // every stop opaque while moving
    Render(meter);
    meter.setValue(1.0f);
    auto image = Render(meter);
    // (100, 60) is 40 px straight above the hinge, inside the 70 px half disc swept from left over
    // the top to right.
    EXPECT_EQ(image.getPixelAt(100, 60), kNeedle) << "inside the swept half disc";
    EXPECT_EQ(image.getPixelAt(100, 110).getAlpha(), 0) << "below the hinge";

    image = Render(meter);
    EXPECT_EQ(image.getPixelAt(100, 60).getAlpha(), 0) << "no move, no wedge";
}

TEST_F(Needle, WedgeOpacityFollowsTheBlurAlphaFactor)
{
    meter.setMotionBlurIntensity(1000.0f, 0.5f);
    Render(meter);
    meter.setValue(1.0f);
    const auto image = Render(meter);
    // The wedge alpha is scaled by the factor 0.5, about 128 of 255, while the needle keeps full
    // opacity.
    EXPECT_NEAR(image.getPixelAt(100, 60).getAlpha(), 128, 2);
    EXPECT_EQ(image.getPixelAt(160, 99).getAlpha(), 255) << "the needle itself is not dimmed";
}

TEST_F(Needle, ShadowOnlyWithMotionBlur)
{
    meter.setShadowEnabled(true);
    meter.setShadow(juce::Colours::blue, {15.0f, 0.0f}, 6.0f);
    meter.setValue(0.5f); // needle straight up
    meter.setMotionBlur(false);
    // Two renders at 0.5: the second has no move, so any colour at x 115 could only come from the
    // shadow.
    Render(meter);
    auto image = Render(meter);
    EXPECT_EQ(image.getPixelAt(100, 60), kNeedle);
    EXPECT_EQ(image.getPixelAt(115, 60).getAlpha(), 0) << "no shadow without motion blur";

    meter.setMotionBlur(true);
    image = Render(meter);
    // With motion blur on, the shadow appears 15 px right of the upright needle; at 6 px wide it
    // spans about x 112 to 118, so x 123 stays clear.
    EXPECT_EQ(image.getPixelAt(115, 60), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(100, 60), kNeedle);
    EXPECT_EQ(image.getPixelAt(123, 60).getAlpha(), 0) << "the shadow is 6 px wide";
}

TEST_F(Needle, OverlayWithoutBoundsCoversTheWholeComponent)
{
    meter.setOverlayImage(SolidPng(10, 10, juce::Colours::green));
    // A zero-width bounds rectangle counts as no bounds, so the 10 x 10 image is stretched over
    // all 200 x 120 pixels.
    meter.setOverlayImageBounds({0, 0, 0, 50});
    auto image = Render(meter);
    for (const auto p : {juce::Point<int>(1, 1), juce::Point<int>(198, 118), juce::Point<int>(100, 60)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colours::green) << p.toString();

    // With real bounds the overlay covers only x and y 10 to 30.
    meter.setOverlayImageBounds({10, 10, 20, 20});
    image = Render(meter);
    EXPECT_EQ(image.getPixelAt(20, 20), juce::Colours::green);
    EXPECT_EQ(image.getPixelAt(60, 60).getAlpha(), 0);
}

TEST_F(Needle, OverlayIsAPrivateCopy)
{
    auto overlay = SolidPng(10, 10, juce::Colours::green);
    meter.setOverlayImage(overlay);
    // Changing the caller's image afterwards must not affect what the meter draws.
    overlay.clear(overlay.getBounds(), juce::Colours::red);
    EXPECT_EQ(Render(meter).getPixelAt(5, 5), juce::Colours::green);
}

TEST_F(Needle, SetRangeBlursFromTheOldValueToTheFirstPoint)
{
    meter.setValue(0.7f);
    NonlinearRange range(0.0, 1.0);
    range.addPoint(0.0, 0.25);
    range.addPoint(1.0, 1.0);
    // With points (0, 0.25) and (1, 1), a value v maps to the proportion 0.25 + 0.75 v; the value
    // resets to the first point's 0.25, while the last painted value stays 0.7.
    meter.setRange(range);
    EXPECT_FLOAT_EQ(meter.getValue(), 0.25f);
    EXPECT_FLOAT_EQ(meter.getLastPaintedValue(), 0.7f);

    Render(meter);
    // The blur starts at the old value under the new range: 0.25 + 0.75 * 0.7 = 0.775, giving
    // 0.775 pi; the new value gives 0.4375 pi.
    EXPECT_NEAR(meter.getLastAngleOffset(), (0.25f + 0.75f * 0.7f) * kPi, 1.0e-4f);
    EXPECT_NEAR(meter.getAngleOffset(), (0.25f + 0.75f * 0.25f) * kPi, 1.0e-4f);
    EXPECT_FLOAT_EQ(meter.getLastPaintedValue(), 0.25f);
}

TEST_F(Needle, RangeWithoutPointsShowsTheMinimum)
{
    meter.setValue(0.7f);
    // A range with no points pins the value to 0, and a later setValue(0.9) still leaves the
    // needle at the minimum.
    meter.setRange(NonlinearRange(0.0, 1.0));
    EXPECT_FLOAT_EQ(meter.getValue(), 0.0f);
    meter.setValue(0.9f);
    Render(meter);
    ExpectTip(30.0f, 100.0f);

    NonlinearRange nanPoint(0.0, 1.0);
    // A NaN point also leaves the needle at the minimum.
    nanPoint.addPoint(0.5, std::numeric_limits<double>::quiet_NaN());
    meter.setRange(nanPoint);
    Render(meter);
    ExpectTip(30.0f, 100.0f);
}

TEST_F(Needle, OnlyTheOwnerRepaints)
{
    meter.setVisible(true);
    int repaints = 0;
    // The counter adds one to repaints each time the component is invalidated; it is reset after
    // installing so that installing itself is not counted.
    meter.setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    repaints = 0;

    meter.setValue(0.3f);
    meter.setValue(0.9f);
    meter.setRange(UnitRange());
    meter.setMotionBlur(false);
    meter.setShadowEnabled(true);
    meter.setHingePoint({90.0f, 90.0f});
    meter.setOverlayImage(SolidPng(2, 2, juce::Colours::green));
    // None of these setters repaint; that is left to the owner.
    EXPECT_EQ(repaints, 0);

    int callbacks = 0;
    meter.setResizedCallback([&](AnalogMeter& m) {
        EXPECT_EQ(&m, &meter);
        ++callbacks;
    });
    // A resize must call the resized callback exactly once with this meter, and repaint.
    meter.setSize(100, 100);
    EXPECT_EQ(callbacks, 1);
    EXPECT_GE(repaints, 1) << "a resize repaints";
    // The component owns its cached image; clearing it deletes the counter while the local
    // repaints it refers to still exists.
    meter.setCachedComponentImage(nullptr);
}

struct BlurCase
{
    int stop;
    float moved, length, intensity, rate, expected;
};

void PrintTo(const BlurCase& c, std::ostream* os)
{
    *os << "stop " << c.stop << ", moved " << c.moved << ", rate " << c.rate;
}

class BlurAlpha : public ::testing::TestWithParam<BlurCase>
{
};

// Each row in the table below states its own arithmetic. A still needle, the hinge stop, and a
// zero or negative rate all give 1. The sign of the move does not matter. Results are clamped to 0
// to 1.
TEST_P(BlurAlpha, FadesWithDistanceSweptAndRefreshRate)
{
    const auto& c = GetParam();
    EXPECT_NEAR(AnalogMeter::MotionBlurAlpha(c.stop, c.moved, c.length, c.intensity, c.rate), c.expected, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, BlurAlpha,
                         ::testing::Values(BlurCase{9, 0.0f, 70.0f, 1.0f, 60.0f, 1.0f},     // still
                                           BlurCase{0, 3.0f, 70.0f, 1.0f, 60.0f, 1.0f},     // at the hinge
                                           BlurCase{9, 1.0f, 10.0f, 1.0f, 100.0f, 0.1f},    // 10 / (10 * 10)
                                           BlurCase{9, -1.0f, 10.0f, 1.0f, 100.0f, 0.1f},   // either direction
                                           BlurCase{9, 1.0f, 10.0f, 0.5f, 25.0f, 0.1f},     // 5 / (10 * 5)
                                           BlurCase{3, 1.0f, 1.0f, 1.0f, 100.0f, 1.0f},     // clamped
                                           BlurCase{9, 1.0f, 10.0f, 1.0f, 0.0f, 1.0f},      // no rate
                                           BlurCase{9, 1.0f, 10.0f, 1.0f, -60.0f, 1.0f},    // negative rate
                                           BlurCase{9, 1.0f, 10.0f, 0.0f, 0.0f, 1.0f},      // 0 / 0
                                           BlurCase{9, 1.0f, 10.0f, -1.0f, 100.0f, 0.0f})); // clamped

TEST(AnalogMeterGolden, MovingNeedleShape)
{
    AnalogMeter meter;
    meter.setSize(160, 100);
    meter.setHingePoint({80.0f, 90.0f});
    meter.setMinPoint({20.0f, 60.0f});
    meter.setMaxPoint({140.0f, 60.0f});
    meter.setRange(UnitRange());
    meter.setColour(AnalogMeter::needleColourId, kNeedle);
    meter.setIndicatorThickness(3.0f);
    meter.setMotionBlurIntensity(40.0f, 0.6f);
    meter.setShadowEnabled(true);
    meter.setShadow(juce::Colours::black.withAlpha(0.5f), {3.0f, 3.0f}, 5.0f);

    meter.setValue(0.15f);
    Render(meter);
    meter.setValue(0.6f);
    // The moving needle with its shadow and blur is compared against the stored image
    // "AnalogNeedle".
    EXPECT_TRUE(Orn::Test::MatchesGolden(Render(meter), "AnalogNeedle"));
}
} // namespace
