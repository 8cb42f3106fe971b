#pragma once

// The wizard page "RoomAnalysisEasyMode" of Quick Mode: "MEASURELAYER1Button" starts the one
// layer, "Prev" goes back to "ChooseAccuracy", "Next" is disabled, and the room canvas is placed
// over the panel's "SVGBackground" whenever the page is shown. Widgets that are missing or of
// another type are left out with the steps that use them.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class RoomAnalysisLayerEasyComponent : public VOR4WizardStepComponent
{
public:
    explicit RoomAnalysisLayerEasyComponent(AppContext& context);

    void visibilityChanged() override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoomAnalysisLayerEasyComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
