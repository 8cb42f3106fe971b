#pragma once

// The widget of "HyperlinkButton" elements: a juce::HyperlinkButton whose click opens its link
// through the toolkit's launcher instead of JUCE's browser start (which goes through a shell).
// Only http, https and mailto links are opened; a click on anything else does nothing. The link
// text is handed over exactly as set. The link lives here, not in juce::HyperlinkButton's URL:
// JUCE 7.0.5's setURL copy-assigns the URL's empty POST data block, a memcpy from a null
// pointer. Message thread only.

#include "Utils/Launcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::ZincLayout::Wrappers::Juce
{
class LauncherHyperlinkButton : public juce::HyperlinkButton
{
public:
    LauncherHyperlinkButton() = default;

    // The link, kept as text; GetURL makes a juce::URL of it.
    void SetLink(const juce::String& link) { mLink = link; }
    const juce::String& GetLink() const noexcept { return mLink; }
    juce::URL GetURL() const { return juce::URL(mLink); }

    // Sets the font as juce::HyperlinkButton::setFont does and keeps it.
    void SetLinkFont(const juce::Font& font, bool resizeToMatchHeight, juce::Justification justification);
    const juce::Font& GetLinkFont() const noexcept { return mFont; }
    bool GetResizesFont() const noexcept { return mResizeFont; }

    // The launcher that opens the link (not owned; the program's default one at first).
    void SetLauncher(Zinc::Launcher& launcher) noexcept { mLauncher = &launcher; }

    void clicked() override;

private:
    juce::String mLink;
    juce::Font mFont;
    bool mResizeFont = true;
    Zinc::Launcher* mLauncher = &Zinc::Launcher::GetDefault();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LauncherHyperlinkButton)
};
} // namespace Orn::ZincLayout::Wrappers::Juce
