/*
 * Maps a label element's properties onto a centred label widget. The constructor gives every
 * property a default and then calls UpdatePropertiesAndChildren. After that,
 * valueTreePropertyChanged turns each change in the element's own tree into a text, font or colour
 * call on the label. Font and font size are read together, so a change to either rebuilds the font
 * from both. The editor's text and background colours are each set under two colour ids.
 */
#include "ZincLayout/Wrappers/Zinc/CentredLabel.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
CentredLabel::CentredLabel(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    mLabel.setJustificationType(juce::Justification::centred);

    const auto white = Values::ToText(juce::Colours::white);
    const auto black = Values::ToText(juce::Colours::black);
    const auto clear = Values::ToText(juce::Colours::transparentBlack);
    // The defaults must be in place before UpdatePropertiesAndChildren runs at the end, so that
    // every property has a value.
    SetDefaultPropertyValue(LabelText, "Insert text");
    SetDefaultPropertyValue(LabelFont, "");
    SetDefaultPropertyValue(LabelFontSize, 12);
    SetDefaultPropertyValue(LabelTextColor, white);
    SetDefaultPropertyValue(LabelBackgroundColor, clear);
    SetDefaultPropertyValue(EditorTextColor, white);
    SetDefaultPropertyValue(EditorHighlightedTextColor, black);
    SetDefaultPropertyValue(EditorHighlightColor, white);
    SetDefaultPropertyValue(EditorBackgroundColor, clear);
    SetDefaultPropertyValue(EditorCaretColor, white);
    UpdatePropertiesAndChildren();
}

void CentredLabel::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Changes in other trees, such as children, are handled only by the base call above.
    if (tree != mTree)
        return;

    // The conversion is deferred so that only the colour branches turn the value into a colour.
    const auto colour = [&] { return Values::ToColour(mTree[property]); };

    // Text is set without notification, so applying the layout is not reported to the label's
    // listeners as an edit.
    if (property == LabelText)
        mLabel.setText(mTree[property].toString(), juce::dontSendNotification);
    else if (property == LabelFont || property == LabelFontSize)
        mLabel.setFont(Values::ToFont(mResourceManager, mTree[LabelFont].toString())
                           .withPointHeight(Values::ToFloat(mTree[LabelFontSize])));
    else if (property == LabelTextColor)
        mLabel.setColour(juce::Label::textColourId, colour());
    else if (property == LabelBackgroundColor)
        mLabel.setColour(juce::Label::backgroundColourId, colour());
    else if (property == EditorTextColor)
    {
        // The label hands its editing colours to the editor after its explicit ones, so a
        // look-and-feel's editing text colour would hide this one.
        mLabel.setColour(juce::TextEditor::textColourId, colour());
        mLabel.setColour(juce::Label::textWhenEditingColourId, colour());
    }
    else if (property == EditorHighlightedTextColor)
        mLabel.setColour(juce::TextEditor::highlightedTextColourId, colour());
    else if (property == EditorHighlightColor)
        mLabel.setColour(juce::TextEditor::highlightColourId, colour());
    else if (property == EditorBackgroundColor)
    {
        // The same colour also goes to the label's editing background, so the label behind the
        // editor matches it.
        mLabel.setColour(juce::TextEditor::backgroundColourId, colour());
        mLabel.setColour(juce::Label::backgroundWhenEditingColourId, colour());
    }
    else if (property == EditorCaretColor)
        mLabel.setColour(juce::CaretComponent::caretColourId, colour());
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
