#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Orn::Products::VOR4::Analysis::Steps
{
// The measurement wizard's pages in order, each with the share of the progress bar shown on
// it. Each identifier is also the name of the page's layout. Read on any thread; the table
// is built once, on the first call of GetSteps (which allocates), and never changes.
struct StepData
{
    juce::Identifier id;
    float progress = 0.0f;
};

namespace StepIds
{
extern const juce::Identifier Intro;
extern const juce::Identifier MicSelection;
extern const juce::Identifier AudioSetup;
extern const juce::Identifier ListeningAreaSelection;
extern const juce::Identifier MicPositioning;
extern const juce::Identifier LevelTesting;
extern const juce::Identifier ChooseAccuracy;
extern const juce::Identifier RoomAnalysisLayer1;
extern const juce::Identifier RoomAnalysisLayer2;
extern const juce::Identifier RoomAnalysisLayer3;
extern const juce::Identifier RoomAnalysis;
extern const juce::Identifier RoomAnalysisEasyMode;
extern const juce::Identifier Save;
extern const juce::Identifier Done;
} // namespace StepIds

// The wizard's steps in order; every call returns the same table.
const std::vector<StepData>& GetSteps();
} // namespace Orn::Products::VOR4::Analysis::Steps
