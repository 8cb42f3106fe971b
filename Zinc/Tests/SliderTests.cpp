// Fader, its value box and its look-and-feels: track and box layout, drag scaling, which presses
// grab the thumb, click-to-step, reset to default after a press beside the thumb, the value-box
// editor's width, and thumb drawing (glass sphere, image, disabled tint). Thumbs are PNGs made
// here (an opaque block with a transparent margin and bands of lower alpha); mouse events are
// synthetic (no display needed).
#include "HeadlessWindow.h"
#include "SliderTestSupport.h"
#include "ZincWidgetTestSupport.h"

#include "Widgets/CentredTextEditor.h"
#include "Widgets/GenericSliderLookAndFeel.h"
#include "Widgets/Slider.h"
#include "Widgets/SliderImageLookAndFeel.h"
#include "Widgets/SliderLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::AllTransparent;
using Orn::Test::SameImages;
using Orn::Test::SliderMouse;
using Orn::Test::SliderRecorder;
using Orn::Test::ValueEvent;
using Orn::Zinc::GenericSliderLookAndFeel;
using Orn::Zinc::Slider;
using Orn::Zinc::SliderImageLookAndFeel;
using Orn::Zinc::SliderLabel;

// Button and key flags for the synthetic mouse events; combine them with Flags.
constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr auto kRight = juce::ModifierKeys::rightButtonModifier;
constexpr auto kMiddle = juce::ModifierKeys::middleButtonModifier;
constexpr auto kCommand = juce::ModifierKeys::commandModifier;

// ORing two enumerators yields int, and SliderMouse takes juce::ModifierKeys::Flags, hence the
// cast.
juce::ModifierKeys::Flags Flags(int flags)
{
    return static_cast<juce::ModifierKeys::Flags>(flags);
}

// Colour of every thumb drawn here; the drawing tests compare pixels with it and with its channels
// scaled by 0.6.
const juce::Colour kThumbColour(0, 200, 255);

// A 20 x 30 thumb: a 2-px transparent margin, rows 2..5 at alpha 76/255 (just under 0.3), rows
// 6..9 at half alpha, rows 10..27 opaque.
juce::Image BandedThumb()
{
    return Orn::Test::DrawnPng(20, 30, [](juce::Graphics& g) {
        g.setColour(kThumbColour.withAlpha(static_cast<juce::uint8>(76)));
        g.fillRect(2, 2, 16, 4);
        g.setColour(kThumbColour.withAlpha(static_cast<juce::uint8>(128)));
        // Rows at 128/255 are the lowest alpha that still grabs in ThumbGrab.
        g.fillRect(2, 6, 16, 4);
        g.setColour(kThumbColour);
        g.fillRect(2, 10, 16, 18);
    });
}

// A cleared, fully transparent ARGB software image: the canvas the reference thumbs are drawn on
// for pixel comparison with Render.
juce::Image Blank(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// ---------------------------------------------------------------------------------------------
// Layout and drag scaling

struct LayoutCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    int width, height;
    int thumbWidth, thumbHeight;
    juce::Slider::TextEntryBoxPosition box;
    int boxWidth, boxHeight;
    // Expected getSliderThumbRadius; the rows give half the larger thumb side rounded down (20 x
    // 30 gives 15, 11 x 0 gives 5, 12 x 0 gives 6, 10 x 20 gives 10), and 5 with no thumb size.
    int radius;
    // Expected sliderBounds and textBoxBounds; an empty rectangle means no track, as for rotary
    // and two-value styles, or no box.
    juce::Rectangle<int> area, boxBounds;
    int sensitivity; // 250 = JUCE's default left alone, and the slider still snaps to the mouse
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaderLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(FaderLayout, TrackBoxRadiusAndDragDistance)
{
    const auto& c = GetParam();
    SliderImageLookAndFeel lookAndFeel;
    // Set before setBounds: layout and drag sensitivity are worked out at resize (see
    // ANewThumbSizeIsPickedUpAtTheNextResize).
    lookAndFeel.SetThumbSize(c.thumbWidth, c.thumbHeight);
    Slider slider;
    slider.setSliderStyle(c.style);
    slider.setTextBoxStyle(c.box, false, c.boxWidth, c.boxHeight);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setBounds(0, 0, c.width, c.height);

    EXPECT_EQ(lookAndFeel.getSliderThumbRadius(slider), c.radius);
    const auto layout = lookAndFeel.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, c.area);
    EXPECT_EQ(layout.textBoxBounds, c.boxBounds);
    // In the rows the sensitivity is the slider's length along its axis minus the thumb's extent
    // along it: 200 - 30 = 170, 100 - 20 = 80 with a box below, 120 - 10 = 110 horizontally; 250
    // where that is not positive (16 - 20) or the style is not linear.
    EXPECT_EQ(slider.getMouseDragSensitivity(), c.sensitivity);
    EXPECT_EQ(slider.getSliderSnapsToMousePosition(), c.sensitivity == 250);

    // The value box sits there.
    if (c.box != juce::Slider::NoTextBox)
    {
        // The value box is the slider's only child, so child 0 must sit at textBoxBounds.
        ASSERT_EQ(slider.getNumChildComponents(), 1);
        EXPECT_EQ(slider.getChildComponent(0)->getBounds(), c.boxBounds);
    }
    slider.setLookAndFeel(nullptr);
}

using S = juce::Slider;
// The track is what remains beside the box, inset by the radius at both ends along the axis:
// BoxBelow leaves 100 - 15 = 85 px, so y 10 and height 65; BoxLeft leaves x 40..120, so x 50 and
// width 60. The box is centred across the axis ((80 - 60) / 2 = 10, (30 - 20) / 2 = 5) and cut to
// the slider's width when wider. ShorterThanTheThumb clamps the track height to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FaderLayout,
    ::testing::Values(
        LayoutCase{"Vertical20x30Thumb",
                   S::LinearVertical,
                   40,
                   200,
                   20,
                   30,
                   S::NoTextBox,
                   0,
                   0,
                   15,
                   {0, 15, 40, 170},
                   {},
                   170},
        LayoutCase{"NoThumbSizeHorizontal",
                   S::LinearHorizontal,
                   100,
                   20,
                   0,
                   0,
                   S::NoTextBox,
                   0,
                   0,
                   5,
                   {5, 0, 90, 20},
                   {},
                   100},
        LayoutCase{"Thumb11x0", S::LinearVertical, 30, 100, 11, 0, S::NoTextBox, 0, 0, 5, {0, 5, 30, 90}, {}, 100},
        LayoutCase{"Thumb12x0", S::LinearVertical, 30, 100, 12, 0, S::NoTextBox, 0, 0, 6, {0, 6, 30, 88}, {}, 100},
        LayoutCase{"BoxBelow",
                   S::LinearVertical,
                   80,
                   100,
                   20,
                   20,
                   S::TextBoxBelow,
                   60,
                   15,
                   10,
                   {0, 10, 80, 65},
                   {10, 85, 60, 15},
                   80},
        LayoutCase{"BoxAbove",
                   S::LinearVertical,
                   80,
                   100,
                   20,
                   20,
                   S::TextBoxAbove,
                   60,
                   15,
                   10,
                   {0, 25, 80, 65},
                   {10, 0, 60, 15},
                   80},
        LayoutCase{"BoxLeft",
                   S::LinearHorizontal,
                   120,
                   30,
                   10,
                   20,
                   S::TextBoxLeft,
                   40,
                   20,
                   10,
                   {50, 0, 60, 30},
                   {0, 5, 40, 20},
                   110},
        LayoutCase{"BoxRight",
                   S::LinearHorizontal,
                   120,
                   30,
                   10,
                   20,
                   S::TextBoxRight,
                   40,
                   20,
                   10,
                   {10, 0, 60, 30},
                   {80, 5, 40, 20},
                   110},
        LayoutCase{"BoxWiderThanTheSlider",
                   S::LinearVertical,
                   40,
                   100,
                   20,
                   20,
                   S::TextBoxBelow,
                   60,
                   15,
                   10,
                   {0, 10, 40, 65},
                   {0, 85, 40, 15},
                   80},
        LayoutCase{
            "ShorterThanTheThumb", S::LinearVertical, 40, 16, 20, 20, S::NoTextBox, 0, 0, 10, {0, 10, 40, 0}, {}, 250},
        LayoutCase{"RotaryHasNoTrack", S::RotaryVerticalDrag, 40, 40, 20, 20, S::NoTextBox, 0, 0, 10, {}, {}, 250},
        LayoutCase{"TwoValueHasNoTrack", S::TwoValueVertical, 40, 100, 20, 20, S::NoTextBox, 0, 0, 10, {}, {}, 250}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The generic look-and-feel insets nothing: the track is the whole 80 x 100 even under the box,
// which is the default 60 x 15 centred at the bottom (x 10, y 85).
TEST(FaderLayout, TheGenericLookAndFeelLaysTheTrackOverTheWholeSlider)
{
    GenericSliderLookAndFeel lookAndFeel;
    Slider slider;
    slider.setLookAndFeel(&lookAndFeel);
    slider.setBounds(0, 0, 80, 100);
    const auto layout = lookAndFeel.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, juce::Rectangle<int>(0, 0, 80, 100));
    EXPECT_EQ(layout.textBoxBounds, juce::Rectangle<int>(10, 85, 60, 15));
    EXPECT_EQ(slider.getMouseDragSensitivity(), 250); // only the image look-and-feel scales drags
    EXPECT_TRUE(slider.getSliderSnapsToMousePosition());
    slider.setLookAndFeel(nullptr);
}

// For each look-and-feel and box position, a Zinc Slider and a plain juce::Slider with the same
// settings must get identical layouts.
TEST(FaderLayout, AnySliderIsLaidOutFromItsOwnTextBoxSettings)
{
    SliderImageLookAndFeel image;
    image.SetThumbSize(20, 20);
    GenericSliderLookAndFeel generic;
    // The cast gives the initializer list one element type; the image look-and-feel is used
    // through its GenericSliderLookAndFeel base.
    for (auto* lookAndFeel : {static_cast<GenericSliderLookAndFeel*>(&image), &generic})
    {
        for (const auto box : {S::NoTextBox, S::TextBoxBelow, S::TextBoxLeft})
        {
            Slider fader;
            juce::Slider plain;
            for (juce::Slider* s : {static_cast<juce::Slider*>(&fader), &plain})
            {
                s->setSliderStyle(S::LinearHorizontal);
                s->setTextBoxStyle(box, false, 30, 12);
                s->setLookAndFeel(lookAndFeel);
                s->setBounds(0, 0, 150, 40);
            }
            const auto a = lookAndFeel->getSliderLayout(fader);
            const auto b = lookAndFeel->getSliderLayout(plain);
            EXPECT_EQ(a.sliderBounds, b.sliderBounds) << box;
            EXPECT_EQ(a.textBoxBounds, b.textBoxBounds) << box;
            fader.setLookAndFeel(nullptr);
            plain.setLookAndFeel(nullptr);
        }
    }
}

// The new thumb size is read at resize, not when set: the sensitivity stays at 200 - 30 = 170
// until the resize to 201 gives 201 - 50 = 151.
TEST(FaderLayout, ANewThumbSizeIsPickedUpAtTheNextResize)
{
    SliderImageLookAndFeel lookAndFeel;
    lookAndFeel.SetThumbSize(20, 30);
    Slider slider;
    slider.setTextBoxStyle(S::NoTextBox, false, 0, 0);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setBounds(0, 0, 40, 200);
    lookAndFeel.SetThumbSize(20, 50);
    EXPECT_EQ(slider.getMouseDragSensitivity(), 170);
    slider.setSize(40, 201);
    EXPECT_EQ(slider.getMouseDragSensitivity(), 151);
    slider.setLookAndFeel(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Grabbing the thumb

// A 40 x 200 vertical fader at 0.5 with the banded 20 x 30 thumb: the thumb covers
// (10, 85)-(30, 115); its faint band is y 87..90, its half-alpha band y 91..94, its opaque block
// y 95..112, all for x 12..27.
class ImageFader : public ::testing::Test
{
protected:
    ImageFader()
    {
        lookAndFeel.SetThumbSize(20, 30);
        slider.setTextBoxStyle(S::NoTextBox, false, 0, 0);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setBounds(0, 0, 40, 200);
        slider.setValue(0.5, juce::dontSendNotification);
    }

    ~ImageFader() override { slider.setLookAndFeel(nullptr); }

    // The constructor sets no thumb image, so tests without one see the state before any image.
    void SetThumb() { lookAndFeel.SetThumbImage(BandedThumb(), {}); }

    SliderImageLookAndFeel lookAndFeel; // outlives the slider
    Slider slider;
    // Holds a reference to slider, so it is declared after it.
    SliderMouse mouse{slider};
};

// at is in slider coordinates; grabs must match both ContainsThumb and the outcome of a drag from
// there.
struct GrabCase
{
    const char* name;
    juce::Point<int> at;
    bool grabs;
};

void PrintTo(const GrabCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThumbGrab : public ImageFader, public ::testing::WithParamInterface<GrabCase>
{
};

TEST_P(ThumbGrab, OnlyThumbPixelsAboveThirtyPercentAlphaGrab)
{
    const auto& c = GetParam();
    SetThumb();
    EXPECT_EQ(lookAndFeel.ContainsThumb(c.at, slider), c.grabs);

    // A drag 34 px up covers a fifth of the 170-px track; a press that does not grab moves
    // nothing and starts no gesture.
    SliderRecorder recorder(slider);
    mouse.DragBy(c.at.toFloat(), {0.0f, -34.0f}, kLeft);
    // Grabbed, the value goes from 0.5 up by a fifth to 0.7.
    EXPECT_NEAR(slider.getValue(), c.grabs ? 0.7 : 0.5, 1e-9);
    EXPECT_EQ(recorder.events.empty(), !c.grabs);
    // IsDragAllowed reads false after the gesture whether the press grabbed or not.
    EXPECT_FALSE(slider.IsDragAllowed());
}

// At 0.5 the thumb centre is y 185 - 85 = 100, so the thumb image starts at y 85: FaintBand y 88
// is image row 3, HalfAlphaBand y 92 row 7, Margin x 11 column 1, OpaqueEdge (12, 112) column 2
// and row 27, the last opaque row; y 250 is below the 200-px slider.
INSTANTIATE_TEST_SUITE_P(
    Table, ThumbGrab,
    ::testing::Values(GrabCase{"TrackAbove", {20, 40}, false}, GrabCase{"TrackBelow", {20, 150}, false},
                      GrabCase{"Margin", {11, 100}, false}, GrabCase{"FaintBand", {20, 88}, false},
                      GrabCase{"HalfAlphaBand", {20, 92}, true}, GrabCase{"OpaqueBlock", {20, 100}, true},
                      GrabCase{"OpaqueEdge", {12, 112}, true}, GrabCase{"OutsideTheSlider", {20, 250}, false}),
    [](const ::testing::TestParamInfo<GrabCase>& info) { return std::string(info.param.name); });

TEST_F(ImageFader, TheThumbFollowsTheValue)
{
    SetThumb();
    slider.setValue(1.0, juce::dontSendNotification); // centre y 15: thumb from 0 to 30
    EXPECT_TRUE(lookAndFeel.ContainsThumb({20, 15}, slider));
    EXPECT_FALSE(lookAndFeel.ContainsThumb({20, 100}, slider));
}

TEST_F(ImageFader, AStretchedThumbIsHitInImageCoordinates)
{
    SetThumb();
    lookAndFeel.SetThumbSize(40, 60); // twice the image: thumb (0, 70)-(40, 130)
    // Called directly so the new thumb size, and with it radius 30 and thumb (0, 70)-(40, 130),
    // take effect without changing the bounds.
    slider.resized();
    EXPECT_FALSE(lookAndFeel.ContainsThumb({20, 76}, slider)); // image row 3: faint
    EXPECT_TRUE(lookAndFeel.ContainsThumb({20, 84}, slider));  // image row 7: half alpha
    EXPECT_FALSE(lookAndFeel.ContainsThumb({2, 100}, slider)); // image column 1: margin
    EXPECT_TRUE(lookAndFeel.ContainsThumb({6, 100}, slider));  // image column 3
}

// Without an image no pixel grabs, so a drag from the thumb centre leaves the value at 0.5.
TEST_F(ImageFader, BeforeAThumbImageNothingGrabs)
{
    for (int y = 0; y < slider.getHeight(); ++y)
        for (int x = 0; x < slider.getWidth(); ++x)
            ASSERT_FALSE(lookAndFeel.ContainsThumb({x, y}, slider)) << x << ", " << y;

    mouse.DragBy({20.0f, 100.0f}, {0.0f, -34.0f}, kLeft);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.5);

    // A null image keeps what there was.
    lookAndFeel.SetThumbImage({}, {});
    EXPECT_FALSE(lookAndFeel.GetThumbImage().isValid());
    SetThumb();
    // Once a valid image is set, an empty one keeps the banded thumb, so (20, 100) in its opaque
    // block still grabs.
    lookAndFeel.SetThumbImage({}, {});
    EXPECT_TRUE(lookAndFeel.ContainsThumb({20, 100}, slider));
}

// With the generic look-and-feel ContainsThumb covers exactly the slider's local bounds; (40, 0)
// and (-1, 10) lie one pixel past its edges.
TEST(GenericFader, EveryPixelOfTheSliderGrabsAndTheValueJumpsThere)
{
    GenericSliderLookAndFeel lookAndFeel;
    Slider slider;
    slider.setTextBoxStyle(S::NoTextBox, false, 0, 0);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setBounds(0, 0, 40, 200);
    slider.setValue(0.5, juce::dontSendNotification);

    for (int y = 0; y < slider.getHeight(); ++y)
        for (int x = 0; x < slider.getWidth(); ++x)
            ASSERT_TRUE(lookAndFeel.ContainsThumb({x, y}, slider)) << x << ", " << y;
    EXPECT_FALSE(lookAndFeel.ContainsThumb({40, 0}, slider));
    EXPECT_FALSE(lookAndFeel.ContainsThumb({-1, 10}, slider));

    // The generic track is the full 200 px and snapping is on, so a click at y 40 jumps to 1 - 40
    // / 200 = 0.8.
    SliderMouse(slider).Click({20.0f, 40.0f}, kLeft);
    EXPECT_NEAR(slider.getValue(), 0.8, 1e-9);
    slider.setLookAndFeel(nullptr);
}

// With JUCE's default look-and-feel any press goes to JUCE, so a 20-px drag from near the top
// moves the value.
TEST(OtherLookAndFeelFader, TheWholeSliderGrabs)
{
    Slider slider; // JUCE's default look-and-feel
    slider.setTextBoxStyle(S::NoTextBox, false, 0, 0);
    slider.setBounds(0, 0, 40, 200);
    slider.setValue(0.5, juce::dontSendNotification);
    SliderMouse(slider).DragBy({20.0f, 5.0f}, {0.0f, 20.0f}, kLeft);
    EXPECT_NE(slider.getValue(), 0.5);
}

TEST_F(ImageFader, RightAndMiddlePressesAreIgnored)
{
    SetThumb();
    // The popup menu is on, so the right button has a JUCE use; still nothing moves and no gesture
    // starts, and Command on the right button does not reset either.
    slider.setPopupMenuEnabled(true);
    for (const auto button : {kRight, kMiddle, Flags(kRight | kCommand)})
    {
        SliderRecorder recorder(slider);
        mouse.DragBy({20.0f, 100.0f}, {0.0f, -34.0f}, button);
        EXPECT_DOUBLE_EQ(slider.getValue(), 0.5) << button;
        EXPECT_TRUE(recorder.events.empty()) << button; // JUCE never saw the press
    }
}

TEST_F(ImageFader, AHorizontalFaderDragsAlongItsWidth)
{
    // A 30 x 20 thumb on a horizontal 200-px fader: radius 15 and sensitivity 200 - 30 = 170.
    lookAndFeel.SetThumbSize(30, 20);
    lookAndFeel.SetThumbImage(Orn::Test::SolidPng(30, 20, kThumbColour), {});
    slider.setSliderStyle(S::LinearHorizontal);
    slider.setSize(200, 40); // track (15, 0)-(185, 40), thumb centre x 100
    EXPECT_EQ(slider.getMouseDragSensitivity(), 170);

    // x 40 lies on the track left of the thumb (x 85..115), so nothing moves; from the thumb
    // centre 34 px right adds a fifth, giving 0.7.
    mouse.DragBy({40.0f, 20.0f}, {34.0f, 0.0f}, kLeft);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.5);
    mouse.DragBy({100.0f, 20.0f}, {34.0f, 0.0f}, kLeft);
    EXPECT_NEAR(slider.getValue(), 0.7, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Click-to-step and reset

TEST_F(ImageFader, ClickToStepStepsOnAnyButtonAndWraps)
{
    SetThumb();
    slider.setRange(0.0, 1.0, 0.25);
    slider.setValue(0.75, juce::dontSendNotification);
    slider.EnableClickToStep(true);
    // With true, each click steps up by the 0.25 interval and wraps past the maximum: 0.75, 1.0,
    // 0.0, 0.25, 0.5 through the four clicks below.
    slider.SetStepType(true);

    // On the thumb (at 0.75 its opaque block is y 52..69), beside it, with the right and the
    // middle button.
    struct Click
    {
        juce::Point<float> at;
        juce::ModifierKeys::Flags button;
        double after;
    };
    for (const auto& c : {Click{{20, 60}, kLeft, 1.0}, Click{{20, 40}, kRight, 0.0}, Click{{20, 40}, kMiddle, 0.25},
                          Click{{20, 40}, kLeft, 0.5}})
    {
        mouse.Click(c.at, c.button);
        EXPECT_DOUBLE_EQ(slider.getValue(), c.after) << c.button;
    }

    // With false it steps down, and 0.0 wraps to 1.0.
    slider.SetStepType(false);
    slider.setValue(0.0, juce::dontSendNotification);
    mouse.Click({20, 40}, kLeft);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);

    // A drag is no click; off means no step.
    mouse.DragBy({20, 40}, {0, 10}, kLeft);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
    slider.EnableClickToStep(false);
    mouse.Click({20, 40}, kRight);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
}

TEST_F(ImageFader, ACommandClickResetsAlsoBesideTheThumb)
{
    SetThumb();
    struct Case
    {
        const char* name;
        juce::Point<float> at;
    };
    // (11, 100) lies inside the thumb rectangle but on the image's transparent margin, so in pixel
    // terms it is a press beside the thumb.
    for (const auto& c : {Case{"beside", {20, 40}}, Case{"on the thumb", {20, 100}}, Case{"in the margin", {11, 100}}})
    {
        slider.setValue(0.5, juce::dontSendNotification);
        SliderRecorder recorder(slider);
        mouse.Down(c.at, Flags(kLeft | kCommand));
        mouse.Up(c.at, Flags(kLeft | kCommand));
        EXPECT_DOUBLE_EQ(slider.getValue(), 0.0) << c.name;
        ASSERT_FALSE(recorder.events.empty()) << c.name;
        EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), ValueEvent(0.0)), recorder.events.end())
            << c.name; // synchronous
    }

    // A Command-drag of the thumb drags and does not reset; a plain click beside it does nothing.
    slider.setValue(0.5, juce::dontSendNotification);
    // 34 px up from the opaque block with Command held drags 0.5 to 0.7.
    mouse.DragBy({20, 100}, {0, -34}, Flags(kLeft | kCommand));
    EXPECT_NEAR(slider.getValue(), 0.7, 1e-9);
    mouse.Click({20, 40}, kLeft);
    EXPECT_NEAR(slider.getValue(), 0.7, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Construction, conversions, value box

TEST(FaderConstruction, RangeStyleBoxVelocityAndReset)
{
    Slider slider;
    EXPECT_EQ(slider.getMinimum(), 0.0);
    EXPECT_EQ(slider.getMaximum(), 1.0);
    EXPECT_EQ(slider.getInterval(), 0.0);
    EXPECT_EQ(slider.getSliderStyle(), S::LinearVertical);
    EXPECT_EQ(slider.getTextBoxPosition(), S::TextBoxBelow);
    EXPECT_TRUE(slider.isTextBoxEditable());
    EXPECT_EQ(slider.getTextBoxWidth(), 60);
    EXPECT_EQ(slider.getTextBoxHeight(), 15);
    EXPECT_DOUBLE_EQ(slider.getVelocitySensitivity(), 1.0);
    EXPECT_EQ(slider.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ(slider.getVelocityOffset(), 0.0);
    EXPECT_TRUE(slider.getVelocityModeIsSwappable());
    EXPECT_FALSE(slider.isDoubleClickReturnEnabled());

    // A Fader is set up for reset to 0 on a single Command-click from construction.
    const auto reset = Orn::Zinc::GetResetToDefaultParameters(slider);
    EXPECT_EQ(reset.value, 0.0);
    EXPECT_TRUE(reset.enabled);
    EXPECT_FALSE(reset.onDoubleClick);
    EXPECT_EQ(reset.modifiers, kCommand);
}

TEST(FaderConversions, FunctionsReplaceJucesWhenSet)
{
    Slider slider;
    slider.setRange(0.0, 100.0, 0.0);
    // JUCE maps a value to proportion (value / range)^skew: (25 / 100)^0.5 = 0.5.
    slider.setSkewFactor(0.5);
    EXPECT_NEAR(slider.valueToProportionOfLength(25.0), 0.5, 1e-9);
    EXPECT_NEAR(slider.proportionOfLengthToValue(0.5), 25.0, 1e-9);
    EXPECT_DOUBLE_EQ(slider.getValueFromText("12.5"), 12.5);

    // Once set, these functions replace JUCE's conversions and the skew: 50 / 200 = 0.25.
    slider.valueToNormFunc = [](float v) { return v / 200.0f; };
    slider.normToValueFunc = [](float p) { return p * 200.0f; };
    slider.valueToTextFunc = [](float v) { return "v" + juce::String(v); };
    slider.textToValueFunc = [](juce::String text) {
        // Keeps only digits and adds 1, so "x41" gives 42.
        return text.retainCharacters("0123456789").getFloatValue() + 1.0f;
    };
    EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(50.0), 0.25);
    EXPECT_DOUBLE_EQ(slider.proportionOfLengthToValue(0.25), 50.0);
    EXPECT_EQ(slider.getTextFromValue(0.5), "v0.5");
    EXPECT_DOUBLE_EQ(slider.getValueFromText("x41"), 42.0);
    // The functions take and return float, so 0.1 is rounded to float before the division; the
    // expected value is computed the same way.
    EXPECT_DOUBLE_EQ(slider.valueToProportionOfLength(0.1), static_cast<double>(0.1f / 200.0f));
}

TEST(FaderValueBox, IsASliderLabelSetUpFromTheLookAndFeel)
{
    GenericSliderLookAndFeel lookAndFeel;
    lookAndFeel.textBoxFont = juce::Font(17.0f);
    lookAndFeel.maxTextLength = 6;
    lookAndFeel.allowedCharacters = "0123456789";
    Slider slider;
    // 0.25 x 100 with one decimal gives "25.0 %".
    slider.valueToTextFunc = [](float v) { return juce::String(v * 100.0f, 1) + " %"; };
    slider.setValue(0.25, juce::dontSendNotification);

    // Fresh from the look-and-feel it holds the plain number.
    std::unique_ptr<juce::Label> fresh(lookAndFeel.createSliderTextBox(slider));
    EXPECT_EQ(fresh->getText(), "0.25");
    fresh->setLookAndFeel(nullptr);

    slider.setLookAndFeel(&lookAndFeel);
    ASSERT_EQ(slider.getNumChildComponents(), 1);
    auto* label = dynamic_cast<SliderLabel*>(slider.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "25.0 %"); // the slider's own text replaced it
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 17.0f);
    EXPECT_EQ(label->maxTextLength, 6);
    EXPECT_EQ(label->allowedCharacters, "0123456789");
    EXPECT_EQ(label->getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(&label->getLookAndFeel(), &lookAndFeel);
    slider.setLookAndFeel(nullptr);
}

TEST(FaderLookAndFeelColours, ValueBoxColoursAreWhiteOnTransparent)
{
    GenericSliderLookAndFeel generic;
    SliderImageLookAndFeel image;
    for (const GenericSliderLookAndFeel* lookAndFeel : {&generic, static_cast<GenericSliderLookAndFeel*>(&image)})
    {
        Orn::Test::ExpectValueBoxColours(*lookAndFeel);
        EXPECT_EQ(lookAndFeel->maxTextLength, 10);
        EXPECT_EQ(lookAndFeel->allowedCharacters, "0123456789.,+-");
    }
    // Only the image look-and-feel has a disabled tint; its default, black at alpha 0.4, gives the
    // 0.6 channel factor in the disabled drawing test.
    EXPECT_EQ(image.GetDisabledColour(), juce::Colours::black.withAlpha(0.4f));
}

// A font in which `text` is `width` px wide, when one of the heights tried gives that.
std::optional<juce::Font> FontForWidth(const juce::String& text, int width)
{
    // Tries heights 6 to 39.75 in quarter steps and returns the first exact match; a width no
    // height reaches fails the ASSERT in the caller.
    for (float height = 6.0f; height < 40.0f; height += 0.25f)
    {
        juce::Font font(height);
        if (font.getStringWidth(text) == width)
            return font;
    }
    return std::nullopt;
}

TEST(SliderLabelEditor, IsAsWideAsItsTextAndCentred)
{
    struct Case
    {
        int textWidth;
        int x;
    };
    // x centres the editor in the 60-px label: (60 - 20) / 2 = 20, (60 - 30) / 2 = 15, and the
    // 21-px case puts the half pixel of 19.5 at 20.
    for (const auto c : {Case{20, 20}, Case{21, 20}, Case{30, 15}})
    {
        const juce::String text("0.25");
        const auto font = FontForWidth(text, c.textWidth);
        ASSERT_TRUE(font.has_value()) << c.textWidth;

        Orn::Test::HeadlessWindow window;
        SliderLabel label;
        window.Hold(label);
        label.setFont(*font);
        label.maxTextLength = 5;
        label.allowedCharacters = "0123456789.";
        label.setText(text, juce::dontSendNotification);
        label.setBounds(0, 0, 60, 20);
        label.showEditor();

        auto* editor = dynamic_cast<Orn::Zinc::CentredTextEditor*>(label.getCurrentTextEditor());
        ASSERT_NE(editor, nullptr);
        // The editor is exactly the text's width with no padding, and as tall as the font height
        // cut to int.
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(c.x, 0, c.textWidth, static_cast<int>(font->getHeight())));
        EXPECT_EQ(editor->getLeftIndent(), 0);
        EXPECT_EQ(editor->getTopIndent(), 0);
        EXPECT_FLOAT_EQ(editor->getFont().getHeight(), font->getHeight());
        EXPECT_FALSE(editor->isPopupMenuEnabled());
        EXPECT_EQ(&editor->getLookAndFeel(), &label.getLookAndFeel());

        // The input restrictions are the label's (the whole text is selected, so it is replaced).
        editor->insertTextAtCaret("1a2.345");
        // "a" is not among the allowed characters, and maxTextLength 5 cuts "12.345" to "12.34".
        EXPECT_EQ(editor->getText(), "12.34");
        label.hideEditor(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

// The vertical 40 x 200 fader of ImageFader at 0.25: the thumb centre is (20, 142.5), so the
// 20 x 30 thumb image is drawn at (10, 127) (both corners truncated).
class FaderDrawing : public ImageFader
{
protected:
    FaderDrawing() { slider.setValue(0.25, juce::dontSendNotification); }

    // Draws the reference on a transparent canvas the slider's size, for SameImages against
    // Render.
    juce::Image Expected(const std::function<void(juce::Graphics&)>& draw)
    {
        auto image = Blank(40, 200);
        juce::Graphics g(image);
        draw(g);
        return image;
    }
};

TEST_F(FaderDrawing, WithoutAnImageTheThumbIsAGlassSphereInTheThumbColour)
{
    slider.setColour(S::thumbColourId, juce::Colours::red);
    // Centre (20, 142.5) is 185 - 0.25 x 170; the sphere's top-left is 20 - 13 = 7 and 142.5 - 13
    // = 129.5.
    const auto expected = Expected([](juce::Graphics& g) {
        // Radius 15: diameter 26 around the thumb centre.
        juce::LookAndFeel_V2::drawGlassSphere(g, 7.0f, 129.5f, 26.0f, juce::Colours::red, 0.5f);
    });
    const auto drawn = Orn::Test::Render(slider);
    EXPECT_FALSE(AllTransparent(drawn));
    EXPECT_TRUE(SameImages(drawn, expected));
    // (20, 100), above the sphere, stays clear: no track is drawn there.
    EXPECT_EQ(drawn.getPixelAt(20, 100).getAlpha(), 0);
}

TEST_F(FaderDrawing, TheImageIsStretchedOverTheThumbAtItsTruncatedCorner)
{
    SetThumb();
    const auto thumb = lookAndFeel.GetThumbImage();
    EXPECT_TRUE(SameImages(Orn::Test::Render(slider),
                           Expected([&](juce::Graphics& g) { g.drawImage(thumb, 10, 127, 20, 30, 0, 0, 20, 30); })));

    // Stretched; radius 20 makes the track (0, 20)-(40, 180), the centre (20, 140).
    lookAndFeel.SetThumbSize(30, 40);
    slider.resized();
    EXPECT_TRUE(SameImages(Orn::Test::Render(slider),
                           Expected([&](juce::Graphics& g) { g.drawImage(thumb, 5, 120, 30, 40, 0, 0, 20, 30); })));
}

TEST_F(FaderDrawing, ADisabledThumbIsDarkenedByItsFortyPercentSilhouette)
{
    SetThumb();
    const auto enabled = Orn::Test::Render(slider);
    // (20, 145) is image row 145 - 127 = 18, inside the opaque block.
    EXPECT_EQ(enabled.getPixelAt(20, 145).getARGB(), kThumbColour.getARGB()); // opaque block

    for (const bool parentDisabled : {false, true})
    {
        juce::Component parent;
        parent.addAndMakeVisible(slider);
        if (parentDisabled)
            parent.setEnabled(false);
        else
            slider.setEnabled(false);

        const auto disabled = Orn::Test::Render(slider);
        const auto block = disabled.getPixelAt(20, 145);
        // The 40% black silhouette over an opaque pixel keeps alpha 255 and scales each channel by
        // 0.6.
        EXPECT_EQ(block.getAlpha(), 255);
        EXPECT_EQ(block.getRed(), 0);
        EXPECT_NEAR(block.getGreen(), 120, 2);                 // 200 x 0.6
        EXPECT_NEAR(block.getBlue(), 153, 2);                  // 255 x 0.6
        EXPECT_EQ(disabled.getPixelAt(11, 145).getAlpha(), 0); // the margin stays clear
        // The half-alpha band gets the tint in its own alpha: darker and a little more opaque.
        const auto band = disabled.getPixelAt(20, 135);
        EXPECT_GT(band.getAlpha(), enabled.getPixelAt(20, 135).getAlpha());
        EXPECT_LT(band.getBrightness(), enabled.getPixelAt(20, 135).getBrightness());

        // Detached and re-enabled so the next pass starts enabled with no parent; parent is
        // destroyed at the end of each pass.
        parent.removeChildComponent(&slider);
        slider.setEnabled(true);
    }
}

// The disabled colour covers the silhouette at its own alpha: opaque red hides the thumb entirely,
// transparent black leaves it as drawn when enabled.
TEST_F(FaderDrawing, AnOpaqueTintDrawsOnlyTheSilhouetteATransparentOneTheThumb)
{
    SetThumb();
    slider.setEnabled(false);
    lookAndFeel.SetDisabledColour(juce::Colours::red);
    EXPECT_EQ(Orn::Test::Render(slider).getPixelAt(20, 145).getARGB(), juce::Colours::red.getARGB());

    lookAndFeel.SetDisabledColour(juce::Colours::transparentBlack);
    EXPECT_EQ(Orn::Test::Render(slider).getPixelAt(20, 145).getARGB(), kThumbColour.getARGB());
}

TEST_F(FaderDrawing, NonLinearStylesDrawNothing)
{
    SetThumb();
    // Two- and three-value styles get neither the image nor a sphere: the rendered slider stays
    // fully transparent.
    for (const auto style : {S::TwoValueVertical, S::TwoValueHorizontal, S::ThreeValueHorizontal})
    {
        slider.setSliderStyle(style);
        EXPECT_TRUE(AllTransparent(Orn::Test::Render(slider))) << style;
    }
}
} // namespace
