// DragButton without a display: values from drags, display texts, typed entry through the label,
// which clicks open the editor, and the look (a golden image of the background; texts are
// checked by where their ink lands). Mouse events are synthetic and delivered to the button.
#include "Widgets/CentredTextEditor.h"
#include "Widgets/DragButton.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"
#include "ZincWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using Orn::Test::InkBounds;
using Orn::Zinc::CentredTextEditor;
using Orn::Zinc::DragButton;

// Shorthand for the left-button flag. Drag uses it as its default, and cases add keys or other
// buttons to it with bitwise or.
const auto left = juce::ModifierKeys::leftButtonModifier;

// Builds a synthetic event from the desktop's main mouse source with default pressure and zero
// orientation, rotation and tilt. The component `c` is both the event and originating component,
// and the count is one click. `dragged` is what tells the button whether the pointer has moved
// past the drag threshold.
juce::MouseEvent Event(juce::Component& c, juce::Point<float> position, int mods, juce::Point<float> downPosition,
                       bool dragged)
{
    // The same timestamp serves as event time and mouse-down time, so every event looks as if it
    // came at the instant of the press.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(mods),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPosition,
                            now, 1, dragged);
}

// Press at `from`, drag by `offset` (reported as a real drag), release.
void Drag(DragButton& button, juce::Point<float> offset, int mods = left)
{
    // Every drag starts here, inside the fixture's 60 x 20 button; the case offsets are measured
    // from this point.
    const juce::Point<float> from{20.0f, 10.0f};
    button.mouseDown(Event(button, from, mods, from, false));
    // Only the drag and the release carry `dragged` true. The press has not moved yet, as with a
    // real mouse.
    button.mouseDrag(Event(button, from + offset, mods, from, true));
    // The release lands where the drag ended, so it adds no movement of its own.
    button.mouseUp(Event(button, from + offset, mods, from, true));
}

// Presses and releases at one point with `dragged` false, so the button sees a click without
// movement. `mods` decides which buttons and keys count as down, and that decides in
// OnlyAPlainLeftClickOpensTheEditor whether the editor opens.
void Click(DragButton& button, int mods)
{
    const juce::Point<float> at{20.0f, 10.0f};
    button.mouseDown(Event(button, at, mods, at, false));
    button.mouseUp(Event(button, at, mods, at, false));
}

// The most opaque pixel: the text colour where the glyphs are solid.
juce::Colour Opaquest(const juce::Image& image)
{
    // A default juce::Colour is transparent black with alpha 0, so the first inked pixel replaces
    // it. An image without ink gives transparent black. On equal alpha the first pixel in row
    // order wins.
    juce::Colour result;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > result.getAlpha())
                result = image.getPixelAt(x, y);
    return result;
}

// Each test gets a 60 x 20 button held in a headless window, and `notifications` counts the
// button's valueChangedFunc calls.
class DragButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button.setBounds(0, 0, 60, 20);
        window.Hold(button); // showing, so that a click's editor can take the focus
        // The tests that count reset `notifications` to zero right before the action they check.
        button.valueChangedFunc = [this] { ++notifications; };
    }

    void TearDown() override
    {
        // An editor that a failing test left open is closed before the button and window go away.
        // Passing true to hideEditor discards its text.
        if (button.GetLabel().isBeingEdited())
            button.GetLabel().hideEditor(true);
    }

    // Text only: no body, no border; the shadow shows only at rest.
    void TextOnly()
    {
        button.SetDrawBackground(false);
        button.SetDrawBorder(false);
    }

    // Members are destroyed in reverse order, so the button goes before the window that holds it.
    Orn::Test::HeadlessWindow window;
    DragButton button;
    int notifications = 0;
};

// ---------------------------------------------------------------------------------------------
// Dragging

TEST_F(DragButtonTest, DragsGiveWholeValues)
{
    struct Case
    {
        const char* name;
        juce::Point<float> offset;
        float value;
    };
    // Horizontal and vertical movement both scale by 0.3 per pixel, so 10 px gives 3. Up counts as
    // positive and down as negative, which is why 10 right and 10 down cancel to 0. A result of
    // 1.5 truncates toward zero to 1 and -1.5 to -1. Far drags stop at the range ends of ±60.
    const Case cases[] = {
        {"10 px right", {10.0f, 0.0f}, 3.0f},
        {"10 px up", {0.0f, -10.0f}, 3.0f},
        {"10 px right and 10 px down", {10.0f, 10.0f}, 0.0f},
        {"5 px right (1.5 truncated)", {5.0f, 0.0f}, 1.0f},
        {"5 px left (-1.5 truncated)", {-5.0f, 0.0f}, -1.0f},
        {"far right", {1000.0f, 0.0f}, 60.0f},
        {"far down", {0.0f, 1000.0f}, -60.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts silently from 0 with a zeroed counter. The single notification it
        // expects comes from the single drag step; the release adds none.
        button.SetValue(0.0f, juce::dontSendNotification);
        notifications = 0;
        Drag(button, c.offset);
        EXPECT_EQ(button.GetValue(), c.value);
        EXPECT_EQ(notifications, 1);
        EXPECT_FALSE(button.IsDragging());
    }
}

TEST_F(DragButtonTest, DragStartsFromTheValueAtMouseDownWithItsSensibility)
{
    button.SetValue(10.0f, juce::dontSendNotification);
    button.SetSensibility(1.0f);
    const juce::Point<float> from{20.0f, 10.0f};
    button.mouseDown(Event(button, from, left, from, false));
    EXPECT_TRUE(button.IsDragging());
    // Each offset is measured from `from`, not from the previous drag. With sensibility 1 the last
    // step gives 10 + (-20) × 1 = -10 rather than a sum over the three steps.
    for (const float dx : {4.0f, 8.0f, -20.0f})
        button.mouseDrag(Event(button, from + juce::Point<float>(dx, 0.0f), left, from, true));
    EXPECT_EQ(button.GetValue(), -10.0f);
    EXPECT_EQ(notifications, 3); // every step notifies
    // Negative values show without the "+ " prefix that positive values get in DisplayTexts.
    EXPECT_EQ(button.GetLabel().getText(), "-10");
}

TEST_F(DragButtonTest, CommandDragsAndUndraggedMovesChangeNothing)
{
    // With command held the drag leaves the value at 0, even though it is reported as a real drag.
    Drag(button, {30.0f, 0.0f}, left | juce::ModifierKeys::commandModifier);
    EXPECT_EQ(button.GetValue(), 0.0f);

    const juce::Point<float> from{20.0f, 10.0f};
    button.mouseDown(Event(button, from, left, from, false));
    button.mouseDrag(Event(button, from + juce::Point<float>(2.0f, 0.0f), left, from, false)); // under the threshold
    EXPECT_EQ(button.GetValue(), 0.0f);
    EXPECT_EQ(notifications, 0);
}

TEST_F(DragButtonTest, DisabledButtonIgnoresTheMouse)
{
    button.SetEditable(true);
    // Editing is allowed first, so that enablement is the only thing stopping the drag, the press
    // and the click from doing anything.
    button.setEnabled(false);
    Drag(button, {30.0f, 0.0f});
    EXPECT_EQ(button.GetValue(), 0.0f);
    button.mouseDown(Event(button, {1.0f, 1.0f}, left, {1.0f, 1.0f}, false));
    EXPECT_FALSE(button.IsDragging());
    Click(button, left);
    EXPECT_FALSE(button.GetLabel().isBeingEdited());
    EXPECT_EQ(notifications, 0);
}

// ---------------------------------------------------------------------------------------------
// Values and texts

TEST_F(DragButtonTest, DisplayTexts)
{
    // A freshly built button, before any SetValue, shows "0".
    EXPECT_EQ(DragButton().GetTextValue(), "0");

    struct Case
    {
        float value;
        const char* text;
    };
    // Zero shows no sign, positives get "+ " with a space, and negatives keep only "-". Fractions
    // stay, as in 2.5. The value 75 is clamped to 60 before it is shown.
    const Case cases[] = {{0.0f, "0"}, {5.0f, "+ 5"}, {-3.0f, "-3"}, {2.5f, "+ 2.5"}, {75.0f, "+ 60"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        button.SetValue(c.value, juce::dontSendNotification);
        EXPECT_EQ(button.GetTextValue(), c.text);
        EXPECT_EQ(button.GetLabel().getText(), c.text);
    }

    // valueToTextFunc replaces the formatting at once. The value is still 60 from the last case
    // and shows with one decimal as "60.0 st".
    button.valueToTextFunc = [](float v) { return juce::String(v, 1) + " st"; };
    EXPECT_EQ(button.GetTextValue(), "60.0 st");
}

TEST_F(DragButtonTest, SetValueClampsAndNotifiesUnlessTold)
{
    // Values are kept within [-60, 60], so -70 becomes -60.
    button.SetValue(-70.0f, juce::dontSendNotification);
    EXPECT_EQ(button.GetValue(), -60.0f);
    EXPECT_EQ(notifications, 0);

    button.SetValue(1.0f, juce::sendNotificationAsync); // called at once whatever the kind
    EXPECT_EQ(notifications, 1);
    // NaN becomes 0 and infinity is clamped to 60. Both calls notify, which brings the count to
    // three.
    button.SetValue(std::numeric_limits<float>::quiet_NaN(), juce::sendNotification);
    EXPECT_EQ(button.GetValue(), 0.0f);
    button.SetValue(std::numeric_limits<float>::infinity(), juce::sendNotification);
    EXPECT_EQ(button.GetValue(), 60.0f);
    EXPECT_EQ(notifications, 3);
}

// ---------------------------------------------------------------------------------------------
// Typed entry

class TypedEntryTest : public DragButtonTest
{
protected:
    // Opens the editor with a click, types `text` over the selected value and presses Return.
    void Enter(const juce::String& text)
    {
        Click(button, left);
        auto* editor = dynamic_cast<CentredTextEditor*>(button.GetLabel().getCurrentTextEditor());
        ASSERT_NE(editor, nullptr);
        // Each character goes in as a KeyPress carrying its code and its text character. The whole
        // value is selected when the editor opens, so the first key replaces it.
        for (auto c : text)
            editor->keyPressed(juce::KeyPress(static_cast<int>(c), {}, c));
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // Waits on the message loop, with a limit of 1000, until the label reports that editing
        // has ended.
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return !button.GetLabel().isBeingEdited(); }, 1000));
    }
};

TEST_F(TypedEntryTest, TypedValuesAreClampedAndNonNumbersGiveZero)
{
    button.SetEditable(true);
    button.SetValue(12.0f, juce::dontSendNotification);

    struct Case
    {
        const char* typed;
        float value;
    };
    // "70" and "-99" are clamped to the range ends, "-7.5" keeps its fraction, and text that is
    // not a number becomes 0. Each entry notifies exactly once and leaves the label hidden.
    const Case cases[] = {{"70", 60.0f}, {"-7.5", -7.5f}, {"abc", 0.0f}, {"-99", -60.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        button.SetValue(12.0f, juce::dontSendNotification);
        notifications = 0;
        Enter(c.typed);
        EXPECT_EQ(button.GetValue(), c.value);
        EXPECT_EQ(notifications, 1);
        EXPECT_FALSE(button.GetLabel().isVisible());
    }

    // textToValueFunc replaces the parsing, so "30" halves to 15.
    button.textToValueFunc = [](juce::String text) { return text.getFloatValue() / 2.0f; };
    Enter("30");
    EXPECT_EQ(button.GetValue(), 15.0f);
}

TEST_F(TypedEntryTest, EditorOpensWithTheValueSelectedAndEscapeKeepsIt)
{
    button.SetEditable(true);
    button.SetValue(-3.0f, juce::dontSendNotification);
    // The pointer is over the button before the click, as it is for a real click.
    button.mouseEnter(Event(button, {1.0f, 1.0f}, 0, {}, false));

    DragButton* shownFor = nullptr;
    juce::TextEditor* shownEditor = nullptr;
    button.editorShownFunc = [&](DragButton* b, juce::TextEditor& e) {
        shownFor = b;
        shownEditor = &e;
    };

    Click(button, left);
    auto* editor = dynamic_cast<CentredTextEditor*>(button.GetLabel().getCurrentTextEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(shownFor, &button);
    EXPECT_EQ(shownEditor, editor);
    EXPECT_TRUE(button.GetLabel().isVisible());
    EXPECT_EQ(editor->getText(), "-3");
    // The range 0 to 2 covers both characters of "-3", so typing replaces the whole value.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 2));
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colour(165, 165, 165));
    EXPECT_EQ(editor->findColour(juce::CaretComponent::caretColourId), juce::Colours::white);

    // Escape cancels the entry. The value stays -3, nothing is notified and the label hides again.
    editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return !button.GetLabel().isBeingEdited(); }, 1000));
    EXPECT_EQ(button.GetValue(), -3.0f);
    EXPECT_FALSE(button.GetLabel().isVisible());
    EXPECT_EQ(notifications, 0);
}

TEST_F(TypedEntryTest, OnlyAPlainLeftClickOpensTheEditor)
{
    struct Case
    {
        const char* name;
        int mods;
        bool editable;
        bool opens;
    };
    // Shift and alt still let a left click open the editor. Ctrl, command, a right button, or left
    // and right together do not. A button that is not editable never opens it.
    const Case cases[] = {
        {"left", left, true, true},
        {"left with shift", left | juce::ModifierKeys::shiftModifier, true, true},
        {"left with alt", left | juce::ModifierKeys::altModifier, true, true},
        {"left with ctrl", left | juce::ModifierKeys::ctrlModifier, true, false},
        {"left with command", left | juce::ModifierKeys::commandModifier, true, false},
        {"right", juce::ModifierKeys::rightButtonModifier, true, false},
        {"left and right", left | juce::ModifierKeys::rightButtonModifier, true, false},
        {"left, not editable", left, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        button.SetEditable(c.editable);
        Click(button, c.mods);
        EXPECT_EQ(button.GetLabel().isBeingEdited(), c.opens);
        // An opened editor is closed with its text discarded, so the next case starts without one.
        if (button.GetLabel().isBeingEdited())
            button.GetLabel().hideEditor(true);
    }

    // A drag does not open it.
    button.SetEditable(true);
    // A real drag changes the value instead of opening the editor, even though editing is allowed.
    Drag(button, {10.0f, 0.0f});
    EXPECT_FALSE(button.GetLabel().isBeingEdited());
}

// ---------------------------------------------------------------------------------------------
// Look

TEST_F(DragButtonTest, ShadowLeavesTheBottomFivePixelsOutOfTheText)
{
    TextOnly();
    button.SetFont(juce::Font(12.0f));
    button.SetValue(8.0f, juce::dontSendNotification);
    const juce::Point<float> at{20.0f, 10.0f};
    button.mouseDown(Event(button, at, left, at, false)); // dragging: no shadow drawn

    const auto withShadow = InkBounds(Orn::Test::Render(button));
    ASSERT_FALSE(withShadow.isEmpty());
    // The text's ink ends by row 15 of the 20-row button, leaving out the bottom five rows, and
    // centres near 7.5, the middle of rows 0 to 15.
    EXPECT_LE(withShadow.getBottom(), 15);
    EXPECT_NEAR(withShadow.getCentreY(), 7.5, 1.5);
    EXPECT_NEAR(withShadow.getCentreX(), 30, 2);

    button.SetDrawShadow(false);
    const auto withoutShadow = InkBounds(Orn::Test::Render(button));
    // With the shadow off the text centres on the full height, at 10. Its top moves down by about
    // 2.5 px, half of the five rows given back.
    EXPECT_NEAR(withoutShadow.getCentreY(), 10.0, 1.5);
    EXPECT_NEAR(withoutShadow.getY() - withShadow.getY(), 2.5, 1.0);
}

TEST_F(DragButtonTest, TextColourFollowsHoverDragAndEnablement)
{
    TextOnly();
    button.SetDrawShadow(false);
    button.SetFont(juce::Font(14.0f, juce::Font::bold));
    button.SetValue(8.0f, juce::dontSendNotification);
    const auto textColour = [this] { return Opaquest(Orn::Test::Render(button)); };

    // Text at rest is drawn in (72, 72, 72), and (169, 169, 169) while the pointer hovers.
    EXPECT_EQ(textColour(), juce::Colour(72, 72, 72));

    button.mouseEnter(Event(button, {1.0f, 1.0f}, 0, {}, false));
    EXPECT_EQ(textColour(), juce::Colour(169, 169, 169));
    button.mouseExit(Event(button, {1.0f, 1.0f}, 0, {}, false));
    EXPECT_EQ(textColour(), juce::Colour(72, 72, 72));

    button.SetTextOnColour(juce::Colour(200, 10, 10));
    const juce::Point<float> at{20.0f, 10.0f};
    button.mouseDown(Event(button, at, left, at, false));
    EXPECT_EQ(textColour(), juce::Colour(200, 10, 10));
    // The release carries no modifiers, so the press ends and the text-on colour no longer
    // applies.
    button.mouseUp(Event(button, at, 0, at, false));

    button.SetTextOffColour(juce::Colours::white);
    // The text-off colour is also copied into the label's own text colour.
    EXPECT_EQ(button.GetLabel().findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(textColour(), juce::Colours::white);
    button.setEnabled(false);
    EXPECT_NEAR(textColour().getAlpha(), 153, 2); // 60 % opacity
    // Disabling lowers only the alpha; the colour itself stays white.
    EXPECT_GE(textColour().getRed(), 250);
}

TEST_F(DragButtonTest, NoTextWhileTheEditorCoversTheButton)
{
    TextOnly();
    button.SetDrawShadow(false);
    // The visible label stands in for an open editor. Its own text is transparent, so any ink left
    // in the render would come from the button's text.
    button.GetLabel().setVisible(true);
    button.GetLabel().setColour(juce::Label::textColourId, juce::Colours::transparentBlack);
    EXPECT_TRUE(InkBounds(Orn::Test::Render(button)).isEmpty());
}

TEST_F(DragButtonTest, BodyLeavesRoomForTheShadow)
{
    // Background only, in a flat colour: the body spans (2, 2, W - 4, H - 5 - 4).
    button.SetDrawBorder(false);
    button.SetDrawLight(false);
    button.SetDrawShadow(true);
    button.SetCornerRadius(0.0f);
    button.SetBackgroundOnColour1(juce::Colours::red);
    button.SetBackgroundOnColour2(juce::Colours::red);
    button.SetValue(0.0f, juce::dontSendNotification);
    button.SetTextOnColour(juce::Colours::transparentBlack);
    const juce::Point<float> at{20.0f, 10.0f};
    button.mouseDown(Event(button, at, left, at, false));
    // For the 60 x 20 button the body spans x 2 to 58, 56 wide, and is 20 - 5 - 4 = 11 tall with
    // the shadow on. Without the shadow it is 20 - 4 = 16 tall. The text is transparent and both
    // body colours are red, so the ink is the body alone.
    EXPECT_EQ(InkBounds(Orn::Test::Render(button)), juce::Rectangle<int>(2, 2, 56, 11));

    button.SetDrawShadow(false);
    EXPECT_EQ(InkBounds(Orn::Test::Render(button)), juce::Rectangle<int>(2, 2, 56, 16));
}

TEST(DragButtonGolden, BackgroundAtRestDraggedAndDisabled)
{
    constexpr int w = 60;
    constexpr int h = 25;
    // The three states are drawn side by side into one 180 x 25 image, one 60-pixel column each.
    juce::Image image(juce::Image::ARGB, 3 * w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    for (int state = 0; state < 3; ++state)
    {
        DragButton button;
        button.setBounds(0, 0, w, h);
        if (state == 1)
        {
            const juce::Point<float> at{20.0f, 10.0f};
            button.mouseDown(Event(button, at, left, at, false));
        }
        if (state == 2)
            button.setEnabled(false);

        // setOrigin moves the origin relative to the current one, so the saved state is needed.
        // Without it, the third state would land at 60 + 120 = 180, outside the image.
        juce::Graphics::ScopedSaveState saved(g);
        g.setOrigin(state * w, 0);
        // DrawBackground is called directly rather than through painting, so only what it draws
        // ends up in the golden image.
        button.DrawBackground(g);
    }

    EXPECT_TRUE(Orn::Test::MatchesGolden(image, "DragButtonBackground"));
}
} // namespace
