/*
 * Implements the page container. Pages live in a map keyed by step identifier, and only the
 * current step's page is visible. SetCurrentStep snapshots the wizard and lays the snapshot on the
 * always-on-top overlay at full opacity. It then swaps the visible pages through SetStepVisible,
 * with their hooks, and restarts the fade. The fade drives the overlay's alpha from 1 to 0 and
 * hides it at the end. resized keeps every page and the overlay at the wizard's full bounds.
 */
#include "Analysis/Widgets/WizardComponent.h"

#include "CommonUI/EasingFunctions.h"
#include "VexaLogger.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Widgets
{
WizardComponent::StepComponent::StepComponent(const Steps::StepData& stepData) : mStepData(stepData) {}

WizardComponent::WizardComponent(AppContext& context)
{
    overlay.setAlwaysOnTop(true);
    // The overlay ignores the mouse, so the new page takes clicks while the old picture is still
    // fading over it.
    overlay.setInterceptsMouseClicks(false, false);
    // Added hidden; it first appears on a change of step.
    addChildComponent(overlay, -1);

    fade.timer.AttachToMaster(&context.GetMasterTimer());
    fade.SetEasingFunction(Common::EasingFunctions::easeInOutQuad);
    fade.SetDuration(scFadeSeconds);
    // Both callbacks capture this, which is why the destructor clears them after stopping the
    // timer.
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
    // Set before the page becomes a child, so GetOwner is valid for anything the page does from
    // here on.
    page->mOwner = this;
    addChildComponent(page.get(), -1);
    // Sized now because resized may already have run before this page existed.
    page->setBounds(getLocalBounds());
    // While no step is current (an invalid identifier), every added page stays hidden.
    page->setVisible(currentStep.isValid() && key == currentStep);
    // Replacing the entry destroys an earlier page, which leaves the children as it goes.
    pages[key] = std::move(page);
}

void WizardComponent::SetCurrentStep(juce::Identifier newStep)
{
    if (newStep == currentStep)
        return;

    // A running fade ends at once at alpha 0; the overlay stays until the new fade finishes.
    fade.timer.StopTimer();
    fade.progress = 1.0;
    fade.currentValue = fade.endValue;
    if (fade.valueCallback)
        fade.valueCallback(fade.endValue);

    // Taken before any visibility change, so it pictures the old page. The lambda holds the image
    // until the next switch replaces the paint function.
    const auto snapshot = CreateSnapshot();
    overlay.SetPaint([snapshot](Orn::Zinc::LambdaComponent* self, juce::Graphics& g) {
        g.drawImage(snapshot, self->getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
    });
    overlay.setAlpha(1.0f);
    overlay.setVisible(true);

    // The listener hears the new identifier after the old page's WasHidden and before the new
    // page's WillShow.
    SetStepVisible(currentStep, false);
    currentStep = newStep;
    if (listener != nullptr)
        listener->CurrentStepChanged(this, newStep);
    SetStepVisible(newStep, true);

    fade.timer.StopTimer();
    fade.startValue = 1.0;
    fade.endValue = 0.0;
    fade.progress = 0.0;
    fade.currentValue = 1.0;
    fade.timer.StartTimer();
}

juce::Image WizardComponent::CreateSnapshot()
{
    double displayScale = 1.0;
    // Starts at 1 and keeps the largest scale: displays at 1.0 and 2.0 with a desktop factor of
    // 1.25 give 2.5.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displayScale = std::max(displayScale, display.scale);
    const double scale = displayScale * static_cast<double>(getDesktopScaleFactor());

    ORN_DEBUG_LOG(VexaLogger::Severity::Info, "GUI: Creating Wizard snapshot with scale " + juce::String(scale) + ".");
    return createComponentSnapshot(getLocalBounds(), true, static_cast<float>(scale));
}

void WizardComponent::SetStepVisible(const juce::Identifier& step, bool visible)
{
    if (!step.isValid())
        return;
    const auto found = pages.find(step);
    if (found == pages.end())
        return;

    auto& page = *found->second;
    if (page.isVisible() == visible)
        return;

    if (visible)
    {
        page.WillShow();
        page.setVisible(true);
    }
    else
    {
        page.setVisible(false);
        page.WasHidden();
    }
}

void WizardComponent::resized()
{
    const auto bounds = getLocalBounds();
    // Pages and the overlay share one rectangle, so the stretched snapshot lands exactly over the
    // page it replaces.
    for (auto& [id, page] : pages)
        page->setBounds(bounds);
    overlay.setBounds(bounds);
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
