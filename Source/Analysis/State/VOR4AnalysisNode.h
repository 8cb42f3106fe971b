#pragma once

#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/State/Node.h"
#include "Common/State/NodeDescriptor.h"

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Analysis::State
{
// Node type "VOR4AnalysisNode": the root of the measurement application's state. Its 34
// properties hold the wizard position, the audio setup, the microphone and listening area, the
// latest capture's state and the name and monitor model of the result; its children are three
// layers of seven measuring points each. Of its properties, eleven are kept in the settings
// file and IRCalcMode also in sessions. Message thread.
class VOR4AnalysisNode
{
public:
    static constexpr int scNumLayers = 3;
    // Characters a result name may hold, and its length.
    static constexpr const char* scCorrectionNameCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";
    static constexpr int scCorrectionNameMaxChars = 25;

    static juce::Identifier GetTypeName() { return "VOR4AnalysisNode"; }
    // The 34 properties and the init function below.
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);

    // Appends three new layers (registering Layer first), each with its seven points.
    static void Init(Common::State::Node& root);
};

// Registers the node types the application builds at start-up: VOR4AnalysisNode, MeasureStep
// and SingleSweepData, in that order (Layer follows with the first root). Repeated calls
// change nothing.
void RegisterAnalysisNodeTypes();
} // namespace Orn::Products::VOR4::Analysis::State
