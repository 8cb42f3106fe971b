#pragma once

#include <juce_core/juce_core.h>

// The vocabulary of the analysis state: property identifiers of the analysis nodes, and the
// texts of the listening areas, microphone types and measuring-point states; each spelled as
// its name. Inline constants, so a file's own statics may use them; read-only, any thread.
namespace Orn::Products::VOR4::Analysis::State
{
namespace Properties
{
// Root node (VOR4AnalysisNode).
inline const juce::Identifier ViewedStepId{"ViewedStepId"};
inline const juce::Identifier SelectedMeasureStepIndex{"SelectedMeasureStepIndex"};
inline const juce::Identifier CaptureInProgress{"CaptureInProgress"};
inline const juce::Identifier LevelTestIsOK{"LevelTestIsOK"};
inline const juce::Identifier AnalysisResultState{"AnalysisResultState"};
inline const juce::Identifier AnalysisResultErrorFlags{"AnalysisResultErrorFlags"};
inline const juce::Identifier AnalysisResultLastOkStepInd{"AnalysisResultLastOkStepInd"};
inline const juce::Identifier StepsAreLocked{"StepsAreLocked"};
inline const juce::Identifier CurrentLayerIndex{"CurrentLayerIndex"};
inline const juce::Identifier MeasureStepButtonClicked{"MeasureStepButtonClicked"};
inline const juce::Identifier SelectedMicType{"SelectedMicType"};
inline const juce::Identifier CustomMicResponse{"CustomMicResponse"};
inline const juce::Identifier CustomMicResponseName{"CustomMicResponseName"};
inline const juce::Identifier OutputDevice{"OutputDevice"};
inline const juce::Identifier InputDevice{"InputDevice"};
inline const juce::Identifier OutputLeft{"OutputLeft"};
inline const juce::Identifier OutputRight{"OutputRight"};
inline const juce::Identifier MicChannel{"MicChannel"};
inline const juce::Identifier SampleRate{"SampleRate"};
inline const juce::Identifier BufferSize{"BufferSize"};
inline const juce::Identifier ListeningArea{"ListeningArea"};
inline const juce::Identifier IsPlayingTest{"IsPlayingTest"};
inline const juce::Identifier RecordedNoise{"RecordedNoise"};
inline const juce::Identifier CorrectionName{"CorrectionName"};
inline const juce::Identifier CorrectionSpeaker{"CorrectionSpeaker"};
inline const juce::Identifier MeasurementFFT_L{"MeasurementFFT_L"};
inline const juce::Identifier MeasurementFFT_R{"MeasurementFFT_R"};
inline const juce::Identifier DisplayZoom{"DisplayZoom"};
inline const juce::Identifier DisplayOffsetX{"DisplayOffsetX"};
inline const juce::Identifier DisplayOffsetY{"DisplayOffsetY"};
inline const juce::Identifier IRCalcMode{"IRCalcMode"};
inline const juce::Identifier EasyMode{"EasyMode"};
inline const juce::Identifier LayerShouldReset{"LayerShouldReset"};
inline const juce::Identifier ShowAlertCorrection{"ShowAlertCorrection"};

// Measuring point (MeasureStep).
inline const juce::Identifier MeasureStepState{"MeasureStepState"};
inline const juce::Identifier MeasureStepErrorFlags{"MeasureStepErrorFlags"};
inline const juce::Identifier AnalysisProgress{"AnalysisProgress"};
inline const juce::Identifier RecordedTailL{"RecordedTailL"};
inline const juce::Identifier RecordedTailR{"RecordedTailR"};

// One recorded sweep (SingleSweepData).
inline const juce::Identifier DataL{"DataL"};
inline const juce::Identifier DataR{"DataR"};

// Not a node property: the name of the digest entry of an analysis-result file.
inline const juce::Identifier SHA{"SHA"};
} // namespace Properties

namespace ListeningArea
{
inline const juce::String Studio1Chair{"Studio1Chair"};
inline const juce::String Studio2Chairs{"Studio2Chairs"};
inline const juce::String Studio1ChairAndCouch{"Studio1ChairAndCouch"};
inline const juce::String MovieTheater{"MovieTheater"};
inline const juce::String ProjectStudio{"ProjectStudio"};
} // namespace ListeningArea

namespace SelectedMicType
{
inline const juce::String Condenser{"Condenser"};
inline const juce::String CondenserOrange{"CondenserOrange"};
inline const juce::String MEMS{"MEMS"};
inline const juce::String Generic{"Generic"};
} // namespace SelectedMicType

// States of a measuring point, and of the root's latest capture.
namespace MeasureStepState
{
inline const juce::String Disabled{"Disabled"};
inline const juce::String Ready{"Ready"};
inline const juce::String InProgress{"InProgress"};
inline const juce::String Ok{"Ok"};
inline const juce::String Error{"Error"};
} // namespace MeasureStepState
} // namespace Orn::Products::VOR4::Analysis::State
