#pragma once

// Wrapper of "ZincCentredLabel" elements: an Orn::Zinc::CentredLabel (centred, edited on a
// single click) with its text, font and the colours of the label and of the editor it opens
// (the editor takes every colour set on the label; the editor's text and background colours
// are also the label's editing colours, which a look-and-feel would otherwise override).
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/CentredLabel.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class CentredLabel : public Base
{
public:
    static inline const juce::Identifier LabelText{"LabelText"};
    static inline const juce::Identifier LabelFont{"LabelFont"};
    static inline const juce::Identifier LabelFontSize{"LabelFontSize"};
    static inline const juce::Identifier LabelTextColor{"LabelTextColor"};
    static inline const juce::Identifier LabelBackgroundColor{"LabelBackgroundColor"};
    static inline const juce::Identifier EditorTextColor{"EditorTextColor"};
    static inline const juce::Identifier EditorHighlightedTextColor{"EditorHighlightedTextColor"};
    static inline const juce::Identifier EditorHighlightColor{"EditorHighlightColor"};
    static inline const juce::Identifier EditorBackgroundColor{"EditorBackgroundColor"};
    static inline const juce::Identifier EditorCaretColor{"EditorCaretColor"};

    CentredLabel(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~CentredLabel() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mLabel; }

private:
    Orn::Zinc::CentredLabel mLabel;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
