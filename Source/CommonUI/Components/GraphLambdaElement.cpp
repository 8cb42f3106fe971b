/*
 * Forwards painting and placement to stored function objects. A settings change re-places and
 * repaints the element, while bounds changes are left to the graph's own pass in SetGraphBounds.
 */
#include "CommonUI/Components/GraphLambdaElement.h"

namespace Orn::Products::VOR4::Common::Components
{
GraphLambdaElement::GraphLambdaElement(const PaintFunction& paintFunction, const PositionFunction& positionFunction)
    : mPaintFunction(paintFunction), mPositionFunction(positionFunction)
{
    // Neither the element nor its children take clicks.
    setInterceptsMouseClicks(false, false);
}

GraphLambdaElement::~GraphLambdaElement() = default;

void GraphLambdaElement::SetPaint(const PaintFunction& function)
{
    mPaintFunction = function;
    repaint();
}

void GraphLambdaElement::SetPositionFunc(const PositionFunction& function)
{
    mPositionFunction = function;
    // A detached element is placed later, when a graph adopts it.
    if (graph != nullptr)
        PositionGraphElement(graph);
}

void GraphLambdaElement::paint(juce::Graphics& g)
{
    if (graph == nullptr || !mPaintFunction)
        return;
    mPaintFunction(g, this);
}

void GraphLambdaElement::resized()
{
    // Painting depends on the size the position function gave, so a resize redraws.
    repaint();
}

void GraphLambdaElement::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    if (mPositionFunction)
        mPositionFunction(target, this);
    else
        setBounds(target->GetGraphBounds());
}

void GraphLambdaElement::GraphSettingsChanged(Graph*, const Graph::Settings&, const Graph::Settings&)
{
    // Uses the stored graph, not the argument; PositionGraphElement does nothing when it is null.
    PositionGraphElement(graph);
    repaint();
}

void GraphLambdaElement::GraphBoundsChanged(Graph*) {}
} // namespace Orn::Products::VOR4::Common::Components
