/*
 * Holds one fixed table of five listening-area scenarios, keyed by the State::ListeningArea names,
 * and hands out references to its records. BuildTable writes each record's rectangles and points
 * relative to the canvas centre. The Scenario constructor shifts them once to absolute canvas
 * pixels, so readers must not offset them again. GetScenario searches the table by name and falls
 * back to the ProjectStudio record; IsVerticalMic tells which of a record's two microphone
 * overlays a mic type takes.
 */
#include "Analysis/Widgets/Scenario.h"

#include "Analysis/State/AnalysisVocabulary.h"

#include <utility>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace ListeningArea = State::ListeningArea;
namespace SelectedMicType = State::SelectedMicType;

// Pairs a listening-area name with its record. The table is searched front to back, so for a
// repeated name the first entry would win.
struct NamedScenario
{
    juce::String name;
    Scenario scenario;
};

std::vector<NamedScenario> BuildTable()
{
    std::vector<NamedScenario> table;
    // Five is the number of push_back calls below, so building never reallocates.
    table.reserve(5);
    // Fields follow the Scenario constructor: room drawing, vertical and horizontal mic overlays,
    // zoom, y offset fraction, areas as {x, y, width, height}, then the seven points, all relative
    // to the centre.
    table.push_back({ListeningArea::Studio1Chair,
                     {"SVG/Scenarios/Studio1Chair.svg",
                      "SVG/MicVertical/Studio1Chair.svg",
                      "SVG/MicHorizontal/Studio1Chair.svg",
                      2.5f,
                      -0.03f,
                      {{-91, -64, 183, 128}},
                      {{0, -3}, {-43, -24}, {43, -24}, {-57, -8}, {57, -8}, {-43, 8}, {43, 8}}}});
    table.push_back({ListeningArea::Studio2Chairs,
                     {"SVG/Scenarios/Studio2Chair.svg",
                      "SVG/MicVertical/Studio2Chair.svg",
                      "SVG/MicHorizontal/Studio2Chair.svg",
                      2.0f,
                      -0.03f,
                      {{-135, -64, 270, 128}},
                      {{0, -3}, {-26, -30}, {26, -30}, {-74, -3}, {74, -3}, {-43, 37}, {43, 37}}}});
    // The only record with two areas, the chair and the couch behind it. The first three points
    // fall in the first area (y from -64 to 64) and the last four in the second (y from 72 to
    // 220).
    table.push_back({ListeningArea::Studio1ChairAndCouch,
                     {"SVG/Scenarios/Studio1ChairPlusClient.svg",
                      "SVG/MicVertical/Studio1ChairPlusClient.svg",
                      "SVG/MicHorizontal/Studio1ChairPlusClient.svg",
                      1.48f,
                      0.165f,
                      {{-91, -64, 183, 128}, {-136, 72, 272, 148}},
                      {{0, -3}, {-21, -29}, {21, -29}, {0, 100}, {-72, 160}, {0, 160}, {72, 160}}}});
    table.push_back({ListeningArea::MovieTheater,
                     {"SVG/Scenarios/MovieMixing.svg",
                      "SVG/MicVertical/MovieMixing.svg",
                      "SVG/MicHorizontal/MovieMixing.svg",
                      1.1f,
                      0.0f,
                      {{-209, -98, 418, 313}},
                      {{0, 10}, {-79, 68}, {79, 68}, {-157, 68}, {157, 68}, {0, 68}, {0, 114}}}});
    table.push_back({ListeningArea::ProjectStudio,
                     {"SVG/Scenarios/ProjectStudio.svg",
                      "SVG/MicVertical/ProjectStudio.svg",
                      "SVG/MicHorizontal/ProjectStudio.svg",
                      2.5f,
                      -0.1f,
                      {{-91, -97, 183, 128}},
                      {{0, -33}, {-25, -55}, {25, -55}, {-25, -15}, {25, -15}, {-43, -35}, {43, -35}}}});
    return table;
}
} // namespace

Scenario::Scenario(juce::String scenarioSvgPath, juce::String verticalMicSvgPath, juce::String horizontalMicSvgPath,
                   float zoomFactor, float yOffsetFraction, std::vector<juce::Rectangle<int>> relativeAreas,
                   std::vector<juce::Point<float>> relativePoints)
    : scenarioSvg(std::move(scenarioSvgPath)), verticalMicSvg(std::move(verticalMicSvgPath)),
      horizontalMicSvg(std::move(horizontalMicSvgPath)), zoom(zoomFactor), yOffset(yOffsetFraction),
      areas(std::move(relativeAreas)), points(std::move(relativePoints))
{
    // Integer halves, rounding toward zero: (244, 224) for the 489 x 449 canvas.
    const int cx = kScenarioCanvasBounds.getX() + kScenarioCanvasBounds.getWidth() / 2;
    const int cy = kScenarioCanvasBounds.getY() + kScenarioCanvasBounds.getHeight() / 2;
    // Only the position moves, not the size: {-91, -64, 183, 128} becomes {153, 160, 183, 128},
    // and point {0, -3} becomes (244, 221).
    for (auto& area : areas)
        area.translate(cx, cy);
    for (auto& point : points)
        point += juce::Point<float>(static_cast<float>(cx), static_cast<float>(cy));
}

const Scenario& GetScenario(const juce::String& name)
{
    // Built once, thread-safely, on the first call; read-only afterwards.
    static const std::vector<NamedScenario> table = BuildTable();

    // Noted during the same pass, so an unknown name costs one scan of all five entries and no
    // second search.
    const Scenario* fallback = nullptr;
    for (const auto& entry : table)
    {
        if (entry.name == name)
            return entry.scenario;
        if (entry.name == ListeningArea::ProjectStudio)
            fallback = &entry.scenario;
    }
    return *fallback;
}

bool IsVerticalMic(const juce::String& micType)
{
    return micType == SelectedMicType::Condenser || micType == SelectedMicType::CondenserOrange;
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
