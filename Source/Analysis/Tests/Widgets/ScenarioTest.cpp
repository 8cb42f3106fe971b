// The listening-area scenario table: stored coordinates, drawings per name, the fallback for
// unknown names, one build under concurrent first calls, and the vertical-microphone rule.
#include "Analysis/Widgets/Scenario.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/VOR4AnalysisNode.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/StateVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Analysis::Widgets;
using Orn::Products::VOR4::Analysis::State::RegisterAnalysisNodeTypes;
using Orn::Products::VOR4::Analysis::State::VOR4AnalysisNode;
using Orn::Products::VOR4::Common::State::NodeTypeDB;
namespace Attributes = Orn::Products::VOR4::Common::State::Attributes;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

TEST(ScenarioTable, CanvasCentreIsTheIntegerHalf)
{
    // The canvas is 489 by 449, so its integer centre is 489 / 2 = 244 and 449 / 2 = 224 by
    // integer division, and every relative coordinate in the table is offset by that centre.
    EXPECT_EQ(kScenarioCanvasBounds, juce::Rectangle<int>(0, 0, 489, 449));
    // Relative (0, 0) would land on the centre: (244, 224), not (244.5, 224.5).
    const Scenario probe("", "", "", 1.0f, 0.0f, {{0, 0, 1, 1}}, {{0.0f, 0.0f}});
    // Only the origin moves: the 1 by 1 size passes through unchanged, as does the point, which is
    // shifted by the same integer centre.
    EXPECT_EQ(probe.areas.at(0), juce::Rectangle<int>(244, 224, 1, 1));
    EXPECT_EQ(probe.points.at(0), juce::Point<float>(244.0f, 224.0f));
    // Zoom is stored as given, with no scaling by the canvas.
    EXPECT_EQ(probe.zoom, 1.0f);
}

TEST(ScenarioTable, StoresAbsoluteCoordinates)
{
    // GetScenario returns a reference into the built table, and the expected values here are
    // already absolute canvas pixels, so a change to either the centre offset or the stored
    // relative numbers shows up in this test.
    const auto& one = GetScenario("Studio1Chair");
    EXPECT_EQ(one.points.at(0), juce::Point<float>(244.0f, 221.0f));
    // This rectangle is also the first area of Studio1ChairAndCouch below, so the two records
    // share the chair's area.
    EXPECT_EQ(one.areas, (std::vector<juce::Rectangle<int>>{{153, 160, 183, 128}}));

    const auto& couch = GetScenario("Studio1ChairAndCouch");
    EXPECT_EQ(couch.areas, (std::vector<juce::Rectangle<int>>{{153, 160, 183, 128}, {108, 296, 272, 148}}));
    // Index 6 is the last of the seven points that every listening area must have.
    EXPECT_EQ(couch.points.at(6), juce::Point<float>(316.0f, 384.0f));

    const auto& theater = GetScenario("MovieTheater");
    EXPECT_EQ(theater.areas, (std::vector<juce::Rectangle<int>>{{35, 126, 418, 313}}));
    // MovieTheater is the one record checked here with no vertical offset.
    EXPECT_EQ(theater.yOffset, 0.0f);
}

// One row per listening-area name: the expected drawing file, zoom and vertical offset of the
// record GetScenario returns for it.
struct Expected
{
    const char* name;
    const char* drawing; // file name shared by the three drawings
    float zoom;
    float yOffset;
};

TEST(ScenarioTable, EveryListeningAreaFindsItsOwnRecord)
{
    // Registration fills NodeTypeDB, so it has to come before the root descriptor is looked up.
    RegisterAnalysisNodeTypes();
    const auto* root = NodeTypeDB::GetDescriptor(VOR4AnalysisNode::GetTypeName());
    ASSERT_NE(root, nullptr);
    // The names come from the ListeningArea property's AllowedValues, so a name added to the
    // vocabulary without a row in `expected` fails either the count check or the find_if check.
    const auto allowed = root->mProperties.at(Properties::ListeningArea).mAttributes[Attributes::AllowedValues];
    ASSERT_TRUE(allowed.isArray());

    const std::vector<Expected> expected{{"Studio1Chair", "Studio1Chair", 2.5f, -0.03f},
                                         {"Studio2Chairs", "Studio2Chair", 2.0f, -0.03f},
                                         {"Studio1ChairAndCouch", "Studio1ChairPlusClient", 1.48f, 0.165f},
                                         {"MovieTheater", "MovieMixing", 1.1f, 0.0f},
                                         {"ProjectStudio", "ProjectStudio", 2.5f, -0.1f}};
    // Equal counts plus one match per allowed name means each row is used, provided the names are
    // distinct.
    ASSERT_EQ(allowed.size(), static_cast<int>(expected.size()));

    std::set<const Scenario*> records;
    for (const auto& value : *allowed.getArray())
    {
        const auto name = value.toString();
        SCOPED_TRACE(name);
        const auto found =
            std::find_if(expected.begin(), expected.end(), [&](const Expected& e) { return name == e.name; });
        ASSERT_NE(found, expected.end());

        const auto& scenario = GetScenario(name);
        records.insert(&scenario);
        // The drawing name can differ from the listening-area name: Studio2Chairs uses
        // Studio2Chair.svg and MovieTheater uses MovieMixing.svg, so the three paths are built
        // from the drawing column.
        const juce::String file = juce::String(found->drawing) + ".svg";
        EXPECT_EQ(scenario.scenarioSvg, "SVG/Scenarios/" + file);
        EXPECT_EQ(scenario.verticalMicSvg, "SVG/MicVertical/" + file);
        EXPECT_EQ(scenario.horizontalMicSvg, "SVG/MicHorizontal/" + file);
        // Floats are compared exactly, so the table must hold these very literals.
        EXPECT_EQ(scenario.zoom, found->zoom);
        EXPECT_EQ(scenario.yOffset, found->yOffset);
        EXPECT_EQ(scenario.points.size(), 7u);
        EXPECT_FALSE(scenario.areas.empty());
        // After the centre offset, every point and every area must lie inside the 489 by 449
        // canvas.
        for (const auto& point : scenario.points)
            EXPECT_TRUE(kScenarioCanvasBounds.toFloat().contains(point)) << point.toString();
        for (const auto& area : scenario.areas)
            EXPECT_TRUE(kScenarioCanvasBounds.contains(area)) << area.toString();
    }
    // Five distinct addresses for five names show that none of them falls through to the fallback
    // record, except ProjectStudio itself.
    EXPECT_EQ(records.size(), expected.size());
}

TEST(ScenarioTable, UnknownNamesGiveProjectStudio)
{
    const auto* projectStudio = &GetScenario("ProjectStudio");
    EXPECT_EQ(projectStudio->scenarioSvg, "SVG/Scenarios/ProjectStudio.svg");
    // Lookup is exact: a case change, a drawing name rather than an area name, a trailing space
    // and the empty string all yield ProjectStudio's record, compared by address.
    for (const char* name : {"", "studio1chair", "Studio2Chair", "MovieTheater ", "Garage"})
        EXPECT_EQ(&GetScenario(name), projectStudio) << '"' << name << '"';
    // A name assembled at run time finds the same record, so lookup compares string contents, not
    // string pointers.
    EXPECT_EQ(&GetScenario("Studio1Chair"), &GetScenario(juce::String("Studio") + "1Chair"));
}

TEST(ScenarioTable, ConcurrentFirstCallsShareOneTable)
{
    // Each test runs in a process of its own, so this is the table's first use.
    constexpr int numThreads = 8;
    // Each thread decrements the counter and spins until all eight have arrived, so the
    // GetScenario calls start together and race on the table's first build.
    std::atomic<int> waiting{numThreads};
    std::vector<const Scenario*> results(numThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            // Each thread writes only its own slot, and join orders those writes before the checks
            // below read them.
            results[static_cast<size_t>(i)] = &GetScenario("MovieTheater");
        });
    for (auto& thread : threads)
        thread.join();

    // One address across all threads means a single table was built and every caller got it.
    for (const auto* result : results)
        EXPECT_EQ(result, results.front());
    EXPECT_EQ(results.front()->scenarioSvg, "SVG/Scenarios/MovieMixing.svg");
    EXPECT_EQ(results.front()->points.size(), 7u);
}

TEST(ScenarioTable, OnlyCondenserMicrophonesAreVertical)
{
    // Only the exact strings "Condenser" and "CondenserOrange" count as vertical; lower case, a
    // trailing space or an empty string all give false, so this is no prefix or case-blind match.
    const std::vector<std::pair<const char*, bool>> cases{
        {"Condenser", true}, {"CondenserOrange", true}, {"MEMS", false},      {"Generic", false},
        {"", false},         {"condenser", false},      {"Condenser ", false}};
    for (const auto& [type, vertical] : cases)
        EXPECT_EQ(IsVerticalMic(type), vertical) << '"' << type << '"';
}
} // namespace
