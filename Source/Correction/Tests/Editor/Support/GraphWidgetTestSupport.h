#pragma once

// Shared by the tests of the graph's handles and tooltips: the editor's response graph frame
// (1000 x 394, plot area (75, 16, 850, 320), 20 Hz to 20 kHz logarithmic, +14 dB at the top to
// -14 dB at the bottom) with one layer, synthetic mouse events given in graph coordinates, a
// settable millisecond clock, and golden-image comparison. Message thread only.

#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLayer.h"
#include "GoldenImage.h"
#include "WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace GraphWidgetTest
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLayer;

inline const juce::Rectangle<int> kPlot(75, 16, 850, 320);

inline Graph::Settings ResponseSettings()
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    s.yStart = 14.0;
    s.yEnd = -14.0;
    return s;
}

// The graph with a layer over it; elements go into the layer.
struct ResponseGraph
{
    ResponseGraph()
    {
        graph.setSize(1000, 394);
        graph.SetSettings(ResponseSettings());
        graph.SetGraphBounds(kPlot);
        graph.AddAndMakeVisible(&layer);
    }

    // A point of the plot in graph coordinates.
    juce::Point<float> At(double freq, double gain) const
    {
        return {static_cast<float>(graph.ValueToPosX(freq) + kPlot.getX()),
                static_cast<float>(graph.ValueToPosY(gain) + kPlot.getY())};
    }

    Graph graph;
    GraphLayer layer;
};

// A mouse event on `component` at a point given in `reference`'s coordinates; the press
// position is kept for drags (it only matters to JUCE's own drag detection).
inline juce::MouseEvent EventAt(juce::Component& component, juce::Component& reference, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    return Orn::Test::MakeMouseEvent(component, component.getLocalPoint(&reference, at), mods);
}

// A millisecond clock the test moves by hand.
struct ManualClock
{
    juce::uint32 now = 1000;
    std::function<juce::uint32()> Function()
    {
        return [this] { return now; };
    }
};

// The component with its children painted into a transparent image of its own size, as it is
// drawn in its parent (its transform left out).
inline juce::Image Paint(juce::Component& component)
{
    return Orn::Test::Render(component);
}

// Compares `image` with the named PNG in the editor's golden folder: a pixel differs when any
// channel differs by more than `channelTolerance`; at most `maxDifferingShare` of the pixels may
// differ. With ORN_UPDATE_GOLDEN=1 in the environment the reference is written instead.
inline ::testing::AssertionResult MatchesGolden(const juce::Image& image, const juce::String& name,
                                                int channelTolerance = 24, double maxDifferingShare = 0.005)
{
    return Orn::Test::MatchesGoldenIn(image, juce::File(ORN_EDITOR_GOLDEN_DIR), name, channelTolerance,
                                      maxDifferingShare);
}
} // namespace GraphWidgetTest
