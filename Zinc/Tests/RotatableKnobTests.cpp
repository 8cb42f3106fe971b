// Rotatable knob: film-strip loading and frame choice, vertical, horizontal and wheel gestures,
// the Ctrl-click reset, the alpha hit test through the rotation, right clicks and equal range
// ends. Frames are PNG files made here; mouse events are synthetic (no display needed).
#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "Resources/SharedImageStore.h"
#include "Widgets/RotatableKnob.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{
using Orn::Test::AllTransparent;
using Orn::Test::WritePng;
using Orn::Test::MakeSliderEvent;
using Orn::Zinc::RotatableKnob;

constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr auto kRight = juce::ModifierKeys::rightButtonModifier;
constexpr auto kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr auto kShift = juce::ModifierKeys::shiftModifier;
constexpr int kSize = 40;
constexpr float kHalfPi = juce::MathConstants<float>::halfPi;

// Combining flags with | gives an int, so this casts it back for juce::ModifierKeys.
juce::ModifierKeys::Flags Flags(int flags)
{
    return static_cast<juce::ModifierKeys::Flags>(flags);
}

// A frame: an opaque horizontal bar over rows 14..25 whose red channel carries the frame number,
// transparent above and below.
juce::Image BarFrame(int number)
{
    juce::Image image(juce::Image::ARGB, kSize, kSize, true, juce::SoftwareImageType());
    // The bar covers rows 14 to 25 across the full width. The red channel of the bar carries the
    // frame number, so (20, 20) reads it back.
    image.clear({0, 14, kSize, 12}, juce::Colour(static_cast<juce::uint8>(number), 100, 200));
    return image;
}

// The frame number drawn at the centre, -1 for a null frame.
std::vector<int> FrameNumbers(const RotatableKnob& knob)
{
    std::vector<int> numbers;
    for (const auto& frame : knob.GetFrames())
        numbers.push_back(frame.isValid() ? frame.getPixelAt(kSize / 2, kSize / 2).getRed() : -1);
    return numbers;
}

// A folder "Images" in a fresh temporary folder with "Knob_<n>.png" for n = 1..11 and
// "Knob_01.png"; made once for all tests here.
class RotatableFrames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = Orn::Test::MakeTemporaryFolder("RotatableKnobFrames");
        const auto images = root.getChildFile("Images");
        ASSERT_TRUE(images.createDirectory());
        for (int n = 1; n <= 11; ++n)
            ASSERT_TRUE(WritePng(images.getChildFile("Knob_" + juce::String(n) + ".png"), BarFrame(n)));
        // Knob_01.png carries 101 so a "%02d" format can be told apart from "%d", which loads
        // Knob_1.png.
        ASSERT_TRUE(WritePng(images.getChildFile("Knob_01.png"), BarFrame(101)));
    }

    static void TearDownTestSuite()
    {
        // Releases the stored frames before their files are deleted.
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
        root.deleteRecursively();
    }

    static juce::String Folder() { return root.getChildFile("Images").getFullPathName(); }

    static juce::File root;
};

juce::File RotatableFrames::root;

// A 40 x 40 knob with frames 1..11 in a parent that counts the wheel events reaching it.
class Rotatable : public RotatableFrames
{
protected:
    // The parent only exists to count wheel events; the knob fills 40 x 40 at (10, 10) inside it.
    // Values start at 0.5 and, with no range set, the film strip loads Knob_1 to Knob_11.
    Rotatable()
    {
        parent.setBounds(0, 0, 100, 100);
        parent.addAndMakeVisible(knob);
        knob.setBounds(10, 10, kSize, kSize);
        knob.SetFilmStrip(Folder(), "Knob", "%d", "png", nullptr);
    }

    class Parent : public juce::Component
    {
    public:
        // The wheel tests expect this to stay 0, so the knob must not pass wheel events on.
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
        int wheelEvents = 0;
    };

    void Down(juce::Point<float> at, int flags)
    {
        // Every later drag and up event of the gesture reports this point as the press position.
        down = at;
        knob.mouseDown(MakeSliderEvent(knob, {juce::ModifierKeys(Flags(flags)), at, at}));
    }

    void DragTo(juce::Point<float> to, int flags)
    {
        knob.mouseDrag(MakeSliderEvent(knob, {juce::ModifierKeys(Flags(flags)), to, down}));
    }

    void Up(juce::Point<float> at, int flags)
    {
        knob.mouseUp(MakeSliderEvent(knob, {juce::ModifierKeys(Flags(flags)), at, down}));
    }

    // Drags halfway, then the full offset; both steps are measured from the press point.
    void DragBy(juce::Point<float> from, juce::Point<float> by, int flags = kLeft)
    {
        Down(from, flags);
        DragTo(from + by * 0.5f, flags);
        DragTo(from + by, flags);
        Up(from + by, flags);
    }

    void Click(juce::Point<float> at, int flags)
    {
        Down(at, flags);
        Up(at, flags);
    }

    void Wheel(juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        // Only deltaY is set; the other wheel fields stay zero.
        knob.mouseWheelMove(MakeSliderEvent(knob, {juce::ModifierKeys(), at, at}), wheel);
    }

    Parent parent;
    RotatableKnob knob;
    juce::Point<float> down;
};

// kOnBar lies on the bar. kAboveBar is transparent while the bar lies flat. kLeftOfCentre is on
// the bar only while it lies flat, not when it stands upright.
const juce::Point<float> kOnBar{20.0f, 20.0f};
const juce::Point<float> kAboveBar{20.0f, 4.0f};
const juce::Point<float> kLeftOfCentre{4.0f, 20.0f};

// ---------------------------------------------------------------------------------------------
// Frames

TEST_F(Rotatable, TheDefaultRangeLoadsElevenFramesInOrder)
{
    EXPECT_EQ(FrameNumbers(knob), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

struct PickCase
{
    // The wheel moves the value 0.3 per unit of delta, starting from 0.5.
    float wheelDelta; // from 0.5, at 0.3 per unit
    float value;
    // With 11 frames the index is the value times 10 rounded down, as the table shows: 0.99 gives
    // 9.9, so 9; only 1.0 reaches 10.
    int index;
};

void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.value << " -> " << c.index;
}

class RotatableFramePick : public Rotatable, public ::testing::WithParamInterface<PickCase>
{
};

TEST_P(RotatableFramePick, TheVerticalValuePicksTheFrameDrawn)
{
    Wheel(kOnBar, GetParam().wheelDelta);
    EXPECT_NEAR(knob.GetVerticalValue(), GetParam().value, 1e-6f);
    EXPECT_EQ(knob.GetCurrentFrameIndex(), GetParam().index);
    // Frame n sits at index n - 1 and carries red n, so the drawn pixel gives index + 1.
    EXPECT_EQ(Orn::Test::Render(knob).getPixelAt(20, 20).getRed(), GetParam().index + 1);
}

// 0.5 + 0.3 * (0.49 / 0.3) = 0.99 and 0.5 - 0.1 = 0.4.
INSTANTIATE_TEST_SUITE_P(Table, RotatableFramePick,
                         ::testing::Values(PickCase{0.0f, 0.5f, 5}, PickCase{0.49f / 0.3f, 0.99f, 9},
                                           PickCase{2.0f, 1.0f, 10}, PickCase{-2.0f, 0.0f, 0},
                                           PickCase{-0.1f / 0.3f, 0.4f, 4}));

TEST_F(Rotatable, ASingleFrameRangeLoadsOneFrameDrawsNothingAndIsHitEverywhere)
{
    // With one frame the index is -1, so nothing is drawn, and every point counts as a hit,
    // including the transparent corner (39, 2).
    knob.SetFilmStripRange(4, 4);
    knob.SetFilmStrip(Folder(), "Knob", "%d", "png", nullptr);
    EXPECT_EQ(FrameNumbers(knob), std::vector<int>{4});
    EXPECT_EQ(knob.GetCurrentFrameIndex(), -1);
    EXPECT_TRUE(AllTransparent(Orn::Test::Render(knob)));
    for (const auto p : {juce::Point<int>{0, 0}, juce::Point<int>{20, 20}, juce::Point<int>{39, 2}})
        EXPECT_TRUE(knob.IsMouseInImage(p.x, p.y)) << p.toString();
}

TEST_F(Rotatable, AReversedRangeLoadsNothing)
{
    // A start above the end loads no frames, and the hit test then accepts any point.
    knob.SetFilmStripRange(5, 2);
    knob.SetFilmStrip(Folder(), "Knob", "%d", "png", nullptr);
    EXPECT_TRUE(knob.GetFrames().empty());
    EXPECT_TRUE(knob.IsMouseInImage(0, 0));
}

TEST_F(Rotatable, AMissingCurrentFrameDrawsNothingAndIsHitEverywhere)
{
    knob.SetFilmStripRange(10, 13); // 12 and 13 do not exist
    knob.SetFilmStrip(Folder(), "Knob", "%d", "png", nullptr);
    // Missing files keep their slots as null frames, so the list still has 4 entries.
    EXPECT_EQ(FrameNumbers(knob), (std::vector<int>{10, 11, -1, -1}));
    // 0.5 + 0.3 = 0.8, and 0.8 * (4 - 1) = 2.4, so index 2, which is the null Knob_12 slot.
    Wheel(kOnBar, 1.0f); // 0.8: index 2
    EXPECT_EQ(knob.GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(AllTransparent(Orn::Test::Render(knob)));
    // (20, 2) is transparent on a real frame, but with a null current frame it counts as a hit.
    EXPECT_TRUE(knob.IsMouseInImage(20, 2));
}

struct PathCase
{
    const char* folder; // relative to the temporary folder
    const char* format;
    const char* extension;
    // The frame number of the first loaded file, read from its red channel.
    int firstNumber; // of frame 1 (101 is Knob_01.png), -1 when missing
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << '"' << c.folder << "\" \"" << c.format << "\" \"" << c.extension << '"';
}

class RotatableFramePaths : public RotatableFrames, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(RotatableFramePaths, RelativePathsStartAtTheWorkingFolder)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // Makes the relative "Images" folder resolve below root.
    ASSERT_TRUE(root.setAsCurrentWorkingDirectory());

    RotatableKnob knob;
    knob.SetFilmStripRange(1, 2);
    knob.SetFilmStrip(GetParam().folder, "Knob", GetParam().format, GetParam().extension, nullptr);
    // Restores the working folder before any ASSERT can return early and leave it changed.
    previous.setAsCurrentWorkingDirectory();

    // Two entries come back even when the files are missing, as null frames.
    ASSERT_EQ(knob.GetFrames().size(), 2u);
    EXPECT_EQ(FrameNumbers(knob)[0], GetParam().firstNumber);
}

// Per the table, a trailing slash and a leading dot on the extension are accepted, and "%s", "%n"
// and "%d%d" load the same files as "%d". "%03d" finds no file and the missing "Other" folder
// finds nothing, so both give null frames.
INSTANTIATE_TEST_SUITE_P(Table, RotatableFramePaths,
                         ::testing::Values(PathCase{"Images", "%02d", "png", 101},
                                           PathCase{"Images/", "%02d", ".png", 101}, PathCase{"Images", "%d", "png", 1},
                                           PathCase{"Images", "%s", "png", 1}, PathCase{"Images", "%n", "png", 1},
                                           PathCase{"Images", "%d%d", "png", 1}, PathCase{"Images", "%03d", "png", -1},
                                           PathCase{"Other", "%d", "png", -1}));

// ---------------------------------------------------------------------------------------------
// Gestures

TEST_F(Rotatable, VerticalDragsMoveOneRangePer150PixelsWithinZeroToOne)
{
    // A drag down lowers the value by the pixels over 150, and up raises it. 0.5 - 45/150 = 0.2;
    // then 0.2 + 1.0 clamps to 1.0; 1.0 - 0.5 = 0.5; 0.5 - 0.2 = 0.3; 0.3 - 0.67 clamps to 0.
    DragBy(kOnBar, {0.0f, 45.0f});
    EXPECT_NEAR(knob.GetVerticalValue(), 0.2f, 1e-6f);
    DragBy(kOnBar, {0.0f, -150.0f});
    EXPECT_EQ(knob.GetVerticalValue(), 1.0f);
    DragBy(kOnBar, {0.0f, 75.0f});
    EXPECT_NEAR(knob.GetVerticalValue(), 0.5f, 1e-6f);
    DragBy(kOnBar, {0.0f, 30.0f});
    EXPECT_NEAR(knob.GetVerticalValue(), 0.3f, 1e-6f);
    DragBy(kOnBar, {0.0f, 100.0f});
    EXPECT_EQ(knob.GetVerticalValue(), 0.0f);
    EXPECT_EQ(knob.GetHorizontalValue(), 0.5f);
}

struct HorizontalCase
{
    float dx;
    int mods;
    float sensitivity;
    // The range that holds the horizontal value; it starts at 0.5.
    float start, end; // horizontal range
    float value;
};

void PrintTo(const HorizontalCase& c, std::ostream* os)
{
    *os << c.dx << " px, mods " << c.mods << ", sensitivity " << c.sensitivity << ", range " << c.start << ".."
        << c.end;
}

class RotatableHorizontalDrag : public Rotatable, public ::testing::WithParamInterface<HorizontalCase>
{
};

TEST_P(RotatableHorizontalDrag, MovesTheHorizontalValueOnly)
{
    const auto& c = GetParam();
    knob.SetDragSensitivity(c.sensitivity);
    knob.SetHorizontalRange(c.start, c.end);
    DragBy(kOnBar, {c.dx, 0.0f}, c.mods);
    EXPECT_NEAR(knob.GetHorizontalValue(), c.value, 1e-6f);
    EXPECT_EQ(knob.GetVerticalValue(), 0.5f);
}

// The value moves dx / sensitivity and is clamped to the range. 0.5 + 50/100 = 1.0; with Shift it
// moves a fifth of that, 0.6; 0.5 - 0.2 = 0.3; 0.5 - 0.8 clamps to 0; 0.5 + 30/200 = 0.65. With
// range 0..2 the step is not scaled by the width, so 0.5 + 0.9 = 1.4.
INSTANTIATE_TEST_SUITE_P(Table, RotatableHorizontalDrag,
                         ::testing::Values(HorizontalCase{50.0f, kLeft, 100.0f, 0.0f, 1.0f, 1.0f},
                                           HorizontalCase{50.0f, kLeft | kShift, 100.0f, 0.0f, 1.0f, 0.6f},
                                           HorizontalCase{-20.0f, kLeft, 100.0f, 0.0f, 1.0f, 0.3f},
                                           HorizontalCase{-80.0f, kLeft, 100.0f, 0.0f, 1.0f, 0.0f},
                                           HorizontalCase{30.0f, kLeft, 200.0f, 0.0f, 1.0f, 0.65f},
                                           HorizontalCase{90.0f, kLeft, 100.0f, 0.0f, 2.0f, 1.4f},
                                           HorizontalCase{50.0f, kLeft, 0.0f, 0.0f, 1.0f,
                                                          0.5f})); // no sensitivity, no move

TEST_F(Rotatable, AFullHorizontalDragTurnsToTheEndAngle)
{
    // With the default angles, horizontal 0.5 gives angle 0, 1.0 gives 0.1 and 0.0 gives -0.1.
    EXPECT_FLOAT_EQ(knob.GetCurrentAngle(), 0.0f);
    DragBy(kOnBar, {50.0f, 0.0f});
    EXPECT_FLOAT_EQ(knob.GetCurrentAngle(), 0.1f);
    DragBy(kOnBar, {-100.0f, 0.0f});
    EXPECT_FLOAT_EQ(knob.GetCurrentAngle(), -0.1f);
}

TEST_F(Rotatable, TheWheelStepsByThreeTenthsOfTheVerticalRangeWithinIt)
{
    // One wheel unit moves the value by 0.3 of the vertical range: 0.5 + 0.15 = 0.65. With range
    // 0..0.7, 0.65 + 0.21 clamps to 0.7.
    Wheel(kOnBar, 0.5f);
    EXPECT_NEAR(knob.GetVerticalValue(), 0.65f, 1e-6f);
    knob.SetVerticalRange(0.0f, 0.7f);
    Wheel(kOnBar, 1.0f);
    EXPECT_NEAR(knob.GetVerticalValue(), 0.7f, 1e-6f);
    EXPECT_EQ(parent.wheelEvents, 0);
}

TEST_F(Rotatable, TheWheelOffTheFrameIsSwallowed)
{
    // Over a transparent pixel the wheel changes nothing and is still not passed on to the parent.
    Wheel(kAboveBar, 0.5f);
    EXPECT_EQ(knob.GetVerticalValue(), 0.5f);
    EXPECT_EQ(parent.wheelEvents, 0);
}

TEST_F(Rotatable, ACtrlClickOnTheFrameResetsBothValues)
{
    // Moves vertical to 0.3 and horizontal to 0.7, so a reset is visible.
    DragBy(kOnBar, {20.0f, 30.0f});
    ASSERT_NE(knob.GetVerticalValue(), 0.5f);
    ASSERT_NE(knob.GetHorizontalValue(), 0.5f);
    const float vertical = knob.GetVerticalValue();
    const float horizontal = knob.GetHorizontalValue();

    // Ctrl on a transparent pixel is ignored.
    Click(kAboveBar, kLeft | kCtrl); // transparent pixel
    EXPECT_EQ(knob.GetVerticalValue(), vertical);
    EXPECT_EQ(knob.GetHorizontalValue(), horizontal);

    Click(kOnBar, kLeft); // no Ctrl
    EXPECT_EQ(knob.GetVerticalValue(), vertical);

    // Any movement between press and release, even 0.4 px, stops the Ctrl reset.
    DragBy(kOnBar, {0.0f, 0.4f}, kLeft | kCtrl); // moved: not a click (no value change either)
    EXPECT_EQ(knob.GetVerticalValue(), vertical);

    Click(kOnBar, kLeft | kCtrl);
    // The reset returns both values to their starting 0.5.
    EXPECT_EQ(knob.GetVerticalValue(), 0.5f);
    EXPECT_EQ(knob.GetHorizontalValue(), 0.5f);
}

TEST_F(Rotatable, APressOffTheFrameNeverDrags)
{
    // The press lands on a transparent pixel, so the whole drag is ignored.
    DragBy(kAboveBar, {20.0f, -30.0f});
    EXPECT_EQ(knob.GetVerticalValue(), 0.5f);
    EXPECT_EQ(knob.GetHorizontalValue(), 0.5f);
}

TEST_F(Rotatable, WithRightClicksOffARightPressNeverDrags)
{
    // By default a right drag moves the value like a left one: 30 px up gives 0.7.
    DragBy(kOnBar, {0.0f, -30.0f}, kRight);
    EXPECT_NEAR(knob.GetVerticalValue(), 0.7f, 1e-6f);

    knob.EnableRightClick(false);
    // Once right clicks are off, neither value moves on a right drag.
    DragBy(kOnBar, {20.0f, 30.0f}, kRight);
    EXPECT_NEAR(knob.GetVerticalValue(), 0.7f, 1e-6f);
    EXPECT_EQ(knob.GetHorizontalValue(), 0.5f);

    DragBy(kOnBar, {0.0f, 30.0f}, kLeft);
    // Left drags still work: 0.7 - 0.2 = 0.5.
    EXPECT_NEAR(knob.GetVerticalValue(), 0.5f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Drawing and hit test

TEST_F(Rotatable, TheHitTestFollowsTheRotation)
{
    // With both angles 0 the bar lies flat across rows 14 to 25.
    knob.SetStartAngle(0.0f);
    knob.SetEndAngle(0.0f);
    EXPECT_TRUE(knob.IsMouseInImage(4, 20));
    EXPECT_FALSE(knob.IsMouseInImage(20, 4));

    // Turned a quarter turn, the bar covers the middle columns instead. The hit test and the drawn
    // pixels agree at both points, and the centre stays on the bar.
    knob.SetStartAngle(kHalfPi);
    knob.SetEndAngle(kHalfPi); // the bar stands upright
    EXPECT_FALSE(knob.IsMouseInImage(4, 20));
    EXPECT_TRUE(knob.IsMouseInImage(20, 4));
    EXPECT_TRUE(knob.IsMouseInImage(20, 20));
    const auto image = Orn::Test::Render(knob);
    EXPECT_EQ(image.getPixelAt(20, 4).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(4, 20).getAlpha(), 0);

    // Presses follow it too.
    DragBy(kLeftOfCentre, {0.0f, -30.0f});
    // The press now lands on a transparent pixel, so nothing moves.
    EXPECT_EQ(knob.GetVerticalValue(), 0.5f);
    DragBy(kAboveBar, {0.0f, -30.0f});
    EXPECT_NEAR(knob.GetVerticalValue(), 0.7f, 1e-6f);
}

TEST_F(Rotatable, TheInsetNarrowsTheFrameAndTheHitTest)
{
    // A 10 px inset keeps x = 5 off the drawn frame and x = 12 on it. Points outside the component
    // never count.
    knob.SetImageInset(10);
    EXPECT_FALSE(knob.IsMouseInImage(5, 20));
    EXPECT_TRUE(knob.IsMouseInImage(12, 20));
    EXPECT_FALSE(knob.IsMouseInImage(-1, 20));
    const auto image = Orn::Test::Render(knob);
    EXPECT_EQ(image.getPixelAt(5, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(12, 20).getAlpha(), 255);

    // 30 px from each side leaves no width inside a 40 px knob, so even the centre misses.
    knob.SetImageInset(30); // wider than half the knob: nothing left to draw
    EXPECT_TRUE(AllTransparent(Orn::Test::Render(knob)));
    EXPECT_FALSE(knob.IsMouseInImage(20, 20));
}

TEST_F(Rotatable, EqualHorizontalEndsDrawAtTheStartAngle)
{
    knob.SetStartAngle(0.0f);
    knob.SetEndAngle(kHalfPi);
    // Equal ends keep the horizontal value at 0.5, and the angle stays at the start angle, 0.
    knob.SetHorizontalRange(0.5f, 0.5f);
    DragBy(kOnBar, {40.0f, 0.0f}); // stays at 0.5
    EXPECT_EQ(knob.GetHorizontalValue(), 0.5f);
    EXPECT_EQ(knob.GetCurrentAngle(), 0.0f);
    const auto image = Orn::Test::Render(knob);
    EXPECT_EQ(image.getPixelAt(4, 20).getAlpha(), 255); // the bar still lies flat
    EXPECT_EQ(image.getPixelAt(20, 4).getAlpha(), 0);
}

TEST_F(Rotatable, AnEmptyKnobIsNeverOnItsFrame)
{
    // With zero size no point counts as a hit, unlike the cases with a missing frame, where every
    // point does.
    knob.setSize(0, 0);
    EXPECT_FALSE(knob.IsMouseInImage(0, 0));
}
} // namespace
