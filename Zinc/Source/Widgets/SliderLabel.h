#pragma once

// Value box of a fader: a label whose editor is a CentredTextEditor with the label's own font and
// look-and-feel, only as wide as the text it holds and centred in the label. The look-and-feel
// that creates it sets font, justification, `maxTextLength` and `allowedCharacters` (empty = any).
// Message thread only; opening the editor allocates.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class SliderLabel : public juce::Label
{
public:
    SliderLabel();
    ~SliderLabel() override = default;

    void resized() override;
    juce::TextEditor* createEditorComponent() override;

    int maxTextLength = 8;
    juce::String allowedCharacters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderLabel)
};
} // namespace Orn::Zinc
