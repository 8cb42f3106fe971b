/*
 * Declares the Label wrapper, whose static identifiers name the element's tree properties and are
 * shared by all instances. valueTreePropertyChanged applies one property at a time to the owned
 * juce::Label, and UpdateFont combines font, size and kerning into one font. GetWidget returns the
 * label member, so its pointer is valid only while the wrapper lives.
 */
#pragma once

// Wrapper of "Label" elements: a juce::Label with its text, justification, font and the
// colours of the label and of the editor it opens. Message thread only.

#include "ZincLayout/Wrappers/Base.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class Label : public Base
{
public:
    static inline const juce::Identifier LabelText{"LabelText"};
    static inline const juce::Identifier LabelTextJustification{"LabelTextJustification"};
    static inline const juce::Identifier LabelFont{"LabelFont"};
    static inline const juce::Identifier LabelFontSize{"LabelFontSize"};
    static inline const juce::Identifier LabelFontKerning{"LabelFontKerning"};
    static inline const juce::Identifier LabelTextColor{"LabelTextColor"};
    static inline const juce::Identifier LabelBackgroundColor{"LabelBackgroundColor"};
    static inline const juce::Identifier EditorTextColor{"EditorTextColor"};
    static inline const juce::Identifier EditorHighlightedTextColor{"EditorHighlightedTextColor"};
    static inline const juce::Identifier EditorHighlightColor{"EditorHighlightColor"};
    static inline const juce::Identifier EditorBackgroundColor{"EditorBackgroundColor"};
    static inline const juce::Identifier EditorCaretColor{"EditorCaretColor"};
    static inline const juce::Identifier EditorOutlineColor{"EditorOutlineColor"};

    Label(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~Label() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mLabel; }

private:
    // Applies font, size and kerning together, so a change to any one of them keeps the other two.
    void UpdateFont();

    juce::Label mLabel;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
