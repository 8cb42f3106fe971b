// Reset to default on a Knob, a LambdaSlider, a ResettableSlider and a plain juce::Slider: which
// gestures reset, the notification they send, the double-click mode, and the listener that
// serves a plain slider (one per slider, replaced settings, gone with the slider). Mouse events
// are synthetic and delivered in JUCE's order (no display needed).
#include "SliderTestSupport.h"

#include "Widgets/Knob.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/ResettableSlider.h"
#include "Widgets/SliderResetToDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace
{
using Orn::Test::SliderMouse;
using Orn::Test::SliderRecorder;
using Orn::Test::ValueEvent;
using Orn::Zinc::GetResetToDefaultParameters;
using Orn::Zinc::Knob;
using Orn::Zinc::LambdaSlider;
using Orn::Zinc::ResetToDefaultListener;
using Orn::Zinc::ResettableSlider;
using Orn::Zinc::SetResetToDefaultParameters;

// Flags are ORed as plain ints and cast back to juce::ModifierKeys::Flags where a gesture needs
// them; kLeft goes into every gesture because a JUCE press or release event carries its button.
constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr auto kCommand = juce::ModifierKeys::commandModifier;
constexpr auto kShift = juce::ModifierKeys::shiftModifier;

// Selects the class MakeSlider builds; knob, lambda and resettable reset from their own mouse
// handling and get no listener, while plain is an unmodified juce::Slider served by a
// ResetToDefaultListener, as the listener tests below check.
enum class Kind
{
    knob,
    lambda,
    resettable,
    plain
};

// Gives the test-name prefix for the parameterised suites; the return after the switch only covers
// a value outside the enumerators.
const char* NameOf(Kind kind)
{
    switch (kind)
    {
        case Kind::knob: return "Knob";
        case Kind::lambda: return "LambdaSlider";
        case Kind::resettable: return "ResettableSlider";
        case Kind::plain: return "PlainSlider";
    }
    return "";
}

// Returns every kind through its juce::Slider base, so the tests drive all four the same way.
std::unique_ptr<juce::Slider> MakeSlider(Kind kind)
{
    std::unique_ptr<juce::Slider> slider;
    switch (kind)
    {
        case Kind::knob: slider = std::make_unique<Knob>(); break;
        case Kind::lambda: slider = std::make_unique<LambdaSlider>(); break;
        case Kind::resettable: slider = std::make_unique<ResettableSlider>(); break;
        case Kind::plain: slider = std::make_unique<juce::Slider>(); break;
    }
    // One drag behaviour for all: 250 px up spans the range (JUCE's default would switch a
    // Command-drag to velocity mode).
    slider->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    slider->setVelocityModeParameters(1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    // kCentre (30, 30) lies inside these bounds; with the 250-px span, the table's 25-px drag is a
    // tenth of the range, so CommandDragRunsAsUsual expects 0.7 + 0.1 = 0.8.
    slider->setBounds(0, 0, 60, 80);
    return slider;
}

// The press point of every gesture in this file.
const juce::Point<float> kCentre{30.0f, 30.0f};

// ---------------------------------------------------------------------------------------------
// The gesture table

enum class Gesture
{
    // Each value maps to one SliderMouse helper in the table test: Click, DragBy 25 px up, or
    // DoubleClick.
    click,
    drag,
    doubleClick
};

// Where the slider is disabled: on the slider itself or on its parent; JUCE reports a component as
// disabled when its parent is, and both must block a reset.
enum class Disabled
{
    none,
    slider,
    parent
};

// One row of kResetCases: the range, start value and reset settings go to the slider before the
// gesture; expected is the value afterwards, and resets says whether a notification carrying
// resetValue must appear.
struct ResetCase
{
    const char* name;
    bool onDoubleClick;
    double minimum, maximum, start, resetValue;
    Gesture gesture;
    int modifiers; // keys held during the gesture (the left button is added)
    Disabled disabled;
    // When true the slider is switched to IncDecButtons style; every such row expects no reset.
    bool incDec;
    double expected;
    bool resets;
};

// Lets gtest name a failing parameter by its row name instead of dumping its bytes.
void PrintTo(const ResetCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const ResetCase kResetCases[] = {
    //  name                           double  min   max      start   reset  gesture               modifiers            disabled          incDec  expected  resets
    {"CommandClick",                   false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand,            Disabled::none,   false,  0.0,      true},
    {"CommandShiftClick",              false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand | kShift,   Disabled::none,   false,  0.0,      true},
    {"ResetToAnInnerValue",            false,  0.0,  1.0,     0.7,    0.25,  Gesture::click,       kCommand,            Disabled::none,   false,  0.25,     true},
    {"CommandDragRunsAsUsual",         false,  0.0,  1.0,     0.7,    0.0,   Gesture::drag,        kCommand,            Disabled::none,   false,  0.8,      false},
    {"PlainClick",                     false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       0,                   Disabled::none,   false,  0.7,      false},
    {"ShiftClick",                     false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kShift,              Disabled::none,   false,  0.7,      false},
    {"ResetValueOutsideTheRange",      false,  20.0, 20000.0, 1000.0, 0.0,   Gesture::click,       kCommand,            Disabled::none,   false,  1000.0,   false},
    {"DisabledSlider",                 false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand,            Disabled::slider, false,  0.7,      false},
    {"DisabledParent",                 false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand,            Disabled::parent, false,  0.7,      false},
    {"IncDecButtons",                  false,  0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand,            Disabled::none,   true,   0.7,      false},
    {"DoubleClickWithoutModifier",     false,  0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, 0,                   Disabled::none,   false,  0.7,      false},
    {"DoubleModeSingleCommandClick",   true,   0.0,  1.0,     0.7,    0.0,   Gesture::click,       kCommand,            Disabled::none,   false,  0.7,      false},
    {"DoubleModeCommandDoubleClick",   true,   0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, kCommand,            Disabled::none,   false,  0.0,      true},
    {"DoubleModePlainDoubleClick",     true,   0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, 0,                   Disabled::none,   false,  0.7,      false},
    {"DoubleModeShiftDoubleClick",     true,   0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, kShift,              Disabled::none,   false,  0.7,      false},
    {"DoubleModeDoubleClickOutside",   true,   20.0, 20000.0, 1000.0, 0.0,   Gesture::doubleClick, kCommand,            Disabled::none,   false,  1000.0,   false},
    {"DoubleModeDisabledParent",       true,   0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, kCommand,            Disabled::parent, false,  0.7,      false},
    {"DoubleModeIncDecButtons",        true,   0.0,  1.0,     0.7,    0.0,   Gesture::doubleClick, kCommand,            Disabled::none,   true,   0.7,      false},
};
// clang-format on

class ResetTable : public ::testing::TestWithParam<std::tuple<Kind, ResetCase>>
{
};

TEST_P(ResetTable, ResetsExactlyWhenTheGestureQualifies)
{
    const auto kind = std::get<0>(GetParam());
    const auto& c = std::get<1>(GetParam());

    juce::Component parent;
    auto slider = MakeSlider(kind);
    parent.addAndMakeVisible(*slider);
    if (c.incDec)
        slider->setSliderStyle(juce::Slider::IncDecButtons);
    // Interval 0 keeps 0.7 and 0.25 unrounded, so the 1e-9 check below compares exact values.
    slider->setRange(c.minimum, c.maximum, 0.0);
    slider->setValue(c.start, juce::dontSendNotification);
    // Configured after the range and value; in the 20..20000 rows the reset value 0 lies outside
    // the range and the slider must stay at 1000.
    SetResetToDefaultParameters(*slider, c.resetValue, true, c.onDoubleClick, kCommand);
    if (c.disabled == Disabled::slider)
        slider->setEnabled(false);
    if (c.disabled == Disabled::parent)
        parent.setEnabled(false);

    // Attached only after setup, so events holds nothing but what the gesture causes.
    SliderRecorder recorder(*slider);
    SliderMouse mouse(*slider);
    // For example CommandShiftClick sends left | command | shift on press and release.
    const auto flags = static_cast<juce::ModifierKeys::Flags>(kLeft | c.modifiers);
    switch (c.gesture)
    {
        case Gesture::click: mouse.Click(kCentre, flags); break;
        case Gesture::drag: mouse.DragBy(kCentre, {0.0f, -25.0f}, flags); break;
        case Gesture::doubleClick: mouse.DoubleClick(kCentre, flags); break;
    }

    // Read before any message loop ran: a reset notifies synchronously.
    EXPECT_NEAR(slider->getValue(), c.expected, 1e-9);
    const auto& events = recorder.events;
    // Searches for the exact string SliderRecorder writes for resetValue, so any other value
    // change does not count as the reset.
    const auto reset = std::find(events.begin(), events.end(), ValueEvent(c.resetValue));
    EXPECT_EQ(reset != events.end(), c.resets);

    // Only double-click resets are checked for a surrounding start and end: for single clicks a
    // plain slider reports start, end, value while the mix-in kinds report start, value, end (see
    // the two ordering tests below).
    if (c.resets && c.gesture == Gesture::doubleClick && reset != events.end())
    {
        // The reset is announced as one drag gesture of its own.
        ASSERT_TRUE(reset != events.begin() && reset + 1 != events.end());
        EXPECT_EQ(*(reset - 1), "start");
        EXPECT_EQ(*(reset + 1), "end");
    }

    // JUCE's own double-click return stays off for every kind and row.
    EXPECT_FALSE(slider->isDoubleClickReturnEnabled());
}

// Crosses the four kinds with the 18 rows, 72 tests named like Knob_CommandClick.
INSTANTIATE_TEST_SUITE_P(AllSliders, ResetTable,
                         ::testing::Combine(::testing::Values(Kind::knob, Kind::lambda, Kind::resettable, Kind::plain),
                                            ::testing::ValuesIn(kResetCases)),
                         [](const ::testing::TestParamInfo<ResetTable::ParamType>& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// Settings

class EachSlider : public ::testing::TestWithParam<Kind>
{
};

// The knob configures itself in its constructor.
class UnconfiguredSlider : public ::testing::TestWithParam<Kind>
{
};

TEST_P(UnconfiguredSlider, NeverResets)
{
    auto slider = MakeSlider(GetParam());
    slider->setValue(0.7, juce::dontSendNotification);
    SliderMouse mouse(*slider);
    // Both a single and a double Command gesture are tried, so neither reset mode may be on by
    // default.
    mouse.Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    mouse.DoubleClick(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));

    EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);
    EXPECT_FALSE(GetResetToDefaultParameters(*slider).enabled);
    // Reading the settings does not create a listener for a plain slider.
    EXPECT_EQ(ResetToDefaultListener::Find(*slider), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllButTheKnob, UnconfiguredSlider,
                         ::testing::Values(Kind::lambda, Kind::resettable, Kind::plain),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(NameOf(info.param)); });

TEST_P(EachSlider, ASecondCallReplacesTheSettings)
{
    auto slider = MakeSlider(GetParam());
    slider->setValue(0.7, juce::dontSendNotification);
    // The first call differs in value, mode and modifier (Alt), so each field read back proves the
    // second call replaced it and did not merge with it.
    SetResetToDefaultParameters(*slider, 0.2, true, true, juce::ModifierKeys::altModifier);
    SetResetToDefaultParameters(*slider, 0.5, true, false, kCommand);

    const auto settings = GetResetToDefaultParameters(*slider);
    EXPECT_DOUBLE_EQ(settings.value, 0.5);
    EXPECT_TRUE(settings.enabled);
    EXPECT_FALSE(settings.onDoubleClick);
    EXPECT_EQ(settings.modifiers, kCommand);

    SliderMouse mouse(*slider);
    // Alt, the replaced modifier, no longer resets.
    mouse.Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | juce::ModifierKeys::altModifier));
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);
    mouse.Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.5);

    // Switched off again.
    slider->setValue(0.7, juce::dontSendNotification);
    // enabled false switches resetting off, even with the same value and modifier as before.
    SetResetToDefaultParameters(*slider, 0.5, false, false, kCommand);
    mouse.Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);
}

// Configuring is not a reset: with the slider away from the reset value, neither the value nor any
// start, value or end event changes.
TEST_P(EachSlider, ConfiguringNeitherMovesNorNotifies)
{
    auto slider = MakeSlider(GetParam());
    slider->setValue(0.7, juce::dontSendNotification);
    SliderRecorder recorder(*slider);
    SetResetToDefaultParameters(*slider, 0.0, true, false, kCommand);
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);
    EXPECT_TRUE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(AllSliders, EachSlider,
                         ::testing::Values(Kind::knob, Kind::lambda, Kind::resettable, Kind::plain),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(NameOf(info.param)); });

// A Knob needs no SetResetToDefaultParameters call: it starts with reset to 0 on a single
// Command-click.
TEST(ResetToDefault, TheKnobResetsToZeroOnACommandClickFromTheStart)
{
    Knob knob;
    const auto settings = GetResetToDefaultParameters(knob);
    EXPECT_DOUBLE_EQ(settings.value, 0.0);
    EXPECT_TRUE(settings.enabled);
    EXPECT_FALSE(settings.onDoubleClick);
    EXPECT_EQ(settings.modifiers, kCommand);
}

// Counts relative to before, so listeners still held by other sliders do not matter; the mix-in
// kinds add none, even when configured explicitly.
TEST(ResetToDefault, SlidersWithTheMixInGetNoListener)
{
    const int before = ResetToDefaultListener::GetNumListeners();
    Knob knob;
    LambdaSlider lambda;
    ResettableSlider resettable;
    SetResetToDefaultParameters(lambda, 0.0, true, false, kCommand);
    SetResetToDefaultParameters(resettable, 0.0, true, false, kCommand);
    EXPECT_EQ(ResetToDefaultListener::GetNumListeners(), before);
}

// A second call on the same slider keeps its listener and only updates its settings; another
// slider gets a listener of its own; both go when the sliders leave the inner block.
TEST(ResetToDefault, APlainSliderKeepsOneListenerThatGoesWithIt)
{
    const int before = ResetToDefaultListener::GetNumListeners();
    {
        juce::Slider first;
        juce::Slider second;
        SetResetToDefaultParameters(first, 0.2, true, false, kCommand);
        auto* listener = ResetToDefaultListener::Find(first);
        ASSERT_NE(listener, nullptr);
        SetResetToDefaultParameters(first, 0.5, true, true, kShift);
        EXPECT_EQ(ResetToDefaultListener::Find(first), listener);
        EXPECT_EQ(ResetToDefaultListener::GetNumListeners(), before + 1);
        EXPECT_DOUBLE_EQ(listener->GetParameters().value, 0.5);

        SetResetToDefaultParameters(second, 0.3, true, false, kCommand);
        EXPECT_NE(ResetToDefaultListener::Find(second), listener);
        EXPECT_EQ(ResetToDefaultListener::GetNumListeners(), before + 2);
        EXPECT_DOUBLE_EQ(GetResetToDefaultParameters(first).value, 0.5);
        EXPECT_DOUBLE_EQ(GetResetToDefaultParameters(second).value, 0.3);
    }
    // Deleted with their sliders (ASan reports a leak or a use after free otherwise).
    EXPECT_EQ(ResetToDefaultListener::GetNumListeners(), before);
}

// The plain slider's reset runs in its listener's mouseUp, which SliderMouse calls after the
// slider's own mouseUp has ended JUCE's drag gesture, so the value event follows end.
TEST(ResetToDefault, APlainSliderResetsAfterJucesDragEnd)
{
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 60, 60);
    slider.setValue(0.7, juce::dontSendNotification);
    SetResetToDefaultParameters(slider, 0.0, true, false, kCommand);
    SliderRecorder recorder(slider);
    SliderMouse(slider).Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "end", ValueEvent(0.0)}));
}

// A mix-in slider resets inside its own mouse handling before JUCE ends the gesture, so the value
// event lies between start and end.
TEST(ResetToDefault, AMixInSliderResetsBeforeJucesDragEnd)
{
    ResettableSlider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 60, 60);
    slider.setValue(0.7, juce::dontSendNotification);
    SetResetToDefaultParameters(slider, 0.0, true, false, kCommand);
    SliderRecorder recorder(slider);
    SliderMouse(slider).Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", ValueEvent(0.0), "end"}));
}

TEST(ResetToDefault, AVetoedLambdaSliderGestureDoesNotReset)
{
    LambdaSlider slider;
    slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    slider.setBounds(0, 0, 60, 60);
    slider.setValue(0.7, juce::dontSendNotification);
    SetResetToDefaultParameters(slider, 0.0, true, false, kCommand);
    // A mouseDownFunc returning false vetoes the press; neither the single-click mode nor, after
    // reconfiguring, the double-click mode resets then.
    slider.mouseDownFunc = [](LambdaSlider*, const juce::MouseEvent&) { return false; };
    SliderMouse(slider).Click(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.7);

    SetResetToDefaultParameters(slider, 0.0, true, true, kCommand);
    SliderMouse(slider).DoubleClick(kCentre, static_cast<juce::ModifierKeys::Flags>(kLeft | kCommand));
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.7);
}

TEST(ResetToDefault, CommandIsNoPopupMenuClick)
{
    // A Command-click must reach the reset, not a context menu.
    EXPECT_FALSE(juce::ModifierKeys(kLeft | kCommand).isPopupMenu());
    // The right button is what JUCE treats as a popup-menu press.
    EXPECT_TRUE(juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier).isPopupMenu());
}
} // namespace
