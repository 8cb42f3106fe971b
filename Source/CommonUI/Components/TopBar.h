#pragma once

// The bar across the top of the plug-in's editor, built from the layout "TopBarPlugin.xml": the
// product logo (a dark and a light variant), the vendor drawing, separators, the tab buttons the
// editor registers, two underlines, the menu button that opens the settings window, and a hidden
// list of the wizard's step ids. It recolours its widgets from the palette whenever the root
// node's "LightMode" changes (through an updater on the editor's widget controller, which must
// outlive the bar). Without the layout the bar only paints its background.
//
// When the context's AppInfo says application, the bar is the measurement application's: the
// layout "TopBar.xml", no tab buttons or underlines, always the dark look, and choosing a step
// in the hidden list switches the wizard handed to SetWizardComponent.
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class WizardComponent;
}

namespace Orn::Products::VOR4::Common::Components
{
class TopBar : public juce::Component, public juce::ComboBox::Listener
{
public:
    static inline const juce::String scLayoutName{"TopBarPlugin.xml"};
    static constexpr int scWidth = 1000;
    static constexpr int scHeight = 50;
    // The measurement application's bar.
    static inline const juce::String scApplicationLayoutName{"TopBar.xml"};
    static constexpr int scApplicationWidth = 1140;

    static inline const juce::Identifier scLightMode{"LightMode"};

    static inline const juce::String scStateComboBox{"StateComboBox"};
    static inline const juce::String scMenuButton{"MenuButton"};
    static inline const juce::String scTabSubLine1{"TabSubLine1"};
    static inline const juce::String scTabSubLine2{"TabSubLine2"};
    static inline const juce::String scLogo{"VOR4Logo"};
    static inline const juce::String scLogoLightMode{"VOR4Logo_LightMode"};

    TopBar(AppContext& context, State::ValueTreeWidgetController& widgetController);
    // Detaches the light-mode updater, stops listening to the step list, then lets the builder
    // delete the widgets.
    ~TopBar() override;

    // Registers the panel's lambda button `widgetName` as the tab `id` (a later registration of
    // the same id replaces it in the map; the list keeps both). Null, stored as such, when the
    // panel has no such button. The application's bar registers nothing and returns null.
    Zinc::LambdaButton* AddTabButton(juce::Identifier id, const juce::String& widgetName);
    // The button registered under id, or null.
    Zinc::LambdaButton* GetTabButton(juce::Identifier id) const;
    const std::vector<Zinc::LambdaButton*>& GetTabButtonList() const noexcept { return mTabButtonList; }

    // Shows "TabSubLine1" and hides "TabSubLine2" when true, the reverse when false. Nothing
    // in the application.
    void ShowUnderline(bool first);

    // The wizard that a choice in the step list switches (not owned; it must outlive the bar or
    // be replaced first). Null stops the switching. Defined by the wizard's library: the
    // plug-in never calls it.
    void SetWizardComponent(Analysis::Widgets::WizardComponent* wizard);

    void paint(juce::Graphics& g) override;
    void resized() override {}
    // A choice in the step list: the chosen item's text as the step identifier, handed to the
    // wizard. Ids outside the list, empty texts and a bar without a wizard do nothing.
    void comboBoxChanged(juce::ComboBox* comboBox) override;

    bool IsApplication() const noexcept { return mIsApplication; }

    juce::Colour GetBackgroundColour() const noexcept { return mBackgroundColour; }
    // Null when the layout is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    juce::ComboBox* GetStateComboBox() const noexcept { return mStateComboBox; }

private:
    struct IdentifierHash
    {
        std::size_t operator()(const juce::Identifier& id) const noexcept
        {
            // Identifiers are pooled: equal names share one address.
            return std::hash<const void*>()(id.getCharPointer().getAddress());
        }
    };

    // The light-mode updater.
    void Recolour();
    // Opens a settings window in the nearest modal holder; the menu button untoggles when it
    // closes.
    void OpenSettings();
    juce::Component* FindWidget(const juce::String& name) const;

    AppContext& mContext;
    const bool mIsApplication;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    State::ValueTreeWidgetController& mWidgetController;
    std::unordered_map<juce::Identifier, Zinc::LambdaButton*, IdentifierHash> mTabButtons;
    std::vector<Zinc::LambdaButton*> mTabButtonList;
    juce::ComboBox* mStateComboBox = nullptr;
    juce::Colour mBackgroundColour;
    State::UpdateFunction* mLightModeUpdater = nullptr;
    // Switches the wizard to a step; empty without a wizard.
    std::function<void(const juce::Identifier&)> mSwitchStep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopBar)
};
} // namespace Orn::Products::VOR4::Common::Components
