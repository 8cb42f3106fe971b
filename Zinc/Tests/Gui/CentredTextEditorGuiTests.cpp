// The in-place value editors in a real window on the virtual display: keyboard focus, the system
// clipboard, the caret's blinking, single-click editing of a CentredLabel, the dynamic label's
// pointer test after an edit, and a drag button driven through the window's peer.
#include "Widgets/CentredLabel.h"
#include "Widgets/CentredTextEditor.h"
#include "Widgets/DragButton.h"
#include "Widgets/DynamicLabelHandler.h"

#include "DisplayFocusLock.h"
#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using Orn::Zinc::CentredLabel;
using Orn::Zinc::CentredTextEditor;
using Orn::Zinc::DragButton;
using Orn::Zinc::DynamicLabelHandler;

using Orn::Test::DisplayFocusLock;

// Each test puts its widgets in one real 400 x 300 window and drives it through the window's peer,
// as the display would.
class OnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setOpaque(true);
        window.setBounds(100, 100, 400, 300);
        // Placed at (350, 250), clear of every editor and label in the tests, so clicking it or
        // focusing it only takes the focus away from them.
        elsewhere.setBounds(350, 250, 40, 40);
        window.addAndMakeVisible(elsewhere);
        // Adding the window to the desktop creates the peer that Key and Mouse use; the assertion
        // below stops the test early if no peer was made.
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_NE(window.getPeer(), nullptr);
        // Waits up to 2 s for the window to show, then runs the loop for another 100 ms so pending
        // show and paint messages are handled before the test starts.
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return window.isShowing(); }, 2000));
        Orn::Test::RunMessageLoopFor(100);
    }

    void TearDown() override
    {
        // Lets queued messages from the test run while the window still has its peer.
        Orn::Test::RunMessageLoopFor(20);
        window.removeFromDesktop();
    }

    // Focus on a component of the window, retried until the display has given the window the focus.
    bool Focus(juce::Component& c)
    {
        // Calls grabKeyboardFocus again on each loop pass until it takes or 2 s pass, because
        // focus can only land once the display has focused the window.
        c.grabKeyboardFocus();
        return Orn::Test::RunMessageLoopUntil(
            [&c] {
                if (!c.hasKeyboardFocus(false))
                    c.grabKeyboardFocus();
                return c.hasKeyboardFocus(false);
            },
            2000);
    }

    // A key press as the window's peer delivers it to the focused component.
    bool Key(int keyCode, int modifiers = 0, juce::juce_wchar character = 0)
    {
        // Returns whether the key was used. Because it goes through the peer, the key reaches the
        // component that currently has the focus, not one the test picks.
        return window.getPeer()->handleKeyPress(juce::KeyPress(keyCode, juce::ModifierKeys(modifiers), character));
    }

    void Type(const juce::String& text)
    {
        // Sends each character as both the key code and the typed character, with no modifiers.
        for (auto c : text)
            Key(static_cast<int>(c), 0, c);
    }

    // Moves the pointer to `local` (window coordinates) and hands the peer a mouse event.
    void Mouse(juce::Point<float> local, int mods, juce::int64 time = juce::Time::currentTimeMillis())
    {
        // Moves the real pointer to the same screen point as the event, so code that reads the
        // desktop's pointer position agrees with the event.
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + local).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local,
                                           juce::ModifierKeys(mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                           time);
    }

    // Press and release with one time stamp: a slow machine does not turn the click into a drag.
    void Click(juce::Point<float> local)
    {
        const auto time = juce::Time::currentTimeMillis();
        Mouse(local, juce::ModifierKeys::leftButtonModifier, time);
        Mouse(local, 0, time);
    }

    juce::Point<float> CentreOf(juce::Component& c)
    {
        // Converts the component's centre into window coordinates, which is what Mouse and Click
        // expect.
        return window.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // Declared before window, so it is built before the window and destroyed after it.
    DisplayFocusLock focusLock;
    Orn::Test::OpaqueWindow window;
    // A focusable widget outside the editors.
    juce::TextButton elsewhere{"elsewhere"};
};

TEST_F(OnScreen, CopyAndPasteGoThroughTheSystemClipboard)
{
    CentredTextEditor editor;
    editor.applyFontToAllText(juce::Font(14.0f));
    editor.setBounds(20, 20, 120, 24);
    window.addAndMakeVisible(editor);
    editor.setText("1234", false);
    ASSERT_TRUE(Focus(editor));

    // Seeds the clipboard first, so a copy that did nothing would still show "before" and fail.
    juce::SystemClipboard::copyTextToClipboard("before");
    editor.setHighlightedRegion({1, 3});
    // Selection {1, 3} of "1234" is "23"; character 3 is the control code that Ctrl+C produces, as
    // 22 and 24 are for V and X below.
    EXPECT_TRUE(Key('c', juce::ModifierKeys::commandModifier, 3));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "23");
    EXPECT_EQ(editor.getText(), "1234");

    // An empty selection at the end: the paste appends "23" and the caret ends up after the sixth
    // character.
    editor.setHighlightedRegion({4, 4});
    EXPECT_TRUE(Key('v', juce::ModifierKeys::commandModifier, 22));
    EXPECT_EQ(editor.getText(), "123423");
    EXPECT_EQ(editor.getCaretPosition(), 6);

    // Pasting over a selection replaces it; an empty selection copies nothing.
    editor.setHighlightedRegion({0, 4});
    Key('v', juce::ModifierKeys::commandModifier, 22);
    // "1234" was selected, so it is replaced by the clipboard's "23" and the text becomes "2323".
    EXPECT_EQ(editor.getText(), "2323");
    editor.setHighlightedRegion({2, 2});
    Key('c', juce::ModifierKeys::commandModifier, 3);
    // The clipboard still holds "23" from the earlier copy.
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "23");

    // Cut copies the selection and empties the text.
    editor.setHighlightedRegion({0, 1});
    Key('x', juce::ModifierKeys::commandModifier, 24);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "2");
    EXPECT_EQ(editor.getText(), "");
}

TEST_F(OnScreen, CaretBlinksOnlyWhileTheEditorHasFocus)
{
    CentredTextEditor editor;
    editor.setBounds(20, 20, 120, 24);
    window.addAndMakeVisible(editor);
    ASSERT_TRUE(Focus(editor));
    const auto& caret = editor.GetCaretComponent();

    // Counts the caret's visibility flips for up to 3 s; three flips show that it both hid and
    // reappeared while focused.
    int toggles = 0;
    bool last = caret.isVisible();
    Orn::Test::RunMessageLoopUntil(
        [&] {
            if (caret.isVisible() != last)
            {
                last = caret.isVisible();
                ++toggles;
            }
            return toggles >= 3;
        },
        3000);
    EXPECT_GE(toggles, 3);

    ASSERT_TRUE(Focus(elsewhere));
    // After the focus moves away, the caret must hide within 1 s and then stay hidden for the
    // whole next 1.2 s, which is longer than the blinks seen above.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !caret.isVisible(); }, 1000));
    bool shown = false;
    Orn::Test::RunMessageLoopUntil(
        [&] {
            shown = shown || caret.isVisible();
            return shown;
        },
        1200);
    EXPECT_FALSE(shown);
}

TEST_F(OnScreen, SingleClickEditsACentredLabelAndLosingFocusCommits)
{
    CentredLabel label("value", "12.5");
    label.setBounds(20, 60, 100, 24);
    window.addAndMakeVisible(label);

    Click(CentreOf(label));
    ASSERT_TRUE(label.isBeingEdited());
    auto* editor = dynamic_cast<CentredTextEditor*>(label.getCurrentTextEditor());
    ASSERT_NE(editor, nullptr);
    // One click both opens the editor and selects the whole text "12.5", so typing replaces it.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 4));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([editor] { return editor->hasKeyboardFocus(false); }, 2000));

    Type("-3");
    Orn::Test::RunMessageLoopFor(50); // text-changed messages do not end the edit while focused
    ASSERT_TRUE(label.isBeingEdited());
    EXPECT_EQ(editor->getText(), "-3");

    // The window loses the focus (another application comes to the front).
    window.getPeer()->handleFocusLoss();
    // The commit can arrive through the message loop, so the test waits for it.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !label.isBeingEdited(); }, 2000));
    EXPECT_EQ(label.getText(), "-3");
}

TEST_F(OnScreen, ClickOutsideTheEditedLabelCommits)
{
    CentredLabel label("value", "1");
    label.setBounds(20, 60, 100, 24);
    window.addAndMakeVisible(label);

    Click(CentreOf(label));
    ASSERT_TRUE(label.isBeingEdited());
    ASSERT_TRUE(
        Orn::Test::RunMessageLoopUntil([&] { return label.getCurrentTextEditor()->hasKeyboardFocus(false); }, 2000));
    // Replaces the selected "1".
    Type("8");
    Click(CentreOf(elsewhere));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !label.isBeingEdited(); }, 2000));
    EXPECT_EQ(label.getText(), "8");
}

// Stores typed values and formats them its own way.
class FakeSource : public DynamicLabelHandler::Source
{
public:
    // Stores the typed text as a float, and shows it back with one decimal and " dB", so a typed 7
    // reads "7.0 dB".
    void DynamicLabelChanged(juce::Label* label) override { value = label->getText().getFloatValue(); }
    juce::String GetCurrentValueText() override { return juce::String(value, 1) + " dB"; }
    float value = 0.0f;
};

class DynamicLabelOnScreen : public OnScreen
{
protected:
    void SetUp() override
    {
        OnScreen::SetUp();
        control.setBounds(100, 60, 40, 40);
        window.addAndMakeVisible(control);
        handler.SetSource(&source);
        handler.SetLabelText("Gain", 1);
        handler.SetLabelOffset(0, 50);
        // Attached last, after the source, name and offset are set.
        handler.AttachTo(&control);
    }

    void TearDown() override
    {
        // Closes an editor a failed test left open, before the window leaves the desktop.
        if (handler.GetValueLabel().isBeingEdited())
            handler.GetValueLabel().hideEditor(true);
        OnScreen::TearDown();
    }

    // Hovers the control (the value shows), moves onto the value label, clicks it and types.
    void EditValue(const juce::String& typed)
    {
        // Hovering the control shows the value label; the pointer then has to reach that label
        // without hiding it, before the click.
        Mouse(CentreOf(control), 0);
        ASSERT_TRUE(handler.GetValueLabel().isVisible());
        auto& valueLabel = handler.GetValueLabel();
        Mouse(CentreOf(valueLabel), 0);
        ASSERT_TRUE(valueLabel.isVisible());
        Click(CentreOf(valueLabel));
        ASSERT_TRUE(valueLabel.isBeingEdited());
        auto* editor = valueLabel.getCurrentTextEditor();
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([editor] { return editor->hasKeyboardFocus(false); }, 2000));
        Orn::Test::RunMessageLoopFor(50);
        ASSERT_TRUE(valueLabel.isBeingEdited()); // the name/value switch does not end the edit
        EXPECT_TRUE(valueLabel.isVisible());
        Type(typed);
        // Return commits the edit; the wait then allows for a commit delivered through messages.
        Key(juce::KeyPress::returnKey, 0, '\r');
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !valueLabel.isBeingEdited(); }, 2000));
    }

    juce::Component control;
    FakeSource source;
    DynamicLabelHandler handler;
};

TEST_F(DynamicLabelOnScreen, ValueStaysWhileThePointerRestsOnTheLabel)
{
    EditValue("7");
    EXPECT_EQ(handler.GetValueLabel().getText(), "7.0 dB");
    EXPECT_TRUE(handler.GetValueLabel().isVisible());

    // Leaving the label brings the name back.
    Mouse(CentreOf(elsewhere), 0);
    // Once the pointer is on another widget, the value label is hidden and the name shows again.
    EXPECT_FALSE(handler.GetValueLabel().isVisible());
}

TEST_F(DynamicLabelOnScreen, NameReturnsWhenThePointerIsElsewhereAfterTheEdit)
{
    auto& valueLabel = handler.GetValueLabel();
    Mouse(CentreOf(control), 0);
    Mouse(CentreOf(valueLabel), 0);
    Click(CentreOf(valueLabel));
    ASSERT_TRUE(valueLabel.isBeingEdited());
    auto* editor = valueLabel.getCurrentTextEditor();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([editor] { return editor->hasKeyboardFocus(false); }, 2000));
    Type("-4");

    // The pointer leaves without a button press, then Return commits.
    Mouse(CentreOf(elsewhere), 0);
    Orn::Test::RunMessageLoopFor(50);
    // Leaving the label without a click does not end the edit.
    ASSERT_TRUE(valueLabel.isBeingEdited());
    Key(juce::KeyPress::returnKey, 0, '\r');
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !valueLabel.isBeingEdited(); }, 2000));
    EXPECT_EQ(valueLabel.getText(), "-4.0 dB");
    EXPECT_FLOAT_EQ(source.value, -4.0f);
    // The pointer was already elsewhere when the edit was committed, so the value label hides
    // right away.
    EXPECT_FALSE(valueLabel.isVisible());
}

TEST_F(DynamicLabelOnScreen, ControlEventsSwitchBetweenNameAndValue)
{
    auto& valueLabel = handler.GetValueLabel();
    ASSERT_FALSE(valueLabel.isVisible());
    Mouse(CentreOf(control), 0);
    EXPECT_TRUE(valueLabel.isVisible());
    Mouse(CentreOf(elsewhere), 0);
    EXPECT_FALSE(valueLabel.isVisible());

    // A disabled control ignores the hover, so its value label stays hidden.
    control.setEnabled(false);
    Mouse(CentreOf(control), 0);
    EXPECT_FALSE(valueLabel.isVisible());
}

TEST_F(OnScreen, DragButtonThroughThePeer)
{
    DragButton button;
    button.setBounds(40, 150, 60, 20);
    button.SetEditable(true);
    window.addAndMakeVisible(button);
    const auto centre = CentreOf(button);
    const int left = juce::ModifierKeys::leftButtonModifier;

    // A move with no button first, so the press that follows starts at the centre.
    Mouse(centre, 0);
    Mouse(centre, left);
    Mouse(centre + juce::Point<float>(5.0f, 0.0f), left);
    // The first move with the button held begins the drag, and the value changes from 0 to 1.
    EXPECT_TRUE(button.IsDragging());
    EXPECT_EQ(button.GetValue(), 1.0f);
    Mouse(centre + juce::Point<float>(10.0f, -10.0f), left);
    EXPECT_EQ(button.GetValue(), 6.0f);
    // A release with no button held ends the drag without opening the editor.
    Mouse(centre + juce::Point<float>(10.0f, -10.0f), 0);
    EXPECT_FALSE(button.IsDragging());
    EXPECT_FALSE(button.GetLabel().isBeingEdited()); // a drag opens no editor

    Click(centre);
    ASSERT_TRUE(button.GetLabel().isBeingEdited());
    auto* editor = button.GetLabel().getCurrentTextEditor();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([editor] { return editor->hasKeyboardFocus(false); }, 2000));
    // The editor shows the value left by the drag, in the button's signed format.
    EXPECT_EQ(editor->getText(), "+ 6");
    Type("-12");
    Click(CentreOf(elsewhere));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !button.GetLabel().isBeingEdited(); }, 2000));
    // Clicking elsewhere commits the typed -12 and hides the label again.
    EXPECT_EQ(button.GetValue(), -12.0f);
    EXPECT_FALSE(button.GetLabel().isVisible());
}
} // namespace
