#pragma once

// The read-only balloon shown while the mouse is over a custom point's handle: one line
// "Freq: <frequency>, Gain: <gain>" in a rounded box whose bottom edge sits 20 px above the
// point, at least scWidth wide and wider where the line needs it, so the value always reads
// whole. The setters resize it to the new line but do not move it; the owner shows and positions
// it afterwards.
// Placed by a translation only; buffered to an image, always on top.
// Message thread only; the setters allocate (texts).

#include "CommonUI/AppContext.h"
#include "CommonUI/Components/Graph.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction::Components
{
class GraphDragger;
}

namespace Orn::Products::VOR4::Common::Components
{
class GraphDraggerTooltip : public Graph::GraphElement
{
public:
    // The narrowest balloon; a longer line widens it.
    static constexpr int scWidth = 132;
    static constexpr int scHeight = 23;
    static constexpr float scFontPoints = 10.0f;
    // Between the line and either side of the box.
    static constexpr int scTextMargin = 6;
    // Between the balloon's bottom edge and the point.
    static constexpr float scGapAbovePoint = 20.0f;

    explicit GraphDraggerTooltip(AppContext& context);
    ~GraphDraggerTooltip() override;

    // Stores the handle (not owned) and takes its point for positioning; the texts stay.
    void SetGraphDragger(Correction::Components::GraphDragger* dragger);
    // Store the value and its text, and fit the width to the new line.
    void SetFreq(float freq);
    void SetGain(float gain);

    Correction::Components::GraphDragger* GetGraphDragger() const noexcept { return mDragger; }
    float GetFreq() const noexcept { return mFreq; }
    float GetGain() const noexcept { return mGain; }
    // The line it paints, and its font.
    juce::String GetText() const;
    juce::Font GetFont() const { return mFont.withPointHeight(scFontPoints); }
    // The area the line is fitted into: the box less its 1-px outline.
    juce::Rectangle<int> GetTextArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Centres the balloon over the point; nothing before it is in a graph or for a point the
    // axes cannot place (0 Hz, as after hiding, on a logarithmic axis).
    void PositionGraphElement(Graph* target) override;
    void GraphSettingsChanged(Graph* target, const Graph::Settings& oldSettings,
                              const Graph::Settings& newSettings) override;
    void GraphBoundsChanged(Graph* target) override;

private:
    void FitToText();

    Correction::Components::GraphDragger* mDragger = nullptr;
    float mFreq = 20.0f;
    float mGain = 0.0f;
    juce::String mFreqText;
    juce::String mGainText;
    juce::Font mFont;
    AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphDraggerTooltip)
};
} // namespace Orn::Products::VOR4::Common::Components
