#pragma once

// The backmost layer of the plug-in editor's content area: the widgets of the layout
// "Background.xml" and nothing of its own. Without the layout (missing or refused) it stays
// empty, with one error line in the debug log.
// Message thread only; construction allocates and reads the context's resources.

#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class Background : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"Background.xml"};

    explicit Background(AppContext& context);
    ~Background() override;

    void paint(juce::Graphics&) override {}
    void resized() override {}

    // Null when the layout could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

private:
    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Background)
};
} // namespace Orn::Products::VOR4::Correction::Components
