#pragma once

// The wizard page "Done", shown after the result was saved: "NameAnalisyslabel" shows
// "CorrectionName" (through its layout property "LabelText", one drain after a change),
// "NewButton" starts a new measurement and "QuitButton" asks the running application to quit
// (nothing without one). A widget that is missing or of another type is left out with the
// steps that use it.
//
// New writes, in this order: SelectedMeasureStepIndex 0, AnalysisResultErrorFlags 0,
// AnalysisResultState "Ready", StepsAreLocked false, then resets every layer's points, then
// ViewedStepId "Intro" and LayerShouldReset true. Everything else on the root stays (name,
// monitor model, microphone, audio setup, area, mode, recorded noise, spectra).
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class DoneComponent : public VOR4WizardStepComponent
{
public:
    static inline const juce::String scNameLabel{"NameAnalisyslabel"};
    static inline const juce::String scNewButton{"NewButton"};
    static inline const juce::String scQuitButton{"QuitButton"};

    explicit DoneComponent(AppContext& context);

    void resized() override {}

private:
    // The New action.
    void StartNewMeasurement();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DoneComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
