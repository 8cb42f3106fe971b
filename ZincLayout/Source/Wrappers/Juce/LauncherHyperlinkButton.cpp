#include "ZincLayout/Wrappers/Juce/LauncherHyperlinkButton.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
void LauncherHyperlinkButton::SetLinkFont(const juce::Font& font, bool resizeToMatchHeight,
                                          juce::Justification justification)
{
    mFont = font;
    mResizeFont = resizeToMatchHeight;
    setFont(font, resizeToMatchHeight, justification);
}

void LauncherHyperlinkButton::clicked()
{
    // OpenUrl refuses everything but http, https and mailto links.
    mLauncher->OpenUrl(mLink);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
