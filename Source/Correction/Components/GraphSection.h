#pragma once

// The response graph of the plug-in's editor: two graphs over the same plot area, the analyser
// graph behind (fading grid, analyser levels, the real-time analyser curve drawn by the OpenGL
// shader) and the main graph in front (frequency and gain labels, the measured and corrected
// curves, and the target and custom layers that cross-fade with the Play and Edit panels). The
// panel "GraphSection.xml" above the graphs holds the analyser, phase and curve buttons. Follows
// the look, the point selection, the analyser switch and the viewed panel through update
// functions on the editor's GUI update queue; shows the value tooltips of the custom points.
//
// Message thread: everything but painting and ReleaseGLResources, which run on the render
// thread of the editor's OpenGL context. Construction and the update functions allocate.

#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"
#include "CommonUI/AnimatedValue.h"
#include "CommonUI/Components/Graph.h"
#include "CommonUI/Components/GraphLambdaElement.h"
#include "CommonUI/Components/GraphLayer.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Correction/Components/GraphDragger.h"
#include "Correction/Components/GraphDraggerTooltip.h"
#include "Correction/Components/GraphHorizontalDragger.h"
#include "Correction/Components/GraphTooltip.h"
#include "Correction/Components/ResponseCurveData.h"
#include "Correction/Engine/FFTSource.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
// The plot area of both graphs, in the graph components' coordinates.
extern const juce::Rectangle<int> kGraphBounds;
// Frequencies of the frequency labels, levels of the gain labels and of the analyser labels.
extern const std::vector<double> kLabeledX;
extern const std::vector<double> kLabeledY;
extern const std::vector<double> kLabeledYRTA;

class GraphSection : public juce::Component, public Engine::FFTSource::Listener, public GraphDragger::Listener
{
public:
    using Graph = Common::Components::Graph;
    using GraphLayer = Common::Components::GraphLayer;
    using GraphLambdaElement = Common::Components::GraphLambdaElement;
    using GraphOpenGLCurve = Common::Components::GraphOpenGLCurve;

    static inline const juce::String scLayoutName{"GraphSection.xml"};
    // The panel's widgets take the top of the section; the graphs fill the rest.
    static constexpr int scPanelHeight = 74;
    static constexpr float scGridThickness = 0.8f;
    static constexpr float scLabelFontSize = 9.0f;
    static constexpr double scFadeSeconds = 0.25;

    explicit GraphSection(AppContext& context);
    ~GraphSection() override;

    // The analyser's newest spectrum: becomes the analyser curve's data.
    void SpectrumUpdate(Engine::FFTSource* source, unsigned int remaining, const float* spectrum) override;
    // The read-only balloon over the handle with this id, unless that point's editable tooltip
    // shows; an id no handle has is ignored.
    void ShowCurrentValueTooltip(float freq, float gain, int id) override;
    void HideCurrentValueTooltip() override;

    // Any press on the graphs, their layers or the section deselects the custom point.
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Render thread, while the editor's OpenGL context is still active: frees the curves'
    // OpenGL objects.
    void ReleaseGLResources();

    // The grid lines of `graph`, fading out over the given fractions of their length at both ends.
    void SetupEQGraphLines(Graph& graph, float thickness, float horizontalFraction, float verticalFraction);
    // Line paint in `graph`'s grid colour.
    void UpdateLinesPaintFunction(Graph& graph);
    // New label paint functions, so that the buffered labels take the graphs' colours again.
    void UpdateLabelsColour();

    // Test access.
    Graph& GetGraph() noexcept { return mGraph; }
    Graph& GetRTAGraph() noexcept { return mRTAGraph; }
    GraphOpenGLCurve& GetCurveRTA() noexcept { return mCurveRTA; }
    GraphOpenGLCurve& GetCurveTarget() noexcept { return mCurveTarget; }
    GraphOpenGLCurve& GetCurveCustom() noexcept { return mCurveCustom; }
    GraphOpenGLCurve& GetCurveBeforeL() noexcept { return mCurveBeforeL; }
    GraphOpenGLCurve& GetCurveBeforeR() noexcept { return mCurveBeforeR; }
    GraphOpenGLCurve& GetCurveAfterL() noexcept { return mCurveAfterL; }
    GraphOpenGLCurve& GetCurveAfterR() noexcept { return mCurveAfterR; }
    GraphHorizontalDragger& GetLowRangeHandle() noexcept { return mLowRangeHandle; }
    GraphHorizontalDragger& GetHighRangeHandle() noexcept { return mHighRangeHandle; }
    // The seven curves, in the order in which their OpenGL objects are released.
    std::vector<GraphOpenGLCurve*> GetCurves() noexcept;
    GraphLayer& GetTargetLayer() noexcept { return mTargetLayer; }
    GraphLayer& GetCustomLayer() noexcept { return mCustomLayer; }
    GraphLambdaElement& GetLowRangeShade() noexcept { return mLowRangeShade; }
    GraphLambdaElement& GetHighRangeShade() noexcept { return mHighRangeShade; }
    const std::vector<GraphLambdaElement*>& GetLabels() const noexcept { return mLabels; }
    const std::vector<GraphLambdaElement*>& GetVerticalLines() const noexcept { return mVerticalLines; }
    const std::vector<GraphLambdaElement*>& GetHorizontalLines() const noexcept { return mHorizontalLines; }
    std::vector<std::unique_ptr<GraphDragger>>& GetDraggers() noexcept { return mDraggers; }
    GraphTooltip* GetPointTooltip() const noexcept { return mPointTooltip.get(); }
    Common::Components::GraphDraggerTooltip& GetDraggerTooltip() noexcept { return mDraggerTooltip; }
    Common::AnimatedValue& GetPanelFade() noexcept { return mPanelFade; }
    juce::Colour GetBackgroundColour() const noexcept { return mBackgroundColour; }
    // Null when the panel could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mPanelBuilder.get(); }

private:
    void SetupGraph();
    // The response curves and the custom points' widgets.
    void SetupCurveBefore();
    void SetupCurveAfter();
    void SetupCurveTarget();
    void SetupCurveCustom();
    void SetupRangeWidgets();
    void SetupCustomPoints();
    // Colour, thickness, fades and ranges common to the six response curves.
    void ConfigureResponseCurve(GraphOpenGLCurve& curve, juce::Colour colour, float thickness);
    // New data functions from the state.
    void UpdateSpectrumCurves(const juce::Identifier& property, CurveData::SpectrumLayout layout,
                              GraphOpenGLCurve& left, GraphOpenGLCurve& right);
    void UpdateTargetCurve();
    void UpdateCustomCurve();
    // The six points of the root node's children; empty unless there are exactly six.
    std::vector<CurveData::Point> ReadPoints() const;
    void UpdateLowRange();
    void UpdateHighRange();
    // A dragger and its controller for the root node's child at `index`.
    void AddPoint(int index);
    // Drops the dragger and controller of the entry that watches `child`; nothing when none does.
    void RemovePoint(const Common::State::Node& child);

    void AddAnalyserLabel(double value);
    void AddFrequencyLabel(double value);
    void AddGainLabel(double value);

    void UpdatePanelFade();
    void UpdatePointSelection();
    void UpdateRTAEnabled();
    void UpdateTheme();
    // LightMode as a palette index: 0 dark, 1 light.
    int ThemeIndex() const;

    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mPanelBuilder;
    Common::AnimatedValue mPanelFade;
    Common::State::ValueTreeWidgetController mWidgetController;
    Common::State::UpdateFunction mLowRangeUpdater;
    Common::State::UpdateFunction mHighRangeUpdater;
    std::vector<std::unique_ptr<Common::State::ValueTreeWidgetController>> mPointControllers;
    // The child each entry of mPointControllers and mDraggers watches.
    std::vector<juce::ValueTree> mPointTrees;
    Common::State::ValueTreeController mNodeController;
    Graph mGraph;
    Graph mRTAGraph;
    GraphOpenGLCurve mCurveRTA;
    GraphOpenGLCurve mCurveTarget;
    GraphLayer mTargetLayer;
    GraphOpenGLCurve mCurveBeforeL;
    GraphOpenGLCurve mCurveBeforeR;
    GraphOpenGLCurve mCurveAfterL;
    GraphOpenGLCurve mCurveAfterR;
    GraphLayer mCustomLayer;
    GraphOpenGLCurve mCurveCustom;
    GraphLambdaElement mLowRangeShade;
    GraphLambdaElement mHighRangeShade;
    GraphHorizontalDragger mLowRangeHandle;
    GraphHorizontalDragger mHighRangeHandle;
    std::vector<std::unique_ptr<GraphDragger>> mDraggers;
    std::vector<GraphLambdaElement*> mLabels;
    std::vector<GraphLambdaElement*> mVerticalLines;
    std::vector<GraphLambdaElement*> mHorizontalLines;
    std::unique_ptr<GraphTooltip> mPointTooltip;
    Common::Components::GraphDraggerTooltip mDraggerTooltip;
    juce::Colour mBackgroundColour;
    float mLineFadeX = 0.0f;
    float mLineFadeY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
