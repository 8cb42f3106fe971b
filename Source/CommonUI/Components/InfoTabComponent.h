#pragma once

// The settings window's information page: the layout with the version text in "VersionLabel":
// the plug-in's version, or in the measurement application the running application's version
// (the plug-in's text while there is no application object, as in tests). The layout's
// "ProductLabel" names the plug-in; the measurement application puts its own name there.
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class InfoTabComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"InfoTab.xml"};
    static inline const juce::String scVersionLabel{"VersionLabel"};
    static inline const juce::String scProductLabel{"ProductLabel"};
    // What "ProductLabel" says in the measurement application.
    static inline const juce::String scApplicationProductText{"Room measurement application"};
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 270;

    // The program's version number, before the build's postfix; checked against the project's
    // version when the build is configured.
    static inline const juce::String scVersion{"4.0.0"};

    explicit InfoTabComponent(AppContext& context);
    ~InfoTabComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}

    // "4.0.0", a blank, then the build's postfix (which starts with a blank itself).
    static juce::String GetVersionText();
    // The running application's version, a blank and the build's postfix; GetVersionText()
    // without an application object.
    static juce::String GetApplicationVersionText();

    // Null when the layout is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

private:
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoTabComponent)
};
} // namespace Orn::Products::VOR4::Common::Components
