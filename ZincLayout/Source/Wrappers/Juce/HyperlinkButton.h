/*
 * Declares the wrapper's tree property names as static identifiers shared by all instances. It
 * owns its LauncherHyperlinkButton by value, so the widget lives and dies with the wrapper.
 */
#pragma once

// Wrapper of "HyperlinkButton" elements: a LauncherHyperlinkButton with its text, link, colour
// and font. Message thread only.

#include "ZincLayout/Wrappers/Base.h"
#include "ZincLayout/Wrappers/Juce/LauncherHyperlinkButton.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class HyperlinkButton : public Base
{
public:
    static inline const juce::Identifier LinkText{"LinkText"};
    static inline const juce::Identifier LinkURL{"LinkURL"};
    static inline const juce::Identifier TextColor{"TextColor"};
    static inline const juce::Identifier TextJustification{"TextJustification"};
    static inline const juce::Identifier TextFont{"TextFont"};
    static inline const juce::Identifier TextFontSize{"TextFontSize"};
    static inline const juce::Identifier ResizeFontIfNeeded{"ResizeFontIfNeeded"};

    HyperlinkButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~HyperlinkButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    // The button is a member, so callers must not delete it or keep the pointer after the wrapper
    // is destroyed.
    juce::Component* GetWidget() override { return &mButton; }

private:
    void UpdateFont();

    LauncherHyperlinkButton mButton;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
