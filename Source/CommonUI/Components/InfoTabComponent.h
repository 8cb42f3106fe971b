#pragma once

// The settings window's information page: the layout with the version text in "VersionLabel".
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
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 270;

    // The program's version number, before the build's postfix.
    static inline const juce::String scVersion{"4.0.0"};

    explicit InfoTabComponent(AppContext& context);
    ~InfoTabComponent() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}

    // "4.0.0", a blank, then the build's postfix (which starts with a blank itself).
    static juce::String GetVersionText();

    // Null when the layout is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

private:
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoTabComponent)
};
} // namespace Orn::Products::VOR4::Common::Components
