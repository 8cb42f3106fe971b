/*
 * Single-line editor that centres its text and does its own layout, drawing, caret, selection and
 * undo on top of the text juce::TextEditor stores. UpdateGlyphArrangement rebuilds mGlyphs from
 * the current text and size before painting, caret rectangles, hit tests and moving right read
 * them, and glyph indices serve as character indices. The caret is a child component toggled by a
 * blink timer. Caret and selection are three indices, a negative caret meaning the end. Typing,
 * deleting and cutting go through Edit, which records an EditAction of whole before and after
 * states in mHistory and applies it via Restore, so undo and redo replay those states.
 */
#include "Widgets/CentredTextEditor.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// The caret flips visibility at each tick, so one on-off cycle lasts 760 ms.
constexpr int blinkIntervalMs = 380;

// Box of one glyph with whitespace included, so spaces have a width for caret and hit tests.
juce::Rectangle<float> GlyphBox(const juce::GlyphArrangement& glyphs, int index)
{
    return glyphs.getBoundingBox(index, 1, true);
}

// Caret rectangle of `index` in a laid-out text; `index` is 0..text length.
juce::Rectangle<int> CaretRectangleIn(const juce::GlyphArrangement& glyphs, int index, const juce::Font& font,
                                      int width, int height)
{
    const int h = juce::roundToInt(font.getHeight());
    const int n = glyphs.getNumGlyphs();

    // Empty text: a 2-pixel caret centred in the editor; width 100, height 30 and font height 14
    // give (49, 8, 2, 14).
    if (n == 0)
        return {width / 2 - 1, height / 2 - h / 2, 2, h};

    if (index >= 0 && index < n)
    {
        const auto box = GlyphBox(glyphs, index);
        return {juce::roundToInt(box.getX()), juce::roundToInt(box.getY()), 2, h};
    }

    // The end, or any index outside the text, puts the caret at the last glyph's right edge.
    const auto box = GlyphBox(glyphs, n - 1);
    return {juce::roundToInt(box.getRight()), juce::roundToInt(box.getY()), 2, h};
}

// X of the edge before glyph `index` (the right edge of the last glyph for the end), truncated.
int EdgeX(const juce::GlyphArrangement& glyphs, int index)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return 0;
    if (index < n)
        return static_cast<int>(GlyphBox(glyphs, index).getX());
    return static_cast<int>(GlyphBox(glyphs, n - 1).getRight());
}

// Characters below 32 include Return, Tab, Escape and the 0 that keys without text report.
bool IsControlCharacter(juce::juce_wchar c)
{
    // The X11 layer reports Delete as DEL (127): it is a control key, not text.
    return c < 32 || c == 127;
}
} // namespace

// One edit: the editor's state before and after it.
class CentredTextEditor::EditAction : public juce::UndoableAction
{
public:
    EditAction(CentredTextEditor& editorToChange, EditState stateBefore, EditState stateAfter)
        : mEditor(editorToChange), mBefore(std::move(stateBefore)), mAfter(std::move(stateAfter))
    {
    }

    bool perform() override
    {
        // UndoManager::perform calls this at once, so recording an edit is also what applies it.
        mEditor.Restore(mAfter);
        return true;
    }

    bool undo() override
    {
        mEditor.Restore(mBefore);
        return true;
    }

    // The +1 gives each action at least one unit, even when both texts are empty.
    int getSizeInUnits() override { return mBefore.text.length() + mAfter.text.length() + 1; }

private:
    CentredTextEditor& mEditor;
    EditState mBefore;
    EditState mAfter;
};

CentredTextEditor::CentredTextEditor() : juce::TextEditor({}, 0)
{
    mCaret.SetPaint([this](LambdaComponent* c, juce::Graphics& g) {
        g.setColour(findColour(juce::CaretComponent::caretColourId, true));
        g.fillRect(c->getLocalBounds());
    });
    // Clicks on the caret belong to the editor.
    mCaret.setInterceptsMouseClicks(false, false);
    // Added hidden; Blink shows it only while the editor has keyboard focus.
    addChildComponent(mCaret);

    mBlinkTimer.SetInterval(blinkIntervalMs);
    mBlinkTimer.SetTimerCallback([this] { Blink(); });
    mBlinkTimer.StartTimer();
}

CentredTextEditor::~CentredTextEditor()
{
    // Stopped first so that no Blink runs during destruction; clearing the history then deletes
    // the EditActions, which hold a reference to this editor.
    mBlinkTimer.StopTimer();
    mHistory.clearUndoHistory();
}

//==============================================================================
// Layout and painting

void CentredTextEditor::UpdateGlyphArrangement() const
{
    const auto font = getFont();
    const auto text = getText();

    // The fitted layout only finds where centred text starts (left edge and baseline of its first
    // glyph); the whole text is laid out as one unfitted line and moved there, so caret and
    // selection indices address its glyphs.
    juce::GlyphArrangement fitted;
    fitted.addFittedText(font, text, 0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                         juce::Justification::centred, 1, 0.0f);

    mGlyphs.clear();
    // Empty text leaves mGlyphs empty, a case the caret and hit-test helpers handle separately.
    if (fitted.getNumGlyphs() == 0)
        return;

    mGlyphs.addLineOfText(font, text, 0.0f, 0.0f);
    const float left = GlyphBox(fitted, 0).getX();
    const float baseline = fitted.getGlyph(0).getBaselineY();
    // The line was laid out starting at x 0 on baseline 0, so these offsets place it exactly.
    mGlyphs.moveRangeOfGlyphs(0, mGlyphs.getNumGlyphs(), left, baseline);
}

void CentredTextEditor::paint(juce::Graphics& g)
{
    getLookAndFeel().fillTextEditorBackground(g, getWidth(), getHeight(), *this);
    UpdateGlyphArrangement();
    DrawHighlight(g);
    DrawText(g);
}

void CentredTextEditor::paintOverChildren(juce::Graphics&)
{
    // No outline.
}

void CentredTextEditor::DrawHighlight(juce::Graphics& g)
{
    if (mSelectionAnchor == mSelectionEnd)
        return;

    const int lo = std::min(mSelectionAnchor, mSelectionEnd);
    const int hi = std::max(mSelectionAnchor, mSelectionEnd);
    const int startX = EdgeX(mGlyphs, lo);
    // The highlight runs from the edge before the first selected glyph to the edge before the
    // first unselected one: selection 1..3 of "abcd" covers b and c.
    const int endX = EdgeX(mGlyphs, hi);
    const float fontHeight = getFont().getHeight();

    g.setColour(findColour(juce::TextEditor::highlightColourId));
    g.fillRect(juce::Rectangle<float>(static_cast<float>(startX), (static_cast<float>(getHeight()) - fontHeight) / 2.0f,
                                      static_cast<float>(endX - startX), fontHeight));
}

void CentredTextEditor::DrawText(juce::Graphics& g)
{
    const auto region = getHighlightedRegion();
    const auto textColour = findColour(juce::TextEditor::textColourId, false);
    const auto highlightedColour = findColour(juce::TextEditor::highlightedTextColourId, false);

    for (int i = 0; i < mGlyphs.getNumGlyphs(); ++i)
    {
        g.setColour(region.contains(i) ? highlightedColour : textColour);
        mGlyphs.getGlyph(i).draw(g);
    }
}

void CentredTextEditor::resized()
{
    PlaceCaret();
}

void CentredTextEditor::PlaceCaret()
{
    mCaret.setBounds(getCaretRectangle());
}

void CentredTextEditor::Blink()
{
    // Toggles while focused; without focus every tick hides the caret.
    mCaret.setVisible(hasKeyboardFocus(false) && !mCaret.isVisible());
}

//==============================================================================
// Text-input target

bool CentredTextEditor::isTextInputActive() const
{
    return true;
}

juce::Range<int> CentredTextEditor::getHighlightedRegion() const
{
    return {std::min(mSelectionAnchor, mSelectionEnd), std::max(mSelectionAnchor, mSelectionEnd)};
}

void CentredTextEditor::setHighlightedRegion(const juce::Range<int>& newRange)
{
    const int total = getTotalNumChars();
    // Both ends are clamped to the text and the caret goes to the range's end: with 5 characters,
    // range -2..9 gives anchor 0, end 5 and caret 5.
    mSelectionAnchor = juce::jlimit(0, total, newRange.getStart());
    mSelectionEnd = juce::jlimit(0, total, newRange.getEnd());
    mCaretPosition = mSelectionEnd;
    repaint();
    PlaceCaret();
}

void CentredTextEditor::setTemporaryUnderlining(const juce::Array<juce::Range<int>>&) {}

juce::String CentredTextEditor::getTextInRange(const juce::Range<int>&) const
{
    return {};
}

int CentredTextEditor::getCaretPosition() const
{
    return CaretIndex();
}

int CentredTextEditor::CaretIndex() const
{
    const int total = getTotalNumChars();
    // For "abc" a stored caret of -1 reads as 3, and so does a stored 7.
    return mCaretPosition < 0 ? total : std::min(mCaretPosition, total);
}

juce::Rectangle<int> CentredTextEditor::getCaretRectangleForCharIndex(int index) const
{
    // Rebuilt here because PlaceCaret asks right after edits, before any paint.
    UpdateGlyphArrangement();
    if (index < 0)
        index = getTotalNumChars();
    return CaretRectangleIn(mGlyphs, index, getFont(), getWidth(), getHeight());
}

juce::Rectangle<int> CentredTextEditor::getCaretRectangle() const
{
    return getCaretRectangleForCharIndex(getCaretPosition());
}

int CentredTextEditor::getCharIndexForPoint(juce::Point<int> point) const
{
    UpdateGlyphArrangement();
    return IndexAt(point.toFloat());
}

juce::RectangleList<int> CentredTextEditor::getTextBounds(juce::Range<int> textRange) const
{
    UpdateGlyphArrangement();
    juce::RectangleList<int> bounds;
    // Clamped to the glyphs; the text is one line, so a non-empty range yields one rectangle and
    // an empty one none.
    const auto range = textRange.getIntersectionWith({0, mGlyphs.getNumGlyphs()});
    if (!range.isEmpty())
        bounds.add(mGlyphs.getBoundingBox(range.getStart(), range.getLength(), true).getSmallestIntegerContainer());
    return bounds;
}

int CentredTextEditor::IndexAt(juce::Point<float> position) const
{
    const int n = mGlyphs.getNumGlyphs();
    if (n == 0 || GlyphBox(mGlyphs, 0).getX() >= position.x)
        return 0;

    for (int i = 0; i < n; ++i)
    {
        const auto box = GlyphBox(mGlyphs, i);
        // The nearer edge wins: for glyph 2 spanning x 20..30, x 24 gives 2 and x 26 gives 3.
        if (box.contains(position))
            return position.x <= box.getCentreX() ? i : i + 1;
    }
    // Any other point, right of the text or above or below the glyph boxes, gives the end.
    return n;
}

//==============================================================================
// Editing

CentredTextEditor::EditState CentredTextEditor::CurrentState() const
{
    return {getText(), mCaretPosition, mSelectionAnchor, mSelectionEnd};
}

void CentredTextEditor::Restore(const EditState& state)
{
    // Passing true notifies the editor's listeners, so undo and redo report text changes as typing
    // does.
    setText(state.text, true);
    mCaretPosition = state.caretPosition;
    mSelectionAnchor = state.selectionAnchor;
    mSelectionEnd = state.selectionEnd;
    PlaceCaret();
    repaint();
}

void CentredTextEditor::Edit(const EditState& after)
{
    // Each edit is its own undo step, unless insertTextAtCaret is grouping a selection's deletion
    // with the insertion.
    if (!mGroupingEdits)
        mHistory.beginNewTransaction();
    // mHistory takes ownership of the action and performs it, which applies `after` through
    // Restore.
    mHistory.perform(new EditAction(*this, CurrentState(), after));
}

void CentredTextEditor::insertTextAtCaret(const juce::String& textToInsert)
{
    auto* filter = getInputFilter();
    // One line: line breaks (from pasted text) become spaces.
    const auto inserted =
        (filter != nullptr ? filter->filterNewText(*this, textToInsert) : textToInsert).replaceCharacters("\r\n", "  ");
    // CR and LF each become one space, so a CR LF pair gives two spaces; text the filter drops
    // entirely changes nothing and records no undo step.
    if (inserted.isEmpty())
        return;

    // Replacing a selection is one step of the history.
    mHistory.beginNewTransaction();
    // Restores the previous flag on return, so later edits open their own transactions.
    const juce::ScopedValueSetter<bool> grouping(mGroupingEdits, true);

    if (!getHighlightedRegion().isEmpty())
        DeleteTextInRange(getHighlightedRegion());

    const auto text = getText();
    // Read after the deletion, which left the caret at the start of the removed range: "hello"
    // with 1..3 selected and "X" typed gives "hlo", then "hXlo" with caret 2.
    const int index = CaretIndex();

    auto after = CurrentState();
    after.text = text.substring(0, index) + inserted + text.substring(index);
    after.caretPosition = index + inserted.length();
    Edit(after);
}

void CentredTextEditor::DeleteTextInRange(juce::Range<int> range)
{
    const auto text = getText();
    if (text.isEmpty())
        return;

    const int start = std::max(0, range.getStart());
    // Caret and selection collapse to the range's start, never below 0. Backspace at caret 0
    // passes -1..0: substring(0, -1) is empty, so the text is unchanged and only Restore runs.
    EditState after{text.substring(0, range.getStart()) + text.substring(range.getEnd()), start, start, start};
    if (after.text == text)
        Restore(after); // nothing removed: only caret and selection move
    else
        Edit(after);
}

//==============================================================================
// Mouse

void CentredTextEditor::mouseDown(const juce::MouseEvent& e)
{
    UpdateGlyphArrangement();
    // A click collapses the selection to the clicked index, which a following drag keeps as the
    // anchor.
    mCaretPosition = mSelectionAnchor = mSelectionEnd = IndexAt(e.position);
    repaint();
    PlaceCaret();
}

void CentredTextEditor::mouseDrag(const juce::MouseEvent& e)
{
    UpdateGlyphArrangement();
    mCaretPosition = mSelectionEnd = IndexAt(e.position);
    repaint();
    PlaceCaret();
}

void CentredTextEditor::mouseDoubleClick(const juce::MouseEvent&)
{
    UpdateGlyphArrangement();
    setHighlightedRegion({0, mGlyphs.getNumGlyphs()});
}

//==============================================================================
// Keys

void CentredTextEditor::MoveCaretHorizontally(int newCaret, bool selecting)
{
    if (!selecting)
    {
        mSelectionAnchor = mSelectionEnd = newCaret;
    }
    else
    {
        const auto region = getHighlightedRegion();
        // No selection yet: it spans from where the empty selection sits to the new caret.
        if (region.isEmpty())
        {
            mSelectionAnchor = std::min(newCaret, region.getStart());
            mSelectionEnd = std::max(newCaret, region.getStart());
        }
        else if (CaretIndex() == region.getStart())
        {
            // Caret on the selection's left end, so that end moves: with 1..3 selected and caret
            // 1, shift+Left gives 0..3 and shift+Right gives 2..3.
            mSelectionAnchor = newCaret;
            mSelectionEnd = std::max(newCaret, region.getEnd());
        }
        else
        {
            // Caret on the right end, so that end moves: with 1..3 selected and caret 3,
            // shift+Left gives 1..2 and shift+Right gives 1..4.
            mSelectionAnchor = std::min(region.getStart(), newCaret);
            mSelectionEnd = newCaret;
        }
    }

    mCaretPosition = newCaret;
    PlaceCaret();
    repaint();
}

void CentredTextEditor::CopySelection()
{
    const auto region = getHighlightedRegion();
    const auto selected = getText().substring(region.getStart(), region.getEnd());
    if (selected.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard(selected);
}

bool CentredTextEditor::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers().withoutMouseButtons();
    const auto isCommand = [&key, &mods](int character, bool withShift) {
        // Modifiers must match exactly, with command plus shift only when asked, so Ctrl+Shift+Z
        // is not Ctrl+Z and any Alt fails; key codes are lower-cased so shifted letters match.
        const auto wanted = juce::ModifierKeys::commandModifier | (withShift ? juce::ModifierKeys::shiftModifier : 0);
        return mods.getRawFlags() == wanted
               && juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.getKeyCode())) == character;
    };

    if (key.getKeyCode() == juce::KeyPress::returnKey && mods == juce::ModifierKeys())
    {
        returnPressed();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        escapePressed();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::backspaceKey && mods == juce::ModifierKeys())
    {
        // Unhandled on empty text, so the key goes on to other listeners.
        if (getText().isEmpty())
            return false;

        const auto region = getHighlightedRegion();
        // Without a selection the character before the caret goes; at caret 0 nothing changes.
        if (region.isEmpty())
            DeleteTextInRange({CaretIndex() - 1, CaretIndex()});
        else
            DeleteTextInRange(region);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::leftKey)
    {
        MoveCaretHorizontally(std::max(CaretIndex() - 1, 0), mods.isShiftDown());
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::rightKey)
    {
        UpdateGlyphArrangement();
        // Glyphs are refreshed because their count bounds the caret on the right.
        MoveCaretHorizontally(std::min(CaretIndex() + 1, mGlyphs.getNumGlyphs()), mods.isShiftDown());
        return true;
    }

    if (isCommand('c', false))
    {
        newTransaction();
        CopySelection();
        return true;
    }

    if (isCommand('x', false))
    {
        newTransaction();
        CopySelection();
        // On empty text the cleared state is applied with Restore, which records no undo step.
        if (getText().isEmpty())
            Restore({});
        else
            Edit({});
        return true;
    }

    if (isCommand('v', false))
    {
        pasteFromClipboard();
        return true;
    }

    if (isCommand('z', false))
    {
        mHistory.undo();
        return true;
    }

    if (isCommand('z', true))
    {
        mHistory.redo();
        return true;
    }

    const auto character = key.getTextCharacter();
    // Control characters are never inserted; Up and Down are swallowed, and other control keys
    // such as Tab return false for other handlers.
    if (IsControlCharacter(character))
        return key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey;

    insertTextAtCaret(juce::String::charToString(character));
    return true;
}
} // namespace Orn::Zinc
