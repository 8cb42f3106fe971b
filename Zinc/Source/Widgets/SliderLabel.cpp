/*
 * Sizes the open value editor to its text and centres it at the top of the label; the editor
 * itself comes from CreateValueBoxEditor with the label's limits.
 */
#include "Widgets/SliderLabel.h"

#include "Widgets/ValueBox.h"

namespace Orn::Zinc
{
SliderLabel::SliderLabel() : juce::Label({}, {}) {}

void SliderLabel::resized()
{
    juce::Label::resized();

    auto* editor = getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setIndents(0, 0);
    const auto font = getFont();
    const int textWidth = font.getStringWidth(editor->getText());
    // Example: a 60 px label holding 20 px of text places the editor at x = 20, one font height
    // tall.
    editor->setBounds(getWidth() / 2 - textWidth / 2, 0, textWidth, static_cast<int>(font.getHeight()));
}

juce::TextEditor* SliderLabel::createEditorComponent()
{
    return CreateValueBoxEditor(*this, maxTextLength, allowedCharacters);
}
} // namespace Orn::Zinc
