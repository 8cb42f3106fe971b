/*
 * Defines the wizard's step identifiers and builds the ordered step table that GetSteps returns,
 * each entry pairing a step's identifier with its progress share. The table is a function-local
 * static created on the first call. The StepIds constants and the table spell each name
 * separately. A StepIds constant therefore equals the matching table id only while both spellings
 * stay the same.
 */
#include "Common/Steps/StepData.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace StepIds
{
// Each text here appears again in GetSteps, so a rename has to change both places, or comparing a
// StepIds constant with a table id stops matching.
const juce::Identifier Intro("Intro");
const juce::Identifier MicSelection("MicSelection");
const juce::Identifier AudioSetup("AudioSetup");
const juce::Identifier ListeningAreaSelection("ListeningAreaSelection");
const juce::Identifier MicPositioning("MicPositioning");
const juce::Identifier LevelTesting("LevelTesting");
const juce::Identifier ChooseAccuracy("ChooseAccuracy");
const juce::Identifier RoomAnalysisLayer1("RoomAnalysisLayer1");
const juce::Identifier RoomAnalysisLayer2("RoomAnalysisLayer2");
const juce::Identifier RoomAnalysisLayer3("RoomAnalysisLayer3");
const juce::Identifier RoomAnalysis("RoomAnalysis");
const juce::Identifier RoomAnalysisEasyMode("RoomAnalysisEasyMode");
const juce::Identifier Save("Save");
const juce::Identifier Done("Done");
} // namespace StepIds

// C++ builds the local static once, on the first call, and other threads making a first call at
// the same time wait for it, so every caller sees the same complete vector.
const std::vector<StepData>& GetSteps()
{
    // Built from the texts rather than the StepIds constants, so that a caller running
    // during static initialisation of another file still gets the full table.
    static const std::vector<StepData> steps{
        {juce::Identifier("Intro"), 0.1f},
        {juce::Identifier("MicSelection"), 0.2666f},
        {juce::Identifier("AudioSetup"), 0.3333f},
        {juce::Identifier("ListeningAreaSelection"), 0.45f},
        {juce::Identifier("MicPositioning"), 0.5f},
        {juce::Identifier("LevelTesting"), 0.55f},
        {juce::Identifier("ChooseAccuracy"), 0.65f},
        {juce::Identifier("RoomAnalysisLayer1"), 0.7f},
        {juce::Identifier("RoomAnalysisLayer2"), 0.7f},
        {juce::Identifier("RoomAnalysisLayer3"), 0.7f},
        {juce::Identifier("RoomAnalysis"), 0.7f},
        {juce::Identifier("RoomAnalysisEasyMode"), 0.7f},
        {juce::Identifier("Save"), 0.9f},
        {juce::Identifier("Done"), 1.0f},
    };

    // Returns a reference to the static, which lives until the program exits. For example, all
    // five RoomAnalysis entries give 0.7, so the bar does not move across those pages, and Done
    // gives 1.0.
    return steps;
}
} // namespace Orn::Products::VOR4::Analysis::Steps
