// The graph's handles and balloons together in a window on the virtual display, in the dark and
// the light look: points in the target colour (one selected, with its editable balloon), the
// read-only balloon over another point, and both range handles, the right one being dragged. The
// window's snapshot is written to build/screenshots for a person to look at; a few pixels are
// checked.
#include "EditorTestSupport.h"
#include "GraphWidgetTestSupport.h"

#include "Common/Constants.h"
#include "CommonUI/Components/GraphLambdaElement.h"
#include "Correction/Components/GraphDragger.h"
#include "Correction/Components/GraphDraggerTooltip.h"
#include "Correction/Components/GraphHorizontalDragger.h"
#include "Correction/Components/GraphTooltip.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace GraphWidgetTest;
using EditorTest::Correction::AudioProcessor;
using Orn::Products::VOR4::Common::Components::GraphDraggerTooltip;
using Orn::Products::VOR4::Common::Components::GraphLambdaElement;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Products::VOR4::Correction::Components::GraphDragger;
using Orn::Products::VOR4::Correction::Components::GraphHorizontalDragger;
using Orn::Products::VOR4::Correction::Components::GraphTooltip;
using Orn::Products::VOR4::Correction::State::CustomPointNode;
namespace P = Orn::Products::VOR4::Correction::State::Properties;
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;

// A point's place on the graph, in hertz and decibels; kSelected and kHovered index kPoints, so
// both must stay below its four entries.
struct Point
{
    float freq, gain;
};
// The index of each entry becomes its dragger's ID. kSelected (2) gives 1600 Hz at −2.5 dB to the
// editable balloon, and kHovered (1) gives 250 Hz at −2 dB to the read-only one.
const Point kPoints[] = {{60.0f, 3.0f}, {250.0f, -2.0f}, {1600.0f, -2.5f}, {6000.0f, 4.0f}};
constexpr int kSelected = 2;
constexpr int kHovered = 1;

// One look of the graph: its background, a frame and grid, and the widgets.
class Look : public juce::Component
{
public:
    // mode indexes the palette's per-look colour arrays (0 dark, 1 light below). The grid's paint
    // lambda calls PaintGrid, which reads view.graph, a member built before mGrid.
    Look(EditorTest::Correction::AppContext& context, int mode)
        : mMode(static_cast<size_t>(mode)), mPoint(CustomPointNode::GetTypeName()),
          mGrid([this](juce::Graphics& g, GraphLambdaElement* element) { PaintGrid(g, *element); })
    {
        addAndMakeVisible(view.graph);
        view.graph.setTopLeftPosition(0, 0);
        // The grid is a graph element like the handles, and sending it to the back keeps it
        // beneath every dragger and balloon added afterwards.
        view.graph.AddAndMakeVisible(&mGrid);
        view.graph.toBack();
        mGrid.toBack();

        // Every dragger gets the target colour of this look, and only the one at kSelected is
        // drawn selected; the vector owns them for the look's lifetime.
        for (size_t i = 0; i < std::size(kPoints); ++i)
        {
            auto dragger = std::make_unique<GraphDragger>();
            dragger->SetID(static_cast<int>(i));
            dragger->SetColour(Palette::curveTarget[mMode]);
            dragger->SetIsSelected(static_cast<int>(i) == kSelected);
            dragger->SetValue(kPoints[i].freq, kPoints[i].gain);
            view.layer.AddAndMakeVisible(dragger.get());
            draggers.push_back(std::move(dragger));
        }

        low.SetColour(Palette::curveTarget[mMode]);
        low.SetValueX(40.0f);
        high.SetColour(Palette::curveTarget[mMode]);
        high.SetHandleIsOnLeft(false);
        high.SetValueX(8000.0f);
        // No state node stands behind this handle, so the change callback feeds each dragged
        // frequency straight back into SetValueX.
        high.SetValueChangeFunc([this](float f) { high.SetValueX(f); });
        view.layer.AddAndMakeVisible(&low);
        view.layer.AddAndMakeVisible(&high);

        // The node holds the selected point's values, so the editable balloon built on its
        // frequency and gain properties shows them and sits over that dragger.
        mPoint.Set(P::PointFreq, kPoints[kSelected].freq);
        mPoint.Set(P::PointGain, kPoints[kSelected].gain);
        editable = std::make_unique<GraphTooltip>(context, mPoint, P::PointFreq, P::PointGain);
        view.layer.AddAndMakeVisible(editable.get());
        // Kept above the draggers so its body covers the selected dot where the test samples the
        // balloon's colour.
        editable->setAlwaysOnTop(true);
        editable->SetID(kSelected);

        readOnly = std::make_unique<GraphDraggerTooltip>(context);
        // Added without being made visible; it is shown by hand only after its dragger and texts
        // are set, and PositionGraphElement then places it 20 px above the hovered point.
        view.layer.Add(readOnly.get());
        readOnly->SetGraphDragger(draggers[kHovered].get());
        readOnly->SetFreq(kPoints[kHovered].freq);
        readOnly->SetGain(kPoints[kHovered].gain);
        readOnly->setVisible(true);
        readOnly->PositionGraphElement(&view.graph);

        // The look takes the graph's size with the graph at its origin, so look coordinates equal
        // graph coordinates and two looks stack exactly in the window.
        setSize(view.graph.getWidth(), view.graph.getHeight());
    }

    // Takes the right handle by its tab and drags it to 10 kHz.
    void DragHighHandle()
    {
        // The press lands 15 px in from the left and 3 px above the bottom, on the tab; the drag
        // point is given in graph coordinates, 5 px left of 10 kHz at y 300.
        const float h = static_cast<float>(high.getHeight());
        high.mouseDown(Orn::Test::MakeMouseEvent(high, {15.0f, h - 3.0f},
                                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
        high.mouseDrag(EventAt(high, view.graph, {view.At(10000.0, 0.0).x - 5.0f, 300.0f}));
    }

    // Fills the background colour of this look behind the graph.
    void paint(juce::Graphics& g) override { g.fillAll(Palette::backGroundGraph[mMode]); }

    ResponseGraph view;
    std::vector<std::unique_ptr<GraphDragger>> draggers;
    GraphHorizontalDragger low, high;
    std::unique_ptr<GraphTooltip> editable;
    std::unique_ptr<GraphDraggerTooltip> readOnly;

private:
    // Vertical lines at 100 Hz, 1 kHz and 10 kHz and horizontal lines every 6 dB from −12 to +12
    // use the graph's own mapping, rounded to whole pixels, then a frame round the element.
    void PaintGrid(juce::Graphics& g, GraphLambdaElement& element)
    {
        const auto plot = element.getLocalBounds().toFloat();
        g.setColour(Palette::grid[mMode]);
        for (double hz : {100.0, 1000.0, 10000.0})
        {
            const auto x = static_cast<float>(view.graph.ValueToPosX(hz));
            g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
        }
        for (double db : {-12.0, -6.0, 0.0, 6.0, 12.0})
        {
            const auto y = static_cast<float>(view.graph.ValueToPosY(db));
            g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());
        }
        g.drawRect(plot);
    }

    // Index into the palette arrays, fixed at construction.
    size_t mMode;
    Node mPoint;
    GraphLambdaElement mGrid;
};

// Dark sits on top and light below it in one window; both right handles are dragged before the
// window goes on the desktop, and one snapshot serves every pixel check.
TEST(GraphHandlesGallery, BothLooksOnTheDisplay)
{
    EditorTest::UseBuildResources();
    AudioProcessor processor;
    auto& context = processor.GetAppContext();

    juce::Component window;
    Look dark(context, 0), light(context, 1);
    window.addAndMakeVisible(dark);
    window.addAndMakeVisible(light);
    light.setTopLeftPosition(0, dark.getHeight());
    window.setSize(dark.getWidth(), dark.getHeight() * 2);
    dark.DragHighHandle();
    light.DragHighHandle();

    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);

    const auto image = window.createComponentSnapshot(window.getLocalBounds());
    const juce::File shot(juce::String(ORN_SCREENSHOT_DIR) + "/graph-handles-gallery.png");
    EXPECT_TRUE(Orn::Test::WritePng(shot, image)) << shot.getFullPathName();

    for (auto* look : {&dark, &light})
    {
        // A look's graph coordinates become window pixels by adding its top left: zero for dark,
        // the dark look's height for light.
        const auto offset = look->getPosition().toFloat();
        const auto pixel = [&](juce::Point<float> p) {
            return image.getPixelAt(juce::roundToInt(p.x + offset.x), juce::roundToInt(p.y + offset.y));
        };
        const size_t mode = look == &dark ? 0 : 1;
        // Each point's dot in the target colour.
        for (const auto& p : kPoints)
            EXPECT_TRUE(Orn::Test::SameRgba(pixel(look->view.At(p.freq, p.gain)), Palette::curveTarget[mode]));
        // The selected point's ring (left quarter) in orange.
        const auto& selected = *look->draggers[kSelected];
        // Sampled 0.1 px in at mid height of the dragger (13 of its 26 px), the ring's left edge.
        EXPECT_TRUE(Orn::Test::SameRgba(
            pixel(look->view.graph.getLocalPoint(&selected, juce::Point<float>(0.1f, 13.0f))), Palette::mainOrange));
        // The balloons' bodies over their points.
        const auto overSelected = look->view.At(kPoints[kSelected].freq, kPoints[kSelected].gain);
        // The editable balloon's 70 × 50 body ends 11 px above its point and the read-only 132 ×
        // 23 one 20 px above, so these offsets land inside each body, the wider one needing the
        // larger step.
        EXPECT_TRUE(
            Orn::Test::SameRgba(pixel(overSelected + juce::Point<float>(-30.0f, -30.0f)), Palette::tooltipBackground));
        const auto overHovered = look->view.At(kPoints[kHovered].freq, kPoints[kHovered].gain);
        EXPECT_TRUE(
            Orn::Test::SameRgba(pixel(overHovered + juce::Point<float>(-60.0f, -40.0f)), Palette::tooltipBackground));
        // The dragged handle's tab in orange, the other in the target colour.
        const float lowTab = look->view.At(40.0, 0.0).x + 5.0f;
        // Both tabs are sampled 11 px below the plot area's bottom, the low one 5 px right of 40
        // Hz.
        const float tabY = static_cast<float>(kPlot.getBottom() + 11);
        EXPECT_TRUE(Orn::Test::SameRgba(pixel({lowTab, tabY}), Palette::curveTarget[mode]));
        // Checked after the snapshot; the orange expected on the high tab belongs to the handle
        // being dragged.
        EXPECT_TRUE(look->high.IsDragging());
        // The high tab is found from where the handle now is after the drag, not from a fixed
        // frequency.
        const float highTab = look->view.graph.getLocalPoint(&look->high, juce::Point<float>(15.0f, 0.0f)).x;
        EXPECT_TRUE(Orn::Test::SameRgba(pixel({highTab, tabY}), Palette::mainOrange));
    }

    // On screen a single click on a value opens its editor, centred.
    auto& label = dark.editable->GetYLabel();
    // The click goes through the shown window; a single click opens the label's editor, and
    // hideEditor(true) closes it again, discarding its contents.
    Orn::Test::Click(label, juce::ModifierKeys::leftButtonModifier);
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ(label.getCurrentTextEditor()->getText(), label.getText());
    EXPECT_EQ(label.getCurrentTextEditor()->getJustificationType().getFlags(), juce::Justification::centred);
    label.hideEditor(true);
}
} // namespace
