// The custom point's handle and the range handle on a bare response graph, with synthetic mouse
// events and a hand-moved clock: where they sit, what a press, drag and release send (clamped,
// throttled, always the last on release), Ctrl-click, listeners that leave during a call, a
// plot area that cannot map the mouse, colours while dragging, and golden images.
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "Correction/Components/GraphDragger.h"
#include "Correction/Components/GraphHorizontalDragger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GraphWidgetTest;
using Orn::Products::VOR4::Correction::Components::GraphDragger;
using Orn::Products::VOR4::Correction::Components::GraphHorizontalDragger;
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;

// A plain left-button press.
const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
// Left button with the command modifier, which JUCE maps to Ctrl on Windows and Linux and to Cmd
// on macOS.
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

// The arguments of one call to the value-change function.
struct Sent
{
    float freq, gain;
};

// Writes every call into a log as "<name>.<call>(<freq>,<gain>,<id>)".
class LoggingListener : public GraphDragger::Listener
{
public:
    // Several listeners may share one log, so the order of calls across them can be checked;
    // values are written with one decimal, so 250 appears as "250.0".
    LoggingListener(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void UpdateTargetCurve(float f, float g, int id) override { Log("Target", f, g, id); }
    void UpdateCustomCurve(float f, float g, int id) override { Log("Custom", f, g, id); }
    void TriggerUpdateAfterCurve(float f, float g, int id) override { Log("After", f, g, id); }
    // onShow runs after the call is logged, so a test can remove listeners while a notification is
    // still in progress.
    void ShowCurrentValueTooltip(float f, float g, int id) override
    {
        Log("Show", f, g, id);
        if (onShow)
            onShow();
    }
    void HideCurrentValueTooltip() override { mLog.push_back(mName + ".Hide"); }

    // An optional hook, empty unless a test sets it.
    std::function<void()> onShow;

private:
    void Log(const char* call, float f, float g, int id)
    {
        mLog.push_back(mName + "." + call + "(" + juce::String(f, 1).toStdString() + ","
                       + juce::String(g, 1).toStdString() + "," + std::to_string(id) + ")");
    }

    // Bound to a vector owned by the fixture or by the test; in the fixture, log is declared
    // before listener, so it is already constructed when the reference is bound.
    std::vector<std::string>& mLog;
    std::string mName;
};

//==============================================================================
class DraggerOnGraph : public ::testing::Test
{
protected:
    // The handle starts with ID 3 (the last field in every log entry) at 1000 Hz and 0 dB; sends
    // are recorded in `sent`, and the handle is added to the layer so it sits on the graph.
    void SetUp() override
    {
        dragger.SetID(3);
        dragger.SetColour(Palette::curveTarget[0]);
        dragger.SetClock(clock.Function());
        dragger.SetValue(1000.0f, 0.0f);
        dragger.SetValueChangeFunc([this](float f, float g) { sent.push_back({f, g}); });
        dragger.AddListener(&listener);
        view.layer.AddAndMakeVisible(&dragger);
    }

    // The handle's centre in graph coordinates.
    juce::Point<float> Centre() { return view.graph.getLocalPoint(&dragger, juce::Point<float>(13.0f, 13.0f)); }

    void Press(juce::Point<float> local, juce::ModifierKeys mods = kLeft)
    {
        dragger.mouseDown(Orn::Test::MakeMouseEvent(dragger, local, mods));
    }
    void DragTo(juce::Point<float> inGraph) { dragger.mouseDrag(EventAt(dragger, view.graph, inGraph)); }
    void ReleaseAt(juce::Point<float> inGraph) { dragger.mouseUp(EventAt(dragger, view.graph, inGraph)); }

    // Declared before the dragger, so the dragger is destroyed before the graph it sits on.
    ResponseGraph view;
    ManualClock clock;
    GraphDragger dragger;
    std::vector<Sent> sent;
    std::vector<std::string> log;
    LoggingListener listener{log, "L"};
};

struct EdgeCase
{
    const char* name;
    juce::Point<float> mouse; // graph coordinates
    float freq, gain;
};

TEST_F(DraggerOnGraph, DragsPastEachEdgeStopAtTheLimits)
{
    // y0 is the 0 dB row and x1k the 1000 Hz column; each case moves the mouse past one edge while
    // holding the other coordinate.
    const float y0 = view.At(1000.0, 0.0).y;
    const float x1k = view.At(1000.0, 0.0).x;
    const EdgeCase cases[] = {
        {"left", {10.0f, y0}, 20.0f, 0.0f},
        {"right", {995.0f, y0}, 20000.0f, 0.0f},
        {"top", {x1k, 2.0f}, 1000.0f, 6.0f},
        {"bottom", {x1k, 390.0f}, 1000.0f, -6.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dragger.SetValue(1000.0f, 0.0f);
        sent.clear();
        log.clear();
        clock.now += 100;
        Press({13.0f, 13.0f});
        DragTo(c.mouse);
        clock.now += 100;
        ReleaseAt(c.mouse);
        // Two sends, one from the drag step and one from the release, both at the limit; the press
        // logs Hide, the drag logs Target and Custom, and the release logs After.
        ASSERT_EQ(sent.size(), 2u);
        for (const auto& s : sent)
        {
            EXPECT_NEAR(s.freq, c.freq, c.freq * 1e-4f);
            EXPECT_NEAR(s.gain, c.gain, 1e-4f);
        }
        EXPECT_FALSE(dragger.IsDragging());
        EXPECT_NEAR(dragger.GetValueX(), c.freq, c.freq * 1e-4f);
        EXPECT_NEAR(dragger.GetValueY(), c.gain, 1e-4f);
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0], "L.Hide");
        EXPECT_EQ(log[1].rfind("L.Target(", 0), 0u);
        EXPECT_EQ(log[2].rfind("L.Custom(", 0), 0u);
        EXPECT_EQ(log[3].rfind("L.After(", 0), 0u);
    }
}

TEST_F(DraggerOnGraph, TheGrabOffsetIsKeptWhileDragging)
{
    // The dragger is grabbed 5 px right of its centre; afterwards the centre follows the mouse
    // minus that offset, and the value sent is taken at the centre.
    Press({18.0f, 13.0f}); // 5 px right of the centre
    const auto mouse = view.At(500.0, 2.0) + juce::Point<float>(5.0f, 0.0f);
    DragTo(mouse);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0].freq, 500.0f, 0.05f);
    EXPECT_NEAR(sent[0].gain, 2.0f, 1e-3f);
    EXPECT_NEAR(Centre().x, mouse.x - 5.0f, 0.01f);
    EXPECT_NEAR(Centre().y, mouse.y, 0.01f);

    // 40 ms is more than the 25 ms throttle, so this step is applied.
    clock.now += 40;
    const auto further = view.At(3000.0, -3.0) + juce::Point<float>(5.0f, 0.0f);
    DragTo(further);
    EXPECT_NEAR(Centre().x, further.x - 5.0f, 0.01f);
    EXPECT_NEAR(Centre().y, further.y, 0.01f);
}

TEST_F(DraggerOnGraph, StepsWithin25MsAreDroppedAndTheReleaseAlwaysSends)
{
    Press({13.0f, 13.0f});
    DragTo(view.At(200.0, 1.0));
    // Only 10 ms after the first step, the 300 Hz step is dropped: nothing is sent or logged, and
    // the handle stays at 200 Hz.
    clock.now += 10;
    DragTo(view.At(300.0, 2.0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0].freq, 200.0f, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"L.Hide", "L.Target(200.0,1.0,3)", "L.Custom(200.0,1.0,3)"}));
    // The dropped step left the handle where the first one put it.
    EXPECT_NEAR(dragger.GetValueX(), 200.0f, 0.02f);

    clock.now += 5;
    // The release comes 5 ms later yet still sends 400 Hz, logs After and moves the handle there.
    ReleaseAt(view.At(400.0, 3.0));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent[1].freq, 400.0f, 0.05f);
    EXPECT_NEAR(sent[1].gain, 3.0f, 1e-3f);
    EXPECT_EQ(log.back(), "L.After(400.0,3.0,3)");
    EXPECT_NEAR(Centre().x, view.At(400.0, 3.0).x, 0.01f);

    // The clock's wrap: 2^32 - 10 then 20 is 30 ms later.
    clock.now = 0xFFFFFFF6u;
    Press({13.0f, 13.0f});
    DragTo(view.At(600.0, 0.0));
    clock.now = 20;
    DragTo(view.At(700.0, 0.0));
    // sent[2] is the 600 Hz step; the 700 Hz step counts as 30 ms later, past the 25 ms throttle,
    // so it becomes sent[3].
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_NEAR(sent[3].freq, 700.0f, 0.1f);
}

TEST_F(DraggerOnGraph, CtrlClickResetsTheGainAndStartsNoDrag)
{
    dragger.SetValue(140.0f, 4.0f);
    // A Ctrl-click sends the current frequency with gain 0 exactly once and starts no drag, so the
    // drag and release that follow send and log nothing more.
    Press({13.0f, 13.0f}, kCtrlLeft);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].freq, 140.0f);
    EXPECT_FLOAT_EQ(sent[0].gain, 0.0f);
    EXPECT_FALSE(dragger.IsDragging());
    // The stored point waits for the state to come back through SetValue.
    EXPECT_FLOAT_EQ(dragger.GetValueY(), 4.0f);

    clock.now += 100;
    DragTo(view.At(5000.0, -2.0));
    ReleaseAt(view.At(5000.0, -2.0));
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"L.Hide"});
}

TEST_F(DraggerOnGraph, WithoutAValueChangeFunctionOnlyTheReleaseIsHeard)
{
    // With an empty function, drag steps neither notify listeners nor move the handle, which stays
    // at 1000 Hz.
    dragger.SetValueChangeFunc({});
    Press({13.0f, 13.0f});
    DragTo(view.At(100.0, 5.0));
    clock.now += 100;
    DragTo(view.At(150.0, 5.0));
    EXPECT_EQ(log, std::vector<std::string>{"L.Hide"});
    EXPECT_FLOAT_EQ(dragger.GetValueX(), 1000.0f);

    ReleaseAt(view.At(150.0, 5.0));
    // The release still notifies After with the mouse's value, but the stored value stays at 1000
    // Hz.
    EXPECT_EQ(log.back(), "L.After(150.0,5.0,3)");
    EXPECT_FLOAT_EQ(dragger.GetValueX(), 1000.0f);
    EXPECT_FALSE(dragger.IsDragging());

    // Ctrl-click without a function only hides the tooltip.
    log.clear();
    Press({13.0f, 13.0f}, kCtrlLeft);
    EXPECT_EQ(log, std::vector<std::string>{"L.Hide"});
}

TEST_F(DraggerOnGraph, ListenersAreCalledLastFirstAndMayLeaveDuringTheCall)
{
    // Listeners are added as a, b, b again, null and c; the log shows one call to b and none for
    // null, and calls run from the last added back to the first.
    LoggingListener a(log, "A"), b(log, "B"), c(log, "C");
    dragger.RemoveListener(&listener);
    dragger.AddListener(&a);
    dragger.AddListener(&b);
    dragger.AddListener(&b);
    dragger.AddListener(nullptr);
    dragger.AddListener(&c);
    c.onShow = [&] { dragger.RemoveListener(&c); };
    // One that removes itself and the one before it.
    b.onShow = [&] {
        dragger.RemoveListener(&b);
        dragger.RemoveListener(&a);
    };

    dragger.SetValue(250.0f, -1.5f);
    dragger.mouseEnter(Orn::Test::MakeMouseEvent(dragger, {13.0f, 13.0f}, {}));
    // b removed itself and a during its own call, so a is never reached; Show carries the stored
    // value and ID 3.
    EXPECT_EQ(log, (std::vector<std::string>{"C.Show(250.0,-1.5,3)", "B.Show(250.0,-1.5,3)"}));

    log.clear();
    dragger.AddListener(&a);
    dragger.AddListener(&c);
    c.onShow = [&] { dragger.RemoveListener(&c); };
    dragger.mouseEnter(Orn::Test::MakeMouseEvent(dragger, {13.0f, 13.0f}, {}));
    dragger.mouseExit(Orn::Test::MakeMouseEvent(dragger, {30.0f, 13.0f}, {}));
    // c leaves during its Show, so on exit only a is told to hide.
    EXPECT_EQ(log, (std::vector<std::string>{"C.Show(250.0,-1.5,3)", "A.Show(250.0,-1.5,3)", "A.Hide"}));
}

TEST_F(DraggerOnGraph, APlotAreaThatCannotMapTheMouseSendsNothing)
{
    // One area has zero width and the other zero height; neither can turn a mouse position into a
    // value.
    for (const auto area : {juce::Rectangle<int>(75, 16, 0, 320), juce::Rectangle<int>(75, 16, 850, 0)})
    {
        view.graph.SetGraphBounds(area);
        log.clear();
        clock.now += 100;
        Press({13.0f, 13.0f});
        DragTo({300.0f, 100.0f});
        clock.now += 100;
        DragTo({20.0f, 100.0f});
        ReleaseAt({400.0f, 100.0f});
        // Nothing is sent at any step, only Hide is logged at the press, and the release still
        // ends the drag.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(log, std::vector<std::string>{"L.Hide"});
        EXPECT_FALSE(dragger.IsDragging());
    }
}

TEST(GraphDragger, IsPlacedByATransformOnlyAndOnlyOnAGraph)
{
    ResponseGraph view;
    GraphDragger dragger;
    dragger.SetColour(Palette::curveTarget[0]);
    // The bounds stay at 26×26 at the origin whatever the value; off a graph the transform stays
    // identity.
    EXPECT_EQ(dragger.getBounds(), juce::Rectangle<int>(0, 0, 26, 26));

    dragger.SetValue(2000.0f, 3.0f);
    EXPECT_TRUE(dragger.getTransform().isIdentity());
    // Not on a graph: a drag does nothing and a release only ends it.
    int calls = 0;
    dragger.SetValueChangeFunc([&](float, float) { ++calls; });
    dragger.mouseDown(Orn::Test::MakeMouseEvent(dragger, {13.0f, 13.0f}, kLeft));
    dragger.mouseDrag(Orn::Test::MakeMouseEvent(dragger, {40.0f, 13.0f}, kLeft));
    dragger.mouseUp(Orn::Test::MakeMouseEvent(dragger, {40.0f, 13.0f}, kLeft));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dragger.IsDragging());

    // Once on a graph, only the transform changes: the bounds stay the same and the centre lands
    // on the value's position.
    view.layer.AddAndMakeVisible(&dragger);
    EXPECT_EQ(dragger.getBounds(), juce::Rectangle<int>(0, 0, 26, 26));
    const auto point = view.At(2000.0, 3.0);
    EXPECT_EQ(view.graph.getLocalPoint(&dragger, juce::Point<float>(13.0f, 13.0f)), point);

    // Drawn there: the dot's colour at the point, nothing at the top-left corner of the graph.
    const auto image = Orn::Test::Render(view.graph);
    // The dot's colour is at the value's position, while the untransformed position (13, 13) in
    // the graph is left transparent.
    EXPECT_TRUE(Orn::Test::SameRgba(image.getPixelAt(juce::roundToInt(point.x), juce::roundToInt(point.y)),
                                    Palette::curveTarget[0]));
    EXPECT_EQ(image.getPixelAt(13, 13).getAlpha(), 0);

    // New axes move it.
    auto settings = ResponseSettings();
    // A new x-axis end of 4000 Hz moves the handle through ValueToPosX at once, plus the plot's x
    // offset, with its bounds unchanged.
    settings.xEnd = 4000.0;
    view.graph.SetSettings(settings);
    EXPECT_NEAR(view.graph.getLocalPoint(&dragger, juce::Point<float>(13.0f, 13.0f)).x,
                static_cast<float>(kPlot.getX() + view.graph.ValueToPosX(2000.0)), 1e-3f);
    EXPECT_EQ(dragger.getBounds(), juce::Rectangle<int>(0, 0, 26, 26));
}

TEST(GraphDragger, LooksInBothTargetColoursSelectedAndNot)
{
    // Two looks times two selection states give four golden images, named like
    // "GraphDragger-light-selected".
    for (int mode = 0; mode < 2; ++mode)
        for (const bool selected : {false, true})
        {
            GraphDragger dragger;
            dragger.SetColour(Palette::curveTarget[static_cast<size_t>(mode)]);
            dragger.SetIsSelected(selected);
            const auto image = Orn::Test::Render(dragger);
            const auto name =
                "GraphDragger-" + juce::String(mode == 0 ? "dark" : "light") + (selected ? "-selected" : "");
            EXPECT_TRUE(MatchesGolden(image, name)) << name;
            // The ring's left quarter: orange when selected; the dot always in the colour.
            const auto ring = image.getPixelAt(0, 13);
            // The ring must be nearly opaque (alpha above 200) and within 3 per channel of the
            // expected colour.
            const auto ringColour = selected ? Palette::mainOrange : Palette::curveTarget[(size_t)mode];
            EXPECT_GT(ring.getAlpha(), 200) << name;
            EXPECT_NEAR(ring.getRed(), ringColour.getRed(), 3) << name;
            EXPECT_NEAR(ring.getGreen(), ringColour.getGreen(), 3) << name;
            EXPECT_NEAR(ring.getBlue(), ringColour.getBlue(), 3) << name;
            EXPECT_TRUE(Orn::Test::SameRgba(image.getPixelAt(13, 13), Palette::curveTarget[(size_t)mode])) << name;
            // Top and bottom of the ring stay open.
            EXPECT_EQ(image.getPixelAt(13, 0).getAlpha(), 0) << name;
            EXPECT_EQ(image.getPixelAt(13, 25).getAlpha(), 0) << name;
        }
}

//==============================================================================
class RangeHandleOnGraph : public ::testing::Test
{
protected:
    // Configures the handle for one case; the value-change function records each value and writes
    // it back through SetValueX, and the handle is added to the layer only once, since after that
    // it has a graph.
    void Add(bool onLeft, float freq)
    {
        handle.SetHandleIsOnLeft(onLeft);
        handle.SetValueX(freq);
        handle.SetColour(Palette::brightGray);
        handle.SetClock(clock.Function());
        // The owner moves the handle to what it sends, as the range property would.
        handle.SetValueChangeFunc([this](float f) {
            sent.push_back(f);
            handle.SetValueX(f);
        });
        if (handle.graph == nullptr)
            view.layer.AddAndMakeVisible(&handle);
    }

    // The line's x in graph coordinates.
    float LineX()
    {
        // The line is at local x 0 for an on-left handle and at x 20, the right edge of the 20 px
        // handle, for an on-right one.
        return view.graph.getLocalPoint(&handle, juce::Point<float>(handle.IsHandleOnLeft() ? 0.0f : 20.0f, 0.0f)).x;
    }

    void Press(juce::Point<float> local) { handle.mouseDown(Orn::Test::MakeMouseEvent(handle, local, kLeft)); }
    void DragTo(juce::Point<float> inGraph) { handle.mouseDrag(EventAt(handle, view.graph, inGraph)); }
    void ReleaseAt(juce::Point<float> inGraph) { handle.mouseUp(EventAt(handle, view.graph, inGraph)); }

    ResponseGraph view;
    ManualClock clock;
    GraphHorizontalDragger handle;
    std::vector<float> sent;
};

TEST_F(RangeHandleOnGraph, ALeftHandleCoversTheRightOfItsLineAndARightOneTheLeft)
{
    for (const auto [onLeft, freq] : {std::pair{true, 40.0f}, std::pair{false, 8000.0f}})
    {
        SCOPED_TRACE(onLeft ? "left" : "right");
        Add(onLeft, freq);
        // The handle is 20 px wide and 15 px taller than the plot, and its top is 2 px above the
        // plot.
        EXPECT_EQ(handle.getBounds(), juce::Rectangle<int>(0, 0, 20, kPlot.getHeight() + 15));
        const auto topLeft = view.graph.getLocalPoint(&handle, juce::Point<float>(0.0f, 0.0f));
        const float line = view.At(freq, 0.0).x;
        EXPECT_NEAR(topLeft.x, onLeft ? line : line - 20.0f, 1e-3f);
        EXPECT_FLOAT_EQ(topLeft.y, static_cast<float>(kPlot.getY() - 2));
        EXPECT_NEAR(LineX(), line, 1e-3f);
    }
}

struct PressCase
{
    bool onLeft;
    float x, fromBottom; // x from the line's edge, y from the bottom (negative: from the top)
    bool drags;
};

TEST_F(RangeHandleOnGraph, OnlyTheLineStripAndTheTabAreaStartADrag)
{
    // Right-side cases mirror the left ones (x → 20 − x): 5 px from the line at 20 px above the
    // bottom misses, at 5 px it hits the tab, 1 px from the line near the top hits the line strip,
    // and 12 px out misses.
    const PressCase cases[] = {
        {true, 5.0f, 20.0f, false}, {true, 5.0f, 5.0f, true},    {true, 1.0f, -10.0f, true},
        {true, 12.0f, 5.0f, false}, {true, 9.0f, 14.0f, true},   {false, 5.0f, 20.0f, false},
        {false, 5.0f, 5.0f, true},  {false, 1.0f, -10.0f, true}, {false, 12.0f, 5.0f, false},
    };
    for (const auto& c : cases)
    {
        Add(c.onLeft, 1000.0f);
        const float h = static_cast<float>(handle.getHeight());
        const float x = c.onLeft ? c.x : 20.0f - c.x;
        const float y = c.fromBottom < 0.0f ? -c.fromBottom : h - c.fromBottom;
        SCOPED_TRACE((c.onLeft ? "left at " : "right at ") + juce::String(x).toStdString() + ","
                     + juce::String(y).toStdString());
        Press({x, y});
        EXPECT_EQ(handle.IsDragging(), c.drags);
        // A release after every case ends any drag, so no case carries one into the next.
        ReleaseAt(view.At(1000.0, 0.0));
        EXPECT_FALSE(handle.IsDragging());
    }
}

TEST_F(RangeHandleOnGraph, TheLineKeepsTheGrabOffsetUnclampedAndTheReleaseAlwaysSends)
{
    for (const bool onLeft : {true, false})
    {
        SCOPED_TRACE(onLeft ? "left" : "right");
        sent.clear();
        Add(onLeft, 1000.0f);
        clock.now += 100;
        // Grabbed 1 px inside the line.
        Press({onLeft ? 1.0f : 19.0f, 10.0f});
        const float offset = onLeft ? 1.0f : -1.0f;
        // The 1 px offset keeps the line itself on 2000 Hz.
        DragTo({view.At(2000.0, 0.0).x + offset, 100.0f});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NEAR(sent[0], 2000.0f, 0.1f);
        EXPECT_NEAR(LineX(), view.At(2000.0, 0.0).x, 1e-3f);

        // 10 ms later: dropped; the release 10 ms after that still sends.
        clock.now += 10;
        DragTo({view.At(3000.0, 0.0).x + offset, 100.0f});
        EXPECT_EQ(sent.size(), 1u);
        clock.now += 10;
        ReleaseAt({view.At(4000.0, 0.0).x + offset, 100.0f});
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_NEAR(sent[1], 4000.0f, 0.2f);

        // No limit: beyond both ends of the axis.
        clock.now += 100;
        Press({onLeft ? 1.0f : 19.0f, 10.0f});
        DragTo({995.0f, 100.0f});
        clock.now += 100;
        DragTo({5.0f, 100.0f});
        handle.mouseUp(EventAt(handle, view.graph, {5.0f, 100.0f}));
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_GT(sent[2], 20000.0f);
        EXPECT_LT(sent[3], 20.0f);
        EXPECT_FLOAT_EQ(sent[4], sent[3]);
    }
}

TEST_F(RangeHandleOnGraph, WithoutAFunctionOrAMappableAreaNothingIsSent)
{
    Add(true, 1000.0f);
    // Without a function, a press, drag and release send nothing, and the release still ends the
    // drag.
    handle.SetValueChangeFunc({});
    clock.now += 100;
    Press({1.0f, 10.0f});
    DragTo({500.0f, 100.0f});
    ReleaseAt({500.0f, 100.0f});
    EXPECT_FALSE(handle.IsDragging());

    float received = 0.0f;
    int calls = 0;
    handle.SetValueChangeFunc([&](float f) {
        received = f;
        ++calls;
    });
    // A zero-width plot area cannot map the mouse, so the new function is never called and
    // `received` keeps its 0.
    view.graph.SetGraphBounds({75, 16, 0, 320});
    clock.now += 100;
    Press({1.0f, 10.0f});
    DragTo({500.0f, 100.0f});
    ReleaseAt({500.0f, 100.0f});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(received, 0.0f);
}

TEST_F(RangeHandleOnGraph, DrawnInTheAccentColourWhileDraggedAndInItsOwnAfterwards)
{
    for (const bool onLeft : {true, false})
    {
        const juce::String side = onLeft ? "left" : "right";
        SCOPED_TRACE(side);
        Add(onLeft, 1000.0f);
        const int h = handle.getHeight();
        // The tab is sampled at x 5 on a left handle and x 14 on a right one, and the line at x 0
        // or 19; the middle of the handle at half height is transparent.
        const int tabX = onLeft ? 5 : 14;
        const int lineX = onLeft ? 0 : 19;
        const auto idle = Orn::Test::Render(handle);
        EXPECT_TRUE(Orn::Test::SameRgba(idle.getPixelAt(tabX, h - 2), Palette::brightGray));
        EXPECT_GT(idle.getPixelAt(lineX, 1).getAlpha(), 0);
        EXPECT_EQ(idle.getPixelAt(10, h / 2).getAlpha(), 0);
        EXPECT_TRUE(MatchesGolden(idle, "GraphHorizontalDragger-" + side));

        clock.now += 100;
        // The handle is pressed on its tab and dragged 30 px right; while dragged the tab is
        // orange, and after the release it is grey again.
        Press({static_cast<float>(tabX), static_cast<float>(h - 2)});
        DragTo(view.graph.getLocalPoint(&handle, juce::Point<float>(static_cast<float>(tabX) + 30.0f, 10.0f)));
        const auto dragging = Orn::Test::Render(handle);
        EXPECT_TRUE(Orn::Test::SameRgba(dragging.getPixelAt(tabX, h - 2), Palette::mainOrange));
        EXPECT_TRUE(MatchesGolden(dragging, "GraphHorizontalDragger-" + side + "-dragging"));

        ReleaseAt(view.graph.getLocalPoint(&handle, juce::Point<float>(static_cast<float>(tabX), 10.0f)));
        const auto after = Orn::Test::Render(handle);
        EXPECT_TRUE(Orn::Test::SameRgba(after.getPixelAt(tabX, h - 2), Palette::brightGray));
    }
}
} // namespace
