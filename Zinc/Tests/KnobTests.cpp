// Knob and its look-and-feels: frame choice and film-strip loading, frame-number patterns,
// click-to-step, which presses, drags and wheel turns the knob takes, value-box and knob bounds,
// the value box itself and the disabled drawing. Frames are PNG files made here (an opaque disc
// on a transparent square); mouse events are synthetic (no display needed).
#include "SliderTestSupport.h"
#include "ZincWidgetTestSupport.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageLoader.h"
#include "Resources/SharedImageStore.h"
#include "Widgets/FrameNumberPattern.h"
#include "Widgets/GenericKnobLookAndFeel.h"
#include "Widgets/Knob.h"
#include "Widgets/KnobImageLookAndFeel.h"
#include "Widgets/KnobLabel.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::MakeSliderEvent;
using Orn::Test::WritePng;
using Orn::Test::SliderMouse;
using Orn::Test::SliderRecorder;
using Orn::Zinc::GenericKnobLookAndFeel;
using Orn::Zinc::Knob;
using Orn::Zinc::KnobImageLookAndFeel;
using Orn::Zinc::KnobLabel;

// Modifier flags for the synthetic mouse events.
constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr auto kRight = juce::ModifierKeys::rightButtonModifier;
constexpr auto kCommand = juce::ModifierKeys::commandModifier;
// Frames are 40 x 40 and ImageKnob sizes the knob the same, so knob and frame pixels coincide.
constexpr int kFrameSize = 40;

juce::ModifierKeys::Flags Flags(int flags)
{
    // OR-ing two Flags gives an int, which has to be cast back for the event helpers.
    return static_cast<juce::ModifierKeys::Flags>(flags);
}

// A frame: a disc of radius 12 whose red channel carries the frame number, inside a ring of half
// alpha out to radius 16, on a transparent square.
juce::Image DiscFrame(int number)
{
    // true clears the image, so everything outside the drawn circles has alpha 0.
    juce::Image image(juce::Image::ARGB, kFrameSize, kFrameSize, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // The centre is (20, 20).
    const auto centre = juce::Point<float>(kFrameSize / 2.0f, kFrameSize / 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    // Diameter 32, radius 16: the half-alpha white ring.
    g.fillEllipse(juce::Rectangle<float>(32.0f, 32.0f).withCentre(centre));
    // Red carries the frame number, so numbers must fit 0..255; the ones used here reach 203.
    g.setColour(juce::Colour(static_cast<juce::uint8>(number), 200, 255));
    // Diameter 24, radius 12: the opaque disc painted over the ring's middle.
    g.fillEllipse(juce::Rectangle<float>(24.0f, 24.0f).withCentre(centre));
    return image;
}

// The frame number drawn in a frame's centre, -1 for a null frame.
int FrameNumber(const juce::Image& frame)
{
    // Reads the disc's centre; -1 lets a missing frame be told apart from frame 0.
    return frame.isValid() ? frame.getPixelAt(kFrameSize / 2, kFrameSize / 2).getRed() : -1;
}

std::vector<int> FrameNumbers(const KnobImageLookAndFeel& lookAndFeel)
{
    std::vector<int> numbers;
    for (const auto& frame : lookAndFeel.GetFrames())
        numbers.push_back(FrameNumber(frame));
    return numbers;
}

// A folder of frames "Knob_<n>.png" for n = 0..100, plus "Knob_001.png" and "Knob_3@2x.png";
// made once for all knob tests.
class FrameFolder : public ::testing::Test
{
protected:
    // gtest runs this once before each test suite of this fixture or of a fixture derived from it,
    // and TearDownTestSuite after, so the folder is rebuilt for each suite.
    static void SetUpTestSuite()
    {
        folder = Orn::Test::MakeTemporaryFolder("KnobFrames");
        ASSERT_TRUE(folder.isDirectory());
        // Knob_0.png to Knob_100.png, each with red equal to its number.
        for (int n = 0; n <= 100; ++n)
            ASSERT_TRUE(WritePng(folder.getChildFile("Knob_" + juce::String(n) + ".png"), DiscFrame(n)));
        // Red 201 differs from Knob_1's 1, so a "%03d" pattern can be told apart from "%d".
        ASSERT_TRUE(WritePng(folder.getChildFile("Knob_001.png"), DiscFrame(201)));
        // Red 203: only frame 3 has a "@2x" file.
        ASSERT_TRUE(WritePng(folder.getChildFile("Knob_3@2x.png"), DiscFrame(203)));
    }

    static void TearDownTestSuite()
    {
        // Drops images read from these files before the files are deleted.
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
        folder.deleteRecursively();
    }

    // Ends in "/" because the frame path joins folder and name directly, as "Images/" + "Knob"
    // shows below.
    static juce::String Path() { return folder.getFullPathName() + "/"; }

    // Frames 0..count-1 on `lookAndFeel`.
    static void LoadFrames(KnobImageLookAndFeel& lookAndFeel, int count)
    {
        // First 0, last count - 1, count frames, "%d": frame n reads Knob_n.png, so a frame's
        // index equals its red value.
        lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, 0, count - 1, count, "%d");
    }

    static juce::File folder;
};

// Definition of the static member shared by all suites of this fixture.
juce::File FrameFolder::folder;

// A knob with the image look-and-feel and no value box, in a parent.
class ImageKnob : public FrameFolder
{
protected:
    ImageKnob()
    {
        knob.setLookAndFeel(&lookAndFeel);
        // No value box, so the whole knob area shows the frame.
        knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        parent.setBounds(0, 0, 100, 100);
        parent.setVisible(true);
        parent.addAndMakeVisible(knob);
        // Knob (20, 20) is parent (40, 40): the disc centre.
        knob.setBounds(20, 20, kFrameSize, kFrameSize);
    }

    ~ImageKnob() override { knob.setLookAndFeel(nullptr); }

    class Parent : public juce::Component
    {
    public:
        // Counts wheel events that reach the parent; the tests expect none to.
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
        int wheelEvents = 0;
    };

    void Wheel(juce::Point<float> at)
    {
        static int tick = 0; // JUCE drops a wheel event with the time of the previous one
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.5f;
        Orn::Test::Mouse m{juce::ModifierKeys(), at, at};
        // Now plus a rising tick, so no two events share a time.
        m.time = juce::Time(juce::Time::currentTimeMillis() + ++tick);
        knob.mouseWheelMove(MakeSliderEvent(knob, m), wheel);
    }

    // The knob's wheel handling depends on where the mouse last moved, so tests move before each
    // wheel turn.
    void Move(juce::Point<float> at) { knob.mouseMove(MakeSliderEvent(knob, {juce::ModifierKeys(), at, at})); }

    KnobImageLookAndFeel lookAndFeel; // outlives the knob
    Parent parent;
    Knob knob;
};

const juce::Point<float> kDisc{20.0f, 20.0f};
// About 25.5 pixels from the centre: outside the ring of radius 16.
const juce::Point<float> kCorner{2.0f, 2.0f};
// 14.5 pixels from the centre: between the disc's 12 and the ring's 16.
const juce::Point<float> kRing{20.0f, 5.5f}; // in the half-alpha ring

// ---------------------------------------------------------------------------------------------
// Frame choice

struct FrameCase
{
    double value;
    int frame;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.value << " -> " << c.frame;
}

class FrameChoice : public ImageKnob, public ::testing::WithParamInterface<FrameCase>
{
};

// With 5 frames the index is value x 4 rounded, halves to even: 0.625 x 4 = 2.5 gives 2, 0.875 x 4
// = 3.5 gives 4, 0.125 x 4 = 0.5 gives 0.
TEST_P(FrameChoice, FiveFramesRoundHalvesToEven)
{
    LoadFrames(lookAndFeel, 5);
    knob.setValue(GetParam().value, juce::dontSendNotification);
    EXPECT_EQ(lookAndFeel.GetCurrentFrameIndex(knob), GetParam().frame);
    // The frame fills the whole 40 x 40 knob.
    EXPECT_EQ(lookAndFeel.GetCurrentFrameRect(knob), juce::Rectangle<int>(0, 0, kFrameSize, kFrameSize));

    // The frame drawn is that one.
    const auto image = Orn::Test::Render(knob);
    // Frame n is Knob_n.png, whose centre red is n.
    EXPECT_EQ(image.getPixelAt(20, 20).getRed(), GetParam().frame);
}

// 0.375 x 4 = 1.5 gives 2; 0.3 x 4 = 1.2 gives 1.
INSTANTIATE_TEST_SUITE_P(Table, FrameChoice,
                         ::testing::Values(FrameCase{0.625, 2}, FrameCase{0.875, 4}, FrameCase{0.0, 0},
                                           FrameCase{1.0, 4}, FrameCase{0.125, 0}, FrameCase{0.375, 2},
                                           FrameCase{0.3, 1}));

TEST_F(ImageKnob, FrameChoiceFollowsTheKnobsOwnMapping)
{
    LoadFrames(lookAndFeel, 5);
    knob.valueToNormFunc = [](float v) { return v * v; };
    knob.setValue(0.5, juce::dontSendNotification); // 0.25 of the length
    // 0.25 x 4 = 1 gives frame 1; the plain linear mapping would give 0.5 x 4 = 2.
    EXPECT_EQ(lookAndFeel.GetCurrentFrameIndex(knob), 1);
}

TEST_F(ImageKnob, AMappingOutsideZeroToOneStaysInTheList)
{
    LoadFrames(lookAndFeel, 5);
    struct Case
    {
        float proportion;
        int frame;
    };
    // Values below 0, and NaN, give the first frame; values above 1, and infinity, give the last.
    for (const auto c :
         {Case{-2.0f, 0}, Case{-0.01f, 0}, Case{1.2f, 4}, Case{1e30f, 4}, Case{-1e30f, 0},
          Case{std::numeric_limits<float>::infinity(), 4}, Case{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        // The mapping ignores the value and returns the case's proportion.
        knob.valueToNormFunc = [c](float) { return c.proportion; };
        EXPECT_EQ(lookAndFeel.GetCurrentFrameIndex(knob), c.frame) << c.proportion;
        EXPECT_FALSE(lookAndFeel.GetCurrentFrameRect(knob).isEmpty());
        // The result is ignored; the call only has to complete for every proportion.
        lookAndFeel.IsMouseOverKnob({20, 20}, knob);
    }
}

TEST_F(ImageKnob, ZeroFramesDrawAndHitNothing)
{
    // An empty index list for the list overload.
    juce::Array<int, juce::DummyCriticalSection, 0> none;
    for (int round = 0; round < 2; ++round)
    {
        // Count 0 through the range overload, then an empty list through the list overload.
        if (round == 0)
            lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, 0, 10, 0, "%d");
        else
            lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, none, "%d");

        // Loaded even with zero frames.
        EXPECT_TRUE(lookAndFeel.AreFramesLoaded());
        EXPECT_EQ(lookAndFeel.GetNumFrames(), 0);
        EXPECT_EQ(lookAndFeel.GetCurrentFrameIndex(knob), -1);
        EXPECT_TRUE(lookAndFeel.GetCurrentFrameRect(knob).isEmpty());
        EXPECT_FALSE(knob.hitTest(20, 20));
        // Parent point (40, 40) is knob (20, 20): with no frame the press passes to the parent.
        EXPECT_EQ(parent.getComponentAt(40, 40), &parent);

        const auto image = Orn::Test::Render(knob);
        // Every pixel of the render is transparent.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

struct StripCase
{
    int first, last, count;
    std::vector<int> frames;
};

void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.first << "/" << c.last << "/" << c.count;
}

class FilmStrip : public FrameFolder, public ::testing::WithParamInterface<StripCase>
{
};

// Counts spread over first..last: 0..100 in 5 steps of 25, 1..10 in steps of 3; 0..3 in 3 gives 0,
// 1.5 rounded up to 2, then 3.
TEST_P(FilmStrip, SpreadsTheIndicesEvenly)
{
    const auto& c = GetParam();
    KnobImageLookAndFeel lookAndFeel;
    lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, c.first, c.last, c.count, "%d");
    EXPECT_TRUE(lookAndFeel.AreFramesLoaded());
    EXPECT_EQ(FrameNumbers(lookAndFeel), c.frames);
}

// A descending range counts down, one frame takes first only, and first equal to last repeats it.
INSTANTIATE_TEST_SUITE_P(Table, FilmStrip,
                         ::testing::Values(StripCase{0, 100, 5, {0, 25, 50, 75, 100}}, StripCase{0, 3, 3, {0, 2, 3}},
                                           StripCase{1, 10, 4, {1, 4, 7, 10}}, StripCase{7, 20, 1, {7}},
                                           StripCase{10, 0, 3, {10, 5, 0}}, StripCase{5, 5, 3, {5, 5, 5}}));

TEST_F(FrameFolder, FramePathsJoinFolderNameNumberAndExtension)
{
    // "%03d" writes "001"; "%s" is refused and "%d" used instead, giving "1"; parts are joined
    // with "_".
    EXPECT_EQ(KnobImageLookAndFeel::MakeFramePath("Images/", "Knob", ".png", "%03d", 1), "Images/Knob_001.png");
    EXPECT_EQ(KnobImageLookAndFeel::MakeFramePath("Images/", "Knob", ".png", "%s", 1), "Images/Knob_1.png");

    KnobImageLookAndFeel lookAndFeel;
    // Reads Knob_001.png, red 201, not Knob_1.png.
    lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, 1, 1, 1, "%03d");
    EXPECT_EQ(FrameNumbers(lookAndFeel), std::vector<int>{201});
}

TEST_F(FrameFolder, ListedFramesLoadInListOrderAndMissingOnesStayNull)
{
    KnobImageLookAndFeel lookAndFeel;
    // Three frames first, so the list call below must replace them.
    LoadFrames(lookAndFeel, 3);
    // 500 has no file; 3 appears twice and loads twice.
    juce::Array<int, juce::DummyCriticalSection, 0> indices{7, 3, 3, 500, 100};
    lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, indices, "%d");
    EXPECT_EQ(FrameNumbers(lookAndFeel), (std::vector<int>{7, 3, 3, -1, 100}));
    EXPECT_EQ(lookAndFeel.GetNumFrames(), 5);
}

TEST_F(FrameFolder, FramesComeFromTheImageLoaderWhenThereIsOne)
{
    Orn::Zinc::ScaleManager scaleManager;
    Orn::Zinc::ImageLoader loader(scaleManager); // no cache: it reads the "@2x" files itself
    KnobImageLookAndFeel lookAndFeel;
    lookAndFeel.SetSkinImages(Path(), "Knob", ".png", &loader, 2, 3, 2, "%d");
    EXPECT_EQ(FrameNumbers(lookAndFeel), (std::vector<int>{-1, 203}));
    // Stops the local loader's worker before it leaves scope.
    loader.ForceStopThread();
}

TEST_F(ImageKnob, ANullFrameDrawsNothingAndIsTransparent)
{
    // A single frame whose file does not exist.
    juce::Array<int, juce::DummyCriticalSection, 0> indices{500};
    lookAndFeel.SetSkinImages(Path(), "Knob", ".png", nullptr, indices, "%d");
    EXPECT_TRUE(lookAndFeel.GetCurrentFrameRect(knob).isEmpty());
    // The null frame has no pixels above the default threshold of 0.9.
    EXPECT_FALSE(knob.hitTest(20, 20));
    lookAndFeel.SetAlphaThreshold(0.0f);
    EXPECT_TRUE(knob.hitTest(20, 20)); // alpha 0 reaches a threshold of 0
    // Hit but drawn transparent.
    EXPECT_EQ(Orn::Test::Render(knob).getPixelAt(20, 20).getAlpha(), 0);
}

// ---------------------------------------------------------------------------------------------
// Frame-number patterns

struct PatternCase
{
    const char* pattern;
    bool valid;
    const char* seven; // 7 written with the checked pattern
};

void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << '"' << c.pattern << '"';
}

class FramePattern : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(FramePattern, OnlyOneIntegerConversionPasses)
{
    const auto& c = GetParam();
    // Valid patterns hold exactly one integer conversion; any other pattern is replaced by "%d".
    EXPECT_EQ(Orn::Zinc::IsValidFrameNumberPattern(c.pattern), c.valid);
    EXPECT_EQ(Orn::Zinc::CheckedFrameNumberPattern(c.pattern), c.valid ? juce::String(c.pattern) : juce::String("%d"));
    // Each invalid pattern writes 7 as "7", i.e. through "%d".
    EXPECT_EQ(Orn::Zinc::FormatFrameNumber(c.pattern, 7), juce::String(c.seven));
}

// "%%" is a literal percent ("f%%%d" gives "f%7"); flags and a width are allowed ("% 4X" gives "
// 7"); length modifiers, precision, "*", positional arguments, a width of 100, no conversion or
// two conversions are not.
INSTANTIATE_TEST_SUITE_P(
    Table, FramePattern,
    ::testing::Values(PatternCase{"%03d", true, "007"}, PatternCase{"%x", true, "7"}, PatternCase{"f%%%d", true, "f%7"},
                      PatternCase{"%d", true, "7"}, PatternCase{"%-3i|", true, "7  |"}, PatternCase{"%+d", true, "+7"},
                      PatternCase{"% 4X", true, "   7"}, PatternCase{"frame%02u", true, "frame07"},
                      PatternCase{"%s", false, "7"}, PatternCase{"%n", false, "7"}, PatternCase{"%d%d", false, "7"},
                      PatternCase{"%5.2f", false, "7"}, PatternCase{"%", false, "7"}, PatternCase{"abc", false, "7"},
                      PatternCase{"", false, "7"}, PatternCase{"%ld", false, "7"}, PatternCase{"%5.2d", false, "7"},
                      PatternCase{"%100d", false, "7"}, PatternCase{"%d%", false, "7"}, PatternCase{"%%", false, "7"},
                      PatternCase{"%*d", false, "7"}, PatternCase{"%1$d", false, "7"}));

// ---------------------------------------------------------------------------------------------
// Click-to-step

struct StepCase
{
    const char* name;
    double interval;
    bool up;
    double start;
    std::vector<double> afterEachClick;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClickToStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(ClickToStep, StepsOneIntervalAndWraps)
{
    const auto& c = GetParam();
    Knob knob;
    knob.setBounds(0, 0, 60, 80);
    // The interval is the size of one step.
    knob.setRange(0.0, 1.0, c.interval);
    knob.EnableClickToStep(true);
    // true steps up, false steps down.
    knob.SetStepType(c.up);
    knob.setValue(c.start, juce::dontSendNotification);

    SliderMouse mouse(knob);
    for (const double expected : c.afterEachClick)
    {
        // A click without movement at (30, 30).
        mouse.Click({30.0f, 30.0f}, kLeft);
        EXPECT_NEAR(knob.getValue(), expected, 1e-12);
    }
}

// Up from 0.75: 1.0, wraps to 0.0, then 0.25; Down from 0.0 wraps to 1.0, then 0.75; interval 0
// never moves.
INSTANTIATE_TEST_SUITE_P(Table, ClickToStep,
                         ::testing::Values(StepCase{"Up", 0.25, true, 0.75, {1.0, 0.0, 0.25}},
                                           StepCase{"Down", 0.25, false, 0.0, {1.0, 0.75}},
                                           StepCase{"ZeroIntervalNeverSteps", 0.0, true, 0.5, {0.5, 0.5}}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class SteppingKnob : public ::testing::Test
{
protected:
    SteppingKnob()
    {
        knob.setBounds(0, 0, 60, 80);
        knob.setRange(0.0, 1.0, 0.25);
        knob.EnableClickToStep(true);
        knob.SetStepType(true);
        knob.setValue(0.75, juce::dontSendNotification);
    }

    Knob knob;
    // Declared after knob, so it is built after it.
    SliderMouse mouse{knob};
};

TEST_F(SteppingKnob, OffMeansNoStep)
{
    knob.EnableClickToStep(false);
    mouse.Click({30.0f, 30.0f}, kLeft);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.75);
}

TEST_F(SteppingKnob, ACommandClickResetsThenStepsOnce)
{
    mouse.Click({30.0f, 30.0f}, Flags(kLeft | kCommand));
    // 0.25 is one interval above the range minimum of 0.
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.25);
}

TEST_F(SteppingKnob, ADragDoesNotStep)
{
    mouse.DragBy({30.0f, 30.0f}, {0.0f, 25.0f}, kLeft); // 0.1 down, snapped back to 0.75
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.75);
}

TEST_F(SteppingKnob, TheStepIsAnnouncedAsynchronously)
{
    SliderRecorder recorder(knob);
    mouse.Click({30.0f, 30.0f}, kLeft);
    // The value changes at once.
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.0);
    const auto changed = [&] {
        for (const auto& event : recorder.events)
            if (event == Orn::Test::ValueEvent(1.0))
                return true;
        return false;
    };
    // The change is not announced yet; the event arrives only when the message loop runs.
    EXPECT_FALSE(changed());
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(changed, 2000));
}

TEST_F(SteppingKnob, ARightClickStepsEvenWithRightClicksOff)
{
    // Turning right clicks off does not stop a right click from stepping.
    knob.EnableRightClick(false);
    mouse.Click({30.0f, 30.0f}, kRight);
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.0);
}

// ---------------------------------------------------------------------------------------------
// Mouse gating

TEST_F(ImageKnob, APressOnATransparentPixelNeverReachesTheKnob)
{
    // One frame: Knob_0.
    LoadFrames(lookAndFeel, 1);
    EXPECT_FALSE(knob.hitTest(2, 2));
    // Parent (22, 22) is knob (2, 2), a transparent corner, so the parent gets it.
    EXPECT_EQ(parent.getComponentAt(22, 22), &parent);
    EXPECT_TRUE(knob.hitTest(20, 20));
    EXPECT_EQ(parent.getComponentAt(40, 40), &knob);
}

TEST_F(ImageKnob, APressOnTheDiscDragsOneBesideItDoesNot)
{
    LoadFrames(lookAndFeel, 1);
    knob.setValue(0.5, juce::dontSendNotification);
    SliderMouse mouse(knob);

    // A press on the transparent corner is not taken, so the drag changes nothing.
    mouse.DragBy(kCorner, {0.0f, -25.0f}, kLeft);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);

    mouse.DragBy(kDisc, {0.0f, -25.0f}, kLeft);
    // 25 pixels up from the disc raises 0.5 by 0.1.
    EXPECT_NEAR(knob.getValue(), 0.6, 1e-9);
}

TEST_F(ImageKnob, TheAlphaThresholdDecidesTheEdge)
{
    LoadFrames(lookAndFeel, 1);
    const auto ring = kRing.roundToInt();
    // The ring's alpha of 0.5 is below the default threshold of 0.9.
    EXPECT_FALSE(knob.hitTest(ring.x, ring.y)); // alpha 0.5 < 0.9
    lookAndFeel.SetAlphaThreshold(0.45f);
    EXPECT_TRUE(knob.hitTest(ring.x, ring.y));
    lookAndFeel.SetAlphaThreshold(1.0f);
    // The disc's full alpha reaches a threshold of 1.0, so the comparison includes the threshold
    // itself.
    EXPECT_TRUE(knob.hitTest(20, 20));
}

TEST_F(ImageKnob, TheHitTestScalesBothAxesByTheWidth)
{
    LoadFrames(lookAndFeel, 1);
    // Width 80 over the 40-pixel frame gives a factor of 2, applied to both axes.
    knob.setSize(2 * kFrameSize, 4 * kFrameSize); // the frame is stretched over 80 x 160
    EXPECT_TRUE(knob.hitTest(40, 40));            // frame pixel (20, 20)
    EXPECT_FALSE(knob.hitTest(40, 80));           // frame pixel (20, 40): outside the frame
    EXPECT_FALSE(knob.hitTest(40, 158));          // far outside
}

TEST_F(ImageKnob, BeforeLoadingOnlyAZeroThresholdHits)
{
    // With no frames the default threshold misses everywhere.
    EXPECT_FALSE(knob.hitTest(20, 20));
    lookAndFeel.SetAlphaThreshold(0.0f);
    EXPECT_TRUE(knob.hitTest(20, 20));
    // With a threshold of 0 any point in the knob hits.
    EXPECT_TRUE(knob.hitTest(0, 0));
    // x = 40 is one past the 40-pixel knob's right edge.
    EXPECT_FALSE(lookAndFeel.IsMouseOverKnob({kFrameSize, 0}, knob));
}

TEST_F(ImageKnob, AKnobThatDoesNotInterceptClicksIsNeverHit)
{
    LoadFrames(lookAndFeel, 1);
    knob.setInterceptsMouseClicks(false, false);
    // The knob's hit test honours setInterceptsMouseClicks.
    EXPECT_FALSE(knob.hitTest(20, 20));
}

TEST_F(ImageKnob, TheWheelBesideTheKnobIsSwallowed)
{
    LoadFrames(lookAndFeel, 1);
    knob.setValue(0.5, juce::dontSendNotification);

    Move(kCorner);
    Wheel(kCorner);
    // A wheel turn beside the disc neither turns the knob nor reaches the parent.
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
    EXPECT_EQ(parent.wheelEvents, 0);

    Move(kDisc);
    Wheel(kDisc);
    // Over the disc the same turn raises the value.
    EXPECT_GT(knob.getValue(), 0.5);
    EXPECT_EQ(parent.wheelEvents, 0);

    // Leaving the knob ends it too.
    const double value = knob.getValue();
    // After mouseExit the wheel over the disc is swallowed too.
    knob.mouseExit(MakeSliderEvent(knob, {juce::ModifierKeys(), kDisc, kDisc}));
    Wheel(kDisc);
    EXPECT_DOUBLE_EQ(knob.getValue(), value);
    EXPECT_EQ(parent.wheelEvents, 0);
}

TEST_F(ImageKnob, WithRightClicksOffARightPressIsIgnored)
{
    LoadFrames(lookAndFeel, 1);
    knob.setValue(0.5, juce::dontSendNotification);
    SliderRecorder recorder(knob);
    SliderMouse mouse(knob);

    mouse.DragBy(kDisc, {0.0f, -25.0f}, kRight);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
    // By default the right press reaches JUCE but does not move the knob.
    EXPECT_FALSE(recorder.events.empty()); // JUCE saw the press (a gesture of no change)

    recorder.events.clear();
    // With right clicks off the press is dropped before JUCE sees it.
    knob.EnableRightClick(false);
    mouse.DragBy(kDisc, {0.0f, -25.0f}, kRight);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
    EXPECT_TRUE(recorder.events.empty()); // not even JUCE saw it
}

TEST_F(ImageKnob, ALeftPressWithAnotherButtonDoesNotDrag)
{
    LoadFrames(lookAndFeel, 1);
    knob.setValue(0.5, juce::dontSendNotification);
    // Two buttons at once: no drag.
    SliderMouse(knob).DragBy(kDisc, {0.0f, -25.0f}, Flags(kLeft | kRight));
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
}

TEST(KnobWithAnotherLookAndFeel, BehavesLikeAPlainSlider)
{
    juce::Component parent;
    parent.setBounds(0, 0, 100, 100);
    parent.setVisible(true);
    Knob knob;
    parent.addAndMakeVisible(knob);
    knob.setBounds(20, 20, 40, 40);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setValue(0.5, juce::dontSendNotification);

    // Without the image look-and-feel the whole rectangle hits, even its corner.
    EXPECT_TRUE(knob.hitTest(0, 0));
    EXPECT_EQ(parent.getComponentAt(21, 21), &knob);

    SliderMouse mouse(knob);
    mouse.DragBy({1.0f, 1.0f}, {0.0f, -25.0f}, kLeft);
    EXPECT_NEAR(knob.getValue(), 0.6, 1e-9);
    // The two-button press is refused here as well.
    mouse.DragBy({1.0f, 1.0f}, {0.0f, -25.0f}, Flags(kLeft | kRight));
    EXPECT_NEAR(knob.getValue(), 0.6, 1e-9);

    knob.mouseMove(MakeSliderEvent(knob, {juce::ModifierKeys(), {1.0f, 1.0f}, {1.0f, 1.0f}}));
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    // The wheel turns a plain knob after a move over it.
    knob.mouseWheelMove(MakeSliderEvent(knob, {juce::ModifierKeys(), {1.0f, 1.0f}, {1.0f, 1.0f}}), wheel);
    EXPECT_GT(knob.getValue(), 0.6);
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST(KnobLayout, A60By80KnobWithABoxBelow)
{
    GenericKnobLookAndFeel lookAndFeel;
    Knob knob;
    knob.setLookAndFeel(&lookAndFeel);
    knob.setBounds(0, 0, 60, 80);

    // The 40 x 15 box sits centred below: x = (60 - 40) / 2 = 10, y = 80 - 15 = 65.
    EXPECT_EQ(lookAndFeel.GetLabelBounds(knob), juce::Rectangle<int>(10, 65, 40, 15));
    // The 60 x 65 space above the box holds a 60 square, centred: (65 - 60) / 2 = 2 after
    // truncation.
    EXPECT_EQ(lookAndFeel.GetKnobBounds(knob), juce::Rectangle<int>(0, 2, 60, 60));
    const auto layout = lookAndFeel.getSliderLayout(knob);
    EXPECT_EQ(layout.sliderBounds, juce::Rectangle<int>(0, 2, 60, 60));
    EXPECT_EQ(layout.textBoxBounds, juce::Rectangle<int>(10, 65, 40, 15));

    // The value box is placed there.
    ASSERT_EQ(knob.getNumChildComponents(), 1);
    EXPECT_EQ(knob.getChildComponent(0)->getBounds(), juce::Rectangle<int>(10, 65, 40, 15));

    // Knob square and box take the mouse; the corner beside the box does not.
    EXPECT_TRUE(knob.hitTest(30, 30));
    EXPECT_TRUE(knob.hitTest(30, 70));
    EXPECT_FALSE(knob.hitTest(2, 70));
    EXPECT_FALSE(knob.hitTest(30, 1));
    // 2 + 60 = 62 lies just past the square's bottom.
    EXPECT_FALSE(knob.hitTest(30, 62)); // bottom edge of the square is outside
    EXPECT_TRUE(knob.hitTest(0, 2));    // top-left edge inside
    knob.setLookAndFeel(nullptr);
}

struct BoundsCase
{
    const char* name;
    juce::Slider::TextEntryBoxPosition position;
    int boxWidth, boxHeight;
    juce::Rectangle<int> label, knob;
};

void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnobBounds : public ::testing::TestWithParam<BoundsCase>
{
};

TEST_P(KnobBounds, BoxAtItsSideKnobAsTheLargestSquareLeft)
{
    const auto& c = GetParam();
    GenericKnobLookAndFeel lookAndFeel;
    // Any slider will do: the bounds come from its own text-box settings.
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, c.position);
    // Box position and size come from the case.
    slider.setTextBoxStyle(c.position, false, c.boxWidth, c.boxHeight);
    slider.setLookAndFeel(&lookAndFeel);
    // 100 x 50: e.g. NoBox leaves a 50 square at x = (100 - 50) / 2 = 25.
    slider.setBounds(0, 0, 100, 50);
    EXPECT_EQ(lookAndFeel.GetLabelBounds(slider), c.label);
    EXPECT_EQ(lookAndFeel.GetKnobBounds(slider), c.knob);
    // The label's top-left corner hits unless the label is empty.
    EXPECT_EQ(lookAndFeel.IsMouseOverLabel(c.label.getPosition(), slider), !c.label.isEmpty());
    // The knob's centre hits unless the knob is empty.
    EXPECT_EQ(lookAndFeel.IsMouseOverKnob(c.knob.getCentre(), slider), !c.knob.isEmpty());
    slider.setLookAndFeel(nullptr);
}

// OddHalves: label x = (100 - 31) / 2 = 34, y = 50 - 11 = 39; square 39 at x = (100 - 39) / 2 =
// 30, fractions truncated. A box larger than the slider is clipped to it and leaves an empty knob.
INSTANTIATE_TEST_SUITE_P(
    Table, KnobBounds,
    ::testing::Values(
        BoundsCase{"NoBox", juce::Slider::NoTextBox, 30, 10, {}, {25, 0, 50, 50}},
        BoundsCase{"Left", juce::Slider::TextBoxLeft, 30, 10, {0, 20, 30, 10}, {10, 0, 50, 50}},
        BoundsCase{"Right", juce::Slider::TextBoxRight, 30, 10, {70, 20, 30, 10}, {10, 0, 50, 50}},
        BoundsCase{"Above", juce::Slider::TextBoxAbove, 30, 10, {35, 0, 30, 10}, {30, 0, 40, 40}},
        BoundsCase{"Below", juce::Slider::TextBoxBelow, 30, 10, {35, 40, 30, 10}, {30, 0, 40, 40}},
        BoundsCase{"OddHalves", juce::Slider::TextBoxBelow, 31, 11, {34, 39, 31, 11}, {30, 0, 39, 39}},
        BoundsCase{"BoxWiderThanTheSlider", juce::Slider::TextBoxRight, 150, 60, {0, 0, 100, 50}, {0, 25, 0, 0}},
        BoundsCase{"BoxTallerThanTheSlider", juce::Slider::TextBoxAbove, 20, 80, {40, 0, 20, 50}, {50, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST_F(FrameFolder, TheImageKnobIsTheWholeSliderOnceLoaded)
{
    KnobImageLookAndFeel lookAndFeel;
    Knob knob;
    knob.setLookAndFeel(&lookAndFeel);
    knob.setBounds(0, 0, 60, 80);
    // Before loading the knob is empty at the slider's centre (30, 40).
    EXPECT_EQ(lookAndFeel.GetKnobBounds(knob), juce::Rectangle<int>(30, 40, 0, 0));
    EXPECT_TRUE(lookAndFeel.GetCurrentFrameRect(knob).isEmpty());
    LoadFrames(lookAndFeel, 2);
    // Once loaded the knob covers the whole slider, while the label keeps its box place.
    EXPECT_EQ(lookAndFeel.GetKnobBounds(knob), juce::Rectangle<int>(0, 0, 60, 80));
    EXPECT_EQ(lookAndFeel.getSliderLayout(knob).sliderBounds, juce::Rectangle<int>(0, 0, 60, 80));
    EXPECT_EQ(lookAndFeel.GetLabelBounds(knob), juce::Rectangle<int>(10, 65, 40, 15));
    knob.setLookAndFeel(nullptr);
}

TEST_F(FrameFolder, TheImageLookAndFeelServesAPlainSliderToo)
{
    KnobImageLookAndFeel lookAndFeel;
    LoadFrames(lookAndFeel, 5);
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange(0.0, 1.0);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setBounds(0, 0, kFrameSize, kFrameSize);
    slider.setValue(1.0, juce::dontSendNotification);
    // Value 1 of a 0..1 range picks the last of five frames.
    EXPECT_EQ(lookAndFeel.GetCurrentFrameIndex(slider), 4);
    EXPECT_TRUE(lookAndFeel.IsMouseOverKnob({20, 20}, slider));
    // Frame 4 is Knob_4, red 4.
    EXPECT_EQ(Orn::Test::Render(slider).getPixelAt(20, 20).getRed(), 4);
    slider.setLookAndFeel(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Value box, colours, construction

TEST(KnobValueBox, IsAKnobLabelSetUpFromTheLookAndFeel)
{
    GenericKnobLookAndFeel lookAndFeel;
    lookAndFeel.textBoxFont = juce::Font(17.0f);
    lookAndFeel.maxTextLength = 6;
    lookAndFeel.allowedCharacters = "0123456789";
    Knob knob;
    knob.valueToTextFunc = [](float v) { return juce::String(v * 100.0f, 1) + " %"; };
    knob.setValue(0.25, juce::dontSendNotification);
    // Set last; the label must still pick up the font, length and characters, and the text from
    // valueToTextFunc.
    knob.setLookAndFeel(&lookAndFeel);

    ASSERT_EQ(knob.getNumChildComponents(), 1);
    auto* label = dynamic_cast<KnobLabel*>(knob.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    // 0.25 x 100 = 25 with one decimal, then " %".
    EXPECT_EQ(label->getText(), "25.0 %");
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 17.0f);
    EXPECT_EQ(label->maxTextLength, 6);
    EXPECT_EQ(label->allowedCharacters, "0123456789");
    EXPECT_EQ(label->getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(&label->getLookAndFeel(), &lookAndFeel);
    EXPECT_TRUE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
    knob.setLookAndFeel(nullptr);
}

TEST(KnobLookAndFeelColours, ValueBoxColoursAreWhiteOnTransparent)
{
    GenericKnobLookAndFeel lookAndFeel;
    Orn::Test::ExpectValueBoxColours(lookAndFeel);
    // The image look-and-feel uses the same value box colours.
    Orn::Test::ExpectValueBoxColours(KnobImageLookAndFeel());
    // Default alpha threshold, text length and allowed characters.
    EXPECT_FLOAT_EQ(lookAndFeel.GetAlphaThreshold(), 0.9f);
    EXPECT_EQ(lookAndFeel.maxTextLength, 10);
    EXPECT_EQ(lookAndFeel.allowedCharacters, "0123456789.,+-");
}

TEST(KnobConstruction, RangeStyleBoxAndVelocity)
{
    Knob knob;
    EXPECT_EQ(knob.getMinimum(), 0.0);
    EXPECT_EQ(knob.getMaximum(), 1.0);
    EXPECT_EQ(knob.getInterval(), 0.0);
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE(knob.isTextBoxEditable());
    EXPECT_EQ(knob.getTextBoxWidth(), 40);
    EXPECT_EQ(knob.getTextBoxHeight(), 15);
    EXPECT_DOUBLE_EQ(knob.getVelocitySensitivity(), 1.0);
    EXPECT_EQ(knob.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ(knob.getVelocityOffset(), 0.0);
    EXPECT_TRUE(knob.getVelocityModeIsSwappable());
    EXPECT_FALSE(knob.isDoubleClickReturnEnabled());
}

TEST(KnobConversions, FunctionsReplaceJucesWhenSet)
{
    Knob knob;
    knob.setRange(0.0, 100.0, 0.0);
    knob.setSkewFactor(0.5);
    // Skew 0.5 on 0..100: (25 / 100) ^ 0.5 = 0.5.
    const double jucePosition = knob.valueToProportionOfLength(25.0);
    EXPECT_NEAR(jucePosition, 0.5, 1e-9); // JUCE's skew without functions
    EXPECT_NEAR(knob.proportionOfLengthToValue(0.5), 25.0, 1e-9);
    // Without text functions JUCE parses the text.
    EXPECT_DOUBLE_EQ(knob.getValueFromText("12.5"), 12.5);

    knob.valueToNormFunc = [](float v) { return v / 200.0f; };
    knob.normToValueFunc = [](float p) { return p * 200.0f; };
    knob.valueToTextFunc = [](float v) { return "v" + juce::String(v); };
    // "x41" keeps "41", and 41 + 1 = 42.
    knob.textToValueFunc = [](juce::String text) { return text.retainCharacters("0123456789").getFloatValue() + 1.0f; };
    // 50 / 200 = 0.25.
    EXPECT_DOUBLE_EQ(knob.valueToProportionOfLength(50.0), 0.25);
    EXPECT_DOUBLE_EQ(knob.proportionOfLengthToValue(0.25), 50.0);
    EXPECT_EQ(knob.getTextFromValue(0.5), "v0.5");
    EXPECT_DOUBLE_EQ(knob.getValueFromText("x41"), 42.0);
    // Narrowed to float on the way.
    EXPECT_DOUBLE_EQ(knob.valueToProportionOfLength(0.1), static_cast<double>(0.1f / 200.0f));
}

// ---------------------------------------------------------------------------------------------
// Drawing

class DisabledKnob : public ImageKnob
{
protected:
    // Renders afresh on each call, at the disc centre.
    juce::Colour Centre() { return Orn::Test::Render(knob).getPixelAt(20, 20); }
    // Renders afresh on each call, at a transparent corner.
    juce::Colour Corner() { return Orn::Test::Render(knob).getPixelAt(2, 2); }
};

TEST_F(DisabledKnob, IsDarkenedByTheTintInTheFramesShape)
{
    LoadFrames(lookAndFeel, 1); // disc colour (0, 200, 255)
    const auto enabled = Centre();
    EXPECT_EQ(enabled.getARGB(), juce::Colour(0, 200, 255).getARGB());
    EXPECT_EQ(Corner().getAlpha(), 0);

    // Disabled: the disc is darkened but stays opaque.
    knob.setEnabled(false);
    const auto disabled = Centre();
    EXPECT_EQ(disabled.getAlpha(), 255);
    EXPECT_NEAR(disabled.getGreen(), 120, 2); // 200 x 0.6
    EXPECT_NEAR(disabled.getBlue(), 153, 2);  // 255 x 0.6
    // Red 0 stays 0 under the darkening.
    EXPECT_EQ(disabled.getRed(), 0);
    EXPECT_EQ(Corner().getAlpha(), 0); // off the disc nothing is drawn

    // A disabled parent darkens it as well.
    knob.setEnabled(true);
    // Disabled through the parent only.
    parent.setEnabled(false);
    EXPECT_NEAR(Centre().getGreen(), 120, 2);
}

TEST_F(DisabledKnob, AnOpaqueTintDrawsOnlyTheSilhouetteATransparentOneNothing)
{
    LoadFrames(lookAndFeel, 1);
    knob.setEnabled(false);
    // An opaque tint replaces the disc entirely, inside the frame's shape only.
    lookAndFeel.SetDisabledColour(juce::Colours::red);
    EXPECT_EQ(Centre().getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ(Corner().getAlpha(), 0);

    lookAndFeel.SetDisabledColour(juce::Colours::transparentBlack);
    // A transparent tint leaves the enabled colour.
    EXPECT_EQ(Centre().getARGB(), juce::Colour(0, 200, 255).getARGB());
}

TEST_F(DisabledKnob, NothingIsDrawnBeforeLoading)
{
    const auto image = Orn::Test::Render(knob);
    // No frames loaded, so the disabled drawing has nothing to tint.
    EXPECT_EQ(image.getPixelAt(20, 20).getAlpha(), 0);
}
} // namespace
