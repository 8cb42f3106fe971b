/*
 * Shared value-box plumbing for slider look-and-feels. The colours are written once onto a
 * look-and-feel, and the label's place is computed from the slider's text-box settings. The label
 * is set up from a font and a look-and-feel, and its editor is built from the label, so both draw
 * alike.
 */
#include "Widgets/ValueBox.h"

#include "Widgets/CentredTextEditor.h"

#include <algorithm>

namespace Orn::Zinc
{
// Every label and editor colour is white or transparent except the grey selection, so the box
// shows only its text over whatever the slider paints beneath.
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

juce::Rectangle<int> GetValueBoxBounds(const juce::Slider& slider)
{
    const int w = slider.getWidth();
    const int h = slider.getHeight();
    // Text-box sizes are clamped into 0..slider size, so the box stays inside the slider: a 150 px
    // text-box width on a 100 px slider gives 100.
    const int bw = std::max(0, std::min(slider.getTextBoxWidth(), w));
    const int bh = std::max(0, std::min(slider.getTextBoxHeight(), h));

    // Example: a 100x80 slider with a 60x20 box below gives {20, 60, 60, 20}.
    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft: return {0, (h - bh) / 2, bw, bh};
        case juce::Slider::TextBoxRight: return {w - bw, (h - bh) / 2, bw, bh};
        case juce::Slider::TextBoxAbove: return {(w - bw) / 2, 0, bw, bh};
        case juce::Slider::TextBoxBelow: return {(w - bw) / 2, h - bh, bw, bh};
        case juce::Slider::NoTextBox:
        default: return {};
    }
}

void SetUpValueBox(juce::Label& label, juce::LookAndFeel& lookAndFeel, const juce::Font& font, const juce::String& text)
{
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setKeyboardType(juce::TextInputTarget::decimalKeyboard);
    // dontSendNotification keeps the initial text from reaching the label's listeners.
    label.setText(text, juce::dontSendNotification);
    label.setLookAndFeel(&lookAndFeel);
}

juce::TextEditor* CreateValueBoxEditor(const juce::Label& label, int maxTextLength,
                                       const juce::String& allowedCharacters)
{
    // The editor copies the label's font and look-and-feel only when it is created; later changes
    // to the label do not reach an editor already made.
    auto* editor = new CentredTextEditor();
    editor->setPopupMenuEnabled(false);
    editor->applyFontToAllText(label.getFont());
    editor->setInputRestrictions(maxTextLength, allowedCharacters);
    editor->setLookAndFeel(&label.getLookAndFeel());
    return editor;
}
} // namespace Orn::Zinc
