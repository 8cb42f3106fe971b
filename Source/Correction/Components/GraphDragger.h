#pragma once

// The round handle of one custom target point on the response graph: drawn at the point's
// frequency and gain, dragged with the mouse (Ctrl-click sends the point back to 0 dB). It never
// writes state: each new position goes to the value-change function (at most one every 25 ms
// while dragging, always the last one on release) and to the listeners, which also hear when the
// value tooltip may show or hide. 26 x 26 px, placed by a translation only.
// Message thread only; setting functions and listeners may allocate.

#include "CommonUI/Components/Graph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Products::VOR4::Correction::Components
{
class GraphDragger : public Common::Components::Graph::GraphElement
{
public:
    using Graph = Common::Components::Graph;
    using ValueChangeFunction = std::function<void(float freq, float gain)>;
    using Clock = std::function<juce::uint32()>;

    // Called from the last added to the first; a listener may remove itself during its call.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After each position sent while dragging, one listener at a time: target, then custom.
        virtual void UpdateTargetCurve(float freq, float gain, int id) { juce::ignoreUnused(freq, gain, id); }
        virtual void UpdateCustomCurve(float freq, float gain, int id) { juce::ignoreUnused(freq, gain, id); }
        // On release after a drag, with or without a value-change function.
        virtual void TriggerUpdateAfterCurve(float freq, float gain, int id) { juce::ignoreUnused(freq, gain, id); }
        // The mouse entered the handle.
        virtual void ShowCurrentValueTooltip(float freq, float gain, int id) = 0;
        // The mouse left or pressed the handle.
        virtual void HideCurrentValueTooltip() = 0;
    };

    static constexpr int scSize = 26;
    static constexpr juce::uint32 scMinUpdateIntervalMs = 25;

    GraphDragger();
    ~GraphDragger() override;

    // Stores the point; when on a graph, moves there and repaints. Calls nobody.
    void SetValue(float freq, float gain);
    void SetValueChangeFunc(const ValueChangeFunction& function);
    // A selected handle draws its ring in the accent colour.
    void SetIsSelected(bool selected);
    void SetColour(juce::Colour colour);
    // The point's index, passed to the listeners.
    void SetID(int id) noexcept { mID = id; }
    // The millisecond clock of the 25 ms limit (juce::Time::getMillisecondCounter by default).
    void SetClock(const Clock& clock);

    float GetValueX() const noexcept { return mValueX; }
    float GetValueY() const noexcept { return mValueY; }
    bool IsSelected() const noexcept { return mSelected; }
    bool IsDragging() const noexcept { return mDragging; }
    int GetID() const noexcept { return mID; }

    // Null and listeners already present are ignored.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Centres the handle on the point by a translation; a point the axes cannot place (0 Hz on
    // a logarithmic axis) leaves it where it was.
    void PositionGraphElement(Graph* target) override;
    void GraphSettingsChanged(Graph* target, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    void GraphBoundsChanged(Graph* target) override;

private:
    // The point under the mouse, keeping the grab offset and clamped to 20 … 20000 Hz and
    // −6 … +6 dB; false when the graph's plot area cannot map it.
    bool PointUnderMouse(const juce::MouseEvent& e, float& freq, float& gain) const;
    // Sends the point to the value-change function and moves there.
    void Apply(float freq, float gain);
    template <typename Call>
    void CallListeners(Call&& call);

    float mResetGain = 0.0f;
    float mValueX = 0.0f;
    float mValueY = 0.0f;
    bool mSelected = false;
    int mID = 0;
    juce::Colour mColour;
    bool mDragging = false;
    juce::Point<float> mDragStart;
    ValueChangeFunction mValueChangeFunction;
    juce::Array<Listener*> mListeners;
    juce::uint32 mLastUpdateTime = 0;
    Clock mClock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphDragger)
};
} // namespace Orn::Products::VOR4::Correction::Components
