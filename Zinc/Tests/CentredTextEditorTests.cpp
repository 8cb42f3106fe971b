// CentredTextEditor, CentredLabel and KnobLabel without a display: the key table, the centred
// layout and its caret, the mouse-to-index rule, the undo history, and what the labels hand
// their editors. Keys and mouse events are delivered straight to the editor.
#include "Widgets/CentredLabel.h"
#include "Widgets/CentredTextEditor.h"
#include "Widgets/KnobLabel.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Orn::Test::MakeMouseEvent;
using Orn::Zinc::CentredLabel;
using Orn::Zinc::CentredTextEditor;
using Orn::Zinc::KnobLabel;

const auto command = juce::ModifierKeys::commandModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

// Character 0 means the key carries no text, so it can only act as an editing or command key.
juce::KeyPress Key(int keyCode, int modifiers = 0, juce::juce_wchar character = 0)
{
    return juce::KeyPress(keyCode, juce::ModifierKeys(modifiers), character);
}

// A printable key as the X11 layer reports it: key code and text character are the character.
juce::KeyPress CharKey(juce::juce_wchar character, int modifiers = 0)
{
    // Both the key code and the text character are set to the character itself, as in the comment
    // above.
    return Key(static_cast<int>(character), modifiers, character);
}

void Type(juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed(CharKey(c));
}

juce::MouseEvent Press(juce::Component& c, juce::Point<float> p)
{
    // A left-button mouse event at p in the component's coordinates.
    return MakeMouseEvent(c, p, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 14 px font in a 20 px tall editor puts the text band 3 px from the top: (20 - 14) / 2.
        editor.applyFontToAllText(juce::Font(14.0f));
        editor.setBounds(0, 0, 100, 20);
    }

    // Text set as a label sets it, then caret and selection.
    void Start(const juce::String& text, juce::Range<int> selection)
    {
        // Passing false sets the text without notifying listeners, so only the tests' own edits
        // count as changes and undo steps.
        editor.setText(text, false);
        editor.setHighlightedRegion(selection);
    }

    juce::Rectangle<float> Box(int index)
    {
        // The glyphs are rebuilt first so the box matches the current text.
        editor.UpdateGlyphArrangement();
        return editor.GetGlyphs().getBoundingBox(index, 1, true);
    }

    CentredTextEditor editor;
};

// ---------------------------------------------------------------------------------------------
// Key table

TEST_F(EditorTest, BackspaceDeletesBeforeTheCaretOrTheSelection)
{
    struct Case
    {
        const char* name;
        juce::Range<int> selection; // [anchor, end]; the caret goes to the end
        const char* expected;
        int caret;
    };
    // In "1234", Backspace at caret 2 removes '2' and leaves the caret at 1. A selection is
    // removed whole. At caret 0 nothing is removed, yet the key still counts as consumed.
    const Case cases[] = {
        {"caret inside", {2, 2}, "134", 1},
        {"caret at end", {4, 4}, "123", 3},
        {"selection", {1, 3}, "14", 1},
        {"caret at start", {0, 0}, "1234", 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("1234", c.selection);
        EXPECT_TRUE(editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8)));
        EXPECT_EQ(editor.getText(), c.expected);
        EXPECT_EQ(editor.getCaretPosition(), c.caret);
        EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>::emptyRange(c.caret));
    }
}

TEST_F(EditorTest, BackspaceOnEmptyTextIsNotConsumed)
{
    Start({}, {});
    // With no text, Backspace is passed on rather than consumed.
    EXPECT_FALSE(editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8)));
    EXPECT_EQ(editor.getText(), "");

    // With a modifier Backspace is no editing key.
    Start("12", {2, 2});
    EXPECT_FALSE(editor.keyPressed(Key(juce::KeyPress::backspaceKey, shift, 8)));
    EXPECT_EQ(editor.getText(), "12");
}

TEST_F(EditorTest, LeftAndRightFollowTheShiftRule)
{
    struct Case
    {
        const char* name;
        juce::Range<int> start; // anchor, end (caret at end)
        int caretBefore;        // -1: as setHighlightedRegion leaves it
        int key;
        int modifiers;
        int caret, anchor, end;
    };
    // The anchor and end are the raw selection ends, in the order the key left them; the
    // highlighted region is their sorted range.
    const Case cases[] = {
        {"left, no shift", {1, 3}, -1, juce::KeyPress::leftKey, 0, 2, 2, 2},
        {"right, no shift", {2, 2}, -1, juce::KeyPress::rightKey, 0, 3, 3, 3},
        {"left stops at 0", {0, 0}, -1, juce::KeyPress::leftKey, 0, 0, 0, 0},
        {"right stops at the end", {4, 4}, -1, juce::KeyPress::rightKey, 0, 4, 4, 4},
        {"ctrl does not count", {2, 2}, -1, juce::KeyPress::leftKey, command, 1, 1, 1},
        // Empty selection: from its start to the new caret, in order.
        {"shift left, empty", {2, 2}, -1, juce::KeyPress::leftKey, shift, 1, 1, 2},
        {"shift right, empty", {2, 2}, -1, juce::KeyPress::rightKey, shift, 3, 2, 3},
        // Caret at the selection's start: the start follows the caret.
        {"shift right, caret at start", {1, 3}, 1, juce::KeyPress::rightKey, shift, 2, 2, 3},
        {"shift left, caret at start", {1, 3}, 1, juce::KeyPress::leftKey, shift, 0, 0, 3},
        // Otherwise the end follows the caret.
        {"shift left, caret at end", {1, 3}, -1, juce::KeyPress::leftKey, shift, 2, 1, 2},
        {"shift right, caret at end", {1, 3}, -1, juce::KeyPress::rightKey, shift, 4, 1, 4},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start("1234", c.start);
        if (c.caretBefore >= 0)
        {
            // Shift+Left from the selection's end builds a selection with the caret at its start.
            Start("1234", juce::Range<int>::emptyRange(c.start.getEnd()));
            // For example, start {1, 3} with caretBefore 1: an empty caret at 3 followed by two
            // Shift+Left presses gives selection 1 to 3 with the caret at 1.
            for (int i = c.start.getEnd(); i > c.caretBefore; --i)
                editor.keyPressed(Key(juce::KeyPress::leftKey, shift));
            ASSERT_EQ(editor.getHighlightedRegion(), c.start);
            ASSERT_EQ(editor.getCaretPosition(), c.caretBefore);
        }

        EXPECT_TRUE(editor.keyPressed(Key(c.key, c.modifiers)));
        EXPECT_EQ(editor.getCaretPosition(), c.caret);
        EXPECT_EQ(editor.GetSelectionAnchor(), c.anchor);
        EXPECT_EQ(editor.GetSelectionEnd(), c.end);
        // After each arrow key, the caret component must already sit on the new caret rectangle.
        EXPECT_EQ(editor.GetCaretComponent().getBounds(), editor.getCaretRectangle());
    }
}

TEST_F(EditorTest, UndoAndRedoNeedExactlyTheirModifiers)
{
    // Typing with all four characters selected replaces them, so the undo step holds both the old
    // text and the old selection.
    Start("1234", {0, 4});
    Type(editor, "5");
    ASSERT_EQ(editor.getText(), "5");

    // Extra modifiers do not undo, and a control character is not typed.
    EXPECT_FALSE(editor.keyPressed(Key('z', command | juce::ModifierKeys::altModifier)));
    EXPECT_EQ(editor.getText(), "5");

    EXPECT_TRUE(editor.keyPressed(Key('z', command)));
    EXPECT_EQ(editor.getText(), "1234");
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 4)); // the selection comes back too

    EXPECT_FALSE(editor.keyPressed(Key('z', command | shift | juce::ModifierKeys::altModifier)));
    EXPECT_EQ(editor.getText(), "1234");

    // Redo is Command+Shift with the capital key code 'Z'; the caret ends after the redone "5".
    EXPECT_TRUE(editor.keyPressed(Key('Z', command | shift)));
    EXPECT_EQ(editor.getText(), "5");
    EXPECT_EQ(editor.getCaretPosition(), 1);

    // Shift+Z alone is a capital letter.
    EXPECT_TRUE(editor.keyPressed(CharKey('Z', shift)));
    EXPECT_EQ(editor.getText(), "5Z");
}

TEST_F(EditorTest, UndoStepsBackOneEditAtATime)
{
    Start("12", {2, 2});
    Type(editor, "3");
    editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8));
    editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8));
    ASSERT_EQ(editor.getText(), "1");

    // The history is "12" then "123" then "12" then "1", so three undos walk back through the
    // states in reverse.
    const char* expected[] = {"12", "123", "12"};
    for (const auto* text : expected)
    {
        editor.keyPressed(Key('z', command));
        EXPECT_EQ(editor.getText(), text);
    }
    // The text from setText is not an undo step, so a fourth undo changes nothing.
    editor.keyPressed(Key('z', command)); // nothing left: the label's text stays
    EXPECT_EQ(editor.getText(), "12");
}

TEST_F(EditorTest, ArrowsUpDownAreConsumedTabAndControlKeysAreNot)
{
    Start("12", {1, 1});
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool consumed;
    };
    // Up and Down are consumed but do nothing. Tab, Home, Shift+Return, Ctrl+A (control character
    // 1) and Delete (character 127) are passed on, and none of them changes the text or the caret.
    const Case cases[] = {
        {"up", Key(juce::KeyPress::upKey), true},
        {"down", Key(juce::KeyPress::downKey), true},
        {"tab", Key(juce::KeyPress::tabKey, 0, '\t'), false},
        {"home", Key(juce::KeyPress::homeKey), false},
        {"return with shift", Key(juce::KeyPress::returnKey, shift, '\r'), false},
        {"ctrl+a (no select-all key)", Key('a', command, 1), false},
        {"delete (DEL character)", Key(juce::KeyPress::deleteKey, 0, 127), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor.keyPressed(c.key), c.consumed);
        EXPECT_EQ(editor.getText(), "12");
        EXPECT_EQ(editor.getCaretPosition(), 1);
    }

    // Any other key types its character, modifiers or not.
    EXPECT_TRUE(editor.keyPressed(CharKey('7', juce::ModifierKeys::altModifier)));
    EXPECT_EQ(editor.getText(), "172");
}

TEST_F(EditorTest, TypingMovesOnlyTheCaret)
{
    Start({}, {});
    Type(editor, "12");
    // Typing moves only the caret; the anchor and end stay at 0.
    EXPECT_EQ(editor.getCaretPosition(), 2);
    EXPECT_EQ(editor.GetSelectionAnchor(), 0);
    EXPECT_EQ(editor.GetSelectionEnd(), 0);

    // Shift+Left selects between the anchor and the new caret.
    editor.keyPressed(Key(juce::KeyPress::leftKey, shift));
    // Because the anchor stayed at 0, Shift+Left from caret 2 selects 0 to 1.
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 1));
    EXPECT_EQ(editor.getCaretPosition(), 1);
}

TEST_F(EditorTest, TypingReplacesTheSelection)
{
    Start("1234", {1, 3});
    Type(editor, "x");
    // "23" is replaced by "x"; the caret goes to 2, after the x.
    EXPECT_EQ(editor.getText(), "1x4");
    EXPECT_EQ(editor.getCaretPosition(), 2);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>::emptyRange(1));
}

TEST_F(EditorTest, InsertedLineBreaksBecomeSpaces)
{
    Start("12", {1, 1});
    // Each of '\r' and '\n' becomes its own space, so four characters go in at 1 and the caret
    // ends at 1 + 4 = 5.
    editor.insertTextAtCaret("a\r\nb");
    EXPECT_EQ(editor.getText(), "1a  b2");
    EXPECT_EQ(editor.getCaretPosition(), 5);
}

TEST_F(EditorTest, TextChangesNotifyListeners)
{
    struct Counter : juce::TextEditor::Listener
    {
        void textEditorTextChanged(juce::TextEditor&) override { ++changes; }
        int changes = 0;
    } counter;
    editor.addListener(&counter);

    Start("12", {2, 2});
    Type(editor, "3");
    editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8));
    // The message loop is run until two changes arrive, one for the typed character and one for
    // Backspace; setText(false) in Start adds none.
    Orn::Test::RunMessageLoopUntil([&] { return counter.changes >= 2; }, 1000);
    EXPECT_EQ(counter.changes, 2);
    editor.removeListener(&counter);
}

TEST_F(EditorTest, CutEmptiesTheWholeTextAndCanBeUndone)
{
    Start("1234", {1, 3});
    // Command+X empties the whole text even though only 1 to 3 is selected, and Command+Z still
    // brings it back.
    EXPECT_TRUE(editor.keyPressed(Key('x', command)));
    EXPECT_EQ(editor.getText(), "");
    EXPECT_EQ(editor.getCaretPosition(), 0);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>());

    editor.keyPressed(Key('z', command));
    EXPECT_EQ(editor.getText(), "1234");
}

TEST_F(EditorTest, TextInputTargetAnswers)
{
    Start("1234", {1, 3});
    EXPECT_TRUE(editor.isTextInputActive());
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(1, 3));
    // The editor answers an empty string for this range.
    EXPECT_EQ(editor.getTextInRange({0, 4}), "");
    EXPECT_EQ(editor.getTotalNumChars(), 4);

    // Out-of-range selections are held to the text.
    editor.setHighlightedRegion({2, 40});
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(2, 4));
    EXPECT_EQ(editor.getCaretPosition(), 4);

    // Text bounds are the glyph boxes.
    const auto bounds = editor.getTextBounds({1, 3}).getBounds();
    // The bounds of range 1 to 3 are the union of the boxes of glyphs 1 and 2; an empty range
    // gives an empty rectangle.
    EXPECT_EQ(bounds, (Box(1).getUnion(Box(2))).getSmallestIntegerContainer());
    EXPECT_TRUE(editor.getTextBounds({4, 4}).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST_F(EditorTest, EmptyEditorHasItsCaretInTheMiddle)
{
    Start({}, {});
    // With no text, the 2 px caret is centred: x = 50 - 1 = 49, y = 3, height 14, the font height.
    EXPECT_EQ(editor.getCaretRectangle(), juce::Rectangle<int>(49, 3, 2, 14));
    // Setting the same size again does not call resized, so the size is changed and restored to
    // make the caret component be placed through resized.
    editor.setBounds(0, 0, 100, 20); // same size: place it through resized
    editor.setBounds(0, 0, 101, 20);
    editor.setBounds(0, 0, 100, 20);
    EXPECT_EQ(editor.GetCaretComponent().getBounds(), juce::Rectangle<int>(49, 3, 2, 14));
}

TEST_F(EditorTest, ShortTextIsCentredOnTheFittedBaseline)
{
    Start("1234", {4, 4});
    editor.UpdateGlyphArrangement();
    auto glyphs = editor.GetGlyphs();
    ASSERT_EQ(glyphs.getNumGlyphs(), 4);

    juce::GlyphArrangement fitted;
    // The expected layout is JUCE's single-line fitted text, centred in the 100 x 20 box.
    fitted.addFittedText(juce::Font(14.0f), "1234", 0, 0, 100, 20, juce::Justification::centred, 1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(glyphs.getGlyph(i).getLeft(), fitted.getGlyph(i).getLeft(), 1.0e-3f);
        EXPECT_FLOAT_EQ(glyphs.getGlyph(i).getBaselineY(), fitted.getGlyph(i).getBaselineY());
    }
    const auto box = glyphs.getBoundingBox(0, 4, true);
    EXPECT_NEAR(box.getCentreX(), 50.0f, 1.0f);
    // The caret at index 4 sits at the rounded right edge of the last glyph, inside the text band.
    EXPECT_EQ(editor.getCaretRectangle(), juce::Rectangle<int>(juce::roundToInt(box.getRight()), 3, 2, 14));
}

TEST_F(EditorTest, WideTextStartsLikeTheCentredLayoutAndRunsPastTheEdge)
{
    const juce::String text("12345678901234567890");
    Start(text, {0, 0});
    editor.UpdateGlyphArrangement();
    auto glyphs = editor.GetGlyphs();
    ASSERT_EQ(glyphs.getNumGlyphs(), text.length());

    juce::GlyphArrangement fitted;
    fitted.addFittedText(juce::Font(14.0f), text, 0, 0, 100, 20, juce::Justification::centred, 1);
    juce::GlyphArrangement natural;
    natural.addLineOfText(juce::Font(14.0f), text, 0, 0);

    // The first glyph starts where the fitted layout starts, but each glyph keeps its natural
    // width, so twenty digits run past x 100.
    EXPECT_FLOAT_EQ(glyphs.getGlyph(0).getLeft(), fitted.getBoundingBox(0, 1, true).getX());
    EXPECT_FLOAT_EQ(glyphs.getGlyph(0).getBaselineY(), fitted.getGlyph(0).getBaselineY());
    EXPECT_GT(glyphs.getGlyph(text.length() - 1).getRight(), 100.0f);
    for (int i = 0; i < text.length(); ++i) // never squashed
        EXPECT_FLOAT_EQ(glyphs.getGlyph(i).getBounds().getWidth(), natural.getGlyph(i).getBounds().getWidth());
}

TEST_F(EditorTest, ClicksPlaceTheCaretByGlyphHalves)
{
    Start("1234", {0, 0});
    const auto first = Box(0);
    const auto third = Box(2);
    const float y = first.getCentreY();

    struct Case
    {
        const char* name;
        juce::Point<float> position;
        int index;
    };
    // The left half of a glyph gives its own index and the right half gives the next index. Points
    // left of the text give 0. Points right of it, above the line or below it give the end, 4.
    const Case cases[] = {
        {"left of the text", {first.getX() - 5.0f, y}, 0},
        {"on the first glyph's left edge", {first.getX(), y}, 0},
        {"left half of the third glyph", {third.getX() + 1.0f, y}, 2},
        {"right half of the third glyph", {third.getRight() - 1.0f, y}, 3},
        {"right of the text", {Box(3).getRight() + 5.0f, y}, 4},
        {"above the line", {third.getX() + 1.0f, first.getY() - 1.0f}, 4},
        {"below the line", {third.getX() + 1.0f, first.getBottom() + 0.5f}, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor.mouseDown(Press(editor, c.position));
        EXPECT_EQ(editor.getCaretPosition(), c.index);
        EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>::emptyRange(c.index));
        EXPECT_EQ(editor.getCharIndexForPoint(c.position.roundToInt()), c.index);
        EXPECT_EQ(editor.GetCaretComponent().getBounds(), editor.getCaretRectangle());
    }

    // In an empty editor any click gives index 0.
    Start({}, {});
    editor.mouseDown(Press(editor, {80.0f, 10.0f}));
    EXPECT_EQ(editor.getCaretPosition(), 0);
}

TEST_F(EditorTest, DragSelectsFromThePressAndDoubleClickSelectsAll)
{
    Start("1234", {0, 0});
    const float y = Box(0).getCentreY();
    // A press on the right half of the last glyph gives 4; a drag to the left half of glyph 1
    // gives 1, so the anchor is 4 and the end and caret are 1.
    editor.mouseDown(Press(editor, {Box(3).getRight() - 1.0f, y}));
    editor.mouseDrag(Press(editor, {Box(1).getX() + 1.0f, y}));
    EXPECT_EQ(editor.GetSelectionAnchor(), 4);
    EXPECT_EQ(editor.GetSelectionEnd(), 1);
    EXPECT_EQ(editor.getCaretPosition(), 1);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(1, 4));

    // A double click selects all the text and puts the caret at the end, wherever it lands.
    editor.mouseDoubleClick(Press(editor, {Box(1).getX() + 1.0f, y}));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 4));
    EXPECT_EQ(editor.getCaretPosition(), 4);
}

TEST_F(EditorTest, TheDrawnCaretIsTheCaretOfTheCaretPosition)
{
    // Starting with all selected (caret 4), the caret then goes to 3 (Left), 2 (Shift+Left), 3
    // ("9" replaces "3"), 2 (Backspace) and 3 (undo).
    Start("1234", {0, 4});
    std::vector<juce::Rectangle<int>> seen;
    const auto check = [&] {
        const auto drawn = editor.GetCaretComponent().getBounds();
        EXPECT_EQ(editor.getCaretRectangleForCharIndex(editor.getCaretPosition()), drawn);
        EXPECT_EQ(editor.getCaretRectangle(), drawn);
        seen.push_back(drawn);
    };

    check();
    editor.keyPressed(Key(juce::KeyPress::leftKey));
    check();
    editor.keyPressed(Key(juce::KeyPress::leftKey, shift));
    check();
    Type(editor, "9");
    check();
    editor.keyPressed(Key(juce::KeyPress::backspaceKey, 0, 8));
    check();
    editor.keyPressed(Key('z', command));
    check();

    // The caret moved with every step; the undo brings back the state before the Backspace.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen[i].getX(), seen[i - 1].getX()) << "step " << i;
    // After the undo the caret is back where it was before Backspace.
    EXPECT_EQ(seen[5], seen[3]);
}

TEST_F(EditorTest, PaintsHighlightAndTextInTheirColours)
{
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colours::blue);
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::red);
    editor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::lime);
    // Glyphs 2 and 3 are selected, so the unselected glyphs draw in red, the selected ones in lime
    // and the highlight in blue.
    Start("8888", {2, 4});

    const auto image = Orn::Test::Render(editor);
    int red = 0, lime = 0, blue = 0;
    int redMaxX = 0, limeMinX = 100;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (p.getRed() > 200 && p.getGreen() < 60 && p.getBlue() < 60)
                ++red, redMaxX = std::max(redMaxX, x);
            if (p.getGreen() > 200 && p.getRed() < 60 && p.getBlue() < 60)
                ++lime, limeMinX = std::min(limeMinX, x);
            if (p.getBlue() > 200 && p.getRed() < 60 && p.getGreen() < 60)
                ++blue;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(lime, 0);
    EXPECT_GT(blue, 0);
    EXPECT_LT(redMaxX, limeMinX); // unselected glyphs left of the selected ones

    // The highlight spans the selected glyphs at the font's height, centred vertically.
    const int startX = static_cast<int>(Box(2).getX());
    const int endX = static_cast<int>(Box(3).getRight());
    EXPECT_TRUE(image.getPixelAt(startX + 1, 4).getBlue() > 200 || image.getPixelAt(startX + 1, 4).getGreen() > 200);
    EXPECT_EQ(image.getPixelAt(endX + 2, 10).getBlue(), 0);
    // The highlight band starts at y 3, so y 1 holds no blue, and nothing lies 2 px past the last
    // glyph.
    EXPECT_EQ(image.getPixelAt(startX + 1, 1).getBlue(), 0); // above the band ((20 - 14) / 2 = 3)
}

TEST(CentredTextEditorCaret, BlinkTimerHidesTheCaretWithoutFocus)
{
    CentredTextEditor editor;
    editor.setBounds(0, 0, 100, 20);
    auto& caret = const_cast<juce::Component&>(editor.GetCaretComponent());
    // The caret is shown by hand without keyboard focus; the blink timer must hide it within 2 s
    // and then keep it hidden for another 900 ms.
    caret.setVisible(true);
    Orn::Test::RunMessageLoopUntil([&] { return !caret.isVisible(); }, 2000);
    EXPECT_FALSE(caret.isVisible());
    Orn::Test::RunMessageLoopFor(900);
    EXPECT_FALSE(caret.isVisible());
}

// ---------------------------------------------------------------------------------------------
// Labels

class LabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label.setBounds(0, 0, 100, 20);
        // The label is placed in a headless window, so the editor can be shown without a display.
        window.Hold(label);
    }

    void TearDown() override
    {
        // This closes any editor a test left open, discarding its text.
        if (label.isBeingEdited())
            label.hideEditor(true);
    }

    CentredTextEditor* Open()
    {
        label.showEditor();
        // This is null if the label did not create a CentredTextEditor, which lets each test
        // assert that first.
        return dynamic_cast<CentredTextEditor*>(label.getCurrentTextEditor());
    }

    Orn::Test::HeadlessWindow window;
    CentredLabel label{"value", "12"};
};

TEST_F(LabelTest, EditorOpensWithEverythingSelected)
{
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), "12");
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 2));
    EXPECT_EQ(editor->getBounds(), label.getLocalBounds());
    EXPECT_FALSE(editor->isPopupMenuEnabled());
}

TEST_F(LabelTest, ReturnCommitsAndEscapeDiscards)
{
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->setText("42", false);
    // Return is consumed, but the label closes its editor through the message loop, so the test
    // waits before reading the committed text.
    EXPECT_TRUE(editor->keyPressed(Key(juce::KeyPress::returnKey, 0, '\r')));
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !label.isBeingEdited(); }, 1000));
    EXPECT_EQ(label.getText(), "42");

    // Escape discards the edit both without modifiers and with Shift+Command, so the label keeps
    // "42".
    for (const int modifiers : {0, static_cast<int>(shift | command)})
    {
        editor = Open();
        ASSERT_NE(editor, nullptr);
        editor->setText("77", false);
        EXPECT_TRUE(editor->keyPressed(Key(juce::KeyPress::escapeKey, modifiers, 27)));
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !label.isBeingEdited(); }, 1000));
        EXPECT_EQ(label.getText(), "42");
    }
}

TEST_F(LabelTest, NinthCharacterIsRefused)
{
    label.setText({}, juce::dontSendNotification);
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    // This label allows at most eight characters, so the ninth typed character is refused.
    Type(*editor, "123456789");
    EXPECT_EQ(editor->getText(), "12345678");
    EXPECT_EQ(editor->getCaretPosition(), 8);

    // Selected text does not count towards the limit.
    editor->setHighlightedRegion({6, 8});
    // The two selected characters are replaced, so typing two more still stays within eight.
    Type(*editor, "ab");
    EXPECT_EQ(editor->getText(), "123456ab");
}

TEST_F(LabelTest, AllowedCharactersFilterTypedText)
{
    label.allowedCharacters = "0123456789.-";
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Characters outside allowedCharacters are dropped, and the caret advances only for those
    // inserted.
    Type(*editor, "-a1.5x");
    EXPECT_EQ(editor->getText(), "-1.5");
    EXPECT_EQ(editor->getCaretPosition(), 4);
}

TEST_F(LabelTest, CutWithPartOfTheTextSelectedEmptiesItAll)
{
    label.setText("1234", juce::dontSendNotification);
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->setHighlightedRegion({1, 3});
    // Character 24 is the control code Ctrl+X produces; it cuts everything although only 1 to 3 is
    // selected.
    EXPECT_TRUE(editor->keyPressed(Key('x', command, 24)));
    EXPECT_EQ(editor->getText(), "");
}

TEST_F(LabelTest, AfterTypingShiftLeftSelectsFromTheAnchor)
{
    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    // The label opens its editor with "12" all selected, so typing replaces it.
    Type(*editor, "345"); // replaces "12": anchor and end at 0, caret 3
    EXPECT_EQ(editor->getText(), "345");
    editor->keyPressed(Key(juce::KeyPress::leftKey, shift));
    // The anchor stays at 0, so Shift+Left from caret 3 selects 0 to 2.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 2));
}

class EditingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The label font is given a size and weight that no default has, so the test can see it reach
    // the editor.
    juce::Font getLabelFont(juce::Label&) override { return juce::Font(23.0f, juce::Font::bold); }
};

TEST_F(LabelTest, ColoursAndFontReachTheEditor)
{
    EditingLookAndFeel laf;
    laf.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::navy);
    label.setLookAndFeel(&laf);
    label.setColour(juce::TextEditor::highlightColourId, juce::Colours::orange);
    label.setColour(juce::CaretComponent::caretColourId, juce::Colours::pink);
    label.setColour(juce::Label::textWhenEditingColourId, juce::Colours::red);
    label.setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::green);

    auto* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colours::orange);
    EXPECT_EQ(editor->findColour(juce::CaretComponent::caretColourId), juce::Colours::pink);
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colours::red);
    EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId), juce::Colours::green);
    // Each editing colour set on the label lands on the matching editor colour id; the background
    // comes from the look-and-feel's editing background.
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colours::navy); // from the look-and-feel
    EXPECT_EQ(editor->getFont(), juce::Font(23.0f, juce::Font::bold));

    label.hideEditor(true);
    // The look-and-feel is detached before this local object is destroyed at the end of the test.
    label.setLookAndFeel(nullptr);
}

TEST(KnobLabel, EditorTakesTheLabelsFontAndLookAndFeelButNoColours)
{
    EditingLookAndFeel laf;
    Orn::Test::HeadlessWindow window;
    KnobLabel label;
    window.Hold(label);
    label.setLookAndFeel(&laf);
    label.setFont(juce::Font(19.0f));
    label.maxTextLength = 3;
    label.allowedCharacters = "0123456789";
    label.setColour(juce::TextEditor::textColourId, juce::Colours::red);
    label.setBounds(0, 0, 60, 20);
    label.setText("5", juce::dontSendNotification);

    label.showEditor();
    auto* editor = dynamic_cast<CentredTextEditor*>(label.getCurrentTextEditor());
    ASSERT_NE(editor, nullptr);
    // The font set on the label wins over the look-and-feel's 23 px bold label font.
    EXPECT_EQ(editor->getFont(), juce::Font(19.0f));
    EXPECT_EQ(&editor->getLookAndFeel(), &laf);
    // A text colour set on the label is not passed to this editor.
    EXPECT_FALSE(editor->isColourSpecified(juce::TextEditor::textColourId));
    EXPECT_FALSE(editor->isPopupMenuEnabled());

    Type(*editor, "12a345");
    // The digits filter drops 'a' and the limit of 3 stops "45", leaving "123".
    EXPECT_EQ(editor->getText(), "123");

    label.hideEditor(true);
    label.setLookAndFeel(nullptr);
}
} // namespace
