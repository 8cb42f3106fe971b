#include "Analysis/Widgets/WizardComponent.h"

#include "CommonUI/EasingFunctions.h"

namespace Orn::Products::VOR4::Analysis::Widgets
{
WizardComponent::StepComponent::StepComponent(const Steps::StepData& stepData) : mStepData(stepData) {}

WizardComponent::WizardComponent(AppContext& context)
{
    overlay.setAlwaysOnTop(true);
    overlay.setInterceptsMouseClicks(false, false);
    addChildComponent(overlay, -1);

    fade.timer.AttachToMaster(&context.GetMasterTimer());
    fade.SetEasingFunction(Common::EasingFunctions::easeInOutQuad);
    fade.SetDuration(scFadeSeconds);
    fade.SetValueCallback([this](double value) { overlay.setAlpha(static_cast<float>(value)); });
    fade.SetFinishedCallback([this] { overlay.setVisible(false); });
}

WizardComponent::~WizardComponent()
{
    fade.timer.StopTimer();
    fade.valueCallback = nullptr;
    fade.finishedCallback = nullptr;
}

void WizardComponent::AddStep(std::unique_ptr<StepComponent> page)
{
    if (page == nullptr)
        return;

    const auto key = page->GetStepData().id;
    page->mOwner = this;
    addChildComponent(page.get(), -1);
    page->setBounds(getLocalBounds());
    page->setVisible(currentStep.isValid() && key == currentStep);
    // Replacing the entry destroys an earlier page, which leaves the children as it goes.
    pages[key] = std::move(page);
}

void WizardComponent::resized()
{
    const auto bounds = getLocalBounds();
    for (auto& [id, page] : pages)
        page->setBounds(bounds);
    overlay.setBounds(bounds);
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
