/*
 * Keeps a two-way link between a layer and the elements grouped in it: the layer lists them in
 * mElements and each element lists its layers in mGroupedIn. Grouping hands an element the layer's
 * graph, and when the layer itself moves to another graph, ParentChanged carries every grouped
 * element along.
 */
#include "CommonUI/Components/GraphLayer.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common::Components
{
GraphLayer::~GraphLayer()
{
    // Removes this layer from each element's back-list, so no element is left pointing at a
    // destroyed layer.
    for (auto* element : mElements)
        element->mGroupedIn.erase(std::remove(element->mGroupedIn.begin(), element->mGroupedIn.end(), this),
                                  element->mGroupedIn.end());
    mElements.clear();
}

void GraphLayer::Add(Graph::GraphElement* element)
{
    Group(element, false);
}

void GraphLayer::AddAndMakeVisible(Graph::GraphElement* element)
{
    Group(element, true);
}

void GraphLayer::Group(Graph::GraphElement* element, bool visible)
{
    if (element == nullptr)
        return;
    Graph* const oldGraph = element->graph;
    element->graph = graph;
    mElements.push_back(element);
    auto& groupedIn = element->mGroupedIn;
    // The back-link is added only once, even when the same element is grouped again.
    if (std::find(groupedIn.begin(), groupedIn.end(), this) == groupedIn.end())
        groupedIn.push_back(this);
    if (!visible)
        addChildComponent(element);
    element->ParentChanged(oldGraph, graph);
    if (graph != nullptr)
    {
        graph->Register(element);
        element->PositionGraphElement(graph);
    }
    if (visible)
        addAndMakeVisible(element);
}

void GraphLayer::PositionGraphElement(Graph* newGraph)
{
    if (newGraph != nullptr)
        setBounds(newGraph->getLocalBounds());
}

void GraphLayer::ParentChanged(Graph* oldGraph, Graph* newGraph)
{
    // Three passes: all elements leave the old graph before any is told of the change, and all are
    // told before any joins the new graph.
    if (oldGraph != nullptr)
        for (size_t i = 0; i < mElements.size(); ++i)
            oldGraph->Unregister(mElements[i]);

    for (size_t i = 0; i < mElements.size(); ++i)
    {
        mElements[i]->graph = newGraph;
        mElements[i]->ParentChanged(oldGraph, newGraph);
    }

    if (newGraph != nullptr)
        for (size_t i = 0; i < mElements.size(); ++i)
        {
            newGraph->Register(mElements[i]);
            mElements[i]->PositionGraphElement(newGraph);
        }
}

void GraphLayer::ForgetElement(Graph::GraphElement* element) noexcept
{
    mElements.erase(std::remove(mElements.begin(), mElements.end(), element), mElements.end());
}
} // namespace Orn::Products::VOR4::Common::Components
