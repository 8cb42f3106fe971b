#pragma once

// The listening-area scenario table: for each value of the root's "ListeningArea", the room
// drawing, the two microphone overlays, the zoom and vertical offset the room view reaches
// during the capture, the listening-area rectangles and the seven measuring positions, all in
// the pixels of kScenarioCanvasBounds. Also the rule telling which microphones are held
// vertically.
// The table is built once, on the first GetScenario call from any thread, and only read after
// that; building allocates, lookups do not.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
// The unscaled canvas all table coordinates refer to.
inline const juce::Rectangle<int> kScenarioCanvasBounds{0, 0, 489, 449};

struct Scenario
{
    // Rectangles and points are given relative to the canvas centre (integer halves: (244, 224))
    // and stored absolute.
    Scenario(juce::String scenarioSvgPath, juce::String verticalMicSvgPath, juce::String horizontalMicSvgPath,
             float zoomFactor, float yOffsetFraction, std::vector<juce::Rectangle<int>> relativeAreas,
             std::vector<juce::Point<float>> relativePoints);

    juce::String scenarioSvg;      // the room drawing
    juce::String verticalMicSvg;   // overlay for a microphone held vertically
    juce::String horizontalMicSvg; // overlay for a microphone held horizontally
    float zoom = 1.0f;             // display zoom reached on the listening area
    float yOffset = 0.0f;          // display offset reached meanwhile, a fraction of the height
    std::vector<juce::Rectangle<int>> areas;
    std::vector<juce::Point<float>> points; // always seven: the measuring steps of a layer
};

// The record named `name` (exact, case-sensitive); any other name gives "ProjectStudio". The
// reference stays valid until the program ends.
const Scenario& GetScenario(const juce::String& name);

// True for "Condenser" and "CondenserOrange", false for any other microphone type.
bool IsVerticalMic(const juce::String& micType);
} // namespace Orn::Products::VOR4::Analysis::Widgets
