// The editor's graph section in a real processor's editor without a display: the geometry of the
// two graphs, the grid and the labels, the look, the fade between the target and custom layers,
// the analyser curve, mouse presses and the point selection.
#include "EditorTestSupport.h"
#include "GraphOpenGLCurveTestSeam.h"

#include "Common/Constants.h"
#include "Common/DataUtils.h"
#include "Correction/Components/GraphSection.h"
#include "Correction/State/Properties.h"
#include "Utils/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace PanelId = Correction::State::ViewedMainPanelId;
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;
using Correction::AudioProcessor;
using Correction::Components::GraphSection;
using Orn::Products::VOR4::Common::Components::Graph;
using Orn::Products::VOR4::Common::Components::GraphLambdaElement;
using Orn::Products::VOR4::Common::Components::GraphOpenGLCurveTestSeam;

// Every timer of the process reads this clock for the test's life.
class ManualClock
{
public:
    // Installs a clock that returns mNow by reference through the captured this, so every Advance
    // is seen by all timers at once; the copy operations are deleted because a copy would keep the
    // original's lambda and would clear the process clock a second time when destroyed.
    ManualClock()
    {
        Orn::Zinc::Timer::SetClockForTesting([this] { return mNow; });
    }
    // Clears the clock with an empty function when the test ends, so timers created later do not
    // read a destroyed object.
    ~ManualClock() { Orn::Zinc::Timer::SetClockForTesting({}); }
    void Advance(double seconds) { mNow += seconds; }

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

private:
    // The clock starts at a non-zero time and only moves forward through Advance.
    double mNow = 1000.0;
};

// The element's area in its graph, its transform included.
juce::Rectangle<float> AreaInGraph(const juce::Component& element)
{
    // Bounds are in the parent graph's coordinates, and the transform can scale them, which is why
    // grid lines can have fractional sizes such as 0.8 px.
    return element.getBounds().toFloat().transformedBy(element.getTransform());
}

// The element painted alone, at its own size.
juce::Image Snapshot(juce::Component& element)
{
    // JUCE images need positive sizes, so an element of zero width or height still gets a 1 px
    // image; the last argument clears it to transparent so untouched pixels have alpha 0.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, element.getWidth()), juce::jmax(1, element.getHeight()), true);
    juce::Graphics g(image);
    // The true argument ignores the element's own alpha, so the snapshot shows its colours even
    // while a layer is faded out.
    element.paintEntireComponent(g, true);
    return image;
}

class GraphSectionTest : public ::testing::Test
{
protected:
    // A fatal failure here stops gtest from running the test body, so the tests can use the editor
    // without checking it again.
    void SetUp() override
    {
        UseBuildResources();
        processorHolder = std::make_unique<AudioProcessor>();
        editor = OpenEditor(processor());
        ASSERT_NE(editor, nullptr);
    }

    GraphSection& Section() { return editor->GetGraphSection(); }
    AudioProcessor& processor() { return *processorHolder; }
    Orn::Products::VOR4::Common::State::Node& Root() { return processor().GetAppContext().rootNode; }

    // Made after the build's resources are named: the context reads their path once.
    std::unique_ptr<AudioProcessor> processorHolder;
    // Declared after the processor, so it is destroyed first and the editor never outlives the
    // processor it was opened on.
    std::unique_ptr<Correction::AudioProcessorEditor> editor;
};

TEST_F(GraphSectionTest, BothGraphsFillTheSectionBelowThePanelOverTheSamePlotArea)
{
    auto& section = Section();
    // The section starts 50 px down, and its 468 px height is shared by a 74 px band above the
    // graphs and the graphs' 394 px.
    ASSERT_EQ(section.getBounds(), juce::Rectangle<int>(0, 50, 1000, 468));
    ASSERT_NE(section.GetBuilder(), nullptr);
    for (auto* graph : {&section.GetGraph(), &section.GetRTAGraph()})
    {
        EXPECT_EQ(graph->getBounds(), juce::Rectangle<int>(0, 74, 1000, 394));
        // The plot area is centred horizontally: 75 + 850 + 75 = 1000. Its 320 px start 16 px down
        // and end at 336, which leaves 58 px below for the frequency labels.
        EXPECT_EQ(graph->GetGraphBounds(), juce::Rectangle<int>(75, 16, 850, 320));
    }
    // The main graph lies in front of the analyser graph, and both in front of the panel's
    // widgets except the analyser button.
    EXPECT_EQ(ZIndex(section.GetRTAGraph()) + 1, ZIndex(section.GetGraph()));
    auto* rtaButton = section.GetBuilder()->GetWidget("RTAButton");
    ASSERT_NE(rtaButton, nullptr);
    EXPECT_TRUE(rtaButton->isAlwaysOnTop());
    // Being always on top keeps the analyser button in front of both graphs even though they were
    // added later.
    EXPECT_GT(ZIndex(*rtaButton), ZIndex(section.GetGraph()));
    EXPECT_LT(ZIndex(*section.GetBuilder()->GetWidget("LinearButton")), ZIndex(section.GetRTAGraph()));
}

TEST_F(GraphSectionTest, GridLinesSpanThePlotAreaWith16PxOverhangCentredOnTheirValues)
{
    auto& section = Section();
    auto& graph = section.GetRTAGraph();
    const auto& vertical = section.GetVerticalLines();
    const auto& horizontal = section.GetHorizontalLines();
    ASSERT_EQ(vertical.size(), 28u);
    ASSERT_EQ(horizontal.size(), 11u);

    // One frequency for each of the 28 lines, in the order the section builds them, so index i
    // addresses both arrays.
    const double frequencies[] = {20,  30,  40,  50,   60,   70,   80,   90,   100,  200,  300,  400,  500,   600,
                                  700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
    for (size_t i = 0; i < vertical.size(); ++i)
    {
        SCOPED_TRACE(frequencies[i]);
        EXPECT_EQ(vertical[i]->getParentComponent(), &graph);
        const auto area = AreaInGraph(*vertical[i]);
        // ValueToPosX is measured from the plot's left edge, so the plot's 75 px offset is added
        // to get graph coordinates.
        const auto centre = 75.0 + graph.ValueToPosX(frequencies[i]);
        EXPECT_NEAR(area.getCentreX(), centre, 1e-3);
        EXPECT_NEAR(area.getWidth(), 0.8f, 1e-4);
        EXPECT_EQ(area.getY(), 0.0f);
        // Vertical lines run 16 px past the plot on both sides: 16 - 16 = 0 at the top and 336 +
        // 16 = 352 at the bottom.
        EXPECT_EQ(area.getBottom(), 352.0f);
    }
    // The grid levels of the analyser fall on these levels of the main graph.
    const double mainLevels[] = {14, 12, 9, 6, 3, 0, -3, -6, -9, -12, -14};
    for (size_t i = 0; i < horizontal.size(); ++i)
    {
        SCOPED_TRACE(mainLevels[i]);
        const auto area = AreaInGraph(*horizontal[i]);
        EXPECT_NEAR(area.getCentreY(), 16.0 + section.GetGraph().ValueToPosY(mainLevels[i]), 1e-3);
        EXPECT_NEAR(area.getHeight(), 0.8f, 1e-4);
        // Horizontal lines start 16 px left of the plot, at 75 - 16 = 59.
        EXPECT_EQ(area.getX(), 59.0f);
        EXPECT_EQ(area.getRight(), 940.0f);
    }
}

TEST_F(GraphSectionTest, GridLinesFadeInFromTheirEndsToTheFullGridColour)
{
    auto& section = Section();
    const auto grid = section.GetRTAGraph().GetGridColour();
    ASSERT_EQ(grid, Palette::grid[0]);

    // Vertical: 352 px, full colour from 17.6 px inside; horizontal: 881 px, about 16.6 px.
    struct Case
    {
        GraphLambdaElement* line;
        bool vertical;
        float fade;
    };
    // The fade length is 16 px scaled by the ratio of the line's length to its plot span: 352 * 16
    // / 320 = 17.6 px for the vertical line and 881 * 16 / 850, about 16.6 px, for the horizontal
    // one.
    const Case cases[] = {{section.GetVerticalLines().front(), true, 352.0f * 16.0f / 320.0f},
                          {section.GetHorizontalLines().front(), false, 881.0f * 16.0f / 850.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        const auto image = Snapshot(*c.line);
        const int length = c.vertical ? image.getHeight() : image.getWidth();
        // Samples along the line's length only: a vertical line is read down column 0 and a
        // horizontal one along row 0.
        auto at = [&](int i) { return c.vertical ? image.getPixelAt(0, i) : image.getPixelAt(i, 0); };
        // The gradient's lookup table is coarse: the end pixels are nearly transparent.
        EXPECT_LT(at(0).getAlpha(), 24);
        EXPECT_LT(at(length - 1).getAlpha(), 24);
        // Half way into the fade, half the alpha.
        EXPECT_NEAR(at(static_cast<int>(c.fade / 2.0f)).getAlpha(), 128, 12);
        // Rounding up keeps the checked pixel past the fade: 18 for the vertical line, so it
        // checks pixels 18, 176 and 352 - 1 - 18 = 333.
        const int inside = static_cast<int>(std::ceil(c.fade));
        for (int i : {inside, length / 2, length - 1 - inside})
        {
            EXPECT_GE(at(i).getAlpha(), 250) << i;
            EXPECT_NEAR(at(i).getRed(), grid.getRed(), 2) << i;
        }
    }
}

TEST_F(GraphSectionTest, LabelsSitBesideThePlotAreaWithTheirTexts)
{
    auto& section = Section();
    const auto& labels = section.GetLabels();
    // The labels come in three runs: indices 0 to 4 are analyser levels in the analyser graph, 5
    // to 14 are frequencies, and 15 to 19 are gains in the main graph.
    ASSERT_EQ(labels.size(), 20u);
    auto& main = section.GetGraph();
    auto& rta = section.GetRTAGraph();

    // Negative values are written with the Unicode minus sign rather than a hyphen, so titles are
    // built from this string.
    const juce::String minus = juce::String::charToString(0x2212);
    // Analyser levels level with the gain labels: 0 with +12 ... -72 with -12.
    const char* gainTexts[] = {"+12 dB", "+6 dB", "0 dB", "6 dB", "12 dB"};
    const char* analyserTexts[] = {"0 dB", "18 dB", "36 dB", "54 dB", "72 dB"};
    const double gains[] = {12, 6, 0, -6, -12};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        auto* analyser = labels[static_cast<size_t>(i)];
        auto* gain = labels[static_cast<size_t>(15 + i)];
        EXPECT_EQ(analyser->getParentComponent(), &rta);
        EXPECT_EQ(gain->getParentComponent(), &main);
        // 16 moves from plot to graph coordinates, and subtracting 9 (half the 18 px label height)
        // centres the label on its grid level.
        const auto y = 16 - 9 + juce::roundToInt(main.ValueToPosY(gains[i]));
        // Gain labels are 60 px wide and start at 75 - 80 = -5, so their right edge sits 20 px
        // left of the plot; analyser labels start 20 px right of the plot's right edge at 925.
        EXPECT_EQ(gain->getBounds(), juce::Rectangle<int>(75 - 80, y, 60, 18));
        EXPECT_EQ(gain->getRight(), 75 - 20);
        EXPECT_EQ(analyser->getBounds(), juce::Rectangle<int>(945, y, 60, 18));
        EXPECT_EQ(gain->getTitle(), (gains[i] < 0 ? minus : juce::String()) + gainTexts[i]);
        // Only the first analyser level, 0 dB, has no sign; every level below it gets the minus
        // sign.
        EXPECT_EQ(analyser->getTitle(), (i > 0 ? minus : juce::String()) + analyserTexts[i]);
    }
    EXPECT_EQ(labels[17]->getTitle(), "0 dB");
    EXPECT_EQ(labels[18]->getTitle(), minus + "6 dB");

    const double frequencies[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (int i = 0; i < 10; ++i)
    {
        auto* label = labels[static_cast<size_t>(5 + i)];
        EXPECT_EQ(label->getParentComponent(), &main);
        // Frequency labels sit 18 px below the plot's bottom edge at 16 + 320 = 336.
        EXPECT_EQ(label->getY(), 336 + 18);
        // Labels are centred on their frequency, rounded to whole pixels after the 75 px plot
        // offset.
        EXPECT_EQ(label->getBounds().getCentreX(), 75 + juce::roundToInt(main.ValueToPosX(frequencies[i])));
        EXPECT_EQ(label->getWidth(), 60);
        EXPECT_EQ(label->getHeight(), 18);
    }
    EXPECT_EQ(labels[5]->getTitle(), "20 Hz");
    EXPECT_EQ(labels[10]->getTitle(), "1 kHz");
    EXPECT_EQ(labels[14]->getTitle(), "20 kHz");
}

// The look follows LightMode read as a boolean, also from settings texts.
struct ThemeCase
{
    const char* name;
    // Held as a var so that booleans and texts such as "2" or "true" are stored unconverted, and
    // the section has to read them as a boolean itself.
    juce::var value;
    int index;
};

class GraphSectionTheme : public GraphSectionTest, public ::testing::WithParamInterface<ThemeCase>
{
};

TEST_P(GraphSectionTheme, RecoloursEverythingWithoutAddingOrRemovingElements)
{
    auto& section = Section();
    // Counted before the switches so the end of the test can show that recolouring added or
    // removed nothing.
    const auto mainChildren = section.GetGraph().getNumChildComponents();
    const auto rtaChildren = section.GetRTAGraph().getNumChildComponents();
    const auto mainElements = section.GetGraph().GetElements().size();

    // From the other look first, so that every colour has to change.
    const auto& param = GetParam();
    // Written straight to the node's tree so the raw var is stored as given; the Tick after each
    // write lets the section apply it.
    Root().GetNodeRef().setProperty(P::LightMode, param.index == 0 ? 1 : 0, nullptr);
    Tick(*editor);
    Root().GetNodeRef().setProperty(P::LightMode, param.value, nullptr);
    Tick(*editor);
    const auto t = static_cast<size_t>(param.index);

    EXPECT_EQ(section.GetBackgroundColour(), Palette::backGroundGraph[t]);
    for (auto* graph : {&section.GetGraph(), &section.GetRTAGraph()})
    {
        EXPECT_EQ(graph->GetGridColour(), Palette::grid[t]);
        EXPECT_EQ(graph->GetFreqLabelColour(), Palette::graphScale[t]);
        EXPECT_EQ(graph->GetGainLabelColour(), Palette::graphScale[t]);
    }

    auto* builder = section.GetBuilder();
    ASSERT_NE(builder, nullptr);
    for (const char* name : {"MinimumButton", "LinearButton", "RTAButton"})
    {
        SCOPED_TRACE(name);
        const auto tree = builder->GetModifierTreeForWidget(name, "LambdaButtonTextPainter");
        ASSERT_TRUE(tree.isValid());
        // Colours are compared as text because the modifier trees hold them as vars.
        EXPECT_EQ(tree["BackgroundOffColor"].toString(), Palette::ButtonOff[t].toString());
        EXPECT_EQ(tree["BackgroundOnColor"].toString(), Palette::Button1On[t].toString());
        EXPECT_EQ(tree["TextOffColor"].toString(), Palette::buttonTextOff[t].toString());
        EXPECT_EQ(tree["TextOnColor"].toString(), Palette::buttonTextOn[t].toString());
        EXPECT_EQ(tree["SVGOffColor"].toString(), Palette::buttonTextOff[t].toString());
        EXPECT_EQ(tree["SVGOnColor"].toString(), Palette::buttonTextOn[t].toString());
    }
    const auto target = builder->GetModifierTreeForWidget("TargetButton", "LambdaComponentPainter");
    ASSERT_TRUE(target.isValid());
    EXPECT_EQ(target["StartColor"].toString(), Palette::curveTarget[t].toString());
    EXPECT_EQ(target["EndColor"].toString(), Palette::curveTarget[t].toString());
    int labels = 0;
    for (auto* widget : builder->GetAllWidgets())
        if (auto* label = dynamic_cast<juce::Label*>(widget))
        {
            ++labels;
            EXPECT_EQ(label->findColour(juce::Label::textColourId), Palette::mainText[t]);
        }
    EXPECT_GT(labels, 0);

    for (auto* curve : {&section.GetCurveTarget(), &section.GetCurveCustom()})
    {
        GraphOpenGLCurveTestSeam seam(*curve);
        // Called before reading the colour, so the check sees what the look change handed to the
        // curve without waiting for a render.
        seam.TakeOverPending();
        EXPECT_EQ(seam.CurveColour(), Palette::curveTarget[t]);
    }

    // Shades: white at 7 % dark, black at 7 % light (an element paints only in a layer or graph).
    auto& shade = section.GetLowRangeShade();
    // The shade is put into the custom layer and given a 4 x 4 size so that paint has an area to
    // fill.
    section.GetCustomLayer().AddAndMakeVisible(&shade);
    shade.setSize(4, 4);
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g(image);
        shade.paint(g);
    }
    const auto expected = (t == 0 ? juce::Colours::white : juce::Colours::black).withAlpha(0.07f);
    // The expected alpha comes from the same withAlpha(0.07f) conversion, so 8-bit rounding cannot
    // make this comparison fail.
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), expected.getAlpha());
    EXPECT_EQ(image.getPixelAt(1, 1).getRed(), t == 0 ? 255 : 0);

    // Buffered labels and lines paint in the new colours.
    const auto label = Snapshot(*section.GetLabels()[7]);
    // The pixel with the highest alpha lies inside a glyph, where the label's colour shows with
    // the least blending.
    juce::Colour strongest = juce::Colours::transparentBlack;
    for (int y = 0; y < label.getHeight(); ++y)
        for (int x = 0; x < label.getWidth(); ++x)
            if (label.getPixelAt(x, y).getAlpha() > strongest.getAlpha())
                strongest = label.getPixelAt(x, y);
    EXPECT_GT(strongest.getAlpha(), 128);
    EXPECT_NEAR(strongest.getRed(), Palette::graphScale[t].getRed(), 3);
    const auto line = Snapshot(*section.GetVerticalLines()[3]);
    // The middle of a line lies outside both end fades, so once its alpha is forced to 1 the pixel
    // must equal the grid colour exactly.
    EXPECT_EQ(line.getPixelAt(0, line.getHeight() / 2).withAlpha(1.0f), Palette::grid[t]);

    EXPECT_EQ(section.GetGraph().getNumChildComponents(), mainChildren);
    EXPECT_EQ(section.GetRTAGraph().getNumChildComponents(), rtaChildren);
    EXPECT_EQ(section.GetGraph().GetElements().size(), mainElements);
}

// Test names come from the case names: "2" checks that any non-zero number means light, and "0"
// that a zero text means dark.
INSTANTIATE_TEST_SUITE_P(Looks, GraphSectionTheme,
                         ::testing::Values(ThemeCase{"Dark", false, 0}, ThemeCase{"Light", true, 1},
                                           ThemeCase{"TextOne", "1", 1}, ThemeCase{"TextTrue", "true", 1},
                                           ThemeCase{"TextTwo", "2", 1}, ThemeCase{"TextZero", "0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The layers cross-fade with the Play and Edit panels over 0.25 s of master ticks.
TEST(GraphSectionFade, LayersCrossFadeWithThePanelAndRestartFromTheirFixedStart)
{
    UseBuildResources();
    // Declared before the processor and the editor, so it is destroyed after them and their timers
    // never read a clock that no longer exists.
    ManualClock clock;
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // Set before the editor opens so the section starts at rest on Play, with no fade pending.
    root.Set(P::ViewedMainPanelId, PanelId::PanelPlay);
    auto editor = OpenEditor(processor);
    auto& section = editor->GetGraphSection();
    auto& target = section.GetTargetLayer();
    auto& custom = section.GetCustomLayer();
    auto& fade = section.GetPanelFade();

    // Each step advances 0.05 s and then ticks, so run(0.3) gives about six master ticks, more
    // than the 0.25 s a fade lasts.
    auto run = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += 0.05)
        {
            clock.Advance(0.05);
            Tick(*editor);
        }
    };
    // Component alpha is held in 1/255 steps, so layer alphas are compared to within half a step.
    constexpr float kAlpha = 0.5f / 255.0f + 1e-6f;

    // At rest on Play: only the target layer, opaque.
    run(0.3);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_TRUE(target.isVisible());
    EXPECT_FALSE(custom.isVisible());
    EXPECT_NEAR(target.getAlpha(), 1.0f, kAlpha);

    // Play -> Edit: both visible during the fade with complementary alphas, the target layer
    // hidden at the end.
    root.Set(P::ViewedMainPanelId, PanelId::PanelEdit);
    clock.Advance(0.1);
    Tick(*editor);
    // One tick after the switch is enough for the fade to start and for the custom layer to be
    // shown beside the target layer.
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_TRUE(target.isVisible());
    EXPECT_TRUE(custom.isVisible());
    clock.Advance(0.1);
    Tick(*editor);
    EXPECT_TRUE(target.isVisible());
    EXPECT_TRUE(custom.isVisible());
    EXPECT_NEAR(target.getAlpha() + custom.getAlpha(), 1.0f, 2.0f * kAlpha);
    // Below 0.9 shows that the fade has moved, not just that the two alphas add up to 1.
    EXPECT_LT(target.getAlpha(), 0.9f);
    run(0.2);
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FALSE(target.isVisible());
    EXPECT_TRUE(custom.isVisible());
    EXPECT_NEAR(custom.getAlpha(), 1.0f, kAlpha);

    // A switch during a fade restarts from the fixed start: 0 towards Play, 1 towards Edit.
    root.Set(P::ViewedMainPanelId, PanelId::PanelPlay);
    Tick(*editor);
    clock.Advance(0.1);
    Tick(*editor);
    ASSERT_TRUE(fade.IsRunning());
    root.Set(P::ViewedMainPanelId, PanelId::PanelEdit);
    // About 0.1 s of the Play fade had already run, which is 0.4 of 0.25 s, so a progress below
    // 0.1 shows that the new fade did not continue from there.
    Tick(*editor);
    // The restarted fade has made its first step of one master period.
    EXPECT_EQ(fade.startValue, 1.0);
    EXPECT_EQ(fade.endValue, 0.0);
    EXPECT_LT(fade.progress, 0.1);
    clock.Advance(0.1);
    Tick(*editor);
    root.Set(P::ViewedMainPanelId, PanelId::PanelPlay);
    Tick(*editor);
    EXPECT_EQ(fade.startValue, 0.0);
    EXPECT_EQ(fade.endValue, 1.0);
    EXPECT_LT(fade.progress, 0.1);
    run(0.3);
    EXPECT_TRUE(target.isVisible());
    EXPECT_FALSE(custom.isVisible());
    EXPECT_NEAR(target.getAlpha(), 1.0f, kAlpha);
}

TEST_F(GraphSectionTest, AnalyserSwitchHidesOnlyTheAnalyserCurve)
{
    auto& section = Section();
    // Enabled first, so the later false is a real change the section has to react to.
    Root().Set(P::RTAEnabled, true);
    Tick(*editor);
    EXPECT_TRUE(section.GetCurveRTA().isVisible());
    Root().Set(P::RTAEnabled, false);
    Tick(*editor);
    EXPECT_FALSE(section.GetCurveRTA().isVisible());
    for (auto* line : section.GetVerticalLines())
        EXPECT_TRUE(line->isVisible());
    for (auto* label : section.GetLabels())
        EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(section.GetRTAGraph().isVisible());
}

TEST_F(GraphSectionTest, SpectrumBecomesTheAnalyserCurveAsTheBandMappingGivesIt)
{
    auto& section = Section();
    auto* source = processor().GetMeteringEngine().GetFFTSource();
    const auto profile = source->GetProfile();
    ASSERT_GT(profile.numPoints, 1);
    ASSERT_GT(profile.sampleRate, 0.0);

    // A falling ramp with one peak, and values past the profile's bins that must not be read.
    std::vector<float> spectrum(static_cast<size_t>(profile.numPoints) + 16, 100.0f);
    for (int i = 0; i < profile.numPoints; ++i)
        spectrum[static_cast<size_t>(i)] = -10.0f - 60.0f * static_cast<float>(i) / profile.numPoints;
    // The one peak, at an eighth of the bins, is the largest value the curve may reach.
    spectrum[static_cast<size_t>(profile.numPoints / 8)] = 3.0f;
    section.SpectrumUpdate(source, 0, spectrum.data());

    auto& curve = section.GetCurveRTA();
    curve.setVisible(true);
    ASSERT_GT(curve.getWidth(), 0);
    // Painting the curve makes it work out its columns, which the seam then reads.
    Snapshot(curve);
    GraphOpenGLCurveTestSeam seam(curve);
    const auto& x = seam.ColumnX();
    const auto& y = seam.ColumnY();
    ASSERT_FALSE(x.empty());
    ASSERT_EQ(x.size(), y.size());
    std::vector<float> expected(x.size());
    // The expected values come from the same mapping on the same columns, so the comparison can be
    // exact.
    Orn::Products::VOR4::Common::DataUtils::CalcFFTCurvedB(spectrum.data(), profile.numPoints, profile.sampleRate,
                                                           x.data(), static_cast<int>(x.size()), expected.data());
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], expected[i]) << x[i];
    EXPECT_LE(*std::max_element(y.begin(), y.end()), 3.0f);
    // The peak must survive the band mapping unchanged, not only stay under 3 dB.
    EXPECT_EQ(*std::max_element(y.begin(), y.end()), 3.0f);
}

// A press as the section hears it from one of the components it listens to.
juce::MouseEvent PressOn(juce::Component& component)
{
    // A left-button single click at a fixed point, with the given component as both the event
    // component and its originator, as if the section were listening to that component.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at(100.0f, 100.0f);
    return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

TEST_F(GraphSectionTest, PressDeselectsThePointAndRemovesItsTooltip)
{
    auto& section = Section();
    // Point 3 has to exist for the tooltip to appear.
    ASSERT_GT(Root().GetNumChildren(), 3);
    for (juce::Component* pressed :
         {static_cast<juce::Component*>(&section.GetGraph()), static_cast<juce::Component*>(&section.GetRTAGraph()),
          static_cast<juce::Component*>(&section.GetCustomLayer())})
    {
        // Point 3 is selected again on each pass, because the press before cleared it.
        Root().Set(P::SelectedCustomPoint, 3);
        Tick(*editor);
        ASSERT_NE(section.GetPointTooltip(), nullptr);
        EXPECT_EQ(section.GetPointTooltip()->GetID(), 3);
        EXPECT_EQ(section.GetPointTooltip()->getParentComponent(), &section.GetCustomLayer());

        section.mouseDown(PressOn(*pressed));
        // The press clears the selection at once, but the tooltip goes only at the next tick, when
        // the section reacts to the changed property.
        EXPECT_EQ(static_cast<int>(Root().Get(P::SelectedCustomPoint)), -1);
        Tick(*editor);
        EXPECT_EQ(section.GetPointTooltip(), nullptr);
    }
}

// Cycling the selection through valid, deselected and out-of-range values with resizes and
// look switches between: never more than one tooltip, always for the selected point, and the
// layer and graph keep nothing of the replaced ones.
TEST_F(GraphSectionTest, SelectionStressKeepsAtMostOneTooltipAndNothingStale)
{
    auto& section = Section();
    auto& layer = section.GetCustomLayer();
    const auto points = Root().GetNumChildren();
    ASSERT_EQ(points, 6);
    const auto baseElements = layer.GetElements().size();
    const auto baseRegistered = section.GetGraph().GetNumRegistered();
    // Valid ids 0 to 5, the deselect value -1, one past the last point, and out-of-range ids on
    // both sides.
    const int values[] = {0, 1, 2, 3, 4, 5, -1, 6, 50, -7};

    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        for (const int value : values)
        {
            Root().GetNodeRef().setProperty(P::SelectedCustomPoint, value, nullptr);
            // In C++, -1 % 2 and -7 % 2 are -1, so only 0, 2, 4, 6 and 50 also switch the look,
            // which alternates with the round.
            if (value % 2 == 0)
                Root().GetNodeRef().setProperty(P::LightMode, (round + value) % 2, nullptr);
            Tick(*editor);
            if (value == 3)
                section.setSize(1000, 400 + round % 3 * 34);

            const bool valid = value >= 0 && value < points;
            auto* tooltip = section.GetPointTooltip();
            ASSERT_EQ(tooltip != nullptr, valid) << value;
            const auto& elements = layer.GetElements();
            // A valid selection adds exactly one element to the layer and one registration to the
            // graph, and a cleared or invalid one leaves the counts at their base.
            ASSERT_EQ(elements.size(), baseElements + (valid ? 1u : 0u));
            ASSERT_EQ(section.GetGraph().GetNumRegistered(), baseRegistered + (valid ? 1 : 0));
            if (valid)
            {
                EXPECT_EQ(tooltip->GetID(), value);
                EXPECT_EQ(elements.back(), tooltip);
                EXPECT_TRUE(section.GetGraph().IsRegistered(tooltip));
                EXPECT_TRUE(tooltip->isAlwaysOnTop());
            }
        }
    }
    // The default size is restored so that the handles lie where the layout puts them before the
    // balloon is shown.
    section.setSize(1000, 468);

    // No handle has these ids: nothing shows.
    for (const int id : {6, 99, -1})
    {
        section.ShowCurrentValueTooltip(1000.0f, 3.0f, id);
        EXPECT_FALSE(section.GetDraggerTooltip().isVisible());
        EXPECT_EQ(section.GetDraggerTooltip().GetGraphDragger(), nullptr);
    }
    // The handle of point 3 has its balloon.
    section.ShowCurrentValueTooltip(1000.0f, 3.0f, 3);
    EXPECT_TRUE(section.GetDraggerTooltip().isVisible());
    EXPECT_EQ(section.GetDraggerTooltip().GetGraphDragger(), section.GetDraggers()[3].get());
    // Hidden again so the section is left without a visible balloon.
    section.HideCurrentValueTooltip();
}
// Without its panel the section binds no buttons, and the graphs still get their size, grid and
// labels from the editor's layout.
TEST(GraphSectionWithoutPanel, GraphsGridAndLabelsStillTakeTheirPlaces)
{
    UseBuildResources();
    // Declared before the processor so that the panel file is hidden while the editor builds its
    // section.
    const HiddenResource panel("Panels/GraphSection.xml");
    AudioProcessor processor;
    auto editor = OpenEditor(processor);
    auto& section = editor->GetGraphSection();
    EXPECT_EQ(section.GetBuilder(), nullptr);
    // With no panel, the only children left are the two graphs.
    EXPECT_EQ(section.getNumChildComponents(), 2);
    for (auto* graph : {&section.GetGraph(), &section.GetRTAGraph()})
        EXPECT_EQ(graph->getBounds(), juce::Rectangle<int>(0, 74, 1000, 394));
    const auto line = AreaInGraph(*section.GetVerticalLines().back());
    EXPECT_EQ(line.getY(), 0.0f);
    EXPECT_EQ(line.getBottom(), 352.0f);
    // The last vertical line, for 20 kHz, sits at the plot's right edge: 75 + 850 = 925.
    EXPECT_NEAR(line.getCentreX(), 925.0f, 1e-3);
    EXPECT_EQ(section.GetLabels().front()->getBounds(),
              juce::Rectangle<int>(945, 7 + juce::roundToInt(section.GetRTAGraph().ValueToPosY(0.0)), 60, 18));
    // The 20 Hz label is centred on the plot's left edge at 75.
    EXPECT_EQ(section.GetLabels()[5]->getBounds().getCentreX(), 75);
}
} // namespace
