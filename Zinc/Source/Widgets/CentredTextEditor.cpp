#include "Widgets/CentredTextEditor.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
constexpr int blinkIntervalMs = 380;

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

    if (n == 0)
        return {width / 2 - 1, height / 2 - h / 2, 2, h};

    if (index >= 0 && index < n)
    {
        const auto box = GlyphBox(glyphs, index);
        return {juce::roundToInt(box.getX()), juce::roundToInt(box.getY()), 2, h};
    }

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
        : editor(editorToChange), before(std::move(stateBefore)), after(std::move(stateAfter))
    {
    }

    bool perform() override
    {
        editor.Restore(after);
        return true;
    }

    bool undo() override
    {
        editor.Restore(before);
        return true;
    }

    int getSizeInUnits() override { return before.text.length() + after.text.length() + 1; }

private:
    CentredTextEditor& editor;
    EditState before;
    EditState after;
};

CentredTextEditor::CentredTextEditor() : juce::TextEditor({}, 0)
{
    caret.SetPaint([this](LambdaComponent* c, juce::Graphics& g) {
        g.setColour(findColour(juce::CaretComponent::caretColourId, true));
        g.fillRect(c->getLocalBounds());
    });
    // Clicks on the caret belong to the editor.
    caret.setInterceptsMouseClicks(false, false);
    addChildComponent(caret);

    blinkTimer.SetInterval(blinkIntervalMs);
    blinkTimer.SetTimerCallback([this] { Blink(); });
    blinkTimer.StartTimer();
}

CentredTextEditor::~CentredTextEditor()
{
    blinkTimer.StopTimer();
    history.clearUndoHistory();
}

//==============================================================================
// Layout and painting

void CentredTextEditor::UpdateGlyphArrangement() const
{
    const auto font = getFont();
    const auto text = getText();

    juce::GlyphArrangement fitted;
    fitted.addFittedText(font, text, 0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                         juce::Justification::centred, 1, 0.0f);

    glyphs.clear();
    if (fitted.getNumGlyphs() == 0)
        return;

    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    const float left = GlyphBox(fitted, 0).getX();
    const float baseline = fitted.getGlyph(0).getBaselineY();
    glyphs.moveRangeOfGlyphs(0, glyphs.getNumGlyphs(), left, baseline);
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
    if (selectionAnchor == selectionEnd)
        return;

    const int lo = std::min(selectionAnchor, selectionEnd);
    const int hi = std::max(selectionAnchor, selectionEnd);
    const int startX = EdgeX(glyphs, lo);
    const int endX = EdgeX(glyphs, hi);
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

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        g.setColour(region.contains(i) ? highlightedColour : textColour);
        glyphs.getGlyph(i).draw(g);
    }
}

void CentredTextEditor::resized()
{
    PlaceCaret();
}

void CentredTextEditor::PlaceCaret()
{
    caret.setBounds(getCaretRectangle());
}

void CentredTextEditor::Blink()
{
    caret.setVisible(hasKeyboardFocus(false) && !caret.isVisible());
}

//==============================================================================
// Text-input target

bool CentredTextEditor::isTextInputActive() const
{
    return true;
}

juce::Range<int> CentredTextEditor::getHighlightedRegion() const
{
    return {std::min(selectionAnchor, selectionEnd), std::max(selectionAnchor, selectionEnd)};
}

void CentredTextEditor::setHighlightedRegion(const juce::Range<int>& newRange)
{
    const int total = getTotalNumChars();
    selectionAnchor = juce::jlimit(0, total, newRange.getStart());
    selectionEnd = juce::jlimit(0, total, newRange.getEnd());
    caretPosition = selectionEnd;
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
    return caretPosition < 0 ? total : std::min(caretPosition, total);
}

juce::Rectangle<int> CentredTextEditor::getCaretRectangleForCharIndex(int index) const
{
    UpdateGlyphArrangement();
    if (index < 0)
        index = getTotalNumChars();
    return CaretRectangleIn(glyphs, index, getFont(), getWidth(), getHeight());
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
    const auto range = textRange.getIntersectionWith({0, glyphs.getNumGlyphs()});
    if (!range.isEmpty())
        bounds.add(glyphs.getBoundingBox(range.getStart(), range.getLength(), true).getSmallestIntegerContainer());
    return bounds;
}

int CentredTextEditor::IndexAt(juce::Point<float> position) const
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0 || GlyphBox(glyphs, 0).getX() >= position.x)
        return 0;

    for (int i = 0; i < n; ++i)
    {
        const auto box = GlyphBox(glyphs, i);
        if (box.contains(position))
            return position.x <= box.getCentreX() ? i : i + 1;
    }
    return n;
}

//==============================================================================
// Editing

CentredTextEditor::EditState CentredTextEditor::CurrentState() const
{
    return {getText(), caretPosition, selectionAnchor, selectionEnd};
}

void CentredTextEditor::Restore(const EditState& state)
{
    setText(state.text, true);
    caretPosition = state.caretPosition;
    selectionAnchor = state.selectionAnchor;
    selectionEnd = state.selectionEnd;
    PlaceCaret();
    repaint();
}

void CentredTextEditor::Edit(const EditState& after)
{
    if (!groupingEdits)
        history.beginNewTransaction();
    history.perform(new EditAction(*this, CurrentState(), after));
}

void CentredTextEditor::insertTextAtCaret(const juce::String& textToInsert)
{
    auto* filter = getInputFilter();
    // One line: line breaks (from pasted text) become spaces.
    const auto inserted =
        (filter != nullptr ? filter->filterNewText(*this, textToInsert) : textToInsert).replaceCharacters("\r\n", "  ");
    if (inserted.isEmpty())
        return;

    // Replacing a selection is one step of the history.
    history.beginNewTransaction();
    const juce::ScopedValueSetter<bool> grouping(groupingEdits, true);

    if (!getHighlightedRegion().isEmpty())
        DeleteTextInRange(getHighlightedRegion());

    const auto text = getText();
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
    caretPosition = selectionAnchor = selectionEnd = IndexAt(e.position);
    repaint();
    PlaceCaret();
}

void CentredTextEditor::mouseDrag(const juce::MouseEvent& e)
{
    UpdateGlyphArrangement();
    caretPosition = selectionEnd = IndexAt(e.position);
    repaint();
    PlaceCaret();
}

void CentredTextEditor::mouseDoubleClick(const juce::MouseEvent&)
{
    UpdateGlyphArrangement();
    setHighlightedRegion({0, glyphs.getNumGlyphs()});
}

//==============================================================================
// Keys

void CentredTextEditor::MoveCaretHorizontally(int newCaret, bool selecting)
{
    if (!selecting)
    {
        selectionAnchor = selectionEnd = newCaret;
    }
    else
    {
        const auto region = getHighlightedRegion();
        if (region.isEmpty())
        {
            selectionAnchor = std::min(newCaret, region.getStart());
            selectionEnd = std::max(newCaret, region.getStart());
        }
        else if (CaretIndex() == region.getStart())
        {
            selectionAnchor = newCaret;
            selectionEnd = std::max(newCaret, region.getEnd());
        }
        else
        {
            selectionAnchor = std::min(region.getStart(), newCaret);
            selectionEnd = newCaret;
        }
    }

    caretPosition = newCaret;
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
        if (getText().isEmpty())
            return false;

        const auto region = getHighlightedRegion();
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
        MoveCaretHorizontally(std::min(CaretIndex() + 1, glyphs.getNumGlyphs()), mods.isShiftDown());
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
        history.undo();
        return true;
    }

    if (isCommand('z', true))
    {
        history.redo();
        return true;
    }

    const auto character = key.getTextCharacter();
    if (IsControlCharacter(character))
        return key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey;

    insertTextAtCaret(juce::String::charToString(character));
    return true;
}
} // namespace Orn::Zinc
