/*
 * Builds the correction view's response display: an analyser graph under a response graph, sharing
 * one plot area, labels and grid. On them sit before, after, target and custom curves, two
 * frequency-range handles with shading, and one draggable handle per custom point. Changes flow
 * through the state tree: widget and node controllers run updaters when properties change, and the
 * updaters rebuild curve data functions or move elements. Handles and buttons write back into the
 * tree rather than moving anything themselves. Points are tracked in three vectors kept parallel
 * by position, and a cubic crossfade swaps the target and custom layers when the viewed panel
 * changes.
 */
#include "Correction/Components/GraphSection.h"

#include "Common/Constants.h"
#include "Common/DataUtils.h"
#include "Common/StringUtils.h"
#include "CommonUI/EasingFunctions.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/State/Properties.h"
#include "Widgets/LambdaButton.h"

#include <algorithm>
#include <utility>

namespace Orn::Products::VOR4::Correction::Components
{
namespace P = State::Properties;
namespace Palette = Common::ColourPalette;

// The plot area inside both graphs; one rectangle for both keeps the analyser's grid and labels
// aligned with the response curves.
const juce::Rectangle<int> kGraphBounds{75, 16, 850, 320};
const std::vector<double> kLabeledX{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
// Gain labels of the response graph, inside its ±14 dB range.
const std::vector<double> kLabeledY{12, 6, 0, -6, -12};
// Level labels drawn right of the plot on the analyser graph, inside its 6 to -78 dB range.
const std::vector<double> kLabeledYRTA{0, -18, -36, -54, -72};

namespace
{
// One vertical grid line per value: the 1 to 9 steps of each decade from 20 Hz, then 20 kHz.
const std::vector<double> kGridFrequencies{20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                           300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                           4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
// Horizontal grid levels. The grid is built on the analyser graph only, so these are read on its 6
// to -78 dB scale.
const std::vector<double> kGridLevels{6, 0, -9, -18, -27, -36, -45, -54, -63, -72, -78};

// Label box size; frequency labels are centred on their value by shifting left by half this width
// (30 px).
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 18;

const juce::Colour kAnalyserGrey = juce::Colour(128, 128, 128).withAlpha(0.2f);

enum class LabelKind
{
    Analyser,
    Frequency,
    Gain
};

// Frequency labels are in Hz with no decimals; analyser and gain labels are both in dB with no
// decimals.
juce::String LabelText(LabelKind kind, double value)
{
    if (kind == LabelKind::Frequency)
        return Common::StringUtils::MakeStringHz(value, 0);
    return Common::StringUtils::MakeStringdB(static_cast<float>(value), 0, -144.0f, true, true);
}

// Text and font are captured by value, while the colour is read from the graph on every paint.
// Analyser labels sit right of the plot and are left-aligned, gain labels sit left of it and are
// right-aligned, and frequency labels sit below it, centred at the top.
Common::Components::GraphLambdaElement::PaintFunction LabelPaint(LabelKind kind, const juce::String& text,
                                                                 const juce::Font& font)
{
    return [kind, text, font](juce::Graphics& g, Common::Components::GraphLambdaElement* element) {
        const auto* graph = element->graph;
        if (graph == nullptr)
            return;
        g.setFont(font);
        g.setColour(kind == LabelKind::Frequency ? graph->GetFreqLabelColour() : graph->GetGainLabelColour());
        const auto justification = kind == LabelKind::Analyser    ? juce::Justification::centredLeft
                                   : kind == LabelKind::Frequency ? juce::Justification::centredTop
                                                                  : juce::Justification::centredRight;
        g.drawText(text, element->getLocalBounds(), justification, true);
    };
}

// Worked with the plot at (75, 16, 850, 320): a frequency at plot x 425 gets a box at x 470 (75 -
// 30 + 425) and y 354, 18 px below the bottom at 336. A gain at plot y 160 gets x -5, ending 20 px
// left of the plot, and y 167, which centres the 18 px box on the level. An analyser label starts
// at 945, 20 px right of the plot.
Common::Components::GraphLambdaElement::PositionFunction LabelPosition(LabelKind kind, double value)
{
    return [kind, value](Common::Components::Graph* graph, Common::Components::GraphLambdaElement* element) {
        const auto area = graph->GetGraphBounds();
        if (kind == LabelKind::Frequency)
        {
            const auto x = juce::roundToInt(graph->ValueToPosX(value));
            element->setBounds(area.getX() - 30 + x, area.getBottom() + 18, kLabelWidth, kLabelHeight);
            return;
        }
        const auto y = juce::roundToInt(graph->ValueToPosY(value));
        const auto left = kind == LabelKind::Analyser ? area.getRight() + 20 : area.getX() - 80;
        element->setBounds(left, area.getY() - 9 + y, kLabelWidth, kLabelHeight);
    };
}

AudioProcessorEditor* EditorOf(AppContext& context)
{
    // Null when the context has no editor or it is of another type; each caller below checks for
    // this.
    return dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
}

Common::State::UpdateQueue* QueueOf(AppContext& context)
{
    // Without an editor the controllers get a null update queue.
    auto* editor = EditorOf(context);
    return editor != nullptr ? editor->GetGUIUpdateQueue() : nullptr;
}

// A shader curve draws nothing without a GL context, so the software switch draws it in software.
bool AnalyserUsesShader(AppContext& context)
{
    const auto* editor = EditorOf(context);
    return editor != nullptr && editor->IsUsingOpenGL();
}

Common::Components::Graph::Settings ResponseSettings(double yTop, double yBottom)
{
    Common::Components::Graph::Settings settings;
    settings.xScale = 1;
    settings.xStart = 20.0;
    settings.xEnd = 20000.0;
    settings.yScale = 0;
    settings.yStart = yTop;
    settings.yEnd = yBottom;
    return settings;
}

juce::ColourGradient LineGradient(juce::Colour colour, juce::Point<float> end, float fade)
{
    // Transparent at both ends and full colour between fade and 1 - fade of the gradient's length.
    // Horizontal grid lines use 16/850 ≈ 0.019 over 882 px, so about 16.6 px fade at each end,
    // matching the 16 px each line extends past the plot.
    juce::ColourGradient gradient(colour.withAlpha(0.0f), {0.0f, 0.0f}, colour.withAlpha(0.0f), end, false);
    gradient.addColour(fade, colour);
    gradient.addColour(1.0 - fade, colour);
    return gradient;
}
} // namespace

// Only the analyser curve is constructed with the OpenGL flag, and only when the editor uses
// OpenGL; the six response curves get false.
GraphSection::GraphSection(AppContext& context)
    : mContext(context), mWidgetController(QueueOf(context), context.rootNode), mNodeController(nullptr),
      mCurveRTA(AnalyserUsesShader(context)), mCurveTarget(false), mCurveBeforeL(false), mCurveBeforeR(false),
      mCurveAfterL(false), mCurveAfterR(false), mCurveCustom(false), mDraggerTooltip(context),
      mBackgroundColour(Palette::backGroundGraph[0])
{
    // The builder may be null; every widget lookup and theme update below checks for this.
    mPanelBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mPanelBuilder != nullptr)
        mPanelBuilder->Rebuild();

    // The node controller starts with the root and gains each point node in AddPoint, so its
    // updaters fire on changes to any point's frequency or gain.
    mNodeController.AddNode(mContext.rootNode);

    // Null when there is no builder or the widget is not a LambdaButton; that button is then left
    // unbound.
    auto button = [this](const char* name) -> Zinc::LambdaButton* {
        return mPanelBuilder != nullptr ? dynamic_cast<Zinc::LambdaButton*>(mPanelBuilder->GetWidget(name)) : nullptr;
    };
    if (auto* rta = button("RTAButton"))
    {
        rta->setAlwaysOnTop(true);
        mWidgetController.BindButtonOnOff(rta, P::RTAEnabled);
    }
    if (auto* minimum = button("MinimumButton"))
        mWidgetController.BindButtonRadio(minimum, P::PhaseType, State::PhaseType::Natural);
    if (auto* linear = button("LinearButton"))
        mWidgetController.BindButtonRadio(linear, P::PhaseType, State::PhaseType::Linear);
    // Each curve-visibility button toggles its own boolean property.
    const std::pair<const char*, juce::Identifier> curveButtons[] = {{"LBefore", P::CurveEnabledBeforeL},
                                                                     {"RBefore", P::CurveEnabledBeforeR},
                                                                     {"LAfter", P::CurveEnabledAfterL},
                                                                     {"RAfter", P::CurveEnabledAfterR}};
    for (const auto& [name, property] : curveButtons)
        if (auto* curveButton = button(name))
            mWidgetController.BindButtonOnOff(curveButton, property);

    // Order matters here. SetupGraph puts the tooltip into the custom layer, and the range widgets
    // and point handles join the same layer afterwards. SetupCustomPoints also creates the
    // custom-curve updater before InitChildren, whose AddPoint calls force that updater.
    SetupGraph();
    mGraph.Add(&mTargetLayer);
    SetupCurveBefore();
    SetupCurveAfter();
    mGraph.Add(&mCustomLayer);
    SetupCurveTarget();
    SetupCurveCustom();
    SetupRangeWidgets();
    SetupCustomPoints();

    // A click on either graph or either layer reaches mouseDown and clears the point selection;
    // the destructor removes these listeners again.
    for (auto* component : std::initializer_list<juce::Component*>{&mRTAGraph, &mGraph, &mCustomLayer, &mTargetLayer})
        component->addMouseListener(this, false);

    addAndMakeVisible(mRTAGraph);
    addAndMakeVisible(mGraph);

    // The fade value is the target layer's alpha and its complement is the custom layer's, so the
    // two crossfade.
    mPanelFade.duration = scFadeSeconds;
    mPanelFade.easingFunction = Common::EasingFunctions::easeInOutCubic;
    mPanelFade.valueCallback = [this](double value) {
        mTargetLayer.setAlpha(static_cast<float>(value));
        mCustomLayer.setAlpha(static_cast<float>(1.0 - value));
    };
    // Without an editor the fade timer is left unattached.
    if (auto* editor = EditorOf(mContext))
        mPanelFade.timer.AttachToMaster(editor->GetAnimationTimer());

    mWidgetController.CreateUpdater(
        {P::ViewedMainPanelId}, [this] { UpdatePanelFade(); }, false, true);
    mWidgetController.CreateUpdater(
        {P::SelectedCustomPoint}, [this] { UpdatePointSelection(); }, false, true);
    mWidgetController.CreateUpdater(
        {P::RTAEnabled}, [this] { UpdateRTAEnabled(); }, false, true);

    // SpectrumUpdate feeds the analyser curve; the destructor removes this listener before
    // anything else.
    mContext.GetProcessor().GetMeteringEngine().GetFFTSource()->AddListener(this, false, true);

    mWidgetController.CreateUpdater(
        {P::LightMode}, [this] { UpdateTheme(); }, false, true);
}

GraphSection::~GraphSection()
{
    mContext.GetProcessor().GetMeteringEngine().GetFFTSource()->RemoveListener(this);
    // Each handle stops notifying this section before the members are destroyed.
    for (auto& dragger : mDraggers)
        dragger->RemoveListener(this);
    for (auto* component : std::initializer_list<juce::Component*>{&mRTAGraph, &mGraph, &mCustomLayer, &mTargetLayer})
        component->removeMouseListener(this);
}

void GraphSection::SetupGraph()
{
    // 0 for the dark theme and 1 for the light one; it indexes the palette arrays.
    const auto theme = ThemeIndex();

    // The analyser graph runs from 6 dB at the top to -78 dB at the bottom; the response graph
    // runs from +14 to -14 dB.
    mRTAGraph.SetSettings(ResponseSettings(6.0, -78.0));
    mRTAGraph.SetGraphBounds(kGraphBounds);
    addAndMakeVisible(mRTAGraph);
    mRTAGraph.SetGridColour(Palette::grid[static_cast<size_t>(theme)]);

    // 16 px as a fraction of the plot's width and height. Each grid line extends 16 px past both
    // plot edges and fades out over that overhang.
    SetupEQGraphLines(mRTAGraph, scGridThickness, 16.0f / static_cast<float>(kGraphBounds.getWidth()),
                      16.0f / static_cast<float>(kGraphBounds.getHeight()));

    for (const auto value : kLabeledYRTA)
        AddAnalyserLabel(value);

    mCurveRTA.SetCurveColour(kAnalyserGrey);
    mCurveRTA.SetCurveThickness(0.5f);
    mCurveRTA.SetHighlightEnabled(true);
    // The threshold is the bottom of the range. SetRangeX spans 18 Hz to 21 kHz, slightly beyond
    // the graph's 20 Hz to 20 kHz.
    mCurveRTA.SetHighlightThresholdValue(-78.0f);
    mCurveRTA.SetHighlightColour(kAnalyserGrey);
    mCurveRTA.SetVerticalFadeSizes(16, 0);
    mCurveRTA.SetHorizontalFadeSizes(16, 16);
    mCurveRTA.SetRangeX(18.0f, 21000.0f);
    mCurveRTA.SetRangeY(-78.0f, 6.0f);
    mRTAGraph.AddAndMakeVisible(&mCurveRTA);

    mGraph.setBufferedToImage(true);
    mGraph.SetSettings(ResponseSettings(14.0, -14.0));
    mGraph.SetGraphBounds(kGraphBounds);

    for (const auto value : kLabeledX)
        AddFrequencyLabel(value);
    for (const auto value : kLabeledY)
        AddGainLabel(value);

    // The value tooltip lives in the custom layer, so it fades with it.
    mCustomLayer.Add(&mDraggerTooltip);
}

void GraphSection::AddAnalyserLabel(double value)
{
    const auto font = mContext.GetRegularFont().withPointHeight(scLabelFontSize);
    auto label = std::make_unique<GraphLambdaElement>(
        LabelPaint(LabelKind::Analyser, LabelText(LabelKind::Analyser, value), font),
        LabelPosition(LabelKind::Analyser, value));
    label->setTitle(LabelText(LabelKind::Analyser, value));
    // mLabels keeps analyser, then frequency, then gain labels in creation order;
    // UpdateLabelsColour maps indexes back to kinds and values by that order.
    mLabels.push_back(label.get());
    label->setBufferedToImage(true);
    mRTAGraph.AddAndMakeVisible(std::move(label));
}

void GraphSection::AddFrequencyLabel(double value)
{
    const auto font = mContext.GetRegularFont().withPointHeight(scLabelFontSize);
    auto label = std::make_unique<GraphLambdaElement>(
        LabelPaint(LabelKind::Frequency, LabelText(LabelKind::Frequency, value), font),
        LabelPosition(LabelKind::Frequency, value));
    label->setTitle(LabelText(LabelKind::Frequency, value));
    mLabels.push_back(label.get());
    label->setBufferedToImage(true);
    mGraph.AddAndMakeVisible(std::move(label));
}

void GraphSection::AddGainLabel(double value)
{
    const auto font = mContext.GetRegularFont().withPointHeight(scLabelFontSize);
    auto label = std::make_unique<GraphLambdaElement>(
        LabelPaint(LabelKind::Gain, LabelText(LabelKind::Gain, value), font), LabelPosition(LabelKind::Gain, value));
    label->setTitle(LabelText(LabelKind::Gain, value));
    mLabels.push_back(label.get());
    label->setBufferedToImage(true);
    mGraph.AddAndMakeVisible(std::move(label));
}

void GraphSection::SetupEQGraphLines(Graph& graph, float thickness, float horizontalFraction, float verticalFraction)
{
    mLineFadeX = horizontalFraction;
    mLineFadeY = verticalFraction;

    for (const auto frequency : kGridFrequencies)
    {
        auto line = std::make_unique<GraphLambdaElement>();
        // Each line is a 1 px wide element placed at x 0; the transform centres it on 0, widens it
        // to the thickness and moves it to the frequency. On the 320 px plot at y 16, a line is
        // 352 px long starting at y 0, and a thickness of 2 covers x - 1 to x + 1.
        line->SetPositionFunc([frequency, thickness, verticalFraction](Graph* target, GraphLambdaElement* element) {
            const auto area = target->GetGraphBounds();
            const auto height = static_cast<float>(area.getHeight());
            const float length = height * (1.0f + 2.0f * verticalFraction);
            const float top = (height - length) / 2.0f + static_cast<float>(area.getY());
            element->setBounds(0, static_cast<int>(top), 1, static_cast<int>(length));
            const auto x = static_cast<float>(area.getX()) + static_cast<float>(target->ValueToPosX(frequency));
            element->setTransform(
                juce::AffineTransform::translation(-0.5f, 0.0f).scaled(thickness, 1.0f).translated(x, 0.0f));
        });
        line->setBufferedToImage(true);
        mVerticalLines.push_back(line.get());
        graph.AddAndMakeVisible(std::move(line));
    }

    for (const auto level : kGridLevels)
    {
        auto line = std::make_unique<GraphLambdaElement>();
        // These mirror the vertical lines: 1 px tall, centred on the level's y and stretched by
        // the thickness. On the 850 px plot at x 75 each line is 882 px long, starting at x 59.
        line->SetPositionFunc([level, thickness, horizontalFraction](Graph* target, GraphLambdaElement* element) {
            const auto area = target->GetGraphBounds();
            const auto width = static_cast<float>(area.getWidth());
            const float length = width * (1.0f + 2.0f * horizontalFraction);
            const float left = (width - length) / 2.0f + static_cast<float>(area.getX());
            element->setBounds(static_cast<int>(left), 0, static_cast<int>(length), 1);
            const auto y = static_cast<float>(area.getY()) + static_cast<float>(target->ValueToPosY(level));
            element->setTransform(
                juce::AffineTransform::translation(0.0f, -0.5f).scaled(1.0f, thickness).translated(0.0f, y));
        });
        line->setBufferedToImage(true);
        mHorizontalLines.push_back(line.get());
        graph.AddAndMakeVisible(std::move(line));
    }

    // Paint functions are set separately from positions, so UpdateTheme can rebuild them alone.
    UpdateLinesPaintFunction(graph);
}

void GraphSection::UpdateLinesPaintFunction(Graph& graph)
{
    auto* target = &graph;
    for (auto* line : mVerticalLines)
    {
        // The grid colour is read from the graph at paint time. Vertical lines fade along their
        // height with the vertical fraction, and horizontal lines fade along their width with the
        // horizontal one.
        line->SetPaint([target, fade = mLineFadeY](juce::Graphics& g, GraphLambdaElement* element) {
            const auto height = static_cast<float>(element->getHeight());
            g.setGradientFill(LineGradient(target->GetGridColour(), {0.0f, height}, fade));
            g.fillAll();
        });
        line->repaint();
    }
    for (auto* line : mHorizontalLines)
    {
        line->SetPaint([target, fade = mLineFadeX](juce::Graphics& g, GraphLambdaElement* element) {
            const auto width = static_cast<float>(element->getWidth());
            g.setGradientFill(LineGradient(target->GetGridColour(), {width, 0.0f}, fade));
            g.fillAll();
        });
        line->repaint();
    }
}

// Rebuilds each label's paint function from its index: 0 to 4 are analyser labels, 5 to 14
// frequency labels and 15 to 19 gain labels. Example: index 7 is the frequency label for
// kLabeledX[2], the value 100.
void GraphSection::UpdateLabelsColour()
{
    const auto font = mContext.GetRegularFont().withPointHeight(scLabelFontSize);
    const auto analyserCount = kLabeledYRTA.size();
    const auto frequencyCount = kLabeledX.size();
    for (size_t i = 0; i < mLabels.size(); ++i)
    {
        LabelKind kind = LabelKind::Gain;
        double value = 0.0;
        if (i < analyserCount)
        {
            kind = LabelKind::Analyser;
            value = kLabeledYRTA[i];
        }
        else if (i < analyserCount + frequencyCount)
        {
            kind = LabelKind::Frequency;
            value = kLabeledX[i - analyserCount];
        }
        else if (i - analyserCount - frequencyCount < kLabeledY.size())
        {
            value = kLabeledY[i - analyserCount - frequencyCount];
        }
        mLabels[i]->SetPaint(LabelPaint(kind, LabelText(kind, value), font));
    }
}

// The ranges match the response graph's 20 Hz to 20 kHz and ±14 dB; the curves fade over 16 px at
// top and bottom and not at the sides.
void GraphSection::ConfigureResponseCurve(GraphOpenGLCurve& curve, juce::Colour colour, float thickness)
{
    curve.SetCurveColour(colour);
    curve.SetCurveThickness(thickness);
    curve.SetHighlightEnabled(false);
    curve.SetVerticalFadeSizes(16, 16);
    curve.SetHorizontalFadeSizes(0, 0);
    curve.SetRangeX(20.0f, 20000.0f);
    curve.SetRangeY(-14.0f, 14.0f);
}

void GraphSection::SetupCurveBefore()
{
    ConfigureResponseCurve(mCurveBeforeL, Palette::curveBeforeL, 1.0f);
    ConfigureResponseCurve(mCurveBeforeR, Palette::curveBeforeR, 1.0f);
    mGraph.AddAndMakeVisible(&mCurveBeforeL);
    mGraph.AddAndMakeVisible(&mCurveBeforeR);

    // The measurement spectrum uses the packed layout and the after spectrum the plain one. A
    // change to either spectrum or to the smoothing rebuilds both channels.
    mWidgetController.CreateUpdater(
        {P::MeasurementFFT, P::CurveSmoothing},
        [this] {
            UpdateSpectrumCurves(P::MeasurementFFT, CurveData::SpectrumLayout::Packed, mCurveBeforeL, mCurveBeforeR);
        },
        false, true);
    mWidgetController.CreateUpdater(
        {P::CurveEnabledBeforeL},
        [this] { mCurveBeforeL.setVisible(static_cast<bool>(mContext.rootNode.Get(P::CurveEnabledBeforeL))); }, false,
        true);
    mWidgetController.CreateUpdater(
        {P::CurveEnabledBeforeR},
        [this] { mCurveBeforeR.setVisible(static_cast<bool>(mContext.rootNode.Get(P::CurveEnabledBeforeR))); }, false,
        true);
}

void GraphSection::SetupCurveAfter()
{
    ConfigureResponseCurve(mCurveAfterL, Palette::curveAfterL, 1.25f);
    ConfigureResponseCurve(mCurveAfterR, Palette::curveAfterR, 1.25f);
    mGraph.AddAndMakeVisible(&mCurveAfterL);
    mGraph.AddAndMakeVisible(&mCurveAfterR);

    mWidgetController.CreateUpdater(
        {P::AfterFFT, P::CurveSmoothing},
        [this] { UpdateSpectrumCurves(P::AfterFFT, CurveData::SpectrumLayout::Plain, mCurveAfterL, mCurveAfterR); },
        false, true);
    mWidgetController.CreateUpdater(
        {P::CurveEnabledAfterL},
        [this] { mCurveAfterL.setVisible(static_cast<bool>(mContext.rootNode.Get(P::CurveEnabledAfterL))); }, false,
        true);
    mWidgetController.CreateUpdater(
        {P::CurveEnabledAfterR},
        [this] { mCurveAfterR.setVisible(static_cast<bool>(mContext.rootNode.Get(P::CurveEnabledAfterR))); }, false,
        true);
}

void GraphSection::SetupCurveTarget()
{
    ConfigureResponseCurve(mCurveTarget, Palette::curveTarget[static_cast<size_t>(ThemeIndex())], 1.5f);
    mTargetLayer.AddAndMakeVisible(&mCurveTarget);

    // This updater sits on the node controller, so a change on any point node or to the virtual
    // monitoring response recomputes the target.
    mNodeController.CreateUpdater(
        {P::PointFreq, P::PointGain, P::VirtualMonitoringResponse}, [this] { UpdateTargetCurve(); }, false, true);
    mWidgetController.CreateUpdater(
        {P::CurveEnabledTarget},
        [this] { mCurveTarget.setVisible(static_cast<bool>(mContext.rootNode.Get(P::CurveEnabledTarget))); }, false,
        true);
}

void GraphSection::SetupCurveCustom()
{
    ConfigureResponseCurve(mCurveCustom, Palette::curveTarget[static_cast<size_t>(ThemeIndex())], 1.5f);
    mCustomLayer.AddAndMakeVisible(&mCurveCustom);
}

void GraphSection::SetupRangeWidgets()
{
    const auto faint = [](juce::Graphics& g, GraphLambdaElement*) { g.fillAll(juce::Colours::white.withAlpha(0.04f)); };
    mLowRangeShade.SetPaint(faint);
    mHighRangeShade.SetPaint(faint);

    // The low handle's tab lies left of its line, over the low shaded band; the high handle's tab
    // lies right of its line, over the high band.
    mLowRangeHandle.SetHandleIsOnLeft(false);
    mHighRangeHandle.SetHandleIsOnLeft(true);

    mLowRangeUpdater.SetUpdate([this] { UpdateLowRange(); });
    mLowRangeUpdater.SetTriggerProperties({P::LowRange});
    mLowRangeUpdater.AttachTo(&mWidgetController, true);
    // A drag writes the property, then ForceUpdate runs UpdateLowRange at once, which moves the
    // shade and calls SetValueX. The handle does not move itself.
    mLowRangeHandle.SetValueChangeFunc([this](float freq) {
        mContext.rootNode.Set(P::LowRange, static_cast<double>(freq));
        mLowRangeUpdater.ForceUpdate();
    });

    mHighRangeUpdater.SetUpdate([this] { UpdateHighRange(); });
    mHighRangeUpdater.SetTriggerProperties({P::HighRange});
    mHighRangeUpdater.AttachTo(&mWidgetController, true);
    mHighRangeHandle.SetValueChangeFunc([this](float freq) {
        mContext.rootNode.Set(P::HighRange, static_cast<double>(freq));
        mHighRangeUpdater.ForceUpdate();
    });

    mCustomLayer.AddAndMakeVisible(&mLowRangeShade);
    mCustomLayer.AddAndMakeVisible(&mHighRangeShade);
    mCustomLayer.AddAndMakeVisible(&mLowRangeHandle);
    mCustomLayer.AddAndMakeVisible(&mHighRangeHandle);
}

void GraphSection::SetupCustomPoints()
{
    mNodeController.CreateUpdater(
        {P::PointFreq, P::PointGain}, [this] { UpdateCustomCurve(); }, false, true);

    mWidgetController.SetChildAdded([this](Common::State::Node&, int index) { AddPoint(index); });
    mWidgetController.SetChildRemoved(
        [this](Common::State::Node&, Common::State::Node& child, int) { RemovePoint(child); });
    mWidgetController.InitChildren();
}

void GraphSection::UpdateSpectrumCurves(const juce::Identifier& property, CurveData::SpectrumLayout layout,
                                        GraphOpenGLCurve& left, GraphOpenGLCurve& right)
{
    // Channel 0 feeds the left curve and channel 1 the right; the smoothing value is passed as a
    // float width.
    const auto spectrum = mContext.rootNode.Get(property);
    const auto width = static_cast<float>(mContext.rootNode.Get(P::CurveSmoothing));
    left.SetDataUpdateFunction(CurveData::SpectrumCurve(spectrum, 0, layout, width));
    right.SetDataUpdateFunction(CurveData::SpectrumCurve(spectrum, 1, layout, width));
}

std::vector<CurveData::Point> GraphSection::ReadPoints() const
{
    const auto& root = mContext.rootNode;
    // Empty unless the root holds exactly scNumPoints children, so while the point count differs
    // the curves get no points.
    if (root.GetNumChildren() != static_cast<int>(Orn::Brume::FX::VOR4::CustomCurve::scNumPoints))
        return {};
    std::vector<CurveData::Point> points;
    for (int i = 0; i < root.GetNumChildren(); ++i)
    {
        const auto child = root.GetChild(i);
        points.push_back({static_cast<float>(child.Get(P::PointFreq)), static_cast<float>(child.Get(P::PointGain))});
    }
    return points;
}

void GraphSection::UpdateTargetCurve()
{
    // Held while computing: the property may be replaced meanwhile.
    const Common::VMResponse::Ptr response =
        dynamic_cast<Common::VMResponse*>(mContext.rootNode.Get(P::VirtualMonitoringResponse).getObject());
    const auto rate = mContext.GetProcessor().GetCurrentSampleRate();
    mCurveTarget.SetDataUpdateFunction(CurveData::TargetCurve(ReadPoints(), response.get(), rate));
}

void GraphSection::UpdateCustomCurve()
{
    mCurveCustom.SetDataUpdateFunction(CurveData::CustomCurve(ReadPoints()));
}

void GraphSection::UpdateLowRange()
{
    const auto low = static_cast<double>(mContext.rootNode.Get(P::LowRange));
    // The shade is a 1 px element stretched from the plot's left edge to half a pixel before the
    // low line. Example: low at plot x 100.5 gives a scale of 100, covering x 75 to 175. The 0.01
    // minimum keeps the scale above zero when low is at or left of the plot's edge.
    mLowRangeShade.SetPositionFunc([low](Graph* g, GraphLambdaElement* element) {
        const auto b = g->GetGraphBounds();
        element->setBounds(0, b.getY(), 1, b.getHeight());
        const auto scale = static_cast<float>(juce::jmax(g->ValueToPosX(low) - 0.5, 0.01));
        element->setTransform(juce::AffineTransform::scale(scale, 1.0f).translated(static_cast<float>(b.getX()), 0.0f));
    });
    mLowRangeHandle.SetValueX(static_cast<float>(low));
}

void GraphSection::UpdateHighRange()
{
    const auto high = static_cast<double>(mContext.rootNode.Get(P::HighRange));
    // The shade starts half a pixel after the high line and stretches to the plot's right edge.
    // Example: high at plot x 700 gives p = 700.5 and a scale of 149.5 on the 850 px plot,
    // covering 775.5 to 925.
    mHighRangeShade.SetPositionFunc([high](Graph* g, GraphLambdaElement* element) {
        const auto b = g->GetGraphBounds();
        element->setBounds(0, b.getY(), 1, b.getHeight());
        const auto p = g->ValueToPosX(high) + 0.5;
        const auto scale = static_cast<float>(juce::jmax(b.getWidth() - p, 0.01));
        element->setTransform(
            juce::AffineTransform::scale(scale, 1.0f).translated(static_cast<float>(b.getX() + p), 0.0f));
    });
    mHighRangeHandle.SetValueX(static_cast<float>(high));
}

void GraphSection::AddPoint(int index)
{
    const auto child = mContext.rootNode.GetChild(index);
    auto dragger = std::make_unique<GraphDragger>();
    auto controller = std::make_unique<Common::State::ValueTreeWidgetController>(QueueOf(mContext), child);
    // Each point gets its own controller, so changes to that point's frequency or gain move its
    // handle.
    dragger->SetColour(Palette::curveTarget[static_cast<size_t>(ThemeIndex())]);

    auto* handle = dragger.get();
    controller->CreateUpdater(
        {P::PointFreq, P::PointGain},
        [handle, point = child.GetNode()] {
            handle->SetValue(static_cast<float>(point[P::PointFreq]), static_cast<float>(point[P::PointGain]));
        },
        false, true);
    // A drag writes both values into the point and selects it by its current index in the root,
    // which can differ from the id set below.
    dragger->SetValueChangeFunc([this, point = child.GetNode()](float freq, float gain) {
        Common::State::Node node(point);
        node.Set(P::PointFreq, static_cast<double>(freq));
        node.Set(P::PointGain, static_cast<double>(gain));
        mContext.rootNode.Set(P::SelectedCustomPoint, node.GetIndexInParent());
    });
    dragger->AddListener(this);
    // The id is the index at creation and is not renumbered when earlier points are removed.
    dragger->SetID(index);
    mCustomLayer.AddAndMakeVisible(handle);

    // The three vectors stay parallel: the same position holds a point's handle, its controller
    // and its tree.
    mDraggers.push_back(std::move(dragger));
    mPointControllers.push_back(std::move(controller));
    mPointTrees.push_back(child.GetNode());

    // Watching the new node and forcing updates recomputes the target and custom curves with it.
    mNodeController.AddNode(child);
    mNodeController.ForceUpdates();
}

void GraphSection::RemovePoint(const Common::State::Node& child)
{
    const auto tree = child.GetNode();
    const auto entry = std::find(mPointTrees.begin(), mPointTrees.end(), tree);
    if (entry == mPointTrees.end())
        return;
    const auto i = entry - mPointTrees.begin();

    auto* dragger = mDraggers[static_cast<size_t>(i)].get();
    // The value tooltip is detached before the handle is destroyed, so it never keeps a pointer to
    // a removed handle.
    if (mDraggerTooltip.GetGraphDragger() == dragger)
    {
        HideCurrentValueTooltip();
        mDraggerTooltip.SetGraphDragger(nullptr);
    }
    dragger->RemoveListener(this);

    mPointTrees.erase(entry);
    // Erased at the same position in all three vectors to keep them parallel.
    mPointControllers.erase(mPointControllers.begin() + i);
    // The element leaves the layer and the graph as it is destroyed.
    mDraggers.erase(mDraggers.begin() + i);

    // The curves are recomputed without this point; with fewer than scNumPoints children,
    // ReadPoints gives none.
    mNodeController.RemoveNode(child);
    mNodeController.ForceUpdates();
}

void GraphSection::SpectrumUpdate(Engine::FFTSource* source, unsigned int, const float* spectrum)
{
    if (source == nullptr)
        return;
    const auto profile = source->GetProfile();
    // The values are copied so the data function owns them after this call returns; a null
    // spectrum or zero points gives an empty copy.
    std::vector<float> copy;
    if (spectrum != nullptr && profile.numPoints > 0)
        copy.assign(spectrum, spectrum + profile.numPoints);
    mCurveRTA.SetDataUpdateFunction(
        [copy = std::move(copy), profile](const std::vector<float>& x, std::vector<float>& y) {
            // Fills y for each x from the copied bins and the profile's sample rate.
            Common::DataUtils::CalcFFTCurvedB(copy.data(), static_cast<int>(copy.size()), profile.sampleRate, x.data(),
                                              static_cast<int>(x.size()), y.data());
        });
}

void GraphSection::ShowCurrentValueTooltip(float freq, float gain, int id)
{
    // Nothing to do when the selected point's own tooltip already shows this id.
    if (mPointTooltip != nullptr && mPointTooltip->GetID() == id)
        return;
    // Ids stay with their points when others go, so the handle is looked up by id.
    GraphDragger* dragger = nullptr;
    // The last handle with a matching id wins; an unknown id leaves the tooltip as it was.
    for (auto& candidate : mDraggers)
        if (candidate->GetID() == id)
            dragger = candidate.get();
    if (dragger == nullptr)
        return;
    // The values are set before positioning, so the balloon is centred using its new width.
    mDraggerTooltip.SetGraphDragger(dragger);
    mDraggerTooltip.SetFreq(freq);
    mDraggerTooltip.SetGain(gain);
    mDraggerTooltip.setVisible(true);
    mDraggerTooltip.PositionGraphElement(&mGraph);
}

void GraphSection::HideCurrentValueTooltip()
{
    // The hidden balloon keeps zero values and their texts until it is shown again.
    mDraggerTooltip.SetFreq(0.0f);
    mDraggerTooltip.SetGain(0.0f);
    mDraggerTooltip.setVisible(false);
}

void GraphSection::mouseDown(const juce::MouseEvent&)
{
    // -1 clears the selection; UpdatePointSelection then deselects every handle and drops the
    // point tooltip.
    mContext.rootNode.Set(P::SelectedCustomPoint, -1);
}

void GraphSection::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void GraphSection::resized()
{
    auto area = getLocalBounds();
    // The top scPanelHeight pixels belong to the panel; jmin keeps a short section from going
    // negative.
    area.removeFromTop(juce::jmin(scPanelHeight, area.getHeight()));
    // Elements added while a graph had no size were not placed yet.
    const bool place = mGraph.getBounds().isEmpty() && !area.isEmpty();
    mRTAGraph.setBounds(area);
    mGraph.setBounds(area);
    if (place)
    {
        mRTAGraph.SetGraphBounds(kGraphBounds);
        mGraph.SetGraphBounds(kGraphBounds);
    }
}

std::vector<GraphSection::GraphOpenGLCurve*> GraphSection::GetCurves() noexcept
{
    // All seven curves, so ReleaseGLResources reaches each of them.
    return {&mCurveRTA, &mCurveTarget, &mCurveBeforeL, &mCurveBeforeR, &mCurveAfterL, &mCurveAfterR, &mCurveCustom};
}

void GraphSection::ReleaseGLResources()
{
    for (auto* curve : GetCurves())
        curve->ReleaseResources();
}

int GraphSection::ThemeIndex() const
{
    return static_cast<bool>(mContext.rootNode.Get(P::LightMode)) ? 1 : 0;
}

void GraphSection::UpdatePanelFade()
{
    // The play panel shows the target layer; any other panel shows the custom layer.
    const bool play = mContext.rootNode.Get(P::ViewedMainPanelId).toString() == State::ViewedMainPanelId::PanelPlay;
    const double progress = play ? 0.0 : 1.0;

    // The fade is stopped first, and its value at progress 0 (play) or 1 (other panels) of the old
    // start and end is applied at once. Then both layers are shown and a new fade runs. Example,
    // switching to play: start 0, end 1, so the target layer's alpha rises from 0 to 1 and the
    // custom layer's falls from 1 to 0 over scFadeSeconds, and at the end the custom layer is
    // hidden.
    mPanelFade.timer.StopTimer();
    mPanelFade.progress = progress;
    mPanelFade.currentValue = mPanelFade.startValue + (mPanelFade.endValue - mPanelFade.startValue) * progress;
    if (mPanelFade.valueCallback)
        mPanelFade.valueCallback(mPanelFade.currentValue);

    mTargetLayer.setVisible(true);
    mCustomLayer.setVisible(true);
    // The faded-out layer is hidden only when the fade ends, so both stay visible while they
    // crossfade.
    mPanelFade.finishedCallback = [this, play] {
        mTargetLayer.setVisible(play);
        mCustomLayer.setVisible(!play);
    };

    mPanelFade.timer.StopTimer();
    mPanelFade.startValue = play ? 0.0 : 1.0;
    mPanelFade.endValue = play ? 1.0 : 0.0;
    mPanelFade.progress = 0.0;
    mPanelFade.currentValue = mPanelFade.startValue;
    mPanelFade.timer.StartTimer();
}

void GraphSection::UpdatePointSelection()
{
    // The selection is compared with each handle's position in mDraggers, not with its id.
    const int selected = static_cast<int>(mContext.rootNode.Get(P::SelectedCustomPoint));
    for (size_t i = 0; i < mDraggers.size(); ++i)
        mDraggers[i]->SetIsSelected(static_cast<int>(i) == selected);

    // The old tooltip leaves the layer and the graph as it is destroyed.
    mPointTooltip.reset();
    // -1, or an index past the last child, leaves no point tooltip.
    if (selected < 0 || selected >= mContext.rootNode.GetNumChildren())
        return;

    // The new tooltip is bound to the selected child's frequency and gain and takes its index as
    // id, which ShowCurrentValueTooltip compares with handle ids.
    mPointTooltip =
        std::make_unique<GraphTooltip>(mContext, mContext.rootNode.GetChild(selected), P::PointFreq, P::PointGain);
    mCustomLayer.AddAndMakeVisible(mPointTooltip.get());
    mPointTooltip->setAlwaysOnTop(true);
    mPointTooltip->SetID(selected);
}

void GraphSection::UpdateRTAEnabled()
{
    mCurveRTA.setVisible(static_cast<bool>(mContext.rootNode.Get(P::RTAEnabled)));
}

void GraphSection::UpdateTheme()
{
    const auto t = static_cast<size_t>(ThemeIndex());

    mBackgroundColour = Palette::backGroundGraph[t];

    if (mPanelBuilder != nullptr)
    {
        // Button painters take their colours as strings in their modifier trees; a button without
        // that tree is skipped.
        for (const auto* name : {"MinimumButton", "LinearButton", "RTAButton"})
        {
            auto tree = mPanelBuilder->GetModifierTreeForWidget(name, "LambdaButtonTextPainter");
            if (!tree.isValid())
                continue;
            tree.setProperty("BackgroundOffColor", Palette::ButtonOff[t].toString(), nullptr);
            tree.setProperty("BackgroundOnColor", Palette::Button1On[t].toString(), nullptr);
            tree.setProperty("TextOffColor", Palette::buttonTextOff[t].toString(), nullptr);
            tree.setProperty("TextOnColor", Palette::buttonTextOn[t].toString(), nullptr);
            tree.setProperty("SVGOffColor", Palette::buttonTextOff[t].toString(), nullptr);
            tree.setProperty("SVGOnColor", Palette::buttonTextOn[t].toString(), nullptr);
        }

        for (auto* widget : mPanelBuilder->GetAllWidgets())
            if (auto* label = dynamic_cast<juce::Label*>(widget))
                label->setColour(juce::Label::textColourId, Palette::mainText[t]);

        auto target = mPanelBuilder->GetModifierTreeForWidget("TargetButton", "LambdaComponentPainter");
        if (target.isValid())
        {
            target.setProperty("StartColor", Palette::curveTarget[t].toString(), nullptr);
            target.setProperty("EndColor", Palette::curveTarget[t].toString(), nullptr);
        }
    }

    for (auto* graph : {&mGraph, &mRTAGraph})
    {
        graph->SetFreqLabelColour(Palette::graphScale[t]);
        graph->SetGainLabelColour(Palette::graphScale[t]);
        graph->SetGridColour(Palette::grid[t]);
    }

    // Grid lines exist only on the analyser graph; rebuilding their paint functions repaints them
    // in the new grid colour.
    UpdateLinesPaintFunction(mRTAGraph);

    mCurveTarget.SetCurveColour(Palette::curveTarget[t]);
    mCurveCustom.SetCurveColour(Palette::curveTarget[t]);

    // Label paint functions are rebuilt, so each label repaints with the new scale colour.
    if (!mLabels.empty())
        UpdateLabelsColour();

    // The range shades are 7 % white in the dark theme and 7 % black in the light one.
    const auto shade = (t == 0 ? juce::Colours::white : juce::Colours::black).withAlpha(0.07f);
    const auto paintShade = [shade](juce::Graphics& g, GraphLambdaElement*) { g.fillAll(shade); };
    mLowRangeShade.SetPaint(paintShade);
    mHighRangeShade.SetPaint(paintShade);

    mLowRangeHandle.SetColour(Palette::curveTarget[t]);
    mHighRangeHandle.SetColour(Palette::curveTarget[t]);
    for (auto& dragger : mDraggers)
        dragger->SetColour(Palette::curveTarget[t]);

    repaint();
}
} // namespace Orn::Products::VOR4::Correction::Components
