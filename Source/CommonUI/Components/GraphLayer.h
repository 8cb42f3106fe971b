#pragma once

// A graph element that groups other elements into one child component covering the whole
// graph, so that they are stacked, shown or hidden together. Grouped elements take the layer's
// graph and are that graph's listeners; they are not in the graph's element list, so the
// graph's SetGraphBounds does not re-position them. The layer owns none of them and offers no
// removal; an element destroyed first leaves the layer's list, and a layer destroyed first
// forgets its elements. Message thread only; may allocate.

#include "CommonUI/Components/Graph.h"

#include <vector>

namespace Orn::Products::VOR4::Common::Components
{
class GraphLayer : public Graph::GraphElement
{
public:
    GraphLayer() = default;
    ~GraphLayer() override;

    // Group the element as a hidden or visible child; when the layer is in a graph the element
    // is registered with it and positioned. Null is ignored.
    void Add(Graph::GraphElement* element);
    void AddAndMakeVisible(Graph::GraphElement* element);

    const std::vector<Graph::GraphElement*>& GetElements() const noexcept { return mElements; }

    // Takes the graph component's whole area.
    void PositionGraphElement(Graph* graph) override;
    // Hands the grouped elements from the old graph to the new one.
    void ParentChanged(Graph* oldGraph, Graph* newGraph) override;
    // The grouped elements are told themselves.
    void GraphSettingsChanged(Graph*, const Graph::Settings&, const Graph::Settings&) override {}
    void GraphBoundsChanged(Graph*) override {}

private:
    friend class Graph;
    friend class Graph::GraphElement;

    void Group(Graph::GraphElement* element, bool visible);
    // The element is being destroyed.
    void ForgetElement(Graph::GraphElement* element) noexcept;

    std::vector<Graph::GraphElement*> mElements;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphLayer)
};
} // namespace Orn::Products::VOR4::Common::Components
