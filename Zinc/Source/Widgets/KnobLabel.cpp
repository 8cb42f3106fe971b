#include "Widgets/KnobLabel.h"

#include "Widgets/CentredTextEditor.h"

namespace Orn::Zinc
{
KnobLabel::KnobLabel() : juce::Label({}, {})
{
}

juce::TextEditor* KnobLabel::createEditorComponent()
{
    auto* editor = new CentredTextEditor();
    editor->setPopupMenuEnabled(false);
    editor->applyFontToAllText(getFont());
    editor->setInputRestrictions(maxTextLength, allowedCharacters);
    editor->setLookAndFeel(&getLookAndFeel());
    return editor;
}
} // namespace Orn::Zinc
