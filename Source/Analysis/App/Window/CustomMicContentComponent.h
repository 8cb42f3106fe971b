#pragma once

// The content of the calibration points alert: the panel "AlertCustomMicWindow.xml" with the
// number of points read in "LabelLine2" ("<n> Points loaded.") and an "OKButton" that runs the
// OK function, then closes the enclosing AlertCustomMicWindow. A missing or wrongly typed widget
// skips what uses it; without the panel the content stays empty.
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
class CustomMicContentComponent : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"AlertCustomMicWindow.xml"};
    static inline const juce::String scOkButtonId{"OKButton"};
    static inline const juce::String scPointsLabelId{"LabelLine2"};

    CustomMicContentComponent(Common::AppContext& context, float points);
    ~CustomMicContentComponent() override;

    // The points text: the count truncated towards zero and " Points loaded.".
    static juce::String PointsText(float points);

    // Replaces the function run by "OKButton" before the window closes (an empty one: none).
    void SetOkFunc(std::function<void()> function);

    // Null when the panel is missing.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    // The panel's widgets when they have their types, else null.
    Orn::Zinc::LambdaButton* GetOkButton() const;
    juce::Label* GetPointsLabel() const;

    void paint(juce::Graphics&) override {}
    void resized() override {}

private:
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::AppContext& mAppContext;
    std::function<void()> mOkFunc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomMicContentComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Window
