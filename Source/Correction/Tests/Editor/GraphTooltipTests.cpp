// The custom point's editable value balloon and the read-only balloon of the handles, on a bare
// response graph with the plug-in's context: label layout, placement over the point, the texts,
// golden images, and each of the graph's handles and balloons destroyed while its layer and graph
// live on. Typing into the labels needs keyboard focus: Gui/GraphTooltipEntryGuiTests.cpp.
#include "EditorTestSupport.h"
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "Correction/Components/GraphDragger.h"
#include "Correction/Components/GraphDraggerTooltip.h"
#include "Correction/Components/GraphHorizontalDragger.h"
#include "Correction/Components/GraphTooltip.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using namespace GraphWidgetTest;
using EditorTest::Correction::AudioProcessor;
using Orn::Products::VOR4::Common::Components::GraphDraggerTooltip;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Products::VOR4::Correction::Components::GraphDragger;
using Orn::Products::VOR4::Correction::Components::GraphHorizontalDragger;
using Orn::Products::VOR4::Correction::Components::GraphTooltip;
using Orn::Products::VOR4::Correction::State::CustomPointNode;
namespace P = Orn::Products::VOR4::Correction::State::Properties;
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;

// U+2212, written out here: the library's constant is not yet made while statics of this file are.
const juce::String kMinus = juce::String::fromUTF8("\xe2\x88\x92");

// One processor (and so one plug-in context) for the suite, over the build's resources.
class Balloons : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EditorTest::UseBuildResources();
        sProcessor = std::make_unique<AudioProcessor>();
    }
    static void TearDownTestSuite() { sProcessor.reset(); }

    static EditorTest::Correction::AppContext& Context() { return sProcessor->GetAppContext(); }

    std::unique_ptr<GraphTooltip> MakeTooltip()
    {
        return std::make_unique<GraphTooltip>(Context(), point, P::PointFreq, P::PointGain);
    }

    // The bottom centre in graph coordinates.
    juce::Point<float> BottomCentre(juce::Component& balloon)
    {
        return view.graph.getLocalPoint(
            &balloon, juce::Point<float>(balloon.getWidth() / 2.0f, static_cast<float>(balloon.getHeight())));
    }

    static inline std::unique_ptr<AudioProcessor> sProcessor;
    Node point{CustomPointNode::GetTypeName()};
    ResponseGraph view;
};

//==============================================================================
// The editable balloon

TEST_F(Balloons, TheLabelsFillTheBodyAndVanishWhenTooSmall)
{
    auto tooltip = MakeTooltip();
    EXPECT_EQ(tooltip->getBounds(), juce::Rectangle<int>(0, 0, 70, 50));
    EXPECT_EQ(tooltip->GetID(), -1);
    tooltip->SetID(4);
    EXPECT_EQ(tooltip->GetID(), 4);
    for (auto* label : {&tooltip->GetXLabel(), &tooltip->GetYLabel()})
    {
        EXPECT_TRUE(label->isEditableOnSingleClick());
        EXPECT_FALSE(label->isEditableOnDoubleClick());
        EXPECT_FALSE(label->doesLossOfFocusDiscardChanges());
    }

    struct Row
    {
        int w, h;
        juce::Rectangle<int> x, y;
    };
    const Row rows[] = {
        {70, 50, {3, 5, 64, 16}, {3, 21, 64, 16}}, {70, 19, {3, 5, 64, 0}, {3, 5, 64, 1}},
        {70, 18, {3, 5, 64, 0}, {3, 5, 64, 0}},    {7, 50, {3, 5, 1, 16}, {3, 21, 1, 16}},
        {6, 50, {3, 5, 0, 16}, {3, 21, 0, 16}},    {71, 51, {3, 5, 65, 16}, {3, 21, 65, 17}},
    };
    for (const auto& r : rows)
    {
        tooltip->setSize(r.w, r.h);
        EXPECT_EQ(tooltip->GetXLabel().getBounds(), r.x) << r.w << "x" << r.h;
        EXPECT_EQ(tooltip->GetYLabel().getBounds(), r.y) << r.w << "x" << r.h;
    }
}

TEST_F(Balloons, TheEditableBalloonSitsOverThePointOnceInAGraphAndFollowsIt)
{
    point.Set(P::PointFreq, 41.0);
    point.Set(P::PointGain, -2.5);
    auto tooltip = MakeTooltip();
    EXPECT_EQ(tooltip->GetXLabel().getText(), "41 Hz");
    EXPECT_EQ(tooltip->GetYLabel().getText(), kMinus + "2.5 dB");

    // Outside a graph value changes only reach the labels.
    point.Set(P::PointFreq, 1600.0);
    EXPECT_TRUE(tooltip->getTransform().isIdentity());
    EXPECT_EQ(tooltip->GetXLabel().getText(), "1.6 kHz");

    view.layer.AddAndMakeVisible(tooltip.get());
    EXPECT_EQ(tooltip->getBounds(), juce::Rectangle<int>(0, 0, 70, 50));
    const auto expected = view.At(1600.0, -2.5) - juce::Point<float>(0.0f, 11.0f);
    EXPECT_NEAR(BottomCentre(*tooltip).x, expected.x, 1e-3f);
    EXPECT_NEAR(BottomCentre(*tooltip).y, expected.y, 1e-3f);

    // At the edge of the area it reaches beyond it, unclamped.
    point.Set(P::PointFreq, 20.0);
    point.Set(P::PointGain, 6.0);
    EXPECT_NEAR(BottomCentre(*tooltip).x, static_cast<float>(kPlot.getX()), 1e-3f);
    EXPECT_NEAR(BottomCentre(*tooltip).y, view.At(20.0, 6.0).y - 11.0f, 1e-3f);
    EXPECT_LT(view.graph.getLocalPoint(tooltip.get(), juce::Point<float>()).x, static_cast<float>(kPlot.getX()));

    // New plot bounds and new axes move it too.
    view.graph.SetGraphBounds({100, 40, 800, 300});
    EXPECT_NEAR(BottomCentre(*tooltip).x, 100.0f, 1e-3f);
    auto settings = ResponseSettings();
    settings.yStart = 7.0;
    view.graph.SetSettings(settings);
    EXPECT_NEAR(BottomCentre(*tooltip).y, 40.0f + static_cast<float>(view.graph.ValueToPosY(6.0)) - 11.0f, 1e-3f);
}

// A printable key as the X11 layer reports it.
juce::KeyPress CharKey(juce::juce_wchar c)
{
    return juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c);
}

TEST_F(Balloons, WithAnOpenEditorTheBalloonFollowsThePointOnTheEditorsTicks)
{
    auto editor = EditorTest::OpenEditor(*sProcessor);
    ASSERT_NE(editor, nullptr);
    point.Set(P::PointFreq, 500.0);
    auto tooltip = MakeTooltip();
    EXPECT_EQ(tooltip->GetXLabel().getText(), "500 Hz");
    view.layer.AddAndMakeVisible(tooltip.get());
    EXPECT_NEAR(BottomCentre(*tooltip).x, view.At(500.0, 0.0).x, 1e-3f);

    point.Set(P::PointFreq, 5000.0);
    EXPECT_EQ(tooltip->GetXLabel().getText(), "500 Hz");
    EXPECT_NEAR(BottomCentre(*tooltip).x, view.At(500.0, 0.0).x, 1e-3f);
    EditorTest::Tick(*editor);
    EXPECT_EQ(tooltip->GetXLabel().getText(), "5.0 kHz");
    EXPECT_NEAR(BottomCentre(*tooltip).x, view.At(5000.0, 0.0).x, 1e-3f);
    tooltip.reset();
    EditorTest::Tick(*editor);
}

TEST_F(Balloons, TheEditableBalloonLooksAsDrawn)
{
    point.Set(P::PointFreq, 1600.0);
    point.Set(P::PointGain, -2.5);
    auto tooltip = MakeTooltip();
    const auto image = Orn::Test::Render(*tooltip);
    EXPECT_TRUE(MatchesGolden(image, "GraphTooltip"));
    // Body, pointer tip, and the empty corners beside the pointer.
    EXPECT_TRUE(Orn::Test::SameRgba(image.getPixelAt(6, 30), Palette::tooltipBackground));
    EXPECT_GT(image.getPixelAt(35, 47).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(3, 46).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(66, 46).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
}

//==============================================================================
// The read-only balloon

TEST_F(Balloons, TheReadOnlyBalloonWritesFrequencyAndGain)
{
    GraphDraggerTooltip tooltip(Context());
    EXPECT_EQ(tooltip.getBounds(), juce::Rectangle<int>(0, 0, 132, 23));
    EXPECT_TRUE(tooltip.isAlwaysOnTop());
    EXPECT_FLOAT_EQ(tooltip.GetFreq(), 20.0f);
    EXPECT_FLOAT_EQ(tooltip.GetGain(), 0.0f);
    EXPECT_EQ(tooltip.GetText(), "Freq: , Gain: ");

    tooltip.SetFreq(1600.0f);
    tooltip.SetGain(-2.5f);
    EXPECT_EQ(tooltip.GetText(), "Freq: 1.6 kHz, Gain: " + kMinus + "2.5 dB");
    EXPECT_TRUE(tooltip.GetText().containsChar(static_cast<juce::juce_wchar>(0x2212)));

    // Painted, with values of the default points the line used to cut: whole, the second one
    // in a wider box.
    EXPECT_TRUE(MatchesGolden(Orn::Test::Render(tooltip), "GraphDraggerTooltip"));
    tooltip.SetFreq(16000.0f);
    tooltip.SetGain(-6.0f);
    EXPECT_EQ(tooltip.GetText(), "Freq: 16.0 kHz, Gain: " + kMinus + "6.0 dB");
    EXPECT_TRUE(MatchesGolden(Orn::Test::Render(tooltip), "GraphDraggerTooltip-16kHz"));

    tooltip.SetGain(-144.0f);
    tooltip.SetFreq(41.0f);
    EXPECT_EQ(tooltip.GetText(), "Freq: 41 Hz, Gain: " + kMinus + "Inf dB");
    tooltip.SetFreq(0.0f);
    tooltip.SetGain(0.0f);
    EXPECT_EQ(tooltip.GetText(), "Freq: 0 Hz, Gain: 0.0 dB");
}

// Every line the graph can show reads whole: measured with the balloon's own font against the
// area it is fitted into, for the longest value of the axes, every frequency a point can take at
// the widest gain, and every gain of the default points. Short lines keep the standard box.
TEST_F(Balloons, TheReadOnlyBalloonIsWideEnoughForEveryValue)
{
    GraphDraggerTooltip tooltip(Context());
    const auto font = Context().GetRegularFont().withPointHeight(10.0f);
    EXPECT_EQ(tooltip.GetFont(), font);
    const auto fits = [&](float freq, float gain) -> ::testing::AssertionResult {
        tooltip.SetFreq(freq);
        tooltip.SetGain(gain);
        const auto text = tooltip.GetText();
        const auto needed = font.getStringWidthFloat(text);
        const auto area = tooltip.GetTextArea();
        EXPECT_EQ(tooltip.getHeight(), 23);
        if (needed <= static_cast<float>(area.getWidth()) && area.getHeight() >= font.getHeight())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << text << "\" needs " << needed << " px of " << area.getWidth() << " px";
    };

    EXPECT_TRUE(fits(20000.0f, -12.0f));
    EXPECT_EQ(tooltip.GetText(), "Freq: 20.0 kHz, Gain: " + kMinus + "12.0 dB");
    EXPECT_GT(tooltip.getWidth(), 132);
    EXPECT_TRUE(fits(1600.0f, -2.5f)); // 131.3 px of the 130 px the standard box has

    for (int i = 0; i <= 600; ++i)
    {
        const auto freq = static_cast<float>(20.0 * std::pow(1000.0, i / 600.0));
        for (const float gain : {-14.0f, -12.0f, 14.0f})
            EXPECT_TRUE(fits(freq, gain));
    }
    for (const float freq : Orn::Products::VOR4::Correction::State::VOR4CorrectionNode::scDefaultPointFrequencies)
        for (int tenths = -60; tenths <= 60; ++tenths)
            EXPECT_TRUE(fits(freq, static_cast<float>(tenths) / 10.0f));

    tooltip.SetFreq(50.0f);
    tooltip.SetGain(0.0f);
    EXPECT_EQ(tooltip.getBounds(), juce::Rectangle<int>(0, 0, 132, 23));
}

TEST_F(Balloons, TheReadOnlyBalloonSits20PxAboveTheDraggersPoint)
{
    GraphDraggerTooltip tooltip(Context());
    GraphDragger dragger;
    dragger.SetValue(300.0f, 4.0f);

    // Not in a graph: nothing moves.
    tooltip.SetGraphDragger(&dragger);
    tooltip.PositionGraphElement(tooltip.graph);
    EXPECT_TRUE(tooltip.getTransform().isIdentity());

    tooltip.SetFreq(1000.0f);
    tooltip.SetGain(1.0f);
    view.layer.Add(&tooltip);
    EXPECT_FALSE(tooltip.isVisible());
    tooltip.SetGraphDragger(&dragger);
    EXPECT_EQ(tooltip.GetGraphDragger(), &dragger);
    EXPECT_EQ(tooltip.GetText(), "Freq: 1.0 kHz, Gain: 1.0 dB");
    tooltip.PositionGraphElement(&view.graph);
    const auto expected = view.At(300.0, 4.0) - juce::Point<float>(0.0f, 20.0f);
    EXPECT_NEAR(BottomCentre(tooltip).x, expected.x, 1e-3f);
    EXPECT_NEAR(BottomCentre(tooltip).y, expected.y, 1e-3f);
    EXPECT_EQ(tooltip.getPosition(), juce::Point<int>());
    EXPECT_GE(tooltip.getWidth(), 132);
    EXPECT_EQ(tooltip.getHeight(), 23);

    // Near the top it goes above the area; new bounds move it.
    dragger.SetValue(300.0f, 14.0f);
    tooltip.SetGraphDragger(&dragger);
    view.graph.SetGraphBounds({75, 30, 850, 320});
    EXPECT_NEAR(BottomCentre(tooltip).y, 10.0f, 1e-3f);
}

TEST_F(Balloons, AtZeroHertzOnTheLogarithmicAxisHandlesAndBalloonsStayWhereTheyWere)
{
    GraphDragger dragger; // 0 Hz until its owner sets the point
    GraphHorizontalDragger handle;
    GraphDraggerTooltip tooltip(Context());
    tooltip.SetFreq(0.0f); // as hiding leaves it
    view.layer.AddAndMakeVisible(&dragger);
    view.layer.AddAndMakeVisible(&handle);
    view.layer.Add(&tooltip);
    view.graph.SetGraphBounds({60, 20, 800, 300});
    view.graph.SetSettings(ResponseSettings());
    for (juce::Component* c : {static_cast<juce::Component*>(&dragger), static_cast<juce::Component*>(&handle),
                               static_cast<juce::Component*>(&tooltip)})
        EXPECT_TRUE(c->getTransform().isIdentity());
    EXPECT_EQ(handle.getHeight(), 315);

    dragger.SetValue(100.0f, 0.0f);
    handle.SetValueX(100.0f);
    tooltip.SetFreq(100.0f);
    tooltip.PositionGraphElement(&view.graph);
    const float x = 60.0f + static_cast<float>(view.graph.ValueToPosX(100.0));
    EXPECT_NEAR(view.graph.getLocalPoint(&dragger, juce::Point<float>(13.0f, 13.0f)).x, x, 1e-3f);
    EXPECT_NEAR(view.graph.getLocalPoint(&handle, juce::Point<float>()).x, x, 1e-3f);
    EXPECT_NEAR(BottomCentre(tooltip).x, x, 1e-3f);
}

//==============================================================================
// Lifetimes

TEST_F(Balloons, HandlesAndBalloonsDestroyedFirstLeaveTheirLayerAndGraph)
{
    using Factory = std::function<std::unique_ptr<Graph::GraphElement>()>;
    const std::pair<const char*, Factory> rows[] = {
        {"GraphDragger", [] { return std::make_unique<GraphDragger>(); }},
        {"GraphHorizontalDragger", [] { return std::make_unique<GraphHorizontalDragger>(); }},
        {"GraphTooltip", [this] { return MakeTooltip(); }},
        {"GraphDraggerTooltip", [] { return std::make_unique<GraphDraggerTooltip>(Context()); }},
    };
    for (const auto& [name, make] : rows)
    {
        SCOPED_TRACE(name);
        const int registered = view.graph.GetNumRegistered();
        auto element = make();
        view.layer.AddAndMakeVisible(element.get());
        EXPECT_TRUE(view.graph.IsRegistered(element.get()));
        element.reset();
        EXPECT_TRUE(view.layer.GetElements().empty());
        EXPECT_EQ(view.graph.GetNumRegistered(), registered);
        EXPECT_EQ(view.layer.getNumChildComponents(), 0);

        auto settings = ResponseSettings();
        settings.xEnd = 10000.0;
        view.graph.SetSettings(settings);
        view.graph.SetGraphBounds({60, 10, 900, 350});
        // A value change of the point after its balloon is gone reaches nothing.
        point.Set(P::PointFreq, 777.0);
    }
}
} // namespace
