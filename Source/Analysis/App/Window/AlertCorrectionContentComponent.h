#pragma once

// The content of the correction notice: the panel "AlertCorrectionWindow.xml", whose
// "OKButton" closes the notice's window. Without the panel the content stays empty; without
// the button (or with a widget of another type under its name) nothing closes from inside.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "CommonUI/AppContext.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Analysis::Window
{
class AlertCorrectionContentComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"AlertCorrectionWindow.xml"};
    static inline const juce::String scOkButtonId{"OKButton"};

    explicit AlertCorrectionContentComponent(Common::AppContext& context);
    ~AlertCorrectionContentComponent() override;

    // Null when the panel is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    // The panel's "OKButton" when it is a LambdaButton, else null.
    Orn::Zinc::LambdaButton* GetOkButton() const;

    void paint(juce::Graphics&) override {}
    void resized() override {}

private:
    Common::AppContext& mAppContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlertCorrectionContentComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Window
