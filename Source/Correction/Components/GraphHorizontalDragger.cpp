/*
 * Turns mouse drags on a frequency-limit handle into frequencies and draws the handle as a dotted
 * line with a tab. mouseDown arms a drag only inside the grab zone and records where the handle
 * was grabbed. mouseDrag and mouseUp convert the line's would-be position back to a frequency
 * through the graph and pass it to the value-change function, throttled by the injected clock. The
 * component's position changes only in PositionGraphElement, which the setters and the settings
 * callback run.
 */
#include "Correction/Components/GraphHorizontalDragger.h"

#include "Common/Constants.h"

#include <cmath>

namespace Orn::Products::VOR4::Correction::Components
{
GraphHorizontalDragger::GraphHorizontalDragger() : mClock(&juce::Time::getMillisecondCounter)
{
    setBufferedToImage(false);
}

GraphHorizontalDragger::~GraphHorizontalDragger()
{
    mValueChangeFunction = nullptr;
}

void GraphHorizontalDragger::SetHandleIsOnLeft(bool onLeft)
{
    mHandleOnLeft = onLeft;
    if (graph != nullptr)
    {
        PositionGraphElement(graph);
        repaint();
    }
}

void GraphHorizontalDragger::SetValueX(float freq)
{
    mValueX = freq;
    if (graph != nullptr)
    {
        PositionGraphElement(graph);
        repaint();
    }
}

void GraphHorizontalDragger::SetValueChangeFunc(const ValueChangeFunction& function)
{
    mValueChangeFunction = function;
}

void GraphHorizontalDragger::SetColour(juce::Colour colour)
{
    mColour = colour;
    repaint();
}

void GraphHorizontalDragger::SetClock(const Clock& clock)
{
    // An empty function falls back to the JUCE millisecond counter, so mouseDrag can always call
    // mClock.
    mClock = clock ? clock : Clock(&juce::Time::getMillisecondCounter);
}

bool GraphHorizontalDragger::IsInGrabZone(juce::Point<float> p) const noexcept
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // For a 20 px wide, 335 px tall left handle, the zone is any point with x ≤ 2, or with x ≤ 10
    // in the bottom 14 px (y ≥ 321). A right handle mirrors this as x ≥ 18, or x ≥ 10 near the
    // tab.
    const bool nearTab = p.y >= h - 14.0f;
    if (mHandleOnLeft)
        return p.x <= 2.0f || (nearTab && p.x <= 10.0f);
    return p.x >= w - 2.0f || (nearTab && p.x >= w - 10.0f);
}

void GraphHorizontalDragger::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(IsInGrabZone(e.position) ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void GraphHorizontalDragger::mouseEnter(const juce::MouseEvent& e)
{
    mouseMove(e);
}

void GraphHorizontalDragger::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void GraphHorizontalDragger::mouseDown(const juce::MouseEvent& e)
{
    if (!IsInGrabZone(e.position))
        return;
    mDragging = true;
    // The grab offset inside the component, so the line keeps its distance from the pointer
    // instead of jumping to it.
    mDragStartX = e.position.x;
}

bool GraphHorizontalDragger::FreqUnderMouse(const juce::MouseEvent& e, float& freq) const
{
    const auto bounds = graph->GetGraphBounds();
    if (bounds.getWidth() <= 0)
        return false;

    const auto r = e.getEventRelativeTo(graph).position;
    // The pointer x in graph coordinates minus the grab offset is where the component's left edge
    // would be. The line sits on that edge for a left handle and 20 px right of it otherwise, and
    // subtracting the plot's left edge makes it a plot position. Example: a right handle grabbed
    // at x = 19, pointer at 500, plot left at 75 gives 500 - 19 + 20 - 75 = 426.
    const float x = r.x - mDragStartX + (mHandleOnLeft ? 0.0f : static_cast<float>(getWidth())) - bounds.getX();
    const double value = graph->PosToValueX(static_cast<double>(x));
    if (!std::isfinite(value))
        return false;
    freq = static_cast<float>(value);
    return true;
}

void GraphHorizontalDragger::mouseDrag(const juce::MouseEvent& e)
{
    if (graph == nullptr || !mDragging)
        return;

    float freq = 0.0f;
    if (!FreqUnderMouse(e, freq))
        return;

    // Example: with the last update at 1000 ms and now at 1020, 20 < 25, so this move is dropped;
    // the release in mouseUp still sends its frequency.
    const juce::uint32 now = mClock();
    // Unsigned difference: right across a wrap of the counter.
    if (now - mLastUpdateTime < scMinUpdateIntervalMs || !mValueChangeFunction)
        return;
    mLastUpdateTime = now;
    mValueChangeFunction(freq);
}

void GraphHorizontalDragger::mouseUp(const juce::MouseEvent& e)
{
    if (!mDragging)
        return;

    float freq = 0.0f;
    if (graph != nullptr && mValueChangeFunction && FreqUnderMouse(e, freq))
        mValueChangeFunction(freq);
    mDragging = false;
    repaint();
}

void GraphHorizontalDragger::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    constexpr float dot = 1.5f;

    juce::Path path;
    // Dots 1.5 px across, one every 3 px down the edge, with centres at 0.75, 3.75, 6.75 and so
    // on.
    const float dotX = mHandleOnLeft ? 0.0f : w - dot;
    if (h > 0.0f)
        for (float centreY = dot / 2.0f; centreY < h; centreY += 3.0f)
            path.addEllipse(dotX, centreY - dot / 2.0f, dot, dot);

    // The tab: a pentagon at the foot of the line, mirrored for a right handle.
    const auto x = [&](float fromLine) { return mHandleOnLeft ? fromLine : w - fromLine; };
    path.startNewSubPath(x(2.0f), h);
    path.lineTo(x(8.0f), h);
    path.lineTo(x(8.0f), h - 4.0f);
    path.lineTo(x(4.0f), h - 10.0f);
    path.lineTo(x(2.0f), h - 10.0f);
    path.closeSubPath();

    g.setColour(mDragging ? Common::ColourPalette::mainOrange : mColour);
    g.fillPath(path);
}

void GraphHorizontalDragger::resized()
{
    repaint();
}

void GraphHorizontalDragger::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    const auto bounds = target->GetGraphBounds();
    const auto px = static_cast<float>(target->ValueToPosX(mValueX) + bounds.getX());
    // Example with the plot at (75, 16, 850, 320) and the frequency at plot x 300: the size is 20
    // x 335 and the top is at 14. A left handle's left edge is at 375; a right handle's is at 355,
    // so its line is at its right edge.
    setSize(scWidth, bounds.getHeight() + scExtraHeight);
    // No place for it (0 Hz on a logarithmic axis): it stays where it was.
    if (!std::isfinite(px))
        return;
    const float left = mHandleOnLeft ? px : px - static_cast<float>(scWidth);
    setTransform(juce::AffineTransform::translation(left, static_cast<float>(bounds.getY() - scTopOverhang)));
}

void GraphHorizontalDragger::GraphSettingsChanged(Graph*, const Graph::Settings&, const Graph::Settings&)
{
    PositionGraphElement(graph);
    repaint();
}

void GraphHorizontalDragger::GraphBoundsChanged(Graph*) {}
} // namespace Orn::Products::VOR4::Correction::Components
