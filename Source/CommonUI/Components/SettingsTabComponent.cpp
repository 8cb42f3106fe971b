/*
 * Builds the light/dark page from its layout. In the plug-in only, it binds the two mode buttons
 * to the root node's light-mode property. Construction reads the property once to set the toggles
 * and the highlight. Each click then runs ChooseMode, which moves the highlight, resets both
 * toggles, writes the property, recolours the shared look-and-feel's popup background and calls
 * the after-user-change function. Every widget lookup goes through FindButton, so a missing layout
 * or widget only skips that step.
 */
#include "CommonUI/Components/SettingsTabComponent.h"

#include "Common/Constants.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Common::Components
{
SettingsTabComponent::SettingsTabComponent(AppContext& context) : mContext(context)
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder != nullptr)
        mBuilder->Rebuild();
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "GUI: Settings page panel '" + scLayoutName + "' missing or unreadable");
    setSize(scWidth, scHeight);
    if (mContext.GetAppInfo().isApplication)
        return;

    // The cast turns any true value into light; a property that is not set reads as false, which
    // means dark.
    const bool light = static_cast<bool>(mContext.GetRootNode().Get(scLightMode));
    if (auto* button = FindButton(scLightModeButton))
    {
        button->setToggleState(light, juce::dontSendNotification);
        // Each button passes its fixed mode instead of reading its toggle state, so clicking the
        // mode already chosen still stores it and notifies.
        button->SetButtonClicked([this](Zinc::LambdaButton*) { ChooseMode(true); });
    }
    if (auto* button = FindButton(scDarkModeButton))
    {
        button->setToggleState(!light, juce::dontSendNotification);
        button->SetButtonClicked([this](Zinc::LambdaButton*) { ChooseMode(false); });
    }
    ShowHighlight(light);
}

SettingsTabComponent::~SettingsTabComponent() = default;

Zinc::LambdaButton* SettingsTabComponent::FindButton(const juce::String& name) const
{
    // Null both for a missing layout and for a widget that is not a LambdaButton. The backgrounds
    // are looked up as buttons too, so a background of another type is never shown or hidden.
    return mBuilder != nullptr ? dynamic_cast<Zinc::LambdaButton*>(mBuilder->GetWidget(name)) : nullptr;
}

void SettingsTabComponent::ShowHighlight(bool light)
{
    if (auto* background = FindButton(scLightModeBackground))
        background->setVisible(light);
    if (auto* background = FindButton(scDarkModeBackground))
        background->setVisible(!light);
}

void SettingsTabComponent::ChooseMode(bool light)
{
    ShowHighlight(light);
    // The buttons do not toggle on a click; they show the chosen mode.
    if (auto* button = FindButton(scLightModeButton))
        button->setToggleState(light, juce::dontSendNotification);
    if (auto* button = FindButton(scDarkModeButton))
        button->setToggleState(!light, juce::dontSendNotification);

    auto& root = mContext.GetRootNode();
    root.Set(scLightMode, light);
    // Index 1 of the palette pair is light and 0 is dark. The 0.99 alpha matches what the
    // look-and-feel's constructor sets.
    LookAndFeel::VOR4LookAndFeel::getInstance()->setColour(
        juce::PopupMenu::backgroundColourId, ColourPalette::backGroundPopup[light ? 1 : 0].withAlpha(0.99f));

    // The function is copied out and tested for emptiness before the call; it receives the
    // property's identifier.
    if (const auto afterUserChange = root.GetAfterUserChangeFunc())
        afterUserChange(scLightMode);
}
} // namespace Orn::Products::VOR4::Common::Components
