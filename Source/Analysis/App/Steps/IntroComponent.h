#pragma once

// The wizard page "Intro", the welcome page: everything on it comes from its panel, and its
// "Next" (and "Prev", where the panel has one) keep the page base's step actions.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class IntroComponent : public VOR4WizardStepComponent
{
public:
    explicit IntroComponent(AppContext& context);

    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IntroComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
