/*
 * Builds the editable value balloon of a custom point. The constructor binds two labels to the
 * node's x and y properties through a widget controller, which is queued on the editor's GUI
 * update queue when one exists. It also registers an updater that re-places the balloon whenever
 * either property changes. paint draws the balloon as a path, and resized splits the space above
 * the pointer between the two labels. PositionGraphElement moves the component by a translation
 * that follows the graph's axes, and the two graph callbacks re-run it.
 */
#include "Correction/Components/GraphTooltip.h"

#include "Common/Constants.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Correction::Components
{
namespace
{
// The open editor's GUI update queue; null without one (bindings then run inside the change).
Common::State::UpdateQueue* GuiQueueOf(const AppContext& context)
{
    // Null both when no editor is open and when the editor is not this plug-in's
    // AudioProcessorEditor.
    if (auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor()))
        return editor->GetGUIUpdateQueue();
    return nullptr;
}
} // namespace

GraphTooltip::GraphTooltip(AppContext& context, const Common::State::Node& node, juce::Identifier xProperty,
                           juce::Identifier yProperty)
    : mNode(node), mXProperty(std::move(xProperty)), mYProperty(std::move(yProperty)),
      mController(GuiQueueOf(context), mNode), mOffset(0.0f, -11.0f)
{
    setBufferedToImage(true);
    setSize(scWidth, scHeight);

    // A change of either property moves the balloon to the point's new position.
    mController.CreateUpdater(
        {mXProperty, mYProperty}, [this] { PositionGraphElement(graph); }, false, true);
    mController.BindLabel(&mXLabel, mXProperty);
    mController.BindLabel(&mYLabel, mYProperty);

    const auto font = context.GetRegularFont().withPointHeight(11.0f);
    SetUpLabel(mXLabel, font);
    SetUpLabel(mYLabel, font);
    addAndMakeVisible(mXLabel);
    addAndMakeVisible(mYLabel);
}

GraphTooltip::~GraphTooltip() = default;

void GraphTooltip::SetUpLabel(juce::Label& label, const juce::Font& font)
{
    namespace Palette = Common::ColourPalette;

    label.setFont(font);
    // Editing opens on a single click but not on a double click. With the last flag false, losing
    // focus commits the typed text instead of discarding it.
    label.setEditable(true, false, false);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, Palette::mainText[0]);
    label.setColour(juce::Label::textWhenEditingColourId, Palette::mainText[0]);
    label.setColour(juce::Label::backgroundColourId, Palette::tooltipBackground);
    label.setColour(juce::Label::backgroundWhenEditingColourId, Palette::tooltipBackground);
    // The outline matches the background, so the labels show no frame of their own inside the
    // balloon.
    label.setColour(juce::Label::outlineColourId, Palette::tooltipBackground);
    label.setColour(juce::Label::outlineWhenEditingColourId, Palette::tooltipBackground);
    label.setColour(juce::TextEditor::highlightColourId, Palette::mainOrange);
    label.setColour(juce::TextEditor::highlightedTextColourId, Palette::mainText[1]);
    label.setColour(juce::CaretComponent::caretColourId, Palette::mainText[0]);

    // Replaces the binding's restriction: centred, at most 7 of the number characters.
    label.onEditorShow = [&label] {
        // The label builds a new TextEditor for each edit, so these settings are applied every
        // time it opens.
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->setJustification(juce::Justification::centred);
            editor->setInputRestrictions(scMaxChars, scAllowedCharacters);
            // The editor does not look up its selection colours in its parent.
            for (const auto id : {juce::TextEditor::highlightColourId, juce::TextEditor::highlightedTextColourId})
                editor->setColour(id, label.findColour(id));
        }
    };
}

void GraphTooltip::resized()
{
    // The balloon's shape depends on the size, so the buffered image must be redrawn.
    repaint();
    const auto bounds = getLocalBounds();
    // With the default 70 by 50 size, contentHeight is 32 and contentWidth is 64. The x label then
    // sits at (3, 5) and the y label at (3, 21), each 64 by 16. The size checks give zero instead
    // of a negative size on very small bounds.
    const int contentHeight = bounds.getHeight() >= 19 ? bounds.getHeight() - 18 : 0;
    const int contentWidth = bounds.getWidth() >= 7 ? bounds.getWidth() - 6 : 0;
    mXLabel.setBounds(bounds.getX() + 3, bounds.getY() + 5, contentWidth, contentHeight / 2);
    mYLabel.setBounds(bounds.getX() + 3, bounds.getY() + 5 + contentHeight / 2, contentWidth,
                      contentHeight - contentHeight / 2);
}

void GraphTooltip::paint(juce::Graphics& g)
{
    // Insetting by the stroke width keeps the whole 1.5 px outline inside the component. The clamp
    // stops a tiny component from giving a negative size.
    auto r = getLocalBounds().toFloat().reduced(1.5f);
    r.setSize(std::max(0.0f, r.getWidth()), std::max(0.0f, r.getHeight()));
    const float left = r.getX(), top = r.getY(), right = r.getRight(), bottom = r.getBottom();
    const float cx = left + r.getWidth() / 2.0f;
    const float pi = juce::MathConstants<float>::pi;

    // The path starts at the pointer's tip at the bottom centre, goes up its right side and round
    // the four corners, then returns down its left side. Each addArc continues the same subpath.
    juce::Path balloon;
    balloon.startNewSubPath(cx, bottom);
    balloon.lineTo(cx + 6.0f, bottom - 9.0f);
    balloon.lineTo(right - 5.0f, bottom - 9.0f);
    balloon.addArc(right - 5.0f, bottom - 14.0f, 5.0f, 5.0f, pi, pi / 2.0f);
    balloon.lineTo(right, top + 5.0f);
    balloon.addArc(right - 5.0f, top, 5.0f, 5.0f, pi / 2.0f, 0.0f);
    balloon.lineTo(left + 5.0f, top);
    balloon.addArc(left, top, 5.0f, 5.0f, 0.0f, -pi / 2.0f);
    balloon.lineTo(left, bottom - 14.0f);
    balloon.addArc(left, bottom - 14.0f, 5.0f, 5.0f, -pi / 2.0f, -pi);
    balloon.lineTo(cx - 6.0f, bottom - 9.0f);
    balloon.closeSubPath();

    g.setColour(Common::ColourPalette::tooltipBackground);
    g.fillPath(balloon);
    g.setColour(Common::ColourPalette::tooltipOutline);
    g.strokePath(balloon, juce::PathStrokeType(1.5f), juce::AffineTransform());
}

void GraphTooltip::PositionGraphElement(Graph* target)
{
    if (target == nullptr)
        return;
    const double fx = mNode.Get(mXProperty);
    const double fy = mNode.Get(mYProperty);
    const double px = target->ValueToPosX(fx);
    const double py = target->ValueToPosY(fy);
    const auto bounds = target->GetGraphBounds();
    const float left = static_cast<float>(bounds.getX()) + mOffset.x;
    const float top = static_cast<float>(bounds.getY()) + mOffset.y;
    // Example: with px 200, bounds x 10, py 100 and bounds y 20, tx is 10 + 200 - 35 = 175. ty is
    // 100 - 50 + 9 = 59, so the bottom edge sits at 109, 11 px above the point at 120.
    const double tx = left + px - getWidth() * 0.5;
    const double ty = py - getHeight() + top;
    // No place for it (0 Hz on a logarithmic axis): it stays where it was.
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return;
    setTransform(juce::AffineTransform::translation(static_cast<float>(tx), static_cast<float>(ty)));
}

void GraphTooltip::GraphSettingsChanged(Graph* target, const Graph::Settings&, const Graph::Settings&)
{
    // Changes to the graph's settings or bounds can move where the point maps, so the balloon is
    // placed again.
    PositionGraphElement(target);
}

void GraphTooltip::GraphBoundsChanged(Graph* target)
{
    PositionGraphElement(target);
}
} // namespace Orn::Products::VOR4::Correction::Components
