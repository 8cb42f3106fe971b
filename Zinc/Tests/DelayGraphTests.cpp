// Delay graph and wave displayer: where the default taps, grid and rules land on a 200 x 100
// graph, which taps get numbers, and the cosine of the wave displayer at two heights. Painting
// is off screen into a software image.
#include "WidgetTestSupport.h"

#include "Widgets/DelayGraph.h"
#include "Widgets/WaveDisplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using Orn::Test::Render;
using Orn::Zinc::DelayGraph;
using Orn::Zinc::WaveDisplayer;

const juce::Colour kBackground(0, 0, 0);
const juce::Colour kBand(200, 0, 0);
const juce::Colour kSelected(0, 200, 0);
const juce::Colour kDivisor(0, 0, 200);

bool Is(const juce::Image& image, int x, int y, juce::Colour colour)
{
    return image.getPixelAt(x, y).getARGB() == colour.getARGB();
}

// Pixels of `area` that are nearly white (the tap numbers).
int WhitePixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            count += c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180 ? 1 : 0;
        }
    return count;
}

// Pixels of column x within rows [top, bottom) in `colour`.
int CountInColumn(const juce::Image& image, int x, int top, int bottom, juce::Colour colour)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        count += Is(image, x, y, colour) ? 1 : 0;
    return count;
}

class Graph : public ::testing::Test
{
protected:
    Graph()
    {
        graph.setSize(200, 100);
        graph.SetBackgroundColour(kBackground);
        graph.SetBandColour(kBand);
        graph.SetBandSelectedColour(kSelected);
        graph.SetBandDivisorColour(kDivisor);
        image = Render(graph);
    }

    DelayGraph graph;
    juce::Image image;
};

struct BarCase
{
    int x, top; // bar 3 px wide from `top` down to the baseline at 88
    juce::Colour colour;
};

TEST_F(Graph, TheThreeDefaultTapsStandAtTheirTimesAndLevels)
{
    // Level 10 at 1000 of 2000, level 5 at 666.7 (the selected tap), 3.33 at 500.
    for (const auto bar : {BarCase{98, 3, kBand}, BarCase{65, 46, kSelected}, BarCase{49, 60, kBand}})
    {
        for (int x = bar.x; x < bar.x + 3; ++x)
        {
            // The top row of the tallest bar is covered by the top rule.
            const int firstRow = std::max(bar.top, 4);
            EXPECT_EQ(CountInColumn(image, x, firstRow, 88, bar.colour), 88 - firstRow) << x;
            EXPECT_FALSE(Is(image, x, bar.top - 1, bar.colour)) << x;
        }
        EXPECT_FALSE(Is(image, bar.x - 1, 80, bar.colour)) << bar.x;
        EXPECT_FALSE(Is(image, bar.x + 3, 80, bar.colour)) << bar.x;
    }
    EXPECT_EQ(CountInColumn(image, 99, 0, 100, kSelected), 0);
}

TEST_F(Graph, OnlyAudibleTapsAreNumberedRightOfTheirBars)
{
    EXPECT_GT(WhitePixels(image, {101, 4, 20, 11}), 0);  // "1"
    EXPECT_GT(WhitePixels(image, {68, 47, 20, 11}), 0);  // "2"
    EXPECT_GT(WhitePixels(image, {52, 61, 20, 11}), 0);  // "3"
    EXPECT_EQ(WhitePixels(image, {0, 70, 40, 30}), 0);   // the five silent taps at time 0
    EXPECT_EQ(WhitePixels(image, {121, 0, 79, 100}), 0); // nothing else is white
}

TEST_F(Graph, GridRulesAndBackground)
{
    // Dashed grid lines every 22 px from the 10-px margin, between the rules at y 3 and 88.
    // A 1-px line on a pixel edge half covers the two columns beside it.
    const auto dashPixels = [&](int x) {
        int count = 0;
        for (int y = 4; y < 49; ++y)
            count += image.getPixelAt(x, y).getBlue() > 60 ? 1 : 0;
        return count;
    };
    for (const int x : {10, 32, 54, 76, 120, 142, 164, 186})
    {
        for (const int column : {x - 1, x})
        {
            EXPECT_GT(dashPixels(column), 15) << column;
            EXPECT_LT(dashPixels(column), 35) << column;
        }
    }
    for (const int x : {20, 40, 190})
        EXPECT_EQ(dashPixels(x), 0) << x;
    for (const int x : {0, 20, 150, 199})
    {
        EXPECT_TRUE(Is(image, x, 3, kDivisor)) << x;
        EXPECT_TRUE(Is(image, x, 88, kDivisor)) << x;
    }
    EXPECT_TRUE(Is(image, 20, 30, kBackground));
    EXPECT_LT(image.getPixelAt(0, 0).getAlpha(), 255); // rounded corner
}

TEST_F(Graph, SettersRepaint)
{
    graph.setVisible(true);
    int repaints = 0;
    graph.setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    repaints = 0;
    graph.SetBandColour(kSelected);
    graph.SetCornerRadius(5.0f);
    graph.SetWidthBands(6);
    EXPECT_EQ(repaints, 3);
    graph.setCachedComponentImage(nullptr);

    image = Render(graph);
    // Tap 1 now 6 px wide at x = 97 in the new colour, from the top rule (now at y 5) down.
    EXPECT_EQ(CountInColumn(image, 97, 6, 88, kSelected), 82);
    EXPECT_EQ(CountInColumn(image, 102, 6, 88, kSelected), 82);
    EXPECT_EQ(CountInColumn(image, 103, 6, 80, kSelected), 0);
    EXPECT_TRUE(Is(image, 20, 5, kDivisor)); // the top rule follows the radius
}

// ---------------------------------------------------------------------------------------------
// Wave displayer

// Alpha-weighted mean y of the pixel centres of column x; -1 when the column is empty.
double CentreOfColumn(const juce::Image& image, int x)
{
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const double alpha = image.getPixelAt(x, y).getAlpha();
        sum += alpha * (y + 0.5);
        weight += alpha;
    }
    return weight > 0.0 ? sum / weight : -1.0;
}

TEST(WaveDisplayer, TwentyPixelsHighIsAFlatLineAtTen)
{
    WaveDisplayer wave;
    wave.setSize(100, 20);
    wave.SetWaveColour(kBand);
    const auto image = Render(wave);
    for (int x = 0; x < 100; ++x)
    {
        EXPECT_NEAR(CentreOfColumn(image, x), 10.0, 0.05) << x;
        EXPECT_EQ(image.getPixelAt(x, 8).getAlpha() + image.getPixelAt(x, 11).getAlpha(), 0) << x;
    }
}

TEST(WaveDisplayer, OneHundredPixelsHighRunsOneCycleFromTopToBottomAndBack)
{
    WaveDisplayer wave;
    wave.setSize(100, 100);
    wave.SetWaveColour(kBand);
    const auto image = Render(wave);
    EXPECT_NEAR(CentreOfColumn(image, 0), 10.0, 0.5);
    EXPECT_NEAR(CentreOfColumn(image, 50), 90.0, 0.5);
    EXPECT_NEAR(CentreOfColumn(image, 99), 10.0, 0.5);
    // In between it follows 50 - 40 cos(2 pi x / 100), taken at the column's centre.
    for (const int x : {10, 25, 40, 63, 80})
        EXPECT_NEAR(CentreOfColumn(image, x),
                    50.0 - 40.0 * std::cos(juce::MathConstants<double>::twoPi * (x + 0.5) / 100.0), 0.3)
            << x;
}

TEST(WaveDisplayer, IsInvisibleUntilItHasAColour)
{
    WaveDisplayer wave;
    wave.setSize(60, 40);
    const auto image = Render(wave);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(CentreOfColumn(image, x), -1.0) << x;

    wave.setSize(0, 40); // no width: nothing at all
    EXPECT_EQ(CentreOfColumn(Render(wave), 0), -1.0);
}

TEST(WaveDisplayer, KeepsItsParameterIds)
{
    WaveDisplayer wave;
    wave.SetFrequencyParameterId("lfoRate");
    wave.SetAmplitudeParameterId("lfoDepth");
    EXPECT_EQ(wave.GetFrequencyParameterId(), "lfoRate");
    EXPECT_EQ(wave.GetAmplitudeParameterId(), "lfoDepth");
}
} // namespace
