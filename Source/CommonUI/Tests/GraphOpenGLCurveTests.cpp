// Curve element without OpenGL: placement from the ranges, the software-mode columns and path
// (non-finite values included), and the deferred setters between the message thread and a
// painting thread.
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"

#include "GraphOpenGLCurveTestSeam.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <ostream>
#include <thread>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurve;
using Seam = Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;

// The plot area of a 1000 × 352 graph: 850 px wide from x 75 and 320 px high from y 16.
const juce::Rectangle<int> kPlot(75, 16, 850, 320);

// Logarithmic x over three decades, and y with 6 dB at the top and -78 dB at the bottom. In kPlot
// that is 850/3 ≈ 283.3 px per decade and 320/84 ≈ 3.81 px per dB.
Graph::Settings AnalyserSettings()
{
    Graph::Settings s;
    s.xScale = 1;
    s.xStart = 20.0;
    s.xEnd = 20000.0;
    s.yStart = 6.0;
    s.yEnd = -78.0;
    return s;
}

// A smooth response in dB over log frequency.
float Response(float hz)
{
    // Stays between -50 and -10 dB, inside the -78..6 dB range of the software tests.
    return -30.0f + 20.0f * std::sin(2.0f * std::log10(hz));
}

// y must already hold x.size() values; the first software test asserts that the curve passes them
// that way.
void FillResponse(const std::vector<float>& x, std::vector<float>& y)
{
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = Response(x[i]);
}

// ---------------------------------------------------------------------------------------------
// Placement

struct PlacementCase
{
    const char* name;
    int graphWidth;
    Graph::Settings settings;
    float xMin, xMax, yMin, yMax;
    juce::Rectangle<int> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

// With -78 dB at the top and 6 dB at the bottom, a -78..6 range puts 6 dB at y 336 and -78 dB at y
// 16, and the table expects a box at 336 with no height.
Graph::Settings SmallerValueOnTop()
{
    auto s = AnalyserSettings();
    std::swap(s.yStart, s.yEnd);
    return s;
}

class CurvePlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(CurvePlacement, BoundsFollowTheRanges)
{
    const auto& c = GetParam();
    Graph graph;
    graph.setSize(c.graphWidth, 352);
    graph.SetSettings(c.settings);
    graph.SetGraphBounds(kPlot);
    GraphOpenGLCurve curve(false);
    graph.AddAndMakeVisible(&curve);
    curve.SetRangeX(c.xMin, c.xMax);
    curve.SetRangeY(c.yMin, c.yMax);
    EXPECT_EQ(curve.getBounds(), c.expected);
}

// In the analyser case, 18 Hz lies log10(0.9) × 283.3 ≈ -13 px from x 75 and 21 kHz lies
// log10(1050) × 283.3 ≈ 856 px from it, so the edges fall near 62.0 and 931.0 and the expected box
// runs from 63 to 931. -78..6 dB fills the plot's 16..336. A 900 px graph holds the right edge at
// 900, giving width 837. A top of -14 dB lies 20 × 3.81 ≈ 76.2 px below 6 dB, and the expected
// height is 77.
INSTANTIATE_TEST_SUITE_P(
    Table, CurvePlacement,
    ::testing::Values(
        PlacementCase{"Analyser", 1000, AnalyserSettings(), 18.0f, 21000.0f, -78.0f, 6.0f, {63, 16, 868, 320}},
        PlacementCase{
            "RightEdgeStopsAtTheGraph", 900, AnalyserSettings(), 18.0f, 21000.0f, -78.0f, 6.0f, {63, 16, 837, 320}},
        PlacementCase{
            "ResponsesInsideThePlot", 1000, AnalyserSettings(), 20.0f, 20000.0f, -14.0f, 6.0f, {75, 16, 850, 77}},
        PlacementCase{"SmallerValueOnTopGivesNoHeight",
                      1000,
                      SmallerValueOnTop(),
                      18.0f,
                      21000.0f,
                      -78.0f,
                      6.0f,
                      {63, 336, 868, 0}},
        // log10 (0) is -inf: the left edge stops at the graph's edge instead of overflowing.
        PlacementCase{"ZeroOnALogAxis", 1000, AnalyserSettings(), 0.0f, 20000.0f, -78.0f, 6.0f, {0, 16, 925, 320}}),
    [](const auto& info) { return std::string(info.param.name); });

// A curve added before the settings and plot bounds exist is placed by those notifications alone,
// and ends up with the analyser case's box.
TEST(Curve, WithoutAGraphPlacementDoesNothingAndNotificationsRePlace)
{
    GraphOpenGLCurve curve(true);
    curve.setBounds(1, 2, 3, 4);
    curve.SetRangeX(18.0f, 21000.0f);
    curve.SetRangeY(-78.0f, 6.0f);
    curve.PositionGraphElement(nullptr);
    EXPECT_EQ(curve.getBounds(), juce::Rectangle<int>(1, 2, 3, 4));

    Graph graph;
    graph.setSize(1000, 352);
    graph.Add(&curve);
    graph.SetSettings(AnalyserSettings());
    graph.SetGraphBounds(kPlot);
    EXPECT_EQ(curve.getBounds(), juce::Rectangle<int>(63, 16, 868, 320));
    // Both start as true, so the checks prove that the call wrote false.
    bool self = true, children = true;
    curve.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_FALSE(curve.isOpaque());
}

// ---------------------------------------------------------------------------------------------
// Software mode

class SoftwareCurve : public ::testing::Test
{
protected:
    // The curve covers 18 Hz..21 kHz and -78..6 dB, which places it at (63, 16, 868, 320): 12 px
    // left of the plot and level with its top.
    SoftwareCurve()
    {
        graph.setSize(1000, 352);
        graph.SetSettings(AnalyserSettings());
        graph.SetGraphBounds(kPlot);
        graph.AddAndMakeVisible(&curve);
        curve.SetRangeX(18.0f, 21000.0f);
        curve.SetRangeY(-78.0f, 6.0f);
    }

    juce::Image Paint() { return Orn::Test::Render(graph); }

    // Every path point: x = its column, y = the mapped value of that column plus the offset.
    void ExpectPathOnColumns(const std::function<float(size_t)>& expectedY)
    {
        // There is one column per plot pixel, 850, even though the curve is 868 px wide.
        const auto& positions = seam.ColumnPositions();
        ASSERT_EQ(positions.size(), static_cast<size_t>(kPlot.getWidth()));
        juce::Path::Iterator it(seam.CurvePath());
        size_t i = 0;
        while (it.next())
        {
            ASSERT_LT(i, positions.size());
            // The path is one subpath that starts at column 0 and draws a line to each later
            // column; x is the column index in the curve's own coordinates.
            EXPECT_EQ(it.elementType, i == 0 ? juce::Path::Iterator::startNewSubPath : juce::Path::Iterator::lineTo);
            EXPECT_EQ(it.x1, static_cast<float>(i));
            EXPECT_FLOAT_EQ(it.y1, expectedY(i)) << "column " << i;
            EXPECT_TRUE(std::isfinite(it.y1));
            ++i;
        }
        EXPECT_EQ(i, positions.size());
    }

    Graph graph;
    GraphOpenGLCurve curve{false};
    // seam is built from curve, so it is declared after it; graph, declared first, outlives both.
    Seam seam{curve};
};

TEST_F(SoftwareCurve, PathPointsAreTheMappedValuesPlusTheOffset)
{
    int calls = 0;
    curve.SetDataUpdateFunction([&](const std::vector<float>& x, std::vector<float>& y) {
        ++calls;
        ASSERT_EQ(y.size(), x.size());
        FillResponse(x, y);
    });
    const auto image = Paint();
    ASSERT_EQ(calls, 1);

    // dy turns plot-relative y into curve y and is 16 - 16 = 0 here. dx is 63 - 75 = -12, so
    // column i samples plot x i - 12. The last column, 849, lands at x 837, about 18 kHz, which is
    // below the 21 kHz cap.
    const double dy = kPlot.getY() - curve.getY();
    const double dx = curve.getX() - kPlot.getX();
    for (size_t i = 0; i < seam.ColumnX().size(); ++i)
        EXPECT_FLOAT_EQ(seam.ColumnX()[i], std::min(static_cast<float>(graph.PosToValueX(i + dx)), 21000.0f));
    ExpectPathOnColumns(
        [&](size_t i) { return static_cast<float>(graph.ValueToPosY(Response(seam.ColumnX()[i])) + dy); });

    // Stroked with the curve colour (opaque white by default) along the path.
    const int column = 400;
    // ColumnPositions hold curve y, so adding the curve's y gives the image row. The strongest
    // alpha of the three rows around the rounded position is taken, so rounding cannot miss the
    // stroke.
    const float y = seam.ColumnPositions()[column] + curve.getY();
    int alpha = 0;
    for (int row = juce::roundToInt(y) - 1; row <= juce::roundToInt(y) + 1; ++row)
        alpha = std::max(alpha, static_cast<int>(image.getPixelAt(curve.getX() + column, row).getAlpha()));
    EXPECT_GT(alpha, 100);
    EXPECT_EQ(image.getPixelAt(curve.getX() + column, juce::roundToInt(y) + 20).getAlpha(), 0);

    // Nothing marked dirty: the next paint does not ask for data again.
    Paint();
    EXPECT_EQ(calls, 1);
}

TEST_F(SoftwareCurve, NoColumnLiesBeyondTheRangeMaximum)
{
    curve.SetRangeX(18.0f, 1000.0f); // the columns still run across the plot's width
    curve.SetDataUpdateFunction(FillResponse);
    Paint();
    const auto& x = seam.ColumnX();
    ASSERT_FALSE(x.empty());
    // 1000 Hz lies log10(50) × 283.3 ≈ 481 px into the plot, near column 494. About 356 of the 850
    // columns are therefore held at exactly 1000.
    EXPECT_EQ(*std::max_element(x.begin(), x.end()), 1000.0f);
    EXPECT_GT(std::count(x.begin(), x.end(), 1000.0f), 100);
}

TEST_F(SoftwareCurve, NonFiniteValuesLieOnTheLowerEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every third value is replaced: NaN at even indices (0, 6), +inf at odd multiples of 5 (15,
    // 45), and -inf elsewhere (3, 9).
    curve.SetDataUpdateFunction([&](const std::vector<float>& x, std::vector<float>& y) {
        FillResponse(x, y);
        for (size_t i = 0; i < y.size(); i += 3)
            y[i] = i % 2 == 0 ? nan : (i % 5 == 0 ? inf : -inf);
    });
    Paint();
    const double dy = kPlot.getY() - curve.getY();
    // +inf is also expected on the lower edge, not on the top.
    ExpectPathOnColumns([&](size_t i) {
        if (i % 3 == 0)
            return static_cast<float>(curve.getHeight()); // -78 dB, the range's lower end
        return static_cast<float>(graph.ValueToPosY(Response(seam.ColumnX()[i])) + dy);
    });
}

TEST_F(SoftwareCurve, HugeValuesAreHeldAMillionPixelsAway)
{
    const float big = std::numeric_limits<float>::max();
    curve.SetDataUpdateFunction([&](const std::vector<float>& x, std::vector<float>& y) {
        FillResponse(x, y);
        // These values are finite but lie far outside the plot once mapped; the path holds them
        // 1e6 px above and below.
        y[10] = big;
        y[20] = -big;
    });
    Paint();
    const double dy = kPlot.getY() - curve.getY();
    ExpectPathOnColumns([&](size_t i) {
        if (i == 10)
            return -1.0e6f;
        if (i == 20)
            return 1.0e6f;
        return static_cast<float>(graph.ValueToPosY(Response(seam.ColumnX()[i])) + dy);
    });
}

TEST_F(SoftwareCurve, ValuesThatCannotBeMappedLieOnTheLowerEdge)
{
    // A logarithmic y axis cannot place 0 or the range's lower end 0.
    auto settings = AnalyserSettings();
    settings.yScale = 1;
    settings.yStart = 100.0;
    settings.yEnd = 1.0;
    graph.SetSettings(settings);
    curve.SetRangeY(0.0f, 100.0f);
    // The path check below compares against this height, so it must not be 0.
    ASSERT_GT(curve.getHeight(), 0);
    curve.SetDataUpdateFunction([](const std::vector<float>& x, std::vector<float>& y) {
        // Neither 0 nor -inf has a logarithm, so every point belongs on the lower edge.
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = i % 2 == 0 ? 0.0f : -std::numeric_limits<float>::infinity();
    });
    Paint();
    ExpectPathOnColumns([&](size_t) { return static_cast<float>(curve.getHeight()); });
}

TEST_F(SoftwareCurve, WithoutAFunctionTheValuesStayZero)
{
    Paint();
    const double dy = kPlot.getY() - curve.getY();
    for (float y : seam.ColumnY())
        EXPECT_EQ(y, 0.0f);
    // 0 dB lies 6 dB below the top: 6 × 3.81 ≈ 22.9 px down.
    ExpectPathOnColumns([&](size_t) { return static_cast<float>(graph.ValueToPosY(0.0) + dy); });
}

TEST_F(SoftwareCurve, AFunctionThatResizesItsOutputStillGivesOneValuePerColumn)
{
    // The function shrinks y to three values; the curve still keeps one value and one position per
    // column.
    curve.SetDataUpdateFunction([](const std::vector<float>&, std::vector<float>& y) { y.assign(3, -10.0f); });
    Paint();
    EXPECT_EQ(seam.ColumnY().size(), static_cast<size_t>(kPlot.getWidth()));
    EXPECT_EQ(seam.ColumnPositions().size(), static_cast<size_t>(kPlot.getWidth()));
}

TEST_F(SoftwareCurve, NothingIsDrawnWithoutAGraphOrOnAFlatElement)
{
    curve.SetDataUpdateFunction(FillResponse);
    // Outside a graph nothing can be mapped: painted alone, the curve stays transparent and the
    // function is never called.
    graph.Remove(&curve);
    curve.setBounds(0, 0, 100, 100);
    EXPECT_TRUE(Orn::Test::AllTransparent(Orn::Test::Render(curve)));
    EXPECT_EQ(seam.GetCounters().dataRebuilds, 0);

    graph.AddAndMakeVisible(&curve);
    // The upside-down settings leave the curve without height (see the placement table), and a
    // flat curve paints nothing.
    graph.SetSettings(SmallerValueOnTop());
    EXPECT_EQ(curve.getHeight(), 0);
    EXPECT_TRUE(Orn::Test::AllTransparent(Paint()));
}

TEST_F(SoftwareCurve, SettersTakeEffectAtTheNextPaint)
{
    curve.SetDataUpdateFunction(
        [](const std::vector<float>&, std::vector<float>& y) { std::fill(y.begin(), y.end(), -36.0f); });
    curve.SetCurveColour(juce::Colours::red);
    curve.SetCurveThickness(4.0f);
    EXPECT_EQ(seam.CurveColour(), juce::Colours::white) << "pending until a paint";
    const auto image = Paint();
    EXPECT_EQ(seam.CurveColour(), juce::Colours::red);
    EXPECT_EQ(seam.CurveThickness(), 4.0f);
    // -36 dB lies 42 × 3.81 = 160 px below the top. The line is therefore level, and column 0's
    // row, 176, holds at x 500 too.
    const int y = curve.getY() + juce::roundToInt(seam.ColumnPositions()[0]);
    EXPECT_EQ(image.getPixelAt(500, y), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(500, y + 1), juce::Colours::red) << "4 x 1.2 px wide";
    // This row lies beyond half the 4.8 px width, so it must be empty.
    EXPECT_EQ(image.getPixelAt(500, y + 4).getAlpha(), 0);
}

// ---------------------------------------------------------------------------------------------
// Deferred setters

TEST_F(SoftwareCurve, APaintThatFindsTheLockHeldDrawsWithTheOldValuesAndTakesThemOverLater)
{
    // The line is thick enough to cover the checked row fully, so exact colours can be compared.
    curve.SetCurveThickness(4.0f);
    curve.SetDataUpdateFunction(
        [](const std::vector<float>&, std::vector<float>& y) { std::fill(y.begin(), y.end(), -36.0f); });
    Paint();
    const int y = curve.getY() + juce::roundToInt(seam.ColumnPositions()[0]);
    const auto before = seam.GetCounters();

    // Held here; the setter on this thread gets in (the lock is re-entrant), the painting
    // thread does not. A paint that waited would not end before the lock is released.
    seam.ParamLock().enter();
    curve.SetCurveColour(juce::Colours::red);
    auto painted = std::async(std::launch::async, [&] { return Paint(); });
    // The wait happens with the lock still held; a paint that ends within 10 s did not block on
    // it.
    const bool endedWhileHeld = painted.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The lock is released before get(), so a paint that did block still ends, and the test fails
    // instead of hanging.
    seam.ParamLock().exit();
    const auto image = painted.get();

    EXPECT_TRUE(endedWhileHeld) << "the paint waited for the lock";
    // One take-over was tried and given up, so the image shows the old white.
    EXPECT_EQ(seam.GetCounters().takeOverAttempts, before.takeOverAttempts + 1);
    EXPECT_EQ(seam.GetCounters().takeOvers, before.takeOvers);
    EXPECT_EQ(image.getPixelAt(500, y), juce::Colours::white);

    EXPECT_EQ(Paint().getPixelAt(500, y), juce::Colours::red);
}

TEST_F(SoftwareCurve, APaintWithNothingPendingTakesNoLock)
{
    Paint(); // takes over what the constructor and placement marked
    const auto before = seam.GetCounters();
    std::promise<void> locked, release;
    // The lock is held until after the paint below. A paint that tried to take it would never
    // return, since release is set only afterwards.
    std::thread holder([&] {
        const juce::ScopedLock held(seam.ParamLock());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    Paint();
    release.set_value();
    holder.join();
    EXPECT_EQ(seam.GetCounters().takeOverAttempts, before.takeOverAttempts);
}

TEST_F(SoftwareCurve, SettersWaitForTheLock)
{
    std::promise<void> locked;
    std::atomic<bool> setterReturned{false};
    std::atomic<bool> returnedWhileHeld{true};
    // The holder keeps the lock for 100 ms, then records whether the main thread's setter had
    // already returned.
    std::thread holder([&] {
        const juce::ScopedLock held(seam.ParamLock());
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        returnedWhileHeld = setterReturned.load();
    });
    locked.get_future().wait();
    curve.SetCurveThickness(3.0f);
    setterReturned = true;
    holder.join();
    EXPECT_FALSE(returnedWhileHeld.load());
    Paint();
    // The value the setter waited to store reaches the curve at the next paint.
    EXPECT_EQ(seam.CurveThickness(), 3.0f);
}

// Setters on the message thread while another thread paints (the ThreadSanitizer run checks the
// hand-over); the last values win.
TEST_F(SoftwareCurve, SettersAndPaintsOnTwoThreads)
{
    curve.setVisible(false); // repaint requests go nowhere
    std::atomic<bool> stop{false};
    std::atomic<int> paints{0};
    // Paints straight into a graph-sized image at the curve's position until stopped and until at
    // least 20 paints are done. Painting therefore overlaps the setters even if they finish first.
    std::thread painter([&] {
        juce::Image image(juce::Image::ARGB, 1000, 352, true, juce::SoftwareImageType());
        while (!stop.load() || paints.load() < 20)
        {
            juce::Graphics g(image);
            g.setOrigin(curve.getPosition());
            curve.paint(g);
            ++paints;
        }
    });
    // Every deferred setting changes in each round; the sleep every 50 rounds gives the painter
    // room.
    for (int i = 0; i < 300; ++i)
    {
        const float level = -70.0f + static_cast<float>(i % 60);
        curve.SetDataUpdateFunction(
            [level](const std::vector<float>&, std::vector<float>& y) { std::fill(y.begin(), y.end(), level); });
        curve.SetCurveColour(juce::Colour::fromHSV(static_cast<float>(i) / 300.0f, 1.0f, 1.0f, 1.0f));
        curve.SetCurveThickness(1.0f + static_cast<float>(i % 3));
        curve.SetHighlightEnabled(i % 2 == 0);
        curve.SetHighlightThresholdValue(-60.0f);
        curve.SetVerticalFadeSizes(i % 16, 0);
        curve.SetHorizontalFadeSizes(0, i % 16);
        if (i % 50 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    painter.join();

    // Takes over whatever the painter's last paint left pending.
    juce::Image image(juce::Image::ARGB, 1000, 352, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setOrigin(curve.getPosition());
        curve.paint(g);
    }
    // The last round is i = 299: hue 299/300, thickness 1 + 2 = 3, and level -70 + 59 = -11 dB.
    EXPECT_EQ(seam.CurveColour(), juce::Colour::fromHSV(299.0f / 300.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(seam.CurveThickness(), 1.0f + 299 % 3);
    for (float y : seam.ColumnY())
        ASSERT_EQ(y, -70.0f + 299 % 60);
}
} // namespace
