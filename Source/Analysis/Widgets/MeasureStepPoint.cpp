/*
 * Draws one measuring step as a disc whose look follows the step node's state and progress,
 * repaints when either property changes, and forwards mouse-downs to onClick. When it becomes
 * visible, it compares the root's easy-mode flag with the value it saw at its last showing. If
 * that flag changed, or a layer reset is requested, it resets the step before forcing the
 * controller's updates.
 */
#include "Analysis/Widgets/MeasureStepPoint.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Constants.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace Properties = State::Properties;
namespace StepState = State::MeasureStepState;
namespace ColourPalette = Common::ColourPalette;

// One full turn in radians, used to turn a 0..1 progress fraction into an arc angle.
constexpr float kTwoPi = 6.2831855f;

// Shrinks r by amount on every side but builds a square sized from the width alone, centred on r.
// For example, a 23-wide r inset by 1.3 gives a 20.4 square, and a size that would be negative
// becomes 0.
juce::Rectangle<float> Inset(const juce::Rectangle<float>& r, float amount)
{
    const auto size = std::max(0.0f, r.getWidth() - 2.0f * amount);
    return juce::Rectangle<float>(size, size).withCentre(r.getCentre());
}

// The centre, then the outline of the ellipse from `from` to `to` (radians clockwise from twelve
// o'clock), closed.
juce::Path Pie(const juce::Rectangle<float>& r, float from, float to)
{
    juce::Path path;
    const auto centre = r.getCentre();
    path.startNewSubPath(centre);
    path.addCentredArc(centre.x, centre.y, r.getWidth() * 0.5f, r.getHeight() * 0.5f, 0.0f, from, to, false);
    path.closeSubPath();
    return path;
}
} // namespace

MeasureStepPoint::MeasureStepPoint(AppContext& appContext, const Common::State::Node& stepNode)
    : context(&appContext), step(stepNode), controller(&appContext.GetUpdateQueue(), step)
{
    repaintUpdate.SetUpdate([this] { repaint(); });
    repaintUpdate.SetTriggerProperties({Properties::MeasureStepState, Properties::AnalysisProgress});
    repaintUpdate.AttachTo(&controller, true);
}

MeasureStepPoint::~MeasureStepPoint() = default;

void MeasureStepPoint::SetSelected(bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

juce::Rectangle<float> MeasureStepPoint::GetCircleBounds() const
{
    // The selected point draws a larger disc, 23 instead of 17.7, always centred in the
    // component's bounds.
    const auto diameter = selected ? scSelectedDiameter : scDiameter;
    return juce::Rectangle<float>(diameter, diameter).withCentre(getLocalBounds().toFloat().getCentre());
}

void MeasureStepPoint::mouseDown(const juce::MouseEvent& event)
{
    if (onClick)
        onClick(event);
}

void MeasureStepPoint::visibilityChanged()
{
    auto& root = context->GetRootNode();
    const bool reset = static_cast<bool>(root.Get(Properties::LayerShouldReset));

    // A hidden point returns before lastEasyMode is stored, so an easy-mode change made while the
    // point was hidden is still caught at its next showing. Because lastEasyMode starts false, a
    // first showing in easy mode also resets the step.
    if (!isVisible())
        return;

    const bool easy = static_cast<bool>(root.Get(Properties::EasyMode));

    if (easy != lastEasyMode || reset)
    {
        // Only the selected point becomes Ready; every other point of the layer goes to Disabled,
        // and all progress restarts at 0.
        step.Set(Properties::MeasureStepState, selected ? StepState::Ready : StepState::Disabled);
        step.Set(Properties::AnalysisProgress, 0.0);
    }

    controller.ForceUpdates();
    lastEasyMode = easy;
}

void MeasureStepPoint::paint(juce::Graphics& g)
{
    g.setFont(context->GetBoldFont().withHeight(selected ? scSelectedFontHeight : scFontHeight));

    const auto r = GetCircleBounds();
    const auto state = step.Get(Properties::MeasureStepState).toString();
    juce::Colour textColour = juce::Colours::white;

    if (state == StepState::Disabled)
    {
        g.setColour(ColourPalette::gray1);
        g.fillEllipse(r);
        g.setColour(ColourPalette::darkGray1);
        g.fillEllipse(Inset(r, 1.3f));
        textColour = ColourPalette::gray1;
    }
    else if (state == StepState::Ready)
    {
        g.setColour(juce::Colour(255, 255, 255));
        g.fillEllipse(r);
        g.setColour(ColourPalette::gray2);
        g.fillEllipse(Inset(r, 1.3f));
        textColour = juce::Colour(255, 255, 255);
    }
    else if (state == StepState::InProgress)
    {
        // Progress is a fraction of a full turn. For example, 0.25 gives pi/2, so the coloured
        // slice runs from twelve to three o'clock and the grey slice runs from three o'clock round
        // to twelve. The inner disc then cuts both slices down to a ring.
        const auto angle = static_cast<float>(step.Get(Properties::AnalysisProgress)) * kTwoPi;
        g.setColour(ColourPalette::gray2);
        g.fillPath(Pie(r, angle, kTwoPi));
        g.setColour(selected ? ColourPalette::mainOrange : ColourPalette::brightGray);
        g.fillPath(Pie(r, 0.0f, angle));
        g.setColour(ColourPalette::gray0);
        g.fillEllipse(Inset(r, 1.6f));
    }
    else if (state == StepState::Ok)
    {
        g.setColour(ColourPalette::textGreen);
        g.fillEllipse(r);
    }
    else
    {
        // Every state other than the four named ones, a failed step included, draws a plain red
        // disc.
        g.setColour(ColourPalette::errorRed);
        g.fillEllipse(r);
    }

    g.setColour(textColour);
    // Numbers count from 1, so the layer's first child shows 1. The text is centred in the disc
    // and shortened with an ellipsis if it does not fit.
    g.drawText(juce::String(step.GetIndexInParent() + 1), r, juce::Justification::centred, true);
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
