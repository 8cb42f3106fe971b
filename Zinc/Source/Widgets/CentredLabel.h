#pragma once

// Label whose editor is a CentredTextEditor: a single click starts editing, losing the focus
// commits, and the typed text is limited to `maxTextLength` characters out of
// `allowedCharacters` (empty = any). Message thread only; opening the editor allocates.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class CentredLabel : public juce::Label
{
public:
    CentredLabel(const juce::String& componentName = {}, const juce::String& labelText = {});
    ~CentredLabel() override = default;

    juce::TextEditor* createEditorComponent() override;

    juce::String allowedCharacters;
    int maxTextLength = 8;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CentredLabel)
};
} // namespace Orn::Zinc
