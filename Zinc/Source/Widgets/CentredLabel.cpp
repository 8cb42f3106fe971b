/*
 * Builds the label's in-place editor as a CentredTextEditor carrying the label's font, input
 * limits and colours; the label takes ownership of the returned editor.
 */
#include "Widgets/CentredLabel.h"

#include "Widgets/CentredTextEditor.h"

namespace Orn::Zinc
{
CentredLabel::CentredLabel(const juce::String& componentName, const juce::String& labelText)
    : juce::Label(componentName, labelText)
{
    setEditable(true, false, false);
}

juce::TextEditor* CentredLabel::createEditorComponent()
{
    auto* editor = new CentredTextEditor();
    editor->setPopupMenuEnabled(false);
    editor->applyFontToAllText(getLookAndFeel().getLabelFont(*this));
    editor->setInputRestrictions(maxTextLength, allowedCharacters);
    copyAllExplicitColoursTo(*editor);

    const auto copyIfSpecified = [this, editor](int labelColourId, int editorColourId) {
        // A colour set neither on the label nor by the look-and-feel is not copied, so the editor
        // keeps its own default.
        if (isColourSpecified(labelColourId) || getLookAndFeel().isColourSpecified(labelColourId))
            editor->setColour(editorColourId, findColour(labelColourId));
    };
    copyIfSpecified(juce::Label::textWhenEditingColourId, juce::TextEditor::textColourId);
    copyIfSpecified(juce::Label::backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId);
    copyIfSpecified(juce::Label::outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId);
    return editor;
}
} // namespace Orn::Zinc
