// Dynamic knob, fader and lambda slider: no text box of their own, the tag's value text kept up
// to date by notifying changes only, typed values set through the control's own conversion with
// a synchronous notification, the thumb a two-value slider's tag follows, and which hooks of the
// lambda slider still run. Mouse events are synthetic (no display needed).
#include "SliderTestSupport.h"

#include "Widgets/CentredTextEditor.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/GenericKnobLookAndFeel.h"
#include "Widgets/GenericSliderLookAndFeel.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using Orn::Test::SliderMouse;
using Orn::Test::SliderRecorder;
using Orn::Test::ValueEvent;
using Orn::Zinc::DynamicSlider;
using Orn::Zinc::Knob;
using Orn::Zinc::LambdaSlider;
using Orn::Zinc::Slider;

constexpr auto kLeft = juce::ModifierKeys::leftButtonModifier;

// Types the text into the tag's value label and commits it with Return.
void TypeIntoTag(Orn::Zinc::DynamicLabelHandler& handler, const juce::String& text)
{
    // The value label is hidden while the tag shows the name (see the drag test), so it is shown
    // before its editor is opened.
    auto& valueLabel = handler.GetValueLabel();
    valueLabel.setVisible(true);
    valueLabel.showEditor();
    // getCurrentTextEditor gives nullptr when no editor is open; ASSERT_NE then returns from this
    // void helper, so the typing and commit steps are skipped.
    auto* editor = valueLabel.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text, false);
    // The Return key commits the text through the editor's own key handling, as a user would,
    // instead of setting the label text directly.
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // Committing may finish on the message loop, so the loop is pumped for up to 1000 ms until
    // editing has ended; the assertion fails on timeout.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !valueLabel.isBeingEdited(); }, 1000));
}

// A dynamic control of each kind, range 0..1, in a parent with its tag attached and a name.
template <typename T>
class DynamicControl : public ::testing::Test
{
protected:
    DynamicControl()
    {
        parent.setBounds(0, 0, 300, 300);
        parent.setVisible(true);
        // An interval of 0 keeps the range continuous, so typed values such as 0.125 are not
        // snapped to a step.
        control.setRange(0.0, 1.0, 0.0);
        // Every kind gets the vertical linear style, so the vertical mouse moves in the drag test
        // change the value for the knob too.
        control.setSliderStyle(juce::Slider::LinearVertical);
        // The 40x200 bounds inside the 300x300 parent hold the drag test's local points (x 20, y
        // 100 and 60).
        control.setBounds(100, 50, 40, 200);
        parent.addAndMakeVisible(control);
        // Formats as a percentage with one decimal, e.g. 0.25 gives "25.0 %"; the inverse below
        // reads "12.5" as 12.5 / 100 = 0.125.
        control.valueToTextFunc = [](float v) { return juce::String(v * 100.0f, 1) + " %"; };
        control.textToValueFunc = [](juce::String text) { return text.getFloatValue() / 100.0f; };
        control.labelHandler.SetLabelText("Gain", 1);
        // Attached once the control has a parent; the first test expects the tag in that parent,
        // directly behind the control.
        control.labelHandler.AttachTo(&control);
    }

    // Cancels any editor still open on the value label (hideEditor(true) discards its text), so a
    // test that fails mid-edit does not leave it open during teardown.
    ~DynamicControl() override
    {
        auto& valueLabel = control.labelHandler.GetValueLabel();
        if (valueLabel.isBeingEdited())
            valueLabel.hideEditor(true);
    }

    // The value label's text is what the tag shows whenever it alternates from the name to the
    // value.
    juce::String TagText() { return control.labelHandler.GetValueLabel().getText(); }

    // Declared before the control, so the control is destroyed first and leaves the parent that is
    // still alive.
    Orn::Test::HeadlessWindow parent;
    DynamicSlider<T> control{"Gain control"};
};

using Kinds = ::testing::Types<Knob, Slider, LambdaSlider>;

// Gives each typed instance a readable suffix; the Slider kind is reported as "Fader".
struct KindNames
{
    template <typename T>
    static std::string GetName(int)
    {
        // if constexpr selects one return per type at compile time; any type that is neither Knob
        // nor Slider is named LambdaSlider.
        if constexpr (std::is_same_v<T, Knob>)
            return "Knob";
        else if constexpr (std::is_same_v<T, Slider>)
            return "Fader";
        else
            return "LambdaSlider";
    }
};

// Every TYPED_TEST below runs once for each of Knob, Slider and LambdaSlider, each with a fresh
// fixture.
TYPED_TEST_SUITE(DynamicControl, Kinds, KindNames);

TYPED_TEST(DynamicControl, HasNoTextBoxAndTheGivenName)
{
    auto& c = this->control;
    EXPECT_EQ(c.getName(), "Gain control");
    EXPECT_EQ(c.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE(c.isTextBoxEditable());
    EXPECT_EQ(c.getTextBoxWidth(), 0);
    EXPECT_EQ(c.getTextBoxHeight(), 0);
    EXPECT_TRUE(c.labelVisible);
    // 0 means no thumb has been dragged yet; the two-value tests see 1 for the minimum and 2 for
    // the maximum.
    EXPECT_EQ(c.draggedThumb, 0);

    // Not even the toolkit's look-and-feels add a value box.
    Orn::Zinc::GenericKnobLookAndFeel knobLookAndFeel;
    Orn::Zinc::GenericSliderLookAndFeel sliderLookAndFeel;
    for (juce::LookAndFeel* lookAndFeel :
         {static_cast<juce::LookAndFeel*>(&knobLookAndFeel), static_cast<juce::LookAndFeel*>(&sliderLookAndFeel)})
    {
        // Each switch runs the slider's look-and-feel update, where a value box could be created;
        // the child count must stay at zero.
        c.setLookAndFeel(lookAndFeel);
        EXPECT_EQ(c.getNumChildComponents(), 0);
    }
    // Reset before the local look-and-feels go out of scope, so the control holds no pointer to a
    // destroyed look-and-feel.
    c.setLookAndFeel(nullptr);

    // The tag sits in the parent directly behind the control and shows the control's text.
    EXPECT_EQ(this->parent.getIndexOfChildComponent(&c.labelHandler.GetDynamicLabel()) + 1,
              this->parent.getIndexOfChildComponent(&c));
    // The initial value 0 is formatted by valueToTextFunc as "0.0 %".
    EXPECT_EQ(this->TagText(), "0.0 %");
}

TYPED_TEST(DynamicControl, OnlyNotifyingChangesRefreshTheTag)
{
    auto& c = this->control;
    // Without a notification the tag keeps "0.0 %" although the value is now 0.25.
    c.setValue(0.25, juce::dontSendNotification);
    EXPECT_EQ(this->TagText(), "0.0 %");
    c.setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(this->TagText(), "50.0 %");
    // The control hears an asynchronous change at once (only its listeners wait).
    c.setValue(0.75, juce::sendNotificationAsync);
    EXPECT_EQ(this->TagText(), "75.0 %");
}

TYPED_TEST(DynamicControl, ATypedValueIsSetSynchronouslyAndShownInTheControlsFormat)
{
    auto& c = this->control;
    // Created after the fixture's setup, so it records only the change that the typed text causes.
    SliderRecorder recorder(c);
    juce::Label typed;
    typed.setText("50", juce::dontSendNotification);
    // A standalone label stands for the tag: "50" goes through textToValueFunc, 50 / 100 = 0.5.
    c.DynamicLabelChanged(&typed);
    EXPECT_DOUBLE_EQ(c.getValue(), 0.5);
    EXPECT_EQ(recorder.events, std::vector<std::string>{ValueEvent(0.5)}); // before the call returned

    // Now through the real editor: "12.5" becomes 0.125, and the tag is rewritten as "12.5 %" by
    // valueToTextFunc, not left as typed.
    TypeIntoTag(c.labelHandler, "12.5");
    EXPECT_DOUBLE_EQ(c.getValue(), 0.125);
    EXPECT_EQ(this->TagText(), "12.5 %");
}

TYPED_TEST(DynamicControl, ATextThatIsNoNumberChangesNothing)
{
    auto& c = this->control;
    c.setValue(0.5, juce::sendNotificationSync);
    // A NaN result marks the text as no number, so the value, the listeners and the tag are left
    // alone.
    c.textToValueFunc = [](juce::String) { return std::numeric_limits<float>::quiet_NaN(); };
    SliderRecorder recorder(c);
    TypeIntoTag(c.labelHandler, "loud");
    EXPECT_DOUBLE_EQ(c.getValue(), 0.5);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(this->TagText(), "50.0 %");
}

TYPED_TEST(DynamicControl, TheTagFormatsTheValueRoundedToSinglePrecision)
{
    auto& c = this->control;
    // Without valueToTextFunc the text comes from the slider's own getTextFromValue; 17 decimals
    // are enough to show the float rounding.
    c.valueToTextFunc = nullptr;
    c.setNumDecimalPlacesToDisplay(17);
    c.setValue(0.1, juce::sendNotificationSync);
    // 0.1 rounded to float is 0.100000001490116..., so at 17 places its text differs from that of
    // the double 0.1.
    EXPECT_EQ(c.GetCurrentValueText(), c.getTextFromValue(static_cast<double>(0.1f)));
    EXPECT_NE(c.GetCurrentValueText(), c.getTextFromValue(0.1));
    EXPECT_EQ(this->TagText(), c.GetCurrentValueText());
}

TYPED_TEST(DynamicControl, ADragStartShowsTheValueInTheTag)
{
    auto& c = this->control;
    auto& valueLabel = c.labelHandler.GetValueLabel();
    // Before any interaction the tag shows the control's name and the value label is hidden.
    EXPECT_FALSE(valueLabel.isVisible()); // the name shows

    SliderMouse mouse(c);
    // The press at (20, 100) lies inside the 40x200 control and starts a drag on the single thumb.
    mouse.Down({20.0f, 100.0f}, kLeft);
    EXPECT_TRUE(valueLabel.isVisible());
    EXPECT_EQ(c.draggedThumb, 0);
    // Moving up 40 px raises the vertical slider's value; the tag shows that value after rounding
    // to float.
    mouse.Drag({20.0f, 60.0f}, kLeft);
    EXPECT_EQ(this->TagText(), c.getTextFromValue(static_cast<double>(static_cast<float>(c.getValue()))));
    mouse.Up({20.0f, 60.0f}, kLeft);

    // Without alternation the name stays.
    c.labelHandler.SetLabelAlternatesWithValue(false);
    // A second drag, 20 px upwards from (20, 100), with alternation now switched off.
    mouse.DragBy({20.0f, 100.0f}, {0.0f, -20.0f}, kLeft);
    EXPECT_FALSE(valueLabel.isVisible());
}

// ---------------------------------------------------------------------------------------------

// A two-value dynamic fader, 0.2 to 0.8, with JUCE's look-and-feel (the whole slider grabs).
class TwoValueFader : public ::testing::Test
{
protected:
    TwoValueFader()
    {
        fader.setSliderStyle(juce::Slider::TwoValueVertical);
        fader.setBounds(0, 0, 40, 200);
        // Set without notification, so no change is reported before a recorder is attached.
        fader.setMinAndMaxValues(0.2, 0.8, juce::dontSendNotification);
        // Two decimals, e.g. 0.2 gives "0.20", matching the texts the tests expect.
        fader.valueToTextFunc = [](float v) { return juce::String(v, 2); };
    }

    // Presses at the pixel where the given value sits, so that value's thumb is the one grabbed; a
    // negative dy moves up and raises a vertical value.
    void DragThumbAt(double value, float dy)
    {
        const juce::Point<float> at(20.0f, fader.getPositionOfValue(value));
        SliderMouse(fader).DragBy(at, {0.0f, dy}, kLeft);
    }

    DynamicSlider<Slider> fader{"Range"};
};

TEST_F(TwoValueFader, TheTagEditsAndShowsTheMinimumBeforeAnyDrag)
{
    // Before any drag the tag stands for the minimum, 0.2 shown as "0.20".
    EXPECT_EQ(fader.GetCurrentValueText(), "0.20");
    juce::Label typed;
    typed.setText("0.3", juce::dontSendNotification);
    // "0.3" replaces the minimum only; the maximum stays at 0.8.
    fader.DynamicLabelChanged(&typed);
    EXPECT_DOUBLE_EQ(fader.getMinValue(), 0.3);
    EXPECT_DOUBLE_EQ(fader.getMaxValue(), 0.8);
}

TEST_F(TwoValueFader, TheTagFollowsTheThumbOfTheLastDrag)
{
    juce::Label typed;

    // Pressing at the maximum's thumb and moving up 10 px drags thumb 2 above 0.8.
    DragThumbAt(0.8, -10.0f);
    EXPECT_EQ(fader.draggedThumb, 2);
    EXPECT_GT(fader.getMaxValue(), 0.8);
    // The text comes from the new maximum rounded to float, with two decimals.
    EXPECT_EQ(fader.GetCurrentValueText(), juce::String(static_cast<float>(fader.getMaxValue()), 2));
    EXPECT_EQ(fader.labelHandler.GetValueLabel().getText(), fader.GetCurrentValueText());
    // Attached after the drag, so it records only the typed change.
    SliderRecorder recorder(fader);
    typed.setText("0.9", juce::dontSendNotification);
    fader.DynamicLabelChanged(&typed);
    EXPECT_DOUBLE_EQ(fader.getMaxValue(), 0.9);
    EXPECT_DOUBLE_EQ(fader.getMinValue(), 0.2);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"values 0.2 0.9"}); // synchronous

    // Pressing at the minimum and moving down 10 px makes thumb 1 the tag's thumb, so the next
    // typed text sets the minimum.
    DragThumbAt(0.2, 10.0f);
    EXPECT_EQ(fader.draggedThumb, 1);
    EXPECT_LT(fader.getMinValue(), 0.2);
    EXPECT_EQ(fader.GetCurrentValueText(), juce::String(static_cast<float>(fader.getMinValue()), 2));
    typed.setText("0.1", juce::dontSendNotification);
    fader.DynamicLabelChanged(&typed);
    EXPECT_DOUBLE_EQ(fader.getMinValue(), 0.1);
    EXPECT_DOUBLE_EQ(fader.getMaxValue(), 0.9);

    // The other value is not nudged: a minimum above the maximum stops at it.
    typed.setText("0.95", juce::dontSendNotification);
    fader.DynamicLabelChanged(&typed);
    EXPECT_DOUBLE_EQ(fader.getMaxValue(), 0.9);
    EXPECT_DOUBLE_EQ(fader.getMinValue(), 0.9);
}

// ---------------------------------------------------------------------------------------------

TEST(DynamicLambdaSlider, RunsTheValueChangedHookButNotTheStartedDraggingHook)
{
    // This slider has no parent and its tag is never attached; only the hooks and the value label
    // are checked.
    DynamicSlider<LambdaSlider> slider("Width");
    slider.setRange(0.0, 1.0, 0.0);
    slider.setBounds(0, 0, 200, 30);
    int started = 0;
    int changed = 0;
    int stopped = 0;
    // Each hook counts its calls, so the test can tell which of the three ran during one drag.
    slider.startedDraggingFunc = [&](LambdaSlider*) { ++started; };
    slider.valueChangedFunc = [&](LambdaSlider* s) {
        EXPECT_EQ(s, &slider);
        ++changed;
    };
    slider.stoppedDraggingFunc = [&](LambdaSlider*) { ++stopped; };

    // A single drag 60 px to the right from (50, 15) inside the 200x30 slider.
    SliderMouse(slider).DragBy({50.0f, 15.0f}, {60.0f, 0.0f}, kLeft);
    EXPECT_EQ(started, 0);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(stopped, 1); // the drag end stays the lambda slider's
    // The value label follows the value even though the handler was never attached to a parent.
    EXPECT_EQ(slider.labelHandler.GetValueLabel().getText(), slider.GetCurrentValueText());
}

TEST(DynamicKnob, TypingHalfIntoTheTagOfAZeroToOneKnob)
{
    Orn::Test::HeadlessWindow parent;
    parent.setBounds(0, 0, 200, 200);
    // No textToValueFunc is set here, so the typed "0.5" is taken as the value itself, while the
    // tag still shows valueToTextFunc's "5.0 dB".
    DynamicSlider<Knob> knob("Drive");
    knob.setBounds(50, 50, 60, 60);
    parent.addAndMakeVisible(knob);
    // Attached after the knob is added to the parent, as in the typed fixture.
    knob.labelHandler.AttachTo(&knob);
    knob.valueToTextFunc = [](float v) { return juce::String(v * 10.0f, 1) + " dB"; };
    SliderRecorder recorder(knob);

    TypeIntoTag(knob.labelHandler, "0.5");
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
    EXPECT_EQ(recorder.events, std::vector<std::string>{ValueEvent(0.5)});
    EXPECT_EQ(knob.labelHandler.GetValueLabel().getText(), "5.0 dB");
}
} // namespace
