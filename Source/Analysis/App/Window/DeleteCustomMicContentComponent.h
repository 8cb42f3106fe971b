#pragma once

// The content of the calibration delete confirmation: the panel "DeleteCustomMicFileWindow.xml",
// whose "OKButton" runs the OK function and then closes the enclosing DeleteCustomMicFileWindow,
// and whose "CancelButton" only closes it. A missing or wrongly typed button has no action;
// without the panel the content stays empty.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "CommonUI/AppContext.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Orn::Products::VOR4::Analysis::Window
{
class DeleteCustomMicContentComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"DeleteCustomMicFileWindow.xml"};
    static inline const juce::String scOkButtonId{"OKButton"};
    static inline const juce::String scCancelButtonId{"CancelButton"};

    explicit DeleteCustomMicContentComponent(Common::AppContext& context);
    ~DeleteCustomMicContentComponent() override;

    // Replaces the function run by "OKButton" before the window closes (an empty one: none).
    void SetOkFunc(std::function<void()> function);

    // Null when the panel is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    // The panel's buttons when they are LambdaButtons, else null.
    Orn::Zinc::LambdaButton* GetOkButton() const;
    Orn::Zinc::LambdaButton* GetCancelButton() const;

    void paint(juce::Graphics&) override {}
    void resized() override {}

private:
    Orn::Zinc::LambdaButton* GetButton(const juce::String& id) const;
    // Closes (and so deletes) the enclosing window; nothing may touch this content afterwards.
    void CloseWindow();

    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::AppContext& mAppContext;
    std::function<void()> mOkFunc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeleteCustomMicContentComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Window
