#pragma once

// The measurement wizard's page container. It owns one page per step, keeps every page as a
// child at its own size and shows only the page of the current step. A change of step lays a
// picture of the old page over the new one on an overlay that fades out in 0.25 s, driven by a
// slave of the context's update timer. One listener (the progress bar) hears of every change.
//
// Message thread only; construction and AddStep allocate.

#include "Analysis/Widgets/AppContext.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/AnimatedValue.h"
#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class WizardComponent : public juce::Component
{
public:
    // Length of the cross-fade between two pages.
    static constexpr double scFadeSeconds = 0.25;

    // The base of every wizard page: its step and the wizard that holds it.
    class StepComponent : public juce::Component
    {
    public:
        explicit StepComponent(const Steps::StepData& stepData);
        ~StepComponent() override = default;

        Steps::StepData GetStepData() const { return mStepData; }
        // The wizard the page was added to; null before AddStep.
        WizardComponent* GetOwner() const noexcept { return mOwner; }

        // Called by the wizard just before the page is shown by a change of step.
        virtual void WillShow() {}
        // Called by the wizard just after the page is hidden by a change of step.
        virtual void WasHidden() {}

    private:
        friend class WizardComponent;

        Steps::StepData mStepData;
        WizardComponent* mOwner = nullptr;

        JUCE_DECLARE_NON_COPYABLE(StepComponent)
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void CurrentStepChanged(WizardComponent* wizard, juce::Identifier newStep) = 0;
    };

    explicit WizardComponent(AppContext& context);
    // Stops the fade and drops its callbacks first, so that nothing runs while the pages and the
    // overlay go; the listener is not called.
    ~WizardComponent() override;

    // Makes `newStep` the current step: the wizard's picture is laid over everything at full
    // opacity, the old page is hidden (then its WasHidden), the identifier stored, the listener
    // told, the new page shown (after its WillShow) and the picture faded out. The current
    // step again does nothing; an identifier without a page leaves no page visible. Allocates
    // the picture.
    void SetCurrentStep(juce::Identifier newStep);

    const juce::Identifier& GetCurrentStep() const noexcept { return currentStep; }

    // Not owned; null stops the notifications.
    void SetListener(Listener* newListener) noexcept { listener = newListener; }

    // Takes the page and keeps it under its step identifier as a child at the wizard's bounds,
    // visible only when its step is the current one (no hook is called). A page already kept
    // under that identifier is destroyed. Null is ignored.
    void AddStep(std::unique_ptr<StepComponent> page);

    void resized() override;

    // For tests and benchmarks: the fade, its overlay and the picture a switch takes.
    Common::AnimatedValue& GetFadeForTesting() noexcept { return fade; }
    juce::Component& GetOverlayForTesting() noexcept { return overlay; }
    juce::Image CreateSnapshotForTesting() { return CreateSnapshot(); }

private:
    // The wizard's area as it looks now, at the densest display's scale (at least 1) times
    // the wizard's desktop scale factor. Empty while the wizard has no size.
    juce::Image CreateSnapshot();
    // Shows (WillShow first) or hides (WasHidden after) the page of `step`; nothing for an empty
    // identifier, one without a page, or a page already in that state.
    void SetStepVisible(const juce::Identifier& step, bool visible);

    // Identifiers are pooled strings: equal identifiers share one character buffer.
    struct IdentifierHash
    {
        std::size_t operator()(const juce::Identifier& id) const noexcept
        {
            return std::hash<const void*>()(id.getCharPointer().getAddress());
        }
    };

    Common::AnimatedValue fade;
    Orn::Zinc::LambdaComponent overlay;
    Listener* listener = nullptr;
    std::unordered_map<juce::Identifier, std::unique_ptr<StepComponent>, IdentifierHash> pages;
    juce::Identifier currentStep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WizardComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
