#pragma once

// The settings window's page with the light/dark choice: two mode buttons with a highlight
// behind the chosen one. It shows the root node's "LightMode" when built; a click on either
// button stores its mode (also when unchanged), moves the highlight, sets the popup menus'
// background of the product look-and-feel and tells the root node's after-user-change function.
// Everything else that follows the mode reads the property itself. In the measurement
// application the page is only built: nothing is looked up or bound (it is never shown).
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class SettingsTabComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"SettingsTab.xml"};
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 270;

    // The property of the root node: true for the light interface. Named here (the node type
    // that declares it belongs to the plug-in).
    static inline const juce::Identifier scLightMode{"LightMode"};

    static inline const juce::String scLightModeButton{"LightModeButton"};
    static inline const juce::String scDarkModeButton{"DarkModeButton"};
    static inline const juce::String scLightModeBackground{"LightModeBackground"};
    static inline const juce::String scDarkModeBackground{"DarkModeBackground"};

    // Builds the page; widgets the layout lacks (or gives another type) are left out.
    explicit SettingsTabComponent(AppContext& context);
    ~SettingsTabComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}

    // Null when the layout is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

private:
    // The click of a mode button: light is true for the light one.
    void ChooseMode(bool light);
    void ShowHighlight(bool light);
    Zinc::LambdaButton* FindButton(const juce::String& name) const;

    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsTabComponent)
};
} // namespace Orn::Products::VOR4::Common::Components
