#pragma once

// The handle of one frequency limit of the correction on the response graph: a dotted vertical
// line over the plot area with a grab tab at its foot, 20 px wide on the side of the line given
// by SetHandleIsOnLeft, placed by a translation. It only moves horizontally and never moves
// itself: while dragged it sends the frequency under its line to the value-change function (at
// most one every 25 ms, always the last one on release, unclamped) and follows SetValueX.
// Message thread only; setting the function may allocate.

#include "CommonUI/Components/Graph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Products::VOR4::Correction::Components
{
class GraphHorizontalDragger : public Common::Components::Graph::GraphElement
{
public:
    using Graph = Common::Components::Graph;
    using ValueChangeFunction = std::function<void(float freq)>;
    using Clock = std::function<juce::uint32()>;

    static constexpr int scWidth = 20;
    // Drawn from this far above the plot area to 13 px below it.
    static constexpr int scTopOverhang = 2;
    static constexpr int scExtraHeight = 15;
    static constexpr juce::uint32 scMinUpdateIntervalMs = 25;

    GraphHorizontalDragger();
    ~GraphHorizontalDragger() override;

    // True: the line on the component's left edge, the component right of the frequency.
    void SetHandleIsOnLeft(bool onLeft);
    // Stores the frequency; when on a graph, moves there and repaints. Calls nobody.
    void SetValueX(float freq);
    void SetValueChangeFunc(const ValueChangeFunction& function);
    // The colour while not dragged.
    void SetColour(juce::Colour colour);
    // The millisecond clock of the 25 ms limit (juce::Time::getMillisecondCounter by default).
    void SetClock(const Clock& clock);

    bool IsHandleOnLeft() const noexcept { return mHandleOnLeft; }
    float GetValueX() const noexcept { return mValueX; }
    bool IsDragging() const noexcept { return mDragging; }
    // The line strip anywhere, or the 10 x 14 px area around the tab (own coordinates).
    bool IsInGrabZone(juce::Point<float> position) const noexcept;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Sizes the handle to the plot area and puts its line on the frequency by a translation; a
    // frequency the axis cannot place (0 Hz on a logarithmic axis) leaves it where it was.
    void PositionGraphElement(Graph* target) override;
    void GraphSettingsChanged(Graph* target, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    void GraphBoundsChanged(Graph* target) override;

private:
    // The frequency under the line; false when the plot area cannot map it.
    bool FreqUnderMouse(const juce::MouseEvent& e, float& freq) const;

    juce::Colour mColour;
    bool mHandleOnLeft = true;
    float mValueX = 0.0f;
    bool mDragging = false;
    float mDragStartX = 0.0f;
    ValueChangeFunction mValueChangeFunction;
    juce::uint32 mLastUpdateTime = 0;
    Clock mClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphHorizontalDragger)
};
} // namespace Orn::Products::VOR4::Correction::Components
