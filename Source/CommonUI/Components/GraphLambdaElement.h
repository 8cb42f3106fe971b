#pragma once

// The general-purpose graph element: painting and placement are function objects of its
// owner (grid lines, axis labels, range shades). Without a position function it covers the
// graph's plot rectangle. It takes no mouse clicks, so clicks reach what lies beneath.
// Message thread; paint runs where the graph is painted. Setting functions may allocate.

#include "CommonUI/Components/Graph.h"

#include <functional>

namespace Orn::Products::VOR4::Common::Components
{
class GraphLambdaElement : public Graph::GraphElement
{
public:
    using PaintFunction = std::function<void(juce::Graphics&, GraphLambdaElement*)>;
    using PositionFunction = std::function<void(Graph*, GraphLambdaElement*)>;

    // Either function may be empty. A new element is detached.
    explicit GraphLambdaElement(const PaintFunction& paintFunction = {}, const PositionFunction& positionFunction = {});
    ~GraphLambdaElement() override;

    // Replaces the paint function and repaints.
    void SetPaint(const PaintFunction& function);
    // Replaces the position function and, when attached, places the element with it at once.
    void SetPositionFunc(const PositionFunction& function);

    // Draws only when attached and given a paint function.
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The position function, or the plot rectangle without one; nothing without a graph.
    void PositionGraphElement(Graph* graph) override;
    // Re-places the element in its own graph and repaints it.
    void GraphSettingsChanged(Graph* graph, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    // Direct elements are re-placed by the graph itself; nothing to do here.
    void GraphBoundsChanged(Graph* graph) override;

private:
    PaintFunction mPaintFunction;
    PositionFunction mPositionFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphLambdaElement)
};
} // namespace Orn::Products::VOR4::Common::Components
