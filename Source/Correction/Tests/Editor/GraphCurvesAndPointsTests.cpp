// The response curves, custom points and range handles of the editor's graph section in a real
// processor's editor without a display: the default state, the curves following the state,
// synthetic drags of handles and points, writes from outside, the look, removals of single
// points and a stress run of selections, preset loads, resizes and look switches.
#include "EditorTestSupport.h"
#include "GraphOpenGLCurveTestSeam.h"
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/StateVocabulary.h"
#include "Common/VMResponse.h"
#include "Correction/Components/GraphSection.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "Utils/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;
using Correction::AudioProcessor;
using Correction::Components::GraphDragger;
using Correction::Components::GraphHorizontalDragger;
using Correction::Components::GraphSection;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurve;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;
using Node = Orn::Products::VOR4::Common::State::Node;
namespace CurveData = Correction::Components::CurveData;

// The frequencies of the six points in the default state, in dragger order; later tests probe
// point 2 at 501 Hz and point 4 at 5100 Hz.
const float kDefaultFreqs[] = {41, 140, 501, 1600, 5100, 16000};
// A plain left-button press, given to synthetic mouse-down events so they count as a primary
// click.
const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);

// Asks the test seam whether the curve has a function to draw; the tests read false as "no curve",
// for example for a right curve when the spectrum has a single channel.
bool HasData(GraphOpenGLCurve& curve)
{
    return GraphOpenGLCurveTestSeam(curve).HasDataFunction();
}

// The curve's value at one frequency.
float ValueAt(GraphOpenGLCurve& curve, float freq)
{
    // Evaluate takes a vector of x values and returns one y per x, so the middle of the three
    // samples is the value at freq itself, with neighbours 0.1 % to either side.
    const auto y = GraphOpenGLCurveTestSeam(curve).Evaluate({freq * 0.999f, freq, freq * 1.001f});
    return y[1];
}

juce::var FlatSpectrum(int channels, int samples, float level)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, level);
    // The var holds a reference to the new ref-counted buffer, so the buffer lives as long as some
    // property or copy still holds the value.
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), 48000.0));
}

// The custom curve of the node's points at one frequency, as the section should draw it.
float CustomAt(const Node& root, float freq)
{
    // Rebuilds the point list from every child of root in child order and evaluates CustomCurve at
    // one frequency, so the drawn custom curve can be compared with what the current state gives.
    std::vector<CurveData::Point> points;
    for (int i = 0; i < root.GetNumChildren(); ++i)
        points.push_back({static_cast<float>(root.GetChild(i).Get(P::PointFreq)),
                          static_cast<float>(root.GetChild(i).Get(P::PointGain))});
    // The curve function writes one output per input frequency, so the output is sized to match
    // the single input.
    std::vector<float> y(1);
    CurveData::CustomCurve(points)({freq}, y);
    return y[0];
}

// The colour of a dragger's centre dot as it paints.
juce::Colour DotColour(GraphDragger& dragger)
{
    // Renders the dragger on its own and samples the pixel at the centre of its square, where the
    // dot is painted.
    return Orn::Test::Render(dragger).getPixelAt(GraphDragger::scSize / 2, GraphDragger::scSize / 2);
}

// Each test gets a new processor and an editor opened on it; Root is the processor's state tree,
// and the tests write to it directly to act as changes from outside the section.
class GraphCurvesAndPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBuildResources();
        processorHolder = std::make_unique<AudioProcessor>();
        editor = OpenEditor(*processorHolder);
        // Stops the test before any step can dereference a null editor.
        ASSERT_NE(editor, nullptr);
    }

    // Shorthand for the editor's graph section; every helper below reaches the graph, layers and
    // draggers through it.
    GraphSection& Section() { return editor->GetGraphSection(); }
    Node& Root() { return processorHolder->GetAppContext().rootNode; }
    // Returns the section's own vector by reference, so a size or index read after a tree change
    // sees draggers added or removed at that moment.
    std::vector<std::unique_ptr<GraphDragger>>& Draggers() { return Section().GetDraggers(); }
    // A point of the main graph's plot in graph coordinates.
    juce::Point<float> At(double freq, double gain)
    {
        // ValueToPosX and ValueToPosY give positions inside the plot area, so the plot's origin is
        // added to land in graph coordinates; tests use this to aim mouse events and check
        // placements.
        auto& graph = Section().GetGraph();
        const auto plot = graph.GetGraphBounds();
        return {static_cast<float>(graph.ValueToPosX(freq) + plot.getX()),
                static_cast<float>(graph.ValueToPosY(gain) + plot.getY())};
    }

    // Presses the handle on its line, drags it to `freq` 100 ms later and releases it there.
    void DragHandle(GraphHorizontalDragger& handle, float freq)
    {
        // The handle reads time from the shared manual clock; each event comes 100 ms after the
        // one before, so no drag step falls inside the handle's 25 ms throttle.
        handle.SetClock(clock.Function());
        clock.now += 100;
        // Local x 1 is one pixel inside the line of an on-left handle, and x 19 one pixel inside
        // the line of an on-right one, whose line lies at its right edge.
        handle.mouseDown(Orn::Test::MakeMouseEvent(handle, {handle.IsHandleOnLeft() ? 1.0f : 19.0f, 10.0f}, kLeft));
        clock.now += 100;
        // The ±1 px repeats the offset taken at the press, so the line itself, not the grab point,
        // ends at freq.
        const auto to = juce::Point<float>(At(freq, 0.0).x + (handle.IsHandleOnLeft() ? 1.0f : -1.0f), 100.0f);
        handle.mouseDrag(GraphWidgetTest::EventAt(handle, Section().GetGraph(), to));
        clock.now += 100;
        handle.mouseUp(GraphWidgetTest::EventAt(handle, Section().GetGraph(), to));
    }

    // The ids of the draggers, in order.
    std::vector<int> Ids()
    {
        // IDs in vector order; after a removal the rest keep their own IDs, which is how the
        // removal test tells the draggers apart.
        std::vector<int> ids;
        for (auto& d : Draggers())
            ids.push_back(d->GetID());
        return ids;
    }

    // A hand-moved clock, so whether a drag step is dropped depends only on the values the test
    // sets.
    GraphWidgetTest::ManualClock clock;
    // Declared before the editor, so the editor is destroyed first and never outlives the
    // processor it was opened on.
    std::unique_ptr<AudioProcessor> processorHolder;
    std::unique_ptr<Correction::AudioProcessorEditor> editor;
};

TEST_F(GraphCurvesAndPoints, TheDefaultStateShowsSixPointsAndBothRangeHandles)
{
    auto& section = Section();
    // The default tree has six point children; each gets one dragger, with IDs 0 to 5 in child
    // order.
    ASSERT_EQ(Draggers().size(), 6u);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    auto& layer = section.GetCustomLayer();
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        auto& d = *Draggers()[i];
        EXPECT_FLOAT_EQ(d.GetValueX(), kDefaultFreqs[i]);
        EXPECT_FLOAT_EQ(d.GetValueY(), 0.0f);
        EXPECT_EQ(d.graph, &section.GetGraph());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.getParentComponent(), &layer);
        EXPECT_EQ(std::count(layer.GetElements().begin(), layer.GetElements().end(), &d), 1);
        // Centred on its point.
        const auto centre = section.GetGraph().getLocalPoint(&d, juce::Point<float>(13.0f, 13.0f));
        EXPECT_NEAR(centre.x, At(kDefaultFreqs[i], 0.0).x, 0.01f);
        EXPECT_NEAR(centre.y, At(kDefaultFreqs[i], 0.0).y, 0.01f);
    }

    auto& graph = section.GetGraph();
    const auto plot = graph.GetGraphBounds();
    // The default range runs from 40 Hz to 20 kHz; an on-left handle reaches to the right of its
    // line, so the low handle, not on the left, reaches into the low shade and the high handle
    // into the high band.
    EXPECT_FLOAT_EQ(section.GetLowRangeHandle().GetValueX(), 40.0f);
    EXPECT_FALSE(section.GetLowRangeHandle().IsHandleOnLeft());
    EXPECT_FLOAT_EQ(section.GetHighRangeHandle().GetValueX(), 20000.0f);
    EXPECT_TRUE(section.GetHighRangeHandle().IsHandleOnLeft());

    // 20 … 40 Hz shaded, to half a pixel short of the low line.
    const auto low =
        section.GetLowRangeShade().getBounds().toFloat().transformedBy(section.GetLowRangeShade().getTransform());
    EXPECT_FLOAT_EQ(low.getX(), static_cast<float>(plot.getX()));
    EXPECT_NEAR(low.getRight(), At(40.0, 0.0).x - 0.5f, 1e-3f);
    EXPECT_EQ(low.getY(), static_cast<float>(plot.getY()));
    EXPECT_EQ(low.getHeight(), static_cast<float>(plot.getHeight()));
    // The high band is empty: a column scaled to 0.01.
    auto& highShade = section.GetHighRangeShade();
    EXPECT_EQ(highShade.getBounds(), juce::Rectangle<int>(0, plot.getY(), 1, plot.getHeight()));
    EXPECT_NEAR(highShade.getTransform().mat00, 0.01f, 1e-6f);
    // Shades first, then handles, then the points, all on the custom layer.
    const auto& elements = layer.GetElements();
    // The position of an element in the layer's list; the comparisons below check the order of
    // shades, handles and points within that one list.
    const auto index = [&](const void* e) { return std::find(elements.begin(), elements.end(), e) - elements.begin(); };
    EXPECT_LT(index(&section.GetLowRangeShade()), index(&highShade));
    EXPECT_LT(index(&highShade), index(&section.GetLowRangeHandle()));
    EXPECT_LT(index(&section.GetLowRangeHandle()), index(&section.GetHighRangeHandle()));
    EXPECT_LT(index(&section.GetHighRangeHandle()), index(Draggers().front().get()));

    // Target and custom curves are there and flat; no spectrum yet for the corrected curves.
    for (auto* curve : {&section.GetCurveTarget(), &section.GetCurveCustom()})
    {
        ASSERT_TRUE(HasData(*curve));
        for (const float f : {30.0f, 1000.0f, 15000.0f})
            EXPECT_NEAR(ValueAt(*curve, f), 0.0f, 1e-3f) << f;
    }
}

TEST_F(GraphCurvesAndPoints, CurvesHaveTheirColoursThicknessesAndPlaces)
{
    auto& section = Section();
    struct Case
    {
        GraphOpenGLCurve* curve;
        juce::Colour colour;
        float thickness;
        juce::Component* parent;
    };
    // Measured curves are 1 px thick and corrected ones 1.25; the target and custom curves share
    // the dark target colour at 1.5 px, each on its own layer.
    const Case cases[] = {
        {&section.GetCurveBeforeL(), Palette::curveBeforeL, 1.0f, &section.GetGraph()},
        {&section.GetCurveBeforeR(), Palette::curveBeforeR, 1.0f, &section.GetGraph()},
        {&section.GetCurveAfterL(), Palette::curveAfterL, 1.25f, &section.GetGraph()},
        {&section.GetCurveAfterR(), Palette::curveAfterR, 1.25f, &section.GetGraph()},
        {&section.GetCurveTarget(), Palette::curveTarget[0], 1.5f, &section.GetTargetLayer()},
        {&section.GetCurveCustom(), Palette::curveTarget[0], 1.5f, &section.GetCustomLayer()},
    };
    for (const auto& c : cases)
    {
        GraphOpenGLCurveTestSeam seam(*c.curve);
        // The seam's pending look values are taken over first, so the colour and thickness read
        // are the ones the curve would draw with.
        seam.TakeOverPending();
        EXPECT_EQ(seam.CurveColour(), c.colour);
        EXPECT_EQ(seam.CurveThickness(), c.thickness);
        // Every curve maps values through the main graph, even the two whose parent is a layer.
        EXPECT_EQ(c.curve->graph, &section.GetGraph());
        EXPECT_EQ(c.curve->getParentComponent(), c.parent);
    }
    const auto& target = section.GetTargetLayer().GetElements();
    const auto& custom = section.GetCustomLayer().GetElements();
    EXPECT_NE(std::find(target.begin(), target.end(), &section.GetCurveTarget()), target.end());
    EXPECT_NE(std::find(custom.begin(), custom.end(), &section.GetCurveCustom()), custom.end());
}

TEST_F(GraphCurvesAndPoints, EachCurveIsShownByItsFlagWhileItsDataFollowTheSpectra)
{
    auto& section = Section();
    struct Case
    {
        juce::Identifier flag;
        GraphOpenGLCurve* curve;
    };
    const Case cases[] = {{P::CurveEnabledBeforeL, &section.GetCurveBeforeL()},
                          {P::CurveEnabledBeforeR, &section.GetCurveBeforeR()},
                          {P::CurveEnabledAfterL, &section.GetCurveAfterL()},
                          {P::CurveEnabledAfterR, &section.GetCurveAfterR()},
                          {P::CurveEnabledTarget, &section.GetCurveTarget()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag.toString());
        EXPECT_TRUE(c.curve->isVisible());
        // Clearing one flag hides only its own curve, and not until the tick; the inner loop
        // checks that every other curve stays visible.
        Root().Set(c.flag, false);
        Tick(*editor);
        EXPECT_FALSE(c.curve->isVisible());
        for (const auto& other : cases)
            EXPECT_EQ(other.curve->isVisible(), &other != &c);
        Root().Set(c.flag, true);
        Tick(*editor);
        EXPECT_TRUE(c.curve->isVisible());
    }
    // With every flag cleared, the spectra below are set while all five curves are hidden.
    for (const auto& c : cases)
        Root().Set(c.flag, false);
    Tick(*editor);
    for (const auto& c : cases)
        EXPECT_FALSE(c.curve->isVisible());

    // Hidden curves still take new spectra: +6 dB flat measured, −6 dB flat corrected.
    Root().Set(P::MeasurementFFT, FlatSpectrum(2, 32768, 2.0f));
    Root().Set(P::AfterFFT, FlatSpectrum(2, 16384, 0.5f));
    Tick(*editor);
    for (auto* curve : {&section.GetCurveBeforeL(), &section.GetCurveBeforeR()})
        EXPECT_NEAR(ValueAt(*curve, 1000.0f), 6.02f, 0.01f);
    for (auto* curve : {&section.GetCurveAfterL(), &section.GetCurveAfterR()})
        EXPECT_NEAR(ValueAt(*curve, 1000.0f), -6.02f, 0.01f);

    // A spectrum of one channel: no right curves; none at all: no curves.
    Root().Set(P::AfterFFT, FlatSpectrum(1, 16384, 0.5f));
    Root().Set(P::MeasurementFFT, juce::var());
    Tick(*editor);
    EXPECT_TRUE(HasData(section.GetCurveAfterL()));
    EXPECT_FALSE(HasData(section.GetCurveAfterR()));
    EXPECT_FALSE(HasData(section.GetCurveBeforeL()));
    EXPECT_FALSE(HasData(section.GetCurveBeforeR()));
}

TEST_F(GraphCurvesAndPoints, DamagedSpectraGiveNoCurvesOrFiniteOnes)
{
    auto& section = Section();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only every fifth bin (i % 5 == 0) gets level, and the rest are 1.0, so a NaN level leaves
    // NaN bins mixed with finite ones.
    const auto spectrum = [](int channels, int samples, double rate, float level) {
        juce::AudioBuffer<float> buffer(channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample(c, i, i % 5 == 0 ? level : 1.0f);
        return juce::var(new RefCountedAudioBuffer(std::move(buffer), rate));
    };
    struct Case
    {
        const char* name;
        juce::var value;
    };
    // Each damaged value is written to both spectrum properties in turn; the "another object" case
    // is a var holding a ref-counted object of a different type.
    const Case cases[] = {{"one channel", spectrum(1, 32768, 48000.0, 1.0f)},
                          {"one sample", spectrum(2, 1, 48000.0, 1.0f)},
                          {"rate 0", spectrum(2, 32768, 0.0, 1.0f)},
                          {"rate NaN", spectrum(2, 32768, nan, 1.0f)},
                          {"another object", juce::var(new Orn::Products::VOR4::Common::VMResponse())},
                          {"NaN bins", spectrum(2, 32768, 48000.0, nan)}};
    // 850 log-spaced frequencies, x[i] = 20·1000^(i/849): x[0] is 20 Hz and x[849] is 20 kHz.
    std::vector<float> x(850);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(20.0 * std::pow(1000.0, static_cast<double>(i) / 849.0));
    for (const auto& c : cases)
        for (const auto& property : {P::MeasurementFFT, P::AfterFFT})
        {
            SCOPED_TRACE(juce::String(c.name) + " in " + property.toString());
            Root().Set(property, c.value);
            Tick(*editor);
            for (auto* curve : {&section.GetCurveBeforeL(), &section.GetCurveBeforeR(), &section.GetCurveAfterL(),
                                &section.GetCurveAfterR()})
            {
                GraphOpenGLCurveTestSeam seam(*curve);
                // A curve may have no function at all; a curve that does have one must give a
                // finite value at every one of the 850 frequencies.
                if (!seam.HasDataFunction())
                    continue;
                for (const auto y : seam.Evaluate(x))
                    ASSERT_TRUE(std::isfinite(y));
            }
        }
    // One channel: a left curve and no right one.
    Root().Set(P::MeasurementFFT, cases[0].value);
    Tick(*editor);
    EXPECT_TRUE(HasData(section.GetCurveBeforeL()));
    EXPECT_FALSE(HasData(section.GetCurveBeforeR()));
}

TEST_F(GraphCurvesAndPoints, TheLowHandleStopsAt200HzAndTheHighOneNotBelow)
{
    auto& section = Section();
    // Dragged to 1000 Hz, the low handle stops at 200 Hz, both in the LowRange property and in the
    // handle's own value.
    DragHandle(section.GetLowRangeHandle(), 1000.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Root().Get(P::LowRange)), 200.0f);
    EXPECT_FLOAT_EQ(section.GetLowRangeHandle().GetValueX(), 200.0f);
    const auto low =
        section.GetLowRangeShade().getBounds().toFloat().transformedBy(section.GetLowRangeShade().getTransform());
    // The low shade's right edge follows the handle to half a pixel left of the 200 Hz line; the
    // high shade starts half a pixel right of its line.
    EXPECT_NEAR(low.getRight(), At(200.0, 0.0).x - 0.5f, 1e-3f);

    // The high handle, dragged down to 60 Hz, goes no lower than 200 Hz, so it meets the low
    // handle there.
    DragHandle(section.GetHighRangeHandle(), 60.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Root().Get(P::HighRange)), 200.0f);
    EXPECT_FLOAT_EQ(section.GetHighRangeHandle().GetValueX(), 200.0f);
    const auto high =
        section.GetHighRangeShade().getBounds().toFloat().transformedBy(section.GetHighRangeShade().getTransform());
    EXPECT_NEAR(high.getX(), At(200.0, 0.0).x + 0.5f, 1e-3f);
    EXPECT_NEAR(high.getRight(), static_cast<float>(section.GetGraph().GetGraphBounds().getRight()), 1e-3f);

    // Within the range the handle goes where it is dragged; a change from outside moves it at
    // the next tick.
    DragHandle(section.GetHighRangeHandle(), 5000.0f);
    // The 5 Hz tolerance allows for the pixel rounding in the mapping from mouse position back to
    // frequency.
    EXPECT_NEAR(static_cast<float>(Root().Get(P::HighRange)), 5000.0f, 5.0f);
    // A write from outside leaves the handle at 200 until the tick, then moves it to 80 Hz, below
    // the 200 Hz a drag may reach.
    Root().Set(P::LowRange, 80.0);
    EXPECT_FLOAT_EQ(section.GetLowRangeHandle().GetValueX(), 200.0f);
    Tick(*editor);
    EXPECT_FLOAT_EQ(section.GetLowRangeHandle().GetValueX(), 80.0f);
}

TEST_F(GraphCurvesAndPoints, OnTheEditPanelAPressOnAPointOrAHandleReachesIt)
{
    // A result on disk: no alert over the editor.
    const auto result = Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().getChildFile("Room.vor4a");
    ASSERT_TRUE(result.create().wasOk());
    editor.reset();
    editor = OpenEditor(*processorHolder);
    result.deleteFile();
    ASSERT_EQ(editor->GetOpenAlert(), nullptr);

    double now = 1000.0;
    // The Timer reads `now`, which moves one second between the two ticks after the switch to the
    // edit panel; the empty function afterwards puts the default clock back.
    Orn::Zinc::Timer::SetClockForTesting([&now] { return now; });
    Root().Set(P::ViewedMainPanelId, Correction::State::ViewedMainPanelId::PanelEdit);
    Tick(*editor);
    now += 1.0;
    Tick(*editor);
    Orn::Zinc::Timer::SetClockForTesting({});
    // JUCE hit-testing skips components that are not visible, so the editor is shown before
    // getComponentAt is used.
    editor->setVisible(true);

    auto& section = Section();
    for (size_t i = 0; i < Draggers().size(); ++i)
    {
        auto& d = *Draggers()[i];
        const auto centre = editor->getLocalPoint(&d, juce::Point<int>(13, 13));
        auto* hit = editor->getComponentAt(centre);
        // On failure, the message lists the component that was hit and every parent above it, with
        // type, name, ID and bounds.
        juce::String chain;
        for (auto* c = hit; c != nullptr; c = c->getParentComponent())
            chain << typeid(*c).name() << " " << c->getName() << " " << c->getComponentID() << " "
                  << c->getBounds().toString() << " / ";
        EXPECT_EQ(hit, &d) << i << ": " << chain;
    }
    auto& low = section.GetLowRangeHandle();
    // The low handle is not on the left, so its line is at local x 20, and x 19 is one pixel
    // inside the line strip.
    const auto line = editor->getLocalPoint(&low, juce::Point<int>(19, 100));
    EXPECT_EQ(editor->getComponentAt(line), &low);
}

TEST_F(GraphCurvesAndPoints, DraggingPoint3SelectsItAndRecomputesBothCurvesAtOnce)
{
    auto& section = Section();
    auto& dragger = *Draggers()[3];
    dragger.SetClock(clock.Function());
    // −1 means no point is selected.
    ASSERT_EQ(static_cast<int>(Root().Get(P::SelectedCustomPoint)), -1);

    clock.now += 100;
    dragger.mouseDown(Orn::Test::MakeMouseEvent(dragger, {13.0f, 13.0f}, kLeft));
    // A press alone does not select the point; the first drag step that gets through does.
    EXPECT_EQ(static_cast<int>(Root().Get(P::SelectedCustomPoint)), -1);
    clock.now += 100;
    dragger.mouseDrag(GraphWidgetTest::EventAt(dragger, section.GetGraph(), At(2500.0, 4.0)));

    EXPECT_EQ(static_cast<int>(Root().Get(P::SelectedCustomPoint)), 3);
    const auto child = Root().GetChild(3);
    // These tolerances cover the rounding from the mouse pixel back to frequency and gain.
    EXPECT_NEAR(static_cast<float>(child.Get(P::PointFreq)), 2500.0f, 3.0f);
    EXPECT_NEAR(static_cast<float>(child.Get(P::PointGain)), 4.0f, 0.05f);
    // Before any tick both curves pass the new point.
    // (The curve is a smooth approximation: it bends toward a point without passing through it.)
    EXPECT_GT(ValueAt(section.GetCurveCustom(), 2500.0f), 2.0f);
    EXPECT_FLOAT_EQ(ValueAt(section.GetCurveCustom(), 2500.0f), CustomAt(Root(), 2500.0f));
    // The target curve may differ from the custom one by up to 0.2 dB at the dragged point.
    EXPECT_NEAR(ValueAt(section.GetCurveTarget(), 2500.0f), ValueAt(section.GetCurveCustom(), 2500.0f), 0.2f);

    clock.now += 100;
    dragger.mouseUp(GraphWidgetTest::EventAt(dragger, section.GetGraph(), At(2500.0, 4.0)));
    // After release and a tick, only dragger 3 reports itself selected, and the point tooltip
    // carries ID 3.
    Tick(*editor);
    EXPECT_TRUE(dragger.IsSelected());
    for (size_t i = 0; i < Draggers().size(); ++i)
        EXPECT_EQ(Draggers()[i]->IsSelected(), i == 3) << i;
    ASSERT_NE(section.GetPointTooltip(), nullptr);
    EXPECT_EQ(section.GetPointTooltip()->GetID(), 3);
}

TEST_F(GraphCurvesAndPoints, AGainWrittenFromOutsideMovesTheDraggerAtTheNextTick)
{
    auto& section = Section();
    auto child = Root().GetChild(2);
    // Child 2 is the 501 Hz point; writing its gain from outside redraws both curves at once.
    child.Set(P::PointGain, 5.0);
    // The curves at once, the dragger at the tick.
    EXPECT_GT(ValueAt(section.GetCurveCustom(), 501.0f), 2.5f);
    EXPECT_FLOAT_EQ(ValueAt(section.GetCurveCustom(), 501.0f), CustomAt(Root(), 501.0f));
    EXPECT_NEAR(ValueAt(section.GetCurveTarget(), 501.0f), ValueAt(section.GetCurveCustom(), 501.0f), 0.2f);
    // The dragger still shows 0 dB until the tick.
    EXPECT_FLOAT_EQ(Draggers()[2]->GetValueY(), 0.0f);
    Tick(*editor);
    EXPECT_FLOAT_EQ(Draggers()[2]->GetValueY(), 5.0f);
    for (size_t i = 0; i < Draggers().size(); ++i)
        if (i != 2)
            EXPECT_FLOAT_EQ(Draggers()[i]->GetValueY(), 0.0f) << i;
    // Once it has moved, its centre lies on the 501 Hz, +5 dB position of the plot.
    const auto centre = section.GetGraph().getLocalPoint(Draggers()[2].get(), juce::Point<float>(13.0f, 13.0f));
    EXPECT_NEAR(centre.y, At(501.0, 5.0).y, 0.01f);
}

TEST_F(GraphCurvesAndPoints, TheLookRecoloursDraggersAndLaterDraggersTakeTheCurrentColour)
{
    for (auto& d : Draggers())
        EXPECT_TRUE(Orn::Test::SameRgba(DotColour(*d), Palette::curveTarget[0]));
    Root().Set(P::LightMode, true);
    Tick(*editor);
    for (auto& d : Draggers())
        EXPECT_TRUE(Orn::Test::SameRgba(DotColour(*d), Palette::curveTarget[1]));

    // A new point: removed and appended again, as only the tree can do it one at a time.
    auto& tree = Root().GetNodeRef();
    const auto removed = tree.getChild(5);
    tree.removeChild(5, nullptr);
    EXPECT_EQ(Draggers().size(), 5u);
    // With point 5 missing, the test expects neither the custom curve nor the target curve to have
    // data.
    EXPECT_FALSE(HasData(Section().GetCurveCustom()));
    EXPECT_FALSE(HasData(Section().GetCurveTarget()));
    tree.appendChild(removed, nullptr);
    ASSERT_EQ(Draggers().size(), 6u);
    // The appended child gets a dragger with ID 5 again, painted in the light colour current at
    // that moment.
    EXPECT_EQ(Draggers().back()->GetID(), 5);
    EXPECT_TRUE(Orn::Test::SameRgba(DotColour(*Draggers().back()), Palette::curveTarget[1]));
    EXPECT_TRUE(HasData(Section().GetCurveCustom()));
    EXPECT_TRUE(HasData(Section().GetCurveTarget()));
}

TEST_F(GraphCurvesAndPoints, RemovingOneChildRemovesOnlyItsDragger)
{
    auto& section = Section();
    std::vector<GraphDragger*> before;
    for (auto& d : Draggers())
        before.push_back(d.get());
    // The removed point's balloon was showing.
    section.ShowCurrentValueTooltip(501.0f, 0.0f, 2);
    ASSERT_EQ(section.GetDraggerTooltip().GetGraphDragger(), before[2]);

    // Removing child 2 keeps the other dragger objects and their order; the removed one leaves the
    // layer, the graph's registration and the graph's children, and the balloon is detached and
    // hidden.
    Root().GetNodeRef().removeChild(2, nullptr);
    ASSERT_EQ(Draggers().size(), 5u);
    const std::vector<GraphDragger*> expected{before[0], before[1], before[3], before[4], before[5]};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Draggers()[i].get(), expected[i]) << i;
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(section.GetDraggerTooltip().GetGraphDragger(), nullptr);
    EXPECT_FALSE(section.GetDraggerTooltip().isVisible());
    const auto& elements = section.GetCustomLayer().GetElements();
    EXPECT_EQ(std::find(elements.begin(), elements.end(), before[2]), elements.end());
    EXPECT_FALSE(section.GetGraph().IsRegistered(before[2]));
    const auto children = section.GetGraph().getChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), before[2]), children.end());

    // The rest still follow their own points.
    Root().GetChild(2).Set(P::PointGain, -3.0); // formerly child 3
    Tick(*editor);
    EXPECT_FLOAT_EQ(Draggers()[2]->GetValueY(), -3.0f);
    EXPECT_FLOAT_EQ(Draggers()[1]->GetValueY(), 0.0f);

    // A node the section never saw changes nothing.
    Node stranger(Correction::State::CustomPointNode::GetTypeName());
    Root().GetNodeRef().appendChild(stranger.GetNode(), nullptr);
    ASSERT_EQ(Draggers().size(), 6u);
    Root().GetNodeRef().removeChild(stranger.GetNode(), nullptr);
    EXPECT_EQ(Draggers().size(), 5u);
}

TEST_F(GraphCurvesAndPoints, SelectionsPresetLoadsResizesAndLookSwitchesKeepSixDraggers)
{
    namespace Attributes = Orn::Products::VOR4::Common::State::Attributes;
    // "Custom 1": the default points with point 4 raised, saved as a preset file.
    const auto presetFile =
        Orn::Products::VOR4::Common::Locations::GetCorrectionPresetsFolder().getChildFile("Custom1.vor4t");
    Root().GetChild(4).Set(P::PointGain, 3.0);
    // The preset is written with point 4 at +3 dB, then the gain is set back to 0, so only the
    // preset load can bring +3 dB back.
    ASSERT_TRUE(Root().Serialize(presetFile, Attributes::SavedToPreset, true));
    Root().GetChild(4).Set(P::PointGain, 0.0);

    // The three editor sizes are used in turn, one per round (round % 3).
    const std::pair<int, int> sizes[] = {{1140, 700}, {1710, 1050}, {912, 560}};
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        for (int selected = 0; selected <= 6; ++selected)
        {
            // Steps 0–5 select each point in turn, and step 6 writes −1 to clear the selection.
            const int index = selected == 6 ? -1 : selected;
            Root().Set(P::SelectedCustomPoint, index);
            Tick(*editor);
            ASSERT_EQ(Draggers().size(), 6u);
            for (size_t i = 0; i < 6; ++i)
                ASSERT_EQ(Draggers()[i]->IsSelected(), static_cast<int>(i) == index);
        }
        processorHolder->LoadTargetPreset("Custom 1");
        // Selection, size and look all change after the preset load and before the single tick.
        Root().Set(P::SelectedCustomPoint, round % 6);
        const auto [width, height] = sizes[round % 3];
        editor->setSize(width, height);
        Root().Set(P::LightMode, round % 2 == 0);
        Tick(*editor);

        ASSERT_EQ(Draggers().size(), 6u);
        EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(Draggers()[i]->IsSelected(), static_cast<int>(i) == round % 6) << i;
            // After each load, point 4 is at +3 dB and every other point at 0, whatever was
            // selected before.
            EXPECT_FLOAT_EQ(Draggers()[i]->GetValueY(), i == 4 ? 3.0f : 0.0f) << i;
        }
        // No element appears twice in the custom layer: the list's length equals the number of
        // distinct pointers.
        EXPECT_EQ(Section().GetCustomLayer().GetElements().size(),
                  std::set<void*>(Section().GetCustomLayer().GetElements().begin(),
                                  Section().GetCustomLayer().GetElements().end())
                      .size());
        ASSERT_TRUE(HasData(Section().GetCurveTarget()));
        ASSERT_TRUE(HasData(Section().GetCurveCustom()));
        // At 5100 Hz the raised point lifts the custom curve above 1.5 dB, matching what the
        // state's points give.
        EXPECT_GT(ValueAt(Section().GetCurveCustom(), 5100.0f), 1.5f);
        EXPECT_FLOAT_EQ(ValueAt(Section().GetCurveCustom(), 5100.0f), CustomAt(Root(), 5100.0f));
    }
    // The preset file is removed so it does not stay in the presets folder after the run.
    presetFile.deleteFile();
}
} // namespace
