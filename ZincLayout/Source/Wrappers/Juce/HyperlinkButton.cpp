/*
 * Wraps a hyperlink button. The constructor writes a default for every property the wrapper reads,
 * then replays the element. Later changes to the element's own text, link or colour update the
 * button directly, while any of the four font properties rebuilds the whole font together with its
 * resize flag and justification.
 */
#include "ZincLayout/Wrappers/Juce/HyperlinkButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
HyperlinkButton::HyperlinkButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(LinkText, "Some Text");
    SetDefaultPropertyValue(LinkURL, "");
    SetDefaultPropertyValue(TextColor, "cc1111ee");
    // Index 8 of ToJustification's table is centred.
    SetDefaultPropertyValue(TextJustification, 8);
    SetDefaultPropertyValue(TextFont, "");
    SetDefaultPropertyValue(TextFontSize, 12);
    SetDefaultPropertyValue(ResizeFontIfNeeded, true);
    UpdatePropertiesAndChildren();
}

void HyperlinkButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Properties of child elements are left to the base.
    if (tree != mTree)
        return;

    if (property == LinkText)
        mButton.setButtonText(mTree[property].toString());
    else if (property == LinkURL)
        mButton.SetLink(mTree[property].toString());
    else if (property == TextColor)
        mButton.setColour(juce::HyperlinkButton::textColourId, Values::ToColour(mTree[property]));
    else if (property == TextJustification || property == TextFont || property == TextFontSize
             || property == ResizeFontIfNeeded)
        UpdateFont();
}

void HyperlinkButton::UpdateFont()
{
    // The font comes from the resource manager's font cache, or is the default font for an empty
    // "TextFont". Its point height comes from "TextFontSize": 12 gives 12.0f, and text without a
    // leading number gives 0.
    const auto font = Values::ToFont(mResourceManager, mTree[TextFont].toString())
                          .withPointHeight(static_cast<float>(Values::ToDouble(mTree[TextFontSize])));
    mButton.SetLinkFont(font, Values::ToBool(mTree[ResizeFontIfNeeded]),
                        Values::ToJustification(Values::ToInt(mTree[TextJustification])));
}
} // namespace Orn::ZincLayout::Wrappers::Juce
