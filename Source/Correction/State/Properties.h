#pragma once

// The vocabulary of the plug-in's state: the identifiers of the correction node's 44
// properties and of the custom points' two, and the values of the enumeration properties,
// each spelled as its name. Built during static initialisation and only read afterwards (any
// thread); code running during the static initialisation of another file must not read them.

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Correction::State
{
namespace Properties
{
// The correction node, in registration order.
inline const juce::Identifier GammaCorrection{"GammaCorrection"};
inline const juce::Identifier ViewedMainPanelId{"ViewedMainPanelId"};
inline const juce::Identifier RTAEnabled{"RTAEnabled"};
inline const juce::Identifier SelectedCustomPoint{"SelectedCustomPoint"};
inline const juce::Identifier IsCalculatingFilter{"IsCalculatingFilter"};
inline const juce::Identifier CorrectionSpeaker{"CorrectionSpeaker"};
inline const juce::Identifier CurveEnabledBeforeL{"CurveEnabledBeforeL"};
inline const juce::Identifier CurveEnabledBeforeR{"CurveEnabledBeforeR"};
inline const juce::Identifier CurveEnabledAfterL{"CurveEnabledAfterL"};
inline const juce::Identifier CurveEnabledAfterR{"CurveEnabledAfterR"};
inline const juce::Identifier CurveEnabledTarget{"CurveEnabledTarget"};
inline const juce::Identifier AfterFFT{"AfterFFT"};
inline const juce::Identifier MaxAllowableTrim{"MaxAllowableTrim"};
inline const juce::Identifier ScaleRatioW{"ScaleRatioW"};
inline const juce::Identifier ScaleRatioH{"ScaleRatioH"};
inline const juce::Identifier LightMode{"LightMode"};
inline const juce::Identifier Measurement{"Measurement"};
inline const juce::Identifier MeasurementFFT{"MeasurementFFT"};
inline const juce::Identifier MeasurementChangedByUser{"MeasurementChangedByUser"};
inline const juce::Identifier MeasurementIsNeutral{"MeasurementIsNeutral"};
inline const juce::Identifier VirtualMonitoringResponse{"VirtualMonitoringResponse"};
inline const juce::Identifier FilterIRLatency{"FilterIRLatency"};
inline const juce::Identifier FilterIRPhase{"FilterIRPhase"};
inline const juce::Identifier FilterIR{"FilterIR"};
inline const juce::Identifier IRWidth{"IRWidth"};
inline const juce::Identifier Target{"Target"};
inline const juce::Identifier VirtualMonitoring{"VirtualMonitoring"};
inline const juce::Identifier CombinedLR{"CombinedLR"};
inline const juce::Identifier SmoothingType{"SmoothingType"};
inline const juce::Identifier CorrectionEnabled{"CorrectionEnabled"};
inline const juce::Identifier LowRange{"LowRange"};
inline const juce::Identifier HighRange{"HighRange"};
inline const juce::Identifier Trim{"Trim"};
inline const juce::Identifier MeterPreOrPost{"MeterPreOrPost"};
inline const juce::Identifier MeterType{"MeterType"};
inline const juce::Identifier PhaseType{"PhaseType"};
inline const juce::Identifier RTANumPoints{"RTANumPoints"};
inline const juce::Identifier RTAOverlap{"RTAOverlap"};
inline const juce::Identifier RTAAveraging{"RTAAveraging"};
inline const juce::Identifier RTARelease{"RTARelease"};
inline const juce::Identifier RTASlope{"RTASlope"};
inline const juce::Identifier CurveSmoothing{"CurveSmoothing"};
inline const juce::Identifier IRSizeNatural{"IRSizeNatural"};
inline const juce::Identifier IRSizeLinear{"IRSizeLinear"};
// The custom points.
inline const juce::Identifier PointFreq{"PointFreq"};
inline const juce::Identifier PointGain{"PointGain"};
} // namespace Properties

namespace ViewedMainPanelId
{
inline const juce::String PanelPlay = "PanelPlay";
inline const juce::String PanelEdit = "PanelEdit";
} // namespace ViewedMainPanelId

namespace MeterPreOrPost
{
inline const juce::String Pre = "Pre";
inline const juce::String Post = "Post";
} // namespace MeterPreOrPost

namespace MeterType
{
inline const juce::String Peak = "Peak";
inline const juce::String RMS = "RMS";
inline const juce::String LUFSAndDR = "LUFSAndDR";
} // namespace MeterType

namespace SmoothingType
{
inline const juce::String Min = "Min";
inline const juce::String Med = "Med";
inline const juce::String Max = "Max";
} // namespace SmoothingType

namespace PhaseType
{
inline const juce::String Linear = "Linear";
inline const juce::String Natural = "Natural";
} // namespace PhaseType
} // namespace Orn::Products::VOR4::Correction::State
