// Graph lambda element: painting only when attached, placement from the plot rectangle or the
// position function, re-placement on new settings, and clicks passing through.
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLambdaElement.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLambdaElement;
using Orn::Test::RepaintCounter;

// The plot rectangle inside the 1000x352 graph; its right edge is 940 and its bottom 310.
const juce::Rectangle<int> kPlot(40, 10, 900, 300);

class LambdaElement : public ::testing::Test
{
protected:
    LambdaElement()
    {
        graph.setSize(1000, 352);
        graph.SetGraphBounds(kPlot);
    }

    // Paints the element into an image and tells how often its paint function ran.
    int PaintCalls(GraphLambdaElement& element)
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        juce::Graphics g(image);
        element.paint(g);
        return paints;
    }

    Graph graph;
    int paints = 0;
    GraphLambdaElement* painted = nullptr;
    // The paint function the tests hand to elements; it records the call count and the element
    // pointer it was given.
    GraphLambdaElement::PaintFunction countingPaint = [this](juce::Graphics&, GraphLambdaElement* element) {
        ++paints;
        painted = element;
    };
};

TEST_F(LambdaElement, PaintsOnlyWhenAttachedAndGivenAPaintFunction)
{
    GraphLambdaElement element(countingPaint);
    EXPECT_EQ(PaintCalls(element), 0) << "detached";

    graph.Add(&element);
    // Adding to the graph is what makes paint call the function, and it passes the element itself.
    EXPECT_EQ(PaintCalls(element), 1);
    EXPECT_EQ(painted, &element);

    element.SetPaint({});
    EXPECT_EQ(PaintCalls(element), 1) << "no paint function";

    graph.Remove(&element);
    // The function is back, but the element is detached, so the total stays at 1.
    element.SetPaint(countingPaint);
    EXPECT_EQ(PaintCalls(element), 1) << "detached again";
}

TEST_F(LambdaElement, PaintedThroughTheGraphWithTheGraphsColours)
{
    graph.SetGridColour(juce::Colours::yellow);
    // The function reads the colour through the element's graph pointer, which must be set once
    // the element is attached; the graph takes ownership.
    auto element = std::make_unique<GraphLambdaElement>(
        [](juce::Graphics& g, GraphLambdaElement* e) { g.fillAll(e->graph->GetGridColour()); });
    graph.AddAndMakeVisible(std::move(element));
    const auto image = Orn::Test::Render(graph);
    EXPECT_EQ(image.getPixelAt(kPlot.getX(), kPlot.getY()), juce::Colours::yellow);
    EXPECT_EQ(image.getPixelAt(kPlot.getRight() - 1, kPlot.getBottom() - 1), juce::Colours::yellow);
    // The pixels just left of and just below the plot are transparent, so the element covers
    // exactly kPlot; getBottom() is 310, the first row outside.
    EXPECT_EQ(image.getPixelAt(kPlot.getX() - 1, kPlot.getY()).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(kPlot.getX(), kPlot.getBottom()).getAlpha(), 0);
}

TEST_F(LambdaElement, WithoutAPositionFunctionItCoversThePlotRectangle)
{
    GraphLambdaElement element;
    graph.Add(&element);
    EXPECT_EQ(element.getBounds(), kPlot);

    // Changing the plot rectangle moves an element that has no position function.
    graph.SetGraphBounds({75, 16, 850, 320});
    EXPECT_EQ(element.getBounds(), juce::Rectangle<int>(75, 16, 850, 320));
}

TEST_F(LambdaElement, SetPositionFuncCallsTheNewFunctionAtOnceOnlyWhenAttached)
{
    std::vector<std::pair<Graph*, GraphLambdaElement*>> calls;
    const auto position = [&](Graph* g, GraphLambdaElement* e) {
        calls.emplace_back(g, e);
        // Places the element at the plot's x and y with width 20, giving (40, 10, 20, 300).
        e->setBounds(g->GetGraphBounds().withWidth(20));
    };

    GraphLambdaElement element;
    element.SetPositionFunc(position);
    EXPECT_TRUE(calls.empty());

    graph.Add(&element);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(element.getBounds(), juce::Rectangle<int>(40, 10, 20, 300));

    calls.clear();
    // Replacing the function on an attached element calls the new one at once with the graph and
    // the element.
    element.SetPositionFunc([&](Graph* g, GraphLambdaElement* e) {
        calls.emplace_back(g, e);
        e->setBounds(5, 6, 7, 8);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, &graph);
    EXPECT_EQ(calls[0].second, &element);
    EXPECT_EQ(element.getBounds(), juce::Rectangle<int>(5, 6, 7, 8));

    // Back to the plot rectangle: an empty function re-places the element at once too.
    element.SetPositionFunc({});
    EXPECT_EQ(element.getBounds(), kPlot);
}

TEST_F(LambdaElement, SetSettingsRePlacesAndRepaintsIt)
{
    int placed = 0;
    GraphLambdaElement element({}, [&](Graph* g, GraphLambdaElement* e) {
        ++placed;
        const double x = g->ValueToPosX(1000.0) + g->GetGraphBounds().getX();
        e->setBounds(static_cast<int>(x), 0, 1, 10);
    });
    graph.AddAndMakeVisible(&element);
    int repaints = 0;
    // Counts the repaints of the element; the component takes ownership of the counter.
    element.setCachedComponentImage(new RepaintCounter(repaints));
    // Resets both counters after the placement and repaint caused by AddAndMakeVisible.
    placed = 0;
    repaints = 0;

    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 10.0;
    s.xEnd = 100000.0;
    graph.SetSettings(s);
    EXPECT_EQ(placed, 1);
    // The expected 40 + 450 puts 1000 at half the 900-pixel width; on a log axis 1000 lies midway
    // between 10 and 100000.
    EXPECT_EQ(element.getX(), 40 + 450);
    // GE because one settings change may repaint the element more than once.
    EXPECT_GE(repaints, 1);

    // A new plot rectangle re-places it once (as a direct element), not twice.
    placed = 0;
    graph.SetGraphBounds({0, 0, 400, 300});
    EXPECT_EQ(placed, 1);
    // The plot x is now 0 and half of 400 is 200.
    EXPECT_EQ(element.getX(), 200);
}

TEST_F(LambdaElement, AClickOnItReachesTheComponentBeneath)
{
    struct Beneath : Graph::GraphElement
    {
        // A minimal element that covers the plot rectangle; its other hooks do nothing.
        void PositionGraphElement(Graph* g) override { setBounds(g->GetGraphBounds()); }
        void GraphSettingsChanged(Graph*, const Graph::Settings&, const Graph::Settings&) override {}
        void GraphBoundsChanged(Graph*) override {}
    } beneath;
    GraphLambdaElement element([](juce::Graphics& g, GraphLambdaElement*) { g.fillAll(juce::Colours::white); });
    graph.setVisible(true);
    graph.AddAndMakeVisible(&beneath);
    graph.AddAndMakeVisible(&element);
    ASSERT_EQ(element.getBounds(), beneath.getBounds());

    const auto inside = kPlot.getCentre();
    // The element lies in front and over the same area, yet the point at the plot centre goes to
    // the element beneath.
    EXPECT_EQ(graph.getComponentAt(inside), &beneath);
    bool self = true, children = true;
    // Both flags false: neither the element nor its children take clicks.
    element.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);

    // Without a component of its own beneath, the click goes to the graph.
    graph.Remove(&beneath);
    EXPECT_EQ(graph.getComponentAt(inside), &graph);
}
} // namespace
