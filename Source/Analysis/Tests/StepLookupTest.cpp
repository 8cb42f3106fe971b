// The wizard's step lookups: the identifiers in table order, found, previous and next rows,
// unknown identifiers and the ends of the table.
#include "Analysis/Steps/StepLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Analysis::Steps;

TEST(StepLookup, IdentifiersInTableOrder)
{
    // The fourteen identifiers in table order; GetStepIds must return each as a string, in this
    // order.
    const std::vector<const char*> expected{"Intro",
                                            "MicSelection",
                                            "AudioSetup",
                                            "ListeningAreaSelection",
                                            "MicPositioning",
                                            "LevelTesting",
                                            "ChooseAccuracy",
                                            "RoomAnalysisLayer1",
                                            "RoomAnalysisLayer2",
                                            "RoomAnalysisLayer3",
                                            "RoomAnalysis",
                                            "RoomAnalysisEasyMode",
                                            "Save",
                                            "Done"};
    const auto ids = GetStepIds();
    ASSERT_EQ(ids.size(), expected.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_TRUE(ids[i].isString()) << i;
        EXPECT_EQ(ids[i].toString(), juce::String(expected[i])) << i;
    }
}

TEST(StepLookup, FindPreviousAndNext)
{
    struct Case
    {
        const char* id;
        const char* found;
        const char* previous;
        const char* next;
    };
    // At Intro the previous step stays Intro, and at Done the next stays Done. An unknown
    // identifier falls back to Intro for all three lookups, and so does "intro", since identifiers
    // are matched case-sensitively.
    const Case cases[] = {
        {"Intro", "Intro", "Intro", "MicSelection"},
        {"MicSelection", "MicSelection", "Intro", "AudioSetup"},
        {"ChooseAccuracy", "ChooseAccuracy", "LevelTesting", "RoomAnalysisLayer1"},
        {"RoomAnalysisLayer3", "RoomAnalysisLayer3", "RoomAnalysisLayer2", "RoomAnalysis"},
        {"RoomAnalysis", "RoomAnalysis", "RoomAnalysisLayer3", "RoomAnalysisEasyMode"},
        {"Save", "Save", "RoomAnalysisEasyMode", "Done"},
        {"Done", "Done", "Save", "Done"},
        {"NoSuchStep", "Intro", "Intro", "Intro"},
        {"intro", "Intro", "Intro", "Intro"},
    };
    for (const Case& c : cases)
    {
        const juce::Identifier id(c.id);
        EXPECT_EQ(FindStep(id).id.toString(), juce::String(c.found)) << c.id;
        EXPECT_EQ(GetPreviousStep(id).id.toString(), juce::String(c.previous)) << c.id;
        EXPECT_EQ(GetNextStep(id).id.toString(), juce::String(c.next)) << c.id;
    }
    // An empty identifier also falls back to Intro.
    EXPECT_EQ(FindStep(juce::Identifier()).id, StepIds::Intro);
}

TEST(StepLookup, RowsAreTheTablesOwn)
{
    const auto& steps = GetSteps();
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // FindStep returns a reference into the table itself, the same row on every call, not a
        // copy.
        EXPECT_EQ(&FindStep(steps[i].id), &steps[i]);
        EXPECT_EQ(&FindStep(steps[i].id), &FindStep(steps[i].id));
    }
    // Save's next step is the last row and MicSelection's previous is the first. An unknown
    // identifier's next step is the first row, matching the fallback to Intro.
    EXPECT_EQ(&GetNextStep(StepIds::Save), &steps.back());
    EXPECT_EQ(&GetPreviousStep(StepIds::MicSelection), &steps.front());
    EXPECT_EQ(&GetNextStep(juce::Identifier("Unknown")), &steps.front());
    // Save's progress is compared exactly as a float.
    EXPECT_EQ(FindStep(StepIds::Save).progress, 0.9f);
}

} // namespace
