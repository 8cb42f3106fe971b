#pragma once

// One-line editor for typing a short value into a label. The text stays centred in the box while
// it is edited and is never squashed: text wider than the box runs past the right edge. The
// editor keeps its own caret, selection and glyph layout and draws everything itself; text, font,
// input filter and text-changed notifications stay the base editor's. Edits are kept in an undo
// history of the editor's own (Command+Z / Command+Shift+Z).
//
// Message thread only; editing, painting and layout allocate.

#include "Utils/Timer.h"
#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CentredTextEditor : public juce::TextEditor
{
public:
    CentredTextEditor();
    ~CentredTextEditor() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Text-input target, answered from the editor's own layout.
    bool isTextInputActive() const override;
    juce::Range<int> getHighlightedRegion() const override;
    void setHighlightedRegion(const juce::Range<int>& newRange) override;
    void setTemporaryUnderlining(const juce::Array<juce::Range<int>>& underlinedRegions) override;
    juce::String getTextInRange(const juce::Range<int>& range) const override;
    void insertTextAtCaret(const juce::String& textToInsert) override;
    int getCaretPosition() const override;
    juce::Rectangle<int> getCaretRectangleForCharIndex(int index) const override;
    int getCharIndexForPoint(juce::Point<int> point) const override;
    juce::RectangleList<int> getTextBounds(juce::Range<int> textRange) const override;

    // The caret as drawn, after a layout pass.
    juce::Rectangle<int> getCaretRectangle() const;

    // Lays the text out: it starts where the centred, fitted layout starts and sits on its
    // baseline, at the font's natural width.
    void UpdateGlyphArrangement() const;
    void DrawHighlight(juce::Graphics& g);
    void DrawText(juce::Graphics& g);
    // Removes [start, end) (clamped to the text) and puts caret and selection at the start.
    void DeleteTextInRange(juce::Range<int> range);

    int GetSelectionAnchor() const noexcept { return mSelectionAnchor; }
    int GetSelectionEnd() const noexcept { return mSelectionEnd; }
    const juce::GlyphArrangement& GetGlyphs() const noexcept { return mGlyphs; }
    const juce::Component& GetCaretComponent() const noexcept { return mCaret; }

private:
    struct EditState
    {
        juce::String text;
        int caretPosition = 0;
        int selectionAnchor = 0;
        int selectionEnd = 0;
    };
    class EditAction;

    EditState CurrentState() const;
    void Restore(const EditState& state);
    // Records the change from the current state to `after` in the history and applies it.
    void Edit(const EditState& after);
    // Caret index with a negative position read as the end of the text.
    int CaretIndex() const;
    int IndexAt(juce::Point<float> position) const;
    void MoveCaretHorizontally(int newCaret, bool selecting);
    void CopySelection();
    void PlaceCaret();
    void Blink();

    int mCaretPosition = 0;
    int mSelectionAnchor = 0;
    int mSelectionEnd = 0;
    mutable juce::GlyphArrangement mGlyphs;
    LambdaComponent mCaret;
    Timer mBlinkTimer;
    juce::UndoManager mHistory;
    bool mGroupingEdits = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CentredTextEditor)
};
} // namespace Orn::Zinc
