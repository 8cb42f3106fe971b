#include "Widgets/ValueBox.h"

#include "Widgets/CentredTextEditor.h"

namespace Orn::Zinc
{
void SetValueBoxColours(juce::LookAndFeel& lookAndFeel)
{
    const auto white = juce::Colours::white;
    const auto clear = juce::Colours::transparentBlack;

    lookAndFeel.setColour(juce::Label::textColourId, white);
    lookAndFeel.setColour(juce::Label::backgroundColourId, clear);
    lookAndFeel.setColour(juce::Label::outlineColourId, clear);
    lookAndFeel.setColour(juce::Label::textWhenEditingColourId, white);
    lookAndFeel.setColour(juce::Label::backgroundWhenEditingColourId, clear);
    lookAndFeel.setColour(juce::Label::outlineWhenEditingColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::backgroundColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::textColourId, white);
    lookAndFeel.setColour(juce::TextEditor::highlightColourId, juce::Colours::grey);
    lookAndFeel.setColour(juce::TextEditor::highlightedTextColourId, white);
    lookAndFeel.setColour(juce::TextEditor::outlineColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::focusedOutlineColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::shadowColourId, clear);
}

void SetUpValueBox(juce::Label& label, juce::LookAndFeel& lookAndFeel, const juce::Font& font, const juce::String& text)
{
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setKeyboardType(juce::TextInputTarget::decimalKeyboard);
    label.setText(text, juce::dontSendNotification);
    label.setLookAndFeel(&lookAndFeel);
}

juce::TextEditor* CreateValueBoxEditor(const juce::Label& label, int maxTextLength, const juce::String& allowedCharacters)
{
    auto* editor = new CentredTextEditor();
    editor->setPopupMenuEnabled(false);
    editor->applyFontToAllText(label.getFont());
    editor->setInputRestrictions(maxTextLength, allowedCharacters);
    editor->setLookAndFeel(&label.getLookAndFeel());
    return editor;
}
} // namespace Orn::Zinc
