/*
 * Implements the drag handle. Mouse positions become frequency and gain through the inherited
 * graph pointer's position-to-value mapping; the value-change function receives them, and the
 * listeners are told afterwards. A plain mouse-down starts a drag, mouseDrag sends points no more
 * often than the clock allows, and mouseUp sends the release point without that limit. The handle
 * is placed only by a translation transform from the graph's value-to-position mapping. With graph
 * null it neither moves nor drags.
 */
#include "Correction/Components/GraphDragger.h"

#include "Common/Constants.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Correction::Components
{
namespace
{
// Limits for dragged points only; SetValue stores any value unclamped.
constexpr float kMinFreq = 20.0f;
constexpr float kMaxFreq = 20000.0f;
constexpr float kMinGain = -6.0f;
constexpr float kMaxGain = 6.0f;
} // namespace

GraphDragger::GraphDragger() : mClock(&juce::Time::getMillisecondCounter)
{
    setBufferedToImage(false);
    setSize(scSize, scSize);
}

GraphDragger::~GraphDragger()
{
    mListeners.clear();
    mValueChangeFunction = nullptr;
}

void GraphDragger::SetValue(float freq, float gain)
{
    mValueX = freq;
    mValueY = gain;
    if (graph != nullptr)
    {
        PositionGraphElement(graph);
        repaint();
    }
}

void GraphDragger::SetValueChangeFunc(const ValueChangeFunction& function)
{
    mValueChangeFunction = function;
}

void GraphDragger::SetIsSelected(bool selected)
{
    mSelected = selected;
    repaint();
}

void GraphDragger::SetColour(juce::Colour colour)
{
    mColour = colour;
    repaint();
}

void GraphDragger::SetClock(const Clock& clock)
{
    // An empty function falls back to the millisecond counter, so mouseDrag never calls an empty
    // clock.
    mClock = clock ? clock : Clock(&juce::Time::getMillisecondCounter);
}

void GraphDragger::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.addIfNotAlreadyThere(listener);
}

void GraphDragger::RemoveListener(Listener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

template <typename Call>
void GraphDragger::CallListeners(Call&& call)
{
    // Last to first; the list may shrink during a call.
    for (int i = mListeners.size();;)
    {
        // Clamping to the current size on each round keeps the index in range after removals. E.g.
        // with three listeners, if index 2 removes itself, the next i is min(2, 2) - 1 = 1.
        i = std::min(i, mListeners.size()) - 1;
        if (i < 0)
            break;
        call(*mListeners.getUnchecked(i));
    }
}

void GraphDragger::mouseMove(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void GraphDragger::mouseEnter(const juce::MouseEvent& e)
{
    mouseMove(e);
    // Copied first, so a listener that changes the handle cannot alter what later listeners
    // receive.
    const float freq = mValueX, gain = mValueY;
    const int id = mID;
    CallListeners([&](Listener& l) { l.ShowCurrentValueTooltip(freq, gain, id); });
}

void GraphDragger::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    CallListeners([](Listener& l) { l.HideCurrentValueTooltip(); });
}

void GraphDragger::mouseDown(const juce::MouseEvent& e)
{
    // A command-click sends the current frequency with mResetGain (0) but starts no drag and does
    // not move the handle; it moves only when SetValue is called.
    if (e.mods.isCommandDown())
    {
        if (mValueChangeFunction)
            mValueChangeFunction(mValueX, mResetGain);
    }
    else
    {
        mDragging = true;
        mDragStart = e.position;
    }
    CallListeners([](Listener& l) { l.HideCurrentValueTooltip(); });
}

bool GraphDragger::PointUnderMouse(const juce::MouseEvent& e, float& freq, float& gain) const
{
    // Callers check that graph is non-null first.
    const auto bounds = graph->GetGraphBounds();
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return false;

    const auto r = e.getEventRelativeTo(graph).position;
    // Subtracting the press point inside the handle and adding half its size gives the handle's
    // new centre, so an off-centre grab does not jump. E.g. pressed at x 20 in the 26 px handle:
    // centre = mouse x - 20 + 13 = mouse x - 7.
    const double x = graph->PosToValueX(static_cast<double>(r.x - mDragStart.x + getWidth() / 2.0f - bounds.getX()));
    const double y = graph->PosToValueY(static_cast<double>(r.y - mDragStart.y + getHeight() / 2.0f - bounds.getY()));
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;

    freq = juce::jlimit(kMinFreq, kMaxFreq, static_cast<float>(x));
    gain = juce::jlimit(kMinGain, kMaxGain, static_cast<float>(y));
    return true;
}

void GraphDragger::Apply(float freq, float gain)
{
    // Requires a value-change function; both callers check for one first.
    mValueChangeFunction(freq, gain);
    SetValue(freq, gain);
}

void GraphDragger::mouseDrag(const juce::MouseEvent& e)
{
    if (graph == nullptr || !mDragging)
        return;

    float freq = 0.0f, gain = 0.0f;
    if (!PointUnderMouse(e, freq, gain))
        return;

    // A move within 25 ms of the last one sent is dropped, listeners included; mouseUp delivers
    // the final point. With no function set, nothing is sent and the time stays unchanged.
    const juce::uint32 now = mClock();
    // Unsigned difference: right across a wrap of the counter.
    if (now - mLastUpdateTime < scMinUpdateIntervalMs || !mValueChangeFunction)
        return;
    mLastUpdateTime = now;

    Apply(freq, gain);
    const int id = mID;
    CallListeners([&](Listener& l) {
        l.UpdateTargetCurve(freq, gain, id);
        l.UpdateCustomCurve(freq, gain, id);
    });
}

void GraphDragger::mouseUp(const juce::MouseEvent& e)
{
    if (!mDragging)
        return;

    float freq = 0.0f, gain = 0.0f;
    // The release point ignores the 25 ms limit. Listeners hear about it even without a function,
    // but not when the point cannot be mapped. The drag ends in every case.
    if (graph != nullptr && PointUnderMouse(e, freq, gain))
    {
        if (mValueChangeFunction)
            Apply(freq, gain);
        const int id = mID;
        CallListeners([&](Listener& l) { l.TriggerUpdateAfterCurve(freq, gain, id); });
    }
    mDragging = false;
}

void GraphDragger::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Inset 0.6 px on each side; the max keeps a tiny component from giving negative sizes.
    const juce::Rectangle<float> ring(0.6f, 0.6f, std::max(0.0f, bounds.getWidth() - 1.2f),
                                      std::max(0.0f, bounds.getHeight() - 1.2f));

    // The left and right quarters of the circle; top and bottom stay open.
    juce::Path arcs;
    const float pi = juce::MathConstants<float>::pi;
    arcs.addArc(ring.getX(), ring.getY(), ring.getWidth(), ring.getHeight(), -0.75f * pi, -0.25f * pi, true);
    arcs.addArc(ring.getX(), ring.getY(), ring.getWidth(), ring.getHeight(), 0.25f * pi, 0.75f * pi, true);

    // Only the ring shows selection; the 17 px centre dot always keeps the handle's own colour.
    g.setColour(mSelected ? Common::ColourPalette::mainOrange : mColour);
    g.strokePath(arcs, juce::PathStrokeType(2.0f));

    const auto centre = bounds.getCentre();
    g.setColour(mColour);
    g.fillEllipse(centre.x - 8.5f, centre.y - 8.5f, 17.0f, 17.0f);
}

void GraphDragger::resized()
{
    repaint();
}

void GraphDragger::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    const auto bounds = target->GetGraphBounds();
    // The plot area's origin turns axis positions into graph coordinates.
    const auto cx = static_cast<float>(target->ValueToPosX(mValueX) + bounds.getX());
    const auto cy = static_cast<float>(target->ValueToPosY(mValueY) + bounds.getY());
    // No place for it (0 Hz on a logarithmic axis): it stays where it was.
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return;
    // Shifting by half the width (13 px) puts the centre on the point; the handle is square, so
    // the same half serves for y.
    const float half = getWidth() / 2.0f;
    setTransform(juce::AffineTransform::translation(cx - half, cy - half));
}

void GraphDragger::GraphSettingsChanged(Graph*, const Graph::Settings&, const Graph::Settings&)
{
    // New axis settings can map the same value to another place, so the handle is placed again.
    PositionGraphElement(graph);
    repaint();
}

void GraphDragger::GraphBoundsChanged(Graph*) {}
} // namespace Orn::Products::VOR4::Correction::Components
