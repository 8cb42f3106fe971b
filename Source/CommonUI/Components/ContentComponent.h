#pragma once

// The settings window's content: the panel of a named layout ("Settings_VOR4.xml" in the
// plug-in) with its close, page and manual buttons, and the settings and information pages laid
// over the area below the page buttons; "SettingsButton"'s toggle state decides which page
// shows. The manual is the file the machine-wide preference "HelpFile" names: it is opened
// only when it is an existing regular file without execute permission ending in ".pdf",
// ".html" or ".htm", through a launcher (no shell); anything else does nothing.
// In the measurement application (the context's AppInfo says so) only the information page is
// offered: "SettingsButton" hidden, "InfoButton" widened into the header, on and without text.
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "CommonUI/Components/InfoTabComponent.h"
#include "CommonUI/Components/SettingsTabComponent.h"
#include "Utils/Launcher.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class ContentComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"Settings_VOR4.xml"};
    static inline const juce::String scCloseButton{"CloseButton"};
    static inline const juce::String scSettingsButton{"SettingsButton"};
    static inline const juce::String scInfoButton{"InfoButton"};
    static inline const juce::String scManualButton{"ManualButton"};
    // The key of the manual's path in the product's machine-wide preferences.
    static inline const std::string scHelpFileKey{"HelpFile"};
    // Where both pages lie.
    static inline const juce::Rectangle<int> scPageBounds{0, 30, 500, 270};
    // The application's header: "InfoButton" alone across the row above the pages.
    static inline const juce::Rectangle<int> scApplicationHeaderBounds{0, 0, 404, 30};
    static inline const juce::String scTextPainter{"LambdaButtonTextPainter"};
    static inline const juce::Identifier scTextProperty{"Text"};

    // Builds the pages, then the panel of "Panels/" + layoutName.
    explicit ContentComponent(AppContext& context, const juce::String& layoutName = scLayoutName);
    ~ContentComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}

    // Shows the settings page when "SettingsButton" is on, else the information page (also
    // without the button).
    void RefreshWindow();

    // Opens the manual named by the preference "HelpFile", when it may be opened. True when
    // it was handed to the launcher.
    bool OpenUserManual();
    // The launcher the manual button uses (not owned; the default one unless set).
    void SetLauncher(Zinc::Launcher& launcher) noexcept { mLauncher = &launcher; }

    // The document the manual button opens for this path: the path resolved (every symbolic
    // link and "." or ".." followed) when the resolved file exists, is a regular file, is not
    // executable and its own name ends in ".pdf", ".html" or ".htm" (any letter case); else an
    // empty file. The launcher gets the resolved file, never the link.
    static juce::File ResolveOpenableManual(const juce::File& file);
    static bool IsOpenableManual(const juce::File& file) { return ResolveOpenableManual(file) != juce::File(); }

    // Null when the layout is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    SettingsTabComponent& GetSettingsPage() noexcept { return mSettingsPage; }
    InfoTabComponent& GetInfoPage() noexcept { return mInfoPage; }

private:
    Zinc::LambdaButton* FindButton(const juce::String& name) const;
    // The application's header: the information page only.
    void ShowInformationOnly();

    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    AppContext& mContext;
    InfoTabComponent mInfoPage;
    SettingsTabComponent mSettingsPage;
    Zinc::Launcher* mLauncher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentComponent)
};
} // namespace Orn::Products::VOR4::Common::Components
