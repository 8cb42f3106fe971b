/*
 * A label with no name or text whose inline editor comes from CreateValueBoxEditor.
 */
#include "Widgets/KnobLabel.h"

#include "Widgets/ValueBox.h"

namespace Orn::Zinc
{
KnobLabel::KnobLabel() : juce::Label({}, {}) {}

juce::TextEditor* KnobLabel::createEditorComponent()
{
    return CreateValueBoxEditor(*this, maxTextLength, allowedCharacters);
}
} // namespace Orn::Zinc
