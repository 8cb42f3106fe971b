#pragma once

// The base of every wizard page: the page's step, its panel "Panels/<step id>.xml" built as its
// children, a widget controller on the context's update queue and root node, and the default
// actions of the panel's "Prev" and "Next" buttons, which write the previous or next step of
// the step table into "ViewedStepId". A missing panel leaves the page empty (with a debug-log
// line) and without buttons.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Analysis::Steps
{
class VOR4WizardStepComponent : public Widgets::WizardComponent::StepComponent
{
public:
    VOR4WizardStepComponent(AppContext& context, const StepData& stepData);
    ~VOR4WizardStepComponent() override;

    // The panel's widget "Prev" (or "Next") when it is a LambdaButton, else null; looked up at
    // every call.
    Orn::Zinc::LambdaButton* GetPrevButton() const;
    Orn::Zinc::LambdaButton* GetNextButton() const;
    // The page's panel, or null when it is missing.
    const ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }

    void paint(juce::Graphics&) override {}
    void resized() override {}

protected:
    AppContext& mAppContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder; // null when the panel is missing
    Common::State::ValueTreeWidgetController mController;

private:
    Orn::Zinc::LambdaButton* GetButton(const juce::String& name) const;
    // Writes `step` into the root's "ViewedStepId".
    void ViewStep(const StepData& step);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VOR4WizardStepComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
