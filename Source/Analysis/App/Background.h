#pragma once

// The backdrop behind the measurement wizard: the widgets of the panel "BackgroundAnalysis.xml",
// built once. Without that panel the component stays empty. It paints nothing of its own and
// takes no mouse clicks.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/Widgets/AppContext.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Analysis
{
class Background : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"BackgroundAnalysis.xml"};

    explicit Background(AppContext& context);

    // The panel, or null when the resources hold none.
    const ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

    void paint(juce::Graphics&) override {}
    void resized() override {}

private:
    AppContext& mAppContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Background)
};
} // namespace Orn::Products::VOR4::Analysis
