// Response graph frame: the value <-> position mapping, adopting and removing elements, the
// notifications and their order, layers, and elements or graphs destroyed in either order.
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLayer.h"

#include "GraphTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLayer;
using Orn::Test::GraphTests::RecordingElement;
using Log = std::vector<std::string>;

// Logarithmic x from 20 Hz to 20 kHz, and y with 6 dB at the top and -78 dB at the bottom. On an
// 84 px plot, 1 dB is 1 px: 0 dB sits at 6, -90 dB at 96, and -6 px reads 12 dB.
Graph::Settings AnalyserSettings()
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    s.yStart = 6.0;
    s.yEnd = -78.0;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Mapping

enum class Map
{
    ValueToPosX,
    PosToValueX,
    ValueToPosY,
    PosToValueY
};

// One mapping call. The input is an axis value or a plot-relative pixel, depending on map.
struct MappingCase
{
    const char* name;
    Graph::Settings settings;
    juce::Rectangle<int> plot;
    Map map;
    double input;
    double expected;
};

void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

class GraphMapping : public ::testing::TestWithParam<MappingCase>
{
};

// Default settings map x from 0 to 1 linearly across the width: 0.5 is 100 px of 200, and -50 px
// reads -0.25.
TEST_P(GraphMapping, MapsAsTheAxisSays)
{
    const auto& c = GetParam();
    Graph graph;
    graph.SetSettings(c.settings);
    graph.SetGraphBounds(c.plot);
    double result = 0.0;
    switch (c.map)
    {
        case Map::ValueToPosX: result = graph.ValueToPosX(c.input); break;
        case Map::PosToValueX: result = graph.PosToValueX(c.input); break;
        case Map::ValueToPosY: result = graph.ValueToPosY(c.input); break;
        case Map::PosToValueY: result = graph.PosToValueY(c.input); break;
    }
    // The tolerance is 1e-9 relative, but never tighter than 1e-9 absolute, so results near 0
    // still pass.
    EXPECT_NEAR(result, c.expected, 1e-9 * std::max(1.0, std::abs(c.expected)));
}

// Logarithmic x from 20 Hz over three decades. On a 300 px plot that is 100 px per decade, so 200
// Hz is 100 px, 200 px is 2 kHz, 200 kHz is 400 px, and -100 px is 2 Hz.
Graph::Settings LogX()
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    return s;
}

// The plot rectangle's own x and y are never added: the rectangles sit away from the origin.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphMapping,
    ::testing::Values(
        MappingCase{"DefaultLinearValueToPos", {}, {7, 3, 200, 100}, Map::ValueToPosX, 0.5, 100.0},
        MappingCase{"DefaultLinearPosToValue", {}, {7, 3, 200, 100}, Map::PosToValueX, 100.0, 0.5},
        MappingCase{"LogX200HzIs100px", LogX(), {75, 16, 300, 84}, Map::ValueToPosX, 200.0, 100.0},
        MappingCase{"LogX200pxIs2000Hz", LogX(), {75, 16, 300, 84}, Map::PosToValueX, 200.0, 2000.0},
        MappingCase{"LogXLowerLimitAtZero", LogX(), {75, 16, 300, 84}, Map::ValueToPosX, 20.0, 0.0},
        MappingCase{"LogXUpperLimitAtWidth", LogX(), {75, 16, 300, 84}, Map::ValueToPosX, 20000.0, 300.0},
        MappingCase{"Y0dBIs6px", AnalyserSettings(), {75, 16, 300, 84}, Map::ValueToPosY, 0.0, 6.0},
        MappingCase{"YMinus78dBIs84px", AnalyserSettings(), {75, 16, 300, 84}, Map::ValueToPosY, -78.0, 84.0},
        MappingCase{"YTopIs6dB", AnalyserSettings(), {75, 16, 300, 84}, Map::PosToValueY, 0.0, 6.0},
        MappingCase{"YMiddle", AnalyserSettings(), {75, 16, 300, 84}, Map::PosToValueY, 42.0, -36.0},
        MappingCase{"BeyondRightOnLogX", LogX(), {75, 16, 300, 84}, Map::ValueToPosX, 200000.0, 400.0},
        MappingCase{"LeftOfTheRectangleOnLogX", LogX(), {75, 16, 300, 84}, Map::PosToValueX, -100.0, 2.0},
        MappingCase{"BelowTheBottom", AnalyserSettings(), {75, 16, 300, 84}, Map::ValueToPosY, -90.0, 96.0},
        MappingCase{"AboveTheTop", AnalyserSettings(), {75, 16, 300, 84}, Map::PosToValueY, -6.0, 12.0},
        MappingCase{"LeftOfTheRectangleLinear", {}, {7, 3, 200, 100}, Map::PosToValueX, -50.0, -0.25}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the default settings, empty bounds and colours with ARGB 0. Then a logarithmic y from
// 1000 at the top to 1 at the bottom, over 300 px, gives 100 px per decade, so 10 sits 200 px down
// and 100 px reads 100.
TEST(Graph, LogYAxisAndNewDefaults)
{
    Graph graph;
    EXPECT_EQ(graph.GetSettings(), Graph::Settings{});
    EXPECT_EQ(graph.GetGraphBounds(), juce::Rectangle<int>());
    EXPECT_EQ(graph.GetGridColour().getARGB(), 0u);
    EXPECT_EQ(graph.GetFreqLabelColour().getARGB(), 0u);
    EXPECT_EQ(graph.GetGainLabelColour().getARGB(), 0u);

    Graph::Settings s;
    s.yScale = 1;
    s.yStart = 1000.0;
    s.yEnd = 1.0;
    graph.SetSettings(s);
    graph.SetGraphBounds({0, 0, 10, 300});
    EXPECT_NEAR(graph.ValueToPosY(10.0), 200.0, 1e-9);
    EXPECT_NEAR(graph.PosToValueY(100.0), 100.0, 1e-9);

    graph.SetGridColour(juce::Colours::red);
    graph.SetFreqLabelColour(juce::Colours::green);
    graph.SetGainLabelColour(juce::Colours::blue);
    EXPECT_EQ(graph.GetGridColour(), juce::Colours::red);
    EXPECT_EQ(graph.GetFreqLabelColour(), juce::Colours::green);
    EXPECT_EQ(graph.GetGainLabelColour(), juce::Colours::blue);
}

// ---------------------------------------------------------------------------------------------
// Adopting and removing

class GraphLifeCycle : public ::testing::Test
{
protected:
    // The name appears in every log entry as "G".
    GraphLifeCycle() { graph.setName("G"); }

    // The log is declared before the elements that write into it, so it is destroyed after them;
    // graph outlives them too.
    Log log;
    Graph graph;
    RecordingElement a{log, "a"};
    RecordingElement b{log, "b"};
};

TEST_F(GraphLifeCycle, AddHandsOverPositionsThenAddsAHiddenChild)
{
    graph.setSize(400, 200);
    graph.SetGraphBounds({10, 20, 300, 100});
    graph.Add(&a);
    EXPECT_EQ(log, (Log{"a.ParentChanged(null,G)", "a.Position(G)"})) << "positioned before it is a child";
    EXPECT_EQ(a.graph, &graph);
    EXPECT_EQ(a.getParentComponent(), &graph);
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(10, 20, 300, 100));
    EXPECT_EQ(graph.GetElements(), (std::vector<Graph::GraphElement*>{&a}));
    EXPECT_TRUE(graph.IsRegistered(&a));
}

TEST_F(GraphLifeCycle, AddAndMakeVisibleOnAZeroSizeGraphPositionsOnlyAtTheNextSetGraphBounds)
{
    // On a graph without size there is no Position call; the next SetGraphBounds positions the
    // element, now a child, and then notifies it.
    graph.AddAndMakeVisible(&a);
    EXPECT_EQ(log, (Log{"a.ParentChanged(null,G)"}));
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.getParentComponent(), &graph);

    log.clear();
    graph.SetGraphBounds({0, 0, 50, 40});
    EXPECT_EQ(log, (Log{"a.Position(G) child", "a.BoundsChanged(G)"}));

    // On a graph with a size, AddAndMakeVisible positions before the element becomes a child.
    log.clear();
    graph.setSize(100, 100);
    graph.AddAndMakeVisible(&b);
    EXPECT_EQ(log, (Log{"b.ParentChanged(null,G)", "b.Position(G)"}));
    EXPECT_TRUE(b.isVisible());
}

TEST_F(GraphLifeCycle, AddingTwiceListsTwiceRegistersOnceAndRemoveTakesOneOccurrence)
{
    // The element is listed twice but registered once; the third log entry is the second Add's
    // ParentChanged, from G to G.
    graph.Add(&a);
    graph.Add(&a);
    EXPECT_EQ(graph.GetElements().size(), 2u);
    EXPECT_EQ(graph.GetNumRegistered(), 1);
    EXPECT_EQ(log[2], "a.ParentChanged(G,G)");

    log.clear();
    graph.SetGraphBounds({0, 0, 10, 10});
    // Positioning runs once per listing, BoundsChanged once per registration.
    EXPECT_EQ(log, (Log{"a.Position(G) child", "a.Position(G) child", "a.BoundsChanged(G)"}));

    log.clear();
    // One Remove unregisters and detaches the element, although it is still listed once.
    graph.Remove(&a);
    EXPECT_EQ(log, (Log{"a.ParentChanged(G,null)"}));
    EXPECT_EQ(a.graph, nullptr);
    EXPECT_EQ(graph.GetElements(), (std::vector<Graph::GraphElement*>{&a}));
    EXPECT_FALSE(graph.IsRegistered(&a));
    // Removal also takes the element out of the component tree.
    EXPECT_EQ(a.getParentComponent(), nullptr);
}

TEST_F(GraphLifeCycle, RemovingAStrangerDoesNothing)
{
    graph.Add(&a);
    log.clear();
    // Neither a never-added element nor null causes any call or change.
    graph.Remove(&b);
    graph.Remove(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(graph.GetElements(), (std::vector<Graph::GraphElement*>{&a}));
    EXPECT_TRUE(graph.IsRegistered(&a));
    EXPECT_EQ(b.graph, nullptr);
}

TEST_F(GraphLifeCycle, ListenersAreCalledMostRecentFirstAndMayBeRemovedDuringACall)
{
    RecordingElement c(log, "c");
    graph.Add(&a);
    graph.Add(&b);
    graph.Add(&c);
    log.clear();
    // Notifications go from the most recently added element back to the first.
    graph.SetSettings({});
    EXPECT_EQ(log, (Log{"c.SettingsChanged(G)", "b.SettingsChanged(G)", "a.SettingsChanged(G)"}));

    // c removes b while it is told: b is skipped, a still comes.
    c.onNotified = [&] { graph.Remove(&b); };
    log.clear();
    // Positioning runs over the list in order a, b, c before any BoundsChanged. The notifications
    // then go back from c, and b, removed by c, gets only its ParentChanged.
    graph.SetGraphBounds({0, 0, 1, 1});
    EXPECT_EQ(log, (Log{"a.Position(G) child", "b.Position(G) child", "c.Position(G) child", "c.BoundsChanged(G)",
                        "b.ParentChanged(G,null)", "a.BoundsChanged(G)"}));
}

TEST_F(GraphLifeCycle, SetSettingsPassesThePreviousSettingsAlsoWhenEqual)
{
    graph.Add(&a);
    const auto analyser = AnalyserSettings();
    // The second call gets equal old and new settings and is still delivered.
    graph.SetSettings(analyser);
    graph.SetSettings(analyser);
    ASSERT_EQ(a.settingsCalls.size(), 2u);
    EXPECT_EQ(a.settingsCalls[0].first, Graph::Settings{});
    EXPECT_EQ(a.settingsCalls[0].second, analyser);
    EXPECT_EQ(a.settingsCalls[1].first, analyser);
    EXPECT_EQ(a.settingsCalls[1].second, analyser);
    EXPECT_EQ(graph.GetSettings(), analyser);
}

TEST_F(GraphLifeCycle, SetSettingsRecomputesTheLogsOfBothAxesWhateverTheScales)
{
    // Linear settings with limits whose logs are finite, then a switch of the scale types alone
    // would be wrong if the logs were kept only for logarithmic axes.
    Graph::Settings s;
    s.xStart = 10.0;
    s.xEnd = 1000.0;
    s.yStart = 100.0;
    s.yEnd = 1.0;
    graph.SetSettings(s);
    graph.SetGraphBounds({0, 0, 200, 100});
    // Linear: 505 is (505 - 10) / 990 of 200 px, which is 100. Logarithmic after the switch: 100
    // is one of two decades above 10, so 100 px, and y 10 lies one of two decades below 100, so 50
    // px down.
    EXPECT_NEAR(graph.ValueToPosX(505.0), 100.0, 1e-9);
    s.xScale = 1;
    s.yScale = 1;
    graph.SetSettings(s);
    EXPECT_NEAR(graph.ValueToPosX(100.0), 100.0, 1e-9);
    EXPECT_NEAR(graph.ValueToPosY(10.0), 50.0, 1e-9);
}

TEST(Graph, OwnedElementsDieWithTheGraphLastFirst)
{
    Log log, destroyed;
    // Handed over by unique_ptr, so the graph owns and destroys them.
    auto graph = std::make_unique<Graph>();
    graph->setName("G");
    for (const char* name : {"first", "second", "third"})
    {
        auto element = std::make_unique<RecordingElement>(log, name);
        element->onDestroyed = [&](const std::string& n, Graph* g) {
            destroyed.push_back(n + (g == nullptr ? "" : " still attached"));
        };
        graph->AddAndMakeVisible(std::move(element));
    }
    // Removing an owned element keeps the ownership.
    graph->Remove(graph->GetElements()[1]);
    EXPECT_TRUE(destroyed.empty());
    graph.reset();
    // They are destroyed in reverse order of adding, each after the graph detached it, since none
    // reports still attached.
    EXPECT_EQ(destroyed, (Log{"third", "second", "first"}));
}

// ---------------------------------------------------------------------------------------------
// Layers

TEST_F(GraphLifeCycle, ALayerInAGraphRegistersItsElementsAndIsSizedToTheGraph)
{
    graph.setSize(500, 300);
    GraphLayer layer;
    // a joins through the layer hidden and is positioned as a child. b, made visible, is
    // positioned before it becomes a child, just as when added directly to the graph.
    graph.AddAndMakeVisible(&layer);
    layer.Add(&a);
    layer.AddAndMakeVisible(&b);
    EXPECT_EQ(log, (Log{"a.ParentChanged(null,G)", "a.Position(G) child", "b.ParentChanged(null,G)", "b.Position(G)"}));
    EXPECT_TRUE(graph.IsRegistered(&a));
    EXPECT_TRUE(graph.IsRegistered(&b));
    // The layer and both grouped elements are registered, but only the layer is listed.
    EXPECT_TRUE(graph.IsRegistered(&layer));
    EXPECT_EQ(a.getParentComponent(), &layer);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(graph.GetElements(), (std::vector<Graph::GraphElement*>{&layer}));

    graph.setSize(600, 320);
    log.clear();
    graph.SetGraphBounds({5, 5, 100, 100});
    // The layer takes the graph's whole local area, not the plot rectangle.
    EXPECT_EQ(layer.getBounds(), juce::Rectangle<int>(0, 0, 600, 320));
    EXPECT_EQ(log, (Log{"b.BoundsChanged(G)", "a.BoundsChanged(G)"})) << "grouped elements are not re-positioned";

    log.clear();
    graph.SetSettings({});
    EXPECT_EQ(log, (Log{"b.SettingsChanged(G)", "a.SettingsChanged(G)"}));
}

TEST_F(GraphLifeCycle, ElementsGroupedBeforeTheLayerJoinsAreHandedOverWhenItJoins)
{
    graph.setSize(200, 100);
    GraphLayer layer;
    layer.Add(&a);
    layer.Add(&b);
    // Grouping in a layer outside a graph still calls ParentChanged, with null for both graphs.
    EXPECT_EQ(log, (Log{"a.ParentChanged(null,null)", "b.ParentChanged(null,null)"}));
    EXPECT_EQ(a.graph, nullptr);

    log.clear();
    // Joining hands every grouped element over in order first, and then positions them.
    graph.Add(&layer);
    EXPECT_EQ(
        log, (Log{"a.ParentChanged(null,G)", "b.ParentChanged(null,G)", "a.Position(G) child", "b.Position(G) child"}));
    EXPECT_EQ(a.graph, &graph);
    EXPECT_EQ(b.graph, &graph);
    EXPECT_TRUE(graph.IsRegistered(&a));
    // Joining a graph sizes the layer to it, here 200 × 100.
    EXPECT_EQ(layer.getBounds(), graph.getLocalBounds());

    // Leaving the graph hands them over to nothing.
    log.clear();
    graph.Remove(&layer);
    // Leaving also unregisters the layer itself, so no registrations remain.
    EXPECT_EQ(log, (Log{"a.ParentChanged(G,null)", "b.ParentChanged(G,null)"}));
    EXPECT_EQ(a.graph, nullptr);
    EXPECT_FALSE(graph.IsRegistered(&a));
    EXPECT_FALSE(graph.IsRegistered(&b));
    EXPECT_EQ(graph.GetNumRegistered(), 0);
}

// ---------------------------------------------------------------------------------------------
// Destruction order (the ASan run checks that nothing freed is touched)

TEST(GraphDestruction, ElementsAndLayersDestroyedBeforeTheGraphLeaveItsLists)
{
    Log log;
    Graph graph;
    graph.setName("G");
    graph.setSize(300, 200);
    auto direct = std::make_unique<RecordingElement>(log, "direct");
    auto layered = std::make_unique<RecordingElement>(log, "layered");
    auto layer = std::make_unique<GraphLayer>();
    auto inDoomedLayer = std::make_unique<RecordingElement>(log, "inDoomedLayer");
    auto doomedLayer = std::make_unique<GraphLayer>();
    RecordingElement survivor(log, "survivor");

    // direct is listed twice in the graph and layered twice in its layer; inDoomedLayer sits in a
    // layer that is destroyed before it.
    graph.AddAndMakeVisible(direct.get());
    graph.Add(direct.get());
    graph.AddAndMakeVisible(layer.get());
    layer->AddAndMakeVisible(layered.get());
    layer->AddAndMakeVisible(layered.get());
    graph.AddAndMakeVisible(doomedLayer.get());
    doomedLayer->AddAndMakeVisible(inDoomedLayer.get());
    graph.AddAndMakeVisible(&survivor);

    // Each listing of a destroyed element goes, including both of direct's.
    direct.reset();
    layered.reset();
    doomedLayer.reset();
    // direct and doomedLayer are gone from the graph's list, and layered is gone from the layer's.
    EXPECT_EQ(graph.GetElements(), (std::vector<Graph::GraphElement*>{layer.get(), &survivor}));
    EXPECT_TRUE(layer->GetElements().empty());
    EXPECT_TRUE(graph.IsRegistered(inDoomedLayer.get())) << "a layer destroyed first leaves its elements attached";
    EXPECT_EQ(inDoomedLayer->graph, &graph);

    log.clear();
    graph.SetSettings(AnalyserSettings());
    graph.SetGraphBounds({10, 10, 100, 100});
    // The orphaned element still gets settings and bounds notifications but no Position, as with
    // elements in a layer.
    EXPECT_EQ(log, (Log{"survivor.SettingsChanged(G)", "inDoomedLayer.SettingsChanged(G)", "survivor.Position(G) child",
                        "survivor.BoundsChanged(G)", "inDoomedLayer.BoundsChanged(G)"}));

    inDoomedLayer.reset();
    EXPECT_EQ(graph.GetNumRegistered(), 2); // layer and survivor
    // This call must not reach the destroyed element.
    graph.SetSettings({});
}

TEST(GraphDestruction, AGraphDestroyedFirstLeavesItsElementsDetached)
{
    Log log;
    auto graph = std::make_unique<Graph>();
    graph->setSize(300, 200);
    auto direct = std::make_unique<RecordingElement>(log, "direct");
    auto layered = std::make_unique<RecordingElement>(log, "layered");
    auto layer = std::make_unique<GraphLayer>();
    Graph other;
    graph->AddAndMakeVisible(direct.get());
    graph->AddAndMakeVisible(layer.get());
    layer->AddAndMakeVisible(layered.get());
    other.Add(direct.get()); // listed in two graphs
    graph->Remove(direct.get());
    // direct is removed and added back, so its graph is the first graph again when that graph is
    // destroyed.
    graph->Add(direct.get());

    // Every element and the layer end with a null graph, including the element inside the layer.
    graph.reset();
    EXPECT_EQ(layer->graph, nullptr);
    EXPECT_EQ(layered->graph, nullptr);
    EXPECT_EQ(direct->graph, nullptr);

    // The layer and the other graph still work with the survivors.
    other.SetGraphBounds({0, 0, 10, 10});
    // Destroyed after the graph, with the layer going before its element.
    layer.reset();
    layered.reset();
    direct.reset();
    // Destroying direct emptied other's list and its registrations.
    EXPECT_TRUE(other.GetElements().empty());
    EXPECT_EQ(other.GetNumRegistered(), 0);
    other.SetSettings({});
}
} // namespace
