// Image buttons: image placement, look fallbacks, opacity slots, alpha hit test, mouse buttons,
// and the multi-state button's cycle. Images are PNGs made here; painting is off screen.
#include "Widgets/ImageButton.h"
#include "Widgets/MultipleStatesImageButton.h"

#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{
using Orn::Test::Click;
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Zinc::ImageButton;
using Orn::Zinc::MultipleStatesImageButton;

// A fill distinct from the red off image and the blue on image.
const juce::Colour kGreen(0, 200, 0);

// Records what the button asks the look-and-feel to draw.
class RecordingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Stores the image, opacity and overlay of each call, then draws as the base class does so the
    // pixel checks still see output.
    void drawImageButton(juce::Graphics& g, juce::Image* image, int x, int y, int w, int h, const juce::Colour& overlay,
                         float opacity, juce::ImageButton& button) override
    {
        ++mCalls;
        mImage = *image;
        mOpacity = opacity;
        mOverlay = overlay;
        juce::LookAndFeel_V4::drawImageButton(g, image, x, y, w, h, overlay, opacity, button);
    }

    // Stays 0 when the button never asks for a drawing, which NoImageDrawsNothing relies on.
    int mCalls = 0;
    juce::Image mImage;
    // −1 is no real opacity, so a check only passes after a draw call has set it.
    float mOpacity = -1.0f;
    // Starts at a colour other than transparent black, so the overlay check after the disabled
    // render only passes if a call set it.
    juce::Colour mOverlay{0x12345678};
};

// Fills only the off slot, leaving the three other off looks and all four on images empty. The
// flags mean no resize to the image, and a rescale that keeps proportions.
void SetOffOnly(ImageButton& button, const juce::Image& off, float threshold = 0.0f)
{
    button.SetImages(false, true, true, off, {}, {}, {}, {}, {}, {}, {}, threshold);
}

//------------------------------------------------------------------------------------------------
struct PlacementCase
{
    // rescale and preserve go to SetImages as its second and third flags. expected is the
    // rectangle GetImageBounds must report, and it may reach outside the button.
    const char* name;
    bool rescale;
    bool preserve;
    int buttonW, buttonH, imageW, imageH;
    juce::Rectangle<int> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageButtonPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(ImageButtonPlacement, DrawsTheImageInTheExpectedRectangle)
{
    const auto& c = GetParam();
    ImageButton button("b");
    button.setSize(c.buttonW, c.buttonH);
    button.SetImages(false, c.rescale, c.preserve, SolidPng(c.imageW, c.imageH, kGreen), {}, {}, {}, {}, {}, {}, {},
                     0.0f);

    // GetImageBounds is checked after the paint, because the later hit tests show the rectangle
    // only exists once the button has painted.
    const auto rendered = Render(button);
    EXPECT_EQ(button.GetImageBounds(), c.expected);

    // The covered pixels (resampled edges may be slightly translucent) are exactly the visible
    // part of the rectangle.
    const auto visible = c.expected.getIntersection(button.getLocalBounds());
    // ASSERT ends the test at the first mismatching pixel, so a wrong placement reports a single
    // coordinate.
    for (int y = 0; y < c.buttonH; ++y)
        for (int x = 0; x < c.buttonW; ++x)
            ASSERT_EQ(rendered.getPixelAt(x, y).getAlpha() >= 128, visible.contains(x, y)) << x << ", " << y;
}

// In a 50 × 50 button, a 100 × 50 image with proportions scales by 0.5 to 50 × 25 and is centred
// at y = 12.5 → 12. A 20 × 40 image scales by 1.25 to 25 × 50 at x = 12. At its own size, 100 × 50
// starts at (50 − 100) / 2 = −25, and 10 × 20 sits at (20, 15). Without proportions the image
// fills the whole button.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageButtonPlacement,
    ::testing::Values(
        PlacementCase{"wide image, rescaled with proportions", true, true, 50, 50, 100, 50, {0, 12, 50, 25}},
        PlacementCase{"tall image, rescaled with proportions", true, true, 50, 50, 20, 40, {12, 0, 25, 50}},
        PlacementCase{"wide image at its own size", false, true, 50, 50, 100, 50, {-25, 0, 100, 50}},
        PlacementCase{"small image at its own size", false, false, 50, 50, 10, 20, {20, 15, 10, 20}},
        PlacementCase{"stretched without proportions", true, false, 50, 50, 100, 50, {0, 0, 50, 50}}));

//------------------------------------------------------------------------------------------------
class ImageButtonLooks : public ::testing::Test
{
protected:
    // The look-and-feel is attached for every test and detached again, so the button no longer
    // refers to it afterwards.
    void SetUp() override { button.setLookAndFeel(&lookAndFeel); }
    void TearDown() override { button.setLookAndFeel(nullptr); }

    RecordingLookAndFeel lookAndFeel;
    ImageButton button{"b"};
    juce::Image off = SolidPng(4, 4, juce::Colours::red);
    juce::Image on = SolidPng(4, 4, juce::Colours::blue);
};

// With only the off image set, every off-side getter returns it. In the normal, over, down and
// disabled states, both GetCurrentImage and the image handed to the look-and-feel are the off
// image.
TEST_F(ImageButtonLooks, OnlyAnOffImageServesEveryOffLook)
{
    SetOffOnly(button, off);
    button.setSize(4, 4);

    EXPECT_EQ(button.GetButtonOverOffImage(), off);
    EXPECT_EQ(button.GetButtonDownOffImage(), off);
    EXPECT_EQ(button.GetButtonDisabledOffImage(), off);

    for (const auto state : {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
    {
        button.setState(state);
        EXPECT_EQ(button.GetCurrentImage(), off) << "state " << state;
        Render(button);
        EXPECT_EQ(lookAndFeel.mImage, off) << "state " << state;
    }

    button.setState(juce::Button::buttonNormal);
    button.setEnabled(false);
    EXPECT_EQ(button.GetCurrentImage(), off);
    Render(button);
    EXPECT_EQ(lookAndFeel.mImage, off);
}

// An empty over, down or disabled slot falls back to the plain image of its own side. Once set,
// each getter returns its own image. The six green images are separate images, and juce::Image
// equality compares the shared image data, so they stay distinguishable.
TEST_F(ImageButtonLooks, GettersFallBackToThePlainImageOfTheirState)
{
    button.SetImages(false, true, true, off, {}, {}, {}, on, {}, {}, {}, 0.0f);
    EXPECT_EQ(button.GetButtonOffImage(), off);
    EXPECT_EQ(button.GetButtonOnImage(), on);
    EXPECT_EQ(button.GetButtonOverOffImage(), off);
    EXPECT_EQ(button.GetButtonDownOffImage(), off);
    EXPECT_EQ(button.GetButtonDisabledOffImage(), off);
    EXPECT_EQ(button.GetButtonOverOnImage(), on);
    EXPECT_EQ(button.GetButtonDownOnImage(), on);
    EXPECT_EQ(button.GetButtonDisabledOnImage(), on);

    juce::Image own[6];
    for (auto& image : own)
        image = SolidPng(4, 4, kGreen);
    button.SetImages(false, true, true, off, own[0], own[1], own[2], on, own[3], own[4], own[5], 0.0f);
    EXPECT_EQ(button.GetButtonOverOffImage(), own[0]);
    EXPECT_EQ(button.GetButtonDownOffImage(), own[1]);
    EXPECT_EQ(button.GetButtonDisabledOffImage(), own[2]);
    EXPECT_EQ(button.GetButtonOverOnImage(), own[3]);
    EXPECT_EQ(button.GetButtonDownOnImage(), own[4]);
    EXPECT_EQ(button.GetButtonDisabledOnImage(), own[5]);
}

TEST_F(ImageButtonLooks, CurrentImageFollowsPressOverEnabledAndToggleState)
{
    const auto overOff = SolidPng(4, 4, kGreen), downOff = SolidPng(4, 4, kGreen), disabledOff = SolidPng(4, 4, kGreen);
    const auto overOn = SolidPng(4, 4, kGreen), downOn = SolidPng(4, 4, kGreen), disabledOn = SolidPng(4, 4, kGreen);
    button.SetImages(false, true, true, off, overOff, downOff, disabledOff, on, overOn, downOn, disabledOn, 0.0f);

    struct Row
    {
        juce::Button::ButtonState state;
        bool enabled, toggled;
        juce::Image expected;
    };
    // Each row sets the enabled flag, the toggle and the state, so no row depends on what the
    // previous one left. The table shows disabled beating everything else, down and over choosing
    // their looks, and the toggle choosing the on or off side.
    const Row rows[] = {
        {juce::Button::buttonNormal, true, false, off},          {juce::Button::buttonNormal, true, true, on},
        {juce::Button::buttonOver, true, false, overOff},        {juce::Button::buttonOver, true, true, overOn},
        {juce::Button::buttonDown, true, false, downOff},        {juce::Button::buttonDown, true, true, downOn},
        {juce::Button::buttonNormal, false, false, disabledOff}, {juce::Button::buttonNormal, false, true, disabledOn}};

    for (const auto& row : rows)
    {
        button.setEnabled(row.enabled);
        button.setToggleState(row.toggled, juce::dontSendNotification);
        button.setState(row.state);
        EXPECT_EQ(button.GetCurrentImage(), row.expected)
            << "state " << row.state << ", enabled " << row.enabled << ", toggled " << row.toggled;
    }
}

// SetImageOpacity stores the opacity in the slot that holds the given image. An image the button
// does not hold changes nothing.
TEST_F(ImageButtonLooks, OpacityGoesToTheSlotOfTheLook)
{
    const auto overOff = SolidPng(4, 4, kGreen), downOff = SolidPng(4, 4, kGreen), disabledOff = SolidPng(4, 4, kGreen);
    button.SetImages(false, true, true, off, overOff, downOff, disabledOff, on, {}, {}, {}, 0.0f);
    button.setSize(4, 4);
    button.SetImageOpacity(off, 0.9f);
    button.SetImageOpacity(overOff, 0.8f);
    button.SetImageOpacity(downOff, 0.7f);
    button.SetImageOpacity(disabledOff, 0.6f);
    button.SetImageOpacity(SolidPng(4, 4, kGreen), 0.1f); // not one of the button's images

    button.setState(juce::Button::buttonNormal);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.9f);

    // The on image drawn in the plain look takes the plain slot's opacity, 0.9.
    button.setToggleState(true, juce::dontSendNotification);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.9f) << "on image in the plain look";
    EXPECT_EQ(lookAndFeel.mImage, on);
    button.setToggleState(false, juce::dontSendNotification);

    button.setState(juce::Button::buttonOver);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.8f);

    button.setState(juce::Button::buttonDown);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.7f);

    button.setState(juce::Button::buttonNormal);
    button.setEnabled(false);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.6f);
    EXPECT_EQ(lookAndFeel.mImage, disabledOff);
    // A disabled button is drawn with a transparent black overlay.
    EXPECT_EQ(lookAndFeel.mOverlay, juce::Colours::transparentBlack);
}

// The disabled-off getter falls back to the off image, so the opacity lands in the normal slot:
// the normal state draws at 0.25, while the over slot keeps 1.0.
TEST_F(ImageButtonLooks, OpacityThroughAFallbackGetterReachesTheNormalSlot)
{
    SetOffOnly(button, off);
    button.setSize(4, 4);
    button.SetImageOpacity(button.GetButtonDisabledOffImage(), 0.25f);

    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 0.25f);

    button.setState(juce::Button::buttonOver);
    Render(button);
    EXPECT_FLOAT_EQ(lookAndFeel.mOpacity, 1.0f) << "the over slot is untouched";
}

// Without any image the look-and-feel is never asked to draw, and the centre pixel stays fully
// transparent.
TEST_F(ImageButtonLooks, NoImageDrawsNothing)
{
    button.setSize(4, 4);
    const auto rendered = Render(button);
    EXPECT_EQ(lookAndFeel.mCalls, 0);
    EXPECT_EQ(rendered.getPixelAt(2, 2).getAlpha(), 0);
}

// The first flag resizes the button to the off image, here 30 × 20. When there is no valid off
// image, the button keeps its size.
TEST_F(ImageButtonLooks, ResizeToImageTakesTheOffImageSize)
{
    button.setSize(10, 10);
    button.SetImages(true, false, true, SolidPng(30, 20, kGreen), {}, {}, {}, {}, {}, {}, {}, 0.0f);
    EXPECT_EQ(button.getWidth(), 30);
    EXPECT_EQ(button.getHeight(), 20);

    button.SetImages(true, false, true, {}, {}, {}, {}, on, {}, {}, {}, 0.0f);
    EXPECT_EQ(button.getWidth(), 30) << "no valid off image: size kept";
}

//------------------------------------------------------------------------------------------------
// 256 x 4 image whose column x has alpha x.
juce::Image AlphaRamp()
{
    // A new ARGB image starts cleared to transparent, and each column x gets alpha x. The test
    // checks that column 128 still has alpha 128 after ThroughPng.
    juce::Image ramp(juce::Image::ARGB, 256, 4, true);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 4; ++y)
            ramp.setPixelAt(x, y, juce::Colours::white.withAlpha(static_cast<juce::uint8>(x)));
    return Orn::Test::ThroughPng(ramp);
}

// The threshold 0.5 is stored as 128 (0.5 × 255 = 127.5, rounded). A hit needs alpha above it, so
// column 128 misses and column 129 hits. The render first sets the image rectangle.
TEST(ImageButtonHitTest, AlphaAboveTheThresholdHits)
{
    ImageButton button("b");
    button.setSize(256, 4);
    const auto ramp = AlphaRamp();
    ASSERT_EQ(ramp.getPixelAt(128, 0).getAlpha(), 128);
    SetOffOnly(button, ramp, 0.5f);
    EXPECT_EQ(button.GetAlphaThreshold(), 128);
    Render(button);
    ASSERT_EQ(button.GetImageBounds(), juce::Rectangle<int>(0, 0, 256, 4));

    EXPECT_FALSE(button.hitTest(0, 1));
    EXPECT_FALSE(button.hitTest(128, 1));
    EXPECT_TRUE(button.hitTest(129, 1));
    EXPECT_TRUE(button.hitTest(255, 3));
}

TEST(ImageButtonHitTest, ThresholdIsStoredAsRoundedAndClampedByte)
{
    struct Row
    {
        float threshold;
        int stored;
    };
    // The stored value is threshold × 255, rounded and clamped to 0…255. For example 0.001 × 255 =
    // 0.255 gives 0, 0.003 × 255 = 0.765 gives 1, 2 gives 255 and −1 gives 0.
    const Row rows[] = {{0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}, {-1.0f, 0}, {0.001f, 0}, {0.003f, 1}};
    ImageButton button("b");
    for (const auto& row : rows)
    {
        SetOffOnly(button, {}, row.threshold);
        EXPECT_EQ(button.GetAlphaThreshold(), row.stored) << row.threshold;
    }
}

// The 256 × 4 image needs no scaling in a 256 × 20 button and is centred at y = (20 − 4) / 2 = 8.
// Points above, below or beyond it miss even where the ramp column would be opaque enough.
TEST(ImageButtonHitTest, OutsideTheImageRectangleIsTransparent)
{
    ImageButton button("b");
    button.setSize(256, 20);
    SetOffOnly(button, AlphaRamp(), 0.5f);
    Render(button);
    ASSERT_EQ(button.GetImageBounds(), juce::Rectangle<int>(0, 8, 256, 4));

    EXPECT_TRUE(button.hitTest(200, 9));
    EXPECT_FALSE(button.hitTest(200, 2)) << "above the image";
    EXPECT_FALSE(button.hitTest(200, 15)) << "below the image";
    EXPECT_FALSE(button.hitTest(300, 9)) << "outside the button";
}

// Threshold 0 lets every point of the button hit, including transparent pixels and points outside
// the image, until mouse clicks are switched off.
TEST(ImageButtonHitTest, ThresholdZeroMakesTheWholeButtonHit)
{
    ImageButton button("b");
    button.setSize(256, 20);
    SetOffOnly(button, AlphaRamp(), 0.0f);
    Render(button);
    EXPECT_TRUE(button.hitTest(0, 9)) << "transparent pixel";
    EXPECT_TRUE(button.hitTest(200, 2)) << "outside the image";

    button.setInterceptsMouseClicks(false, false);
    EXPECT_FALSE(button.hitTest(200, 9));
}

// With no image, nothing hits. With an image but no paint yet, there is no image rectangle, so
// nothing hits either.
TEST(ImageButtonHitTest, WithoutAnImageOrBeforePaintingNothingHits)
{
    ImageButton button("b");
    button.setSize(256, 4);
    SetOffOnly(button, {}, 0.5f);
    EXPECT_FALSE(button.hitTest(10, 1));

    SetOffOnly(button, AlphaRamp(), 0.5f);
    EXPECT_FALSE(button.hitTest(200, 1)) << "no image rectangle before the first paint";
}

// The right button goes straight to the handlers: the button is never down, does not toggle and
// calls no onClick. A left click afterwards both toggles it and calls onClick once.
TEST(ImageButtonMouse, RightClickNeitherPressesNorToggles)
{
    ImageButton button("b");
    button.setSize(20, 20);
    button.setVisible(true);
    button.setClickingTogglesState(true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    const auto centre = juce::Point<float>(10.0f, 10.0f);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    button.mouseDown(Orn::Test::MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.isDown());
    button.mouseDrag(Orn::Test::MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.isDown());
    button.mouseUp(Orn::Test::MakeMouseEvent(button, centre, right));
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(clicks, 0);

    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(button.getToggleState()) << "a left click toggles";
    EXPECT_EQ(clicks, 1);
}

//------------------------------------------------------------------------------------------------
class MultipleStates : public ::testing::Test
{
protected:
    MultipleStates()
    {
        button.setSize(6, 6);
        button.setVisible(true);
    }

    // Reads the centre pixel of a fresh render, which the stretched 2 × 2 images cover completely.
    juce::Colour Shown() { return Render(button).getPixelAt(3, 3); }

    const juce::Colour colours[3] = {juce::Colours::red, kGreen, juce::Colours::blue};
    MultipleStatesImageButton button{"m"};
};

// Each left click advances the state modulo the number of images (0 → 1 → 2 → 0 → 1), and onClick
// already sees the new state.
TEST_F(MultipleStates, LeftClicksCycleThroughTheImages)
{
    button.SetImages({SolidPng(2, 2, colours[0]), SolidPng(2, 2, colours[1]), SolidPng(2, 2, colours[2])});
    EXPECT_EQ(Shown(), colours[0]);

    int stateSeenByListener = -1;
    button.onClick = [&] { stateSeenByListener = button.GetCurrentState(); };

    for (const int expected : {1, 2, 0, 1})
    {
        Click(button, juce::ModifierKeys::leftButtonModifier);
        EXPECT_EQ(button.GetCurrentState(), expected);
        EXPECT_EQ(stateSeenByListener, expected) << "listeners run after the state changed";
        EXPECT_EQ(Shown(), colours[expected]) << "the image is stretched over the whole button";
    }
}

TEST_F(MultipleStates, ClickFromCodeCallsListenersButKeepsTheState)
{
    button.SetImages({SolidPng(2, 2, colours[0]), SolidPng(2, 2, colours[1])});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // triggerClick delivers the click through the message loop, so the test runs the loop for up
    // to 2000 ms until onClick has run. The state stays 0, because only a left mouse click cycles
    // it.
    button.triggerClick();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return clicks == 1; }, 2000));
    EXPECT_EQ(button.GetCurrentState(), 0);

    Click(button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(button.GetCurrentState(), 0) << "right button";
}

// Without images, a left click keeps the state at 0 and nothing is drawn.
TEST_F(MultipleStates, WithoutImagesDrawsNothingAndStaysAtZero)
{
    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(button.GetCurrentState(), 0);
    EXPECT_EQ(Shown().getAlpha(), 0);
}

// Index 2 survives the switch to a two-image list, where it has no image, so nothing is drawn. The
// next left click wraps to 0, which now shows colours[1], the first image of the new list.
TEST_F(MultipleStates, ShorterListShowsNothingUntilTheNextLeftClick)
{
    button.SetImages({SolidPng(2, 2, colours[0]), SolidPng(2, 2, colours[1]), SolidPng(2, 2, colours[2])});
    Click(button, juce::ModifierKeys::leftButtonModifier);
    Click(button, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(button.GetCurrentState(), 2);

    button.SetImages({SolidPng(2, 2, colours[1]), SolidPng(2, 2, colours[2])});
    EXPECT_EQ(button.GetCurrentState(), 2) << "the index is kept";
    EXPECT_EQ(Shown().getAlpha(), 0);

    Click(button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(button.GetCurrentState(), 0);
    EXPECT_EQ(Shown(), colours[1]);
}
} // namespace
