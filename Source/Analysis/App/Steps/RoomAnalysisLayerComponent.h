#pragma once

// The wizard pages "RoomAnalysisLayer1" to "RoomAnalysisLayer3" of Advanced Mode, one per layer:
// the layer's start button ("MEASURELAYER1Button" to "MEASURELAYER3Button") starts it, "Next" is
// disabled, "Prev" goes back to "ChooseAccuracy" on the first layer and asks before restarting
// the room analysis on the others, and the room canvas is placed over the panel's "Component"
// whenever the page is shown. A layer other than 0, 1 or 2 is the last one. Widgets that are
// missing or of another type are left out with the steps that use them.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class RoomAnalysisLayerComponent : public VOR4WizardStepComponent
{
public:
    RoomAnalysisLayerComponent(AppContext& context, int layer);

    // The step-table row of the layer's page: "RoomAnalysisLayer1" for 0, "RoomAnalysisLayer2"
    // for 1, "RoomAnalysisLayer3" for any other value.
    static const StepData& GetStepForLayer(int layer);

    // Opens the restart warning over this page, owned by the nearest modal-window collector at or
    // above it; without one nothing is shown (and nothing is kept).
    void ShowAlertWindow();

    void visibilityChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoomAnalysisLayerComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
