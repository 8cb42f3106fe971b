/*
 * Mirrors a Label element's tree onto its juce::Label. The constructor sets defaults, storing
 * colours as text through Values::ToText. Each later change maps one property to one setter,
 * except the three font properties, which all rebuild the font in UpdateFont.
 */
#include "ZincLayout/Wrappers/Juce/Label.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
Label::Label(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    const auto white = Values::ToText(juce::Colours::white);
    const auto black = Values::ToText(juce::Colours::black);
    const auto clear = Values::ToText(juce::Colours::transparentBlack);

    SetDefaultPropertyValue(LabelText, "Insert text");
    SetDefaultPropertyValue(LabelTextJustification, 0);
    SetDefaultPropertyValue(LabelFont, "");
    SetDefaultPropertyValue(LabelFontSize, 12);
    SetDefaultPropertyValue(LabelFontKerning, 0);
    SetDefaultPropertyValue(LabelTextColor, white);
    SetDefaultPropertyValue(LabelBackgroundColor, clear);
    SetDefaultPropertyValue(EditorTextColor, white);
    SetDefaultPropertyValue(EditorHighlightedTextColor, black);
    SetDefaultPropertyValue(EditorHighlightColor, white);
    SetDefaultPropertyValue(EditorBackgroundColor, clear);
    SetDefaultPropertyValue(EditorCaretColor, white);
    SetDefaultPropertyValue(EditorOutlineColor, clear);
    UpdatePropertiesAndChildren();
}

void Label::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    // The changed property is read only when a colour branch is taken, so non-colour properties
    // never go through ToColour.
    const auto colour = [&] { return Values::ToColour(mTree[property]); };

    // setText uses dontSendNotification, so the label's listeners do not hear changes that come
    // from the tree.
    if (property == LabelText)
        mLabel.setText(mTree[property].toString(), juce::dontSendNotification);
    else if (property == LabelTextJustification)
        mLabel.setJustificationType(Values::ToJustification(Values::ToInt(mTree[property])));
    else if (property == LabelFont || property == LabelFontSize || property == LabelFontKerning)
        UpdateFont();
    else if (property == LabelTextColor)
        mLabel.setColour(juce::Label::textColourId, colour());
    else if (property == LabelBackgroundColor)
        mLabel.setColour(juce::Label::backgroundColourId, colour());
    else if (property == EditorTextColor)
        mLabel.setColour(juce::TextEditor::textColourId, colour());
    else if (property == EditorHighlightedTextColor)
        mLabel.setColour(juce::TextEditor::highlightedTextColourId, colour());
    else if (property == EditorHighlightColor)
        mLabel.setColour(juce::TextEditor::highlightColourId, colour());
    else if (property == EditorBackgroundColor)
        mLabel.setColour(juce::TextEditor::backgroundColourId, colour());
    else if (property == EditorCaretColor)
        mLabel.setColour(juce::CaretComponent::caretColourId, colour());
    else if (property == EditorOutlineColor)
    {
        // Both outline colours take the same value, so the editor's outline looks the same with
        // and without keyboard focus.
        mLabel.setColour(juce::TextEditor::outlineColourId, colour());
        mLabel.setColour(juce::TextEditor::focusedOutlineColourId, colour());
    }
}

void Label::UpdateFont()
{
    // The font is rebuilt from all three properties whatever changed, so a size change to 14 keeps
    // the current typeface and kerning. The size is used as a point height and the kerning as an
    // extra factor, both narrowed from double to float.
    const auto font = Values::ToFont(mResourceManager, mTree[LabelFont].toString())
                          .withPointHeight(static_cast<float>(Values::ToDouble(mTree[LabelFontSize])))
                          .withExtraKerningFactor(static_cast<float>(Values::ToDouble(mTree[LabelFontKerning])));
    mLabel.setFont(font);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
