/*
 * Draws the progress strip and keeps its state in step with the wizard. CurrentStepChanged turns
 * the new step's progress into mTarget and mCurrentIndex, repaints every label and animates
 * mDisplayedFill toward mTarget. paint draws discs and lines from the animated mDisplayedFill.
 * Each label's paint function, PaintLabel, works out its status from mTarget and mCurrentIndex
 * instead. mFixedSteps stays sorted by position, and PositionToX maps a position to pixels on a
 * line of mBarLength centred in the bar; both paint and resized use it.
 */
#include "Analysis/Widgets/WizardProgressBar.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "CommonUI/EasingFunctions.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace Palette = Common::ColourPalette;

// Vertical centre shared by the line and every disc; Square centres its squares on it.
constexpr float kLineY = 24.0f;
constexpr float kLineGap = 20.0f; // between a disc's centre and the line
constexpr float kLineThickness = 3.0f;
constexpr float kFinalOutlineThickness = 2.0f;
constexpr float kDiscSize = 14.333f;
constexpr float kDotSize = 10.333f;
constexpr float kFinalDiscSize = 17.333f;
constexpr float kCheckMarkSize = 9.333f;
constexpr int kDoneNumber = 6; // the fixed step whose title turns green on "Done"
const juce::String kCheckMarkPath{"SVG/DoneNoCircle.svg"};
const juce::String kDoneStep{"Done"};

// Square(100, 14.333f) gives {92.83, 16.83, 14.333, 14.333}, a square centred on (100, kLineY).
juce::Rectangle<float> Square(float centreX, float size)
{
    return {centreX - size * 0.5f, kLineY - size * 0.5f, size, size};
}

// Draws in the current colour. fromX may lie right of toX, which is how lines back to a previous
// disc are drawn.
void StrokeLine(juce::Graphics& g, float fromX, float toX)
{
    juce::Path line;
    line.startNewSubPath(fromX, kLineY);
    line.lineTo(toX, kLineY);
    g.strokePath(line,
                 juce::PathStrokeType(kLineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

juce::Colour StatusColour(std::int32_t status)
{
    switch (status)
    {
        case WizardProgressBar::FixedStep::pending: return Palette::pendingState;
        case WizardProgressBar::FixedStep::inProgress: return Palette::mainOrange;
        // Any value other than pending or inProgress is treated as completed.
        default: return Palette::textGreen;
    }
}

const char* StatusText(std::int32_t status)
{
    switch (status)
    {
        case WizardProgressBar::FixedStep::pending: return "Pending";
        case WizardProgressBar::FixedStep::inProgress: return "In Progress";
        default: return "Completed";
    }
}
} // namespace

WizardProgressBar::WizardProgressBar(AppContext& context)
    : mAppContext(context), mCheckMark(context.CreateSVG(kCheckMarkPath))
{
    mFill.timer.AttachToMaster(&context.GetMasterTimer());
    mFill.SetEasingFunction(Common::EasingFunctions::easeInOutQuad);
    mFill.SetDuration(scFillSeconds);
    // Each tick repaints only the bar. The labels are separate buffered children and keep their
    // image.
    mFill.SetValueCallback([this](double value) {
        mDisplayedFill = static_cast<float>(value);
        repaint();
    });
}

WizardProgressBar::~WizardProgressBar()
{
    mFill.timer.StopTimer();
    mFill.valueCallback = nullptr;
}

// The vector holds unique_ptrs, so sorting moves pointers, not records. The record captured by the
// label's lambda and the label child stay where they are.
void WizardProgressBar::AddFixedStep(int number, float position, const juce::String& title)
{
    auto step = std::make_unique<FixedStep>();
    step->number = number;
    step->position = position;
    step->title = title;
    auto* record = step.get();
    // A buffered label re-renders only when repainted itself, which is why CurrentStepChanged
    // repaints each label explicitly.
    step->label.setBufferedToImage(true);
    step->label.SetPaint([this, record](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { PaintLabel(*record, g); });

    mFixedSteps.push_back(std::move(step));
    // Stable, so milestones at equal positions keep the order they were added in.
    std::stable_sort(mFixedSteps.begin(), mFixedSteps.end(),
                     [](const auto& a, const auto& b) { return a->position < b->position; });

    addAndMakeVisible(record->label);
    resized();
}

void WizardProgressBar::SetBarLength(int length)
{
    mBarLength = length;
    repaint();
}

void WizardProgressBar::CurrentStepChanged(WizardComponent*, juce::Identifier newStep)
{
    // Clamped to [0, 1] so the fill never leaves the line.
    mTarget = juce::jlimit(0.0f, 1.0f, Steps::FindStep(newStep).progress);

    // Scans from the right for the last milestone at or before the target. With positions 0, 0.25,
    // 0.5 and 1.0 and a target of 0.4, the index is 1. When no milestone qualifies, it stays 0.
    mCurrentIndex = 0;
    for (int i = static_cast<int>(mFixedSteps.size()) - 1; i >= 0; --i)
    {
        if (mFixedSteps[static_cast<size_t>(i)]->position <= mTarget)
        {
            mCurrentIndex = i;
            break;
        }
    }

    for (auto& step : mFixedSteps)
        step->label.repaint();

    // Starts from the fill as it is now, so a switch during a move carries on from there instead
    // of jumping.
    mFill.timer.StopTimer();
    mFill.progress = 0.0;
    mFill.startValue = mDisplayedFill;
    mFill.currentValue = mDisplayedFill;
    mFill.endValue = mTarget;
    mFill.timer.StartTimer();
}

float WizardProgressBar::PositionToX(float position) const noexcept
{
    // Centres the line. With a width of 800 and a length of 600, x0 is 100 and position 0.5 maps
    // to x 400.
    const float x0 = static_cast<float>(getWidth() - mBarLength) * 0.5f;
    return position * static_cast<float>(mBarLength) + x0;
}

void WizardProgressBar::paint(juce::Graphics& g)
{
    const auto count = mFixedSteps.size();
    for (size_t i = 0; i < count; ++i)
    {
        const float p = mFixedSteps[i]->position;
        const float x = PositionToX(p);
        // Compared with the animated fill, so discs light up as the fill passes them, while labels
        // already show the target's status.
        const bool reached = p <= mDisplayedFill;
        // Lines to neighbours that exist only: a list need not end at 1.0 nor hold two steps.
        const bool hasPrevious = i > 0;
        const bool hasNext = i + 1 < count;

        // The milestone at exactly 1.0 gets the larger outlined disc with the check mark instead
        // of a dot.
        if (p == 1.0f)
        {
            const auto disc = Square(x, kFinalDiscSize);
            g.setColour(Palette::progBarOff);
            g.fillEllipse(disc);
            if (reached)
            {
                g.setColour(Palette::mainOrange);
                // Lines stop kLineGap short of both disc centres.
                if (hasPrevious)
                    StrokeLine(g, x - kLineGap, PositionToX(mFixedSteps[i - 1]->position) + kLineGap);
            }
            else
            {
                g.setColour(Palette::progBarOff);
            }
            g.drawEllipse(disc, kFinalOutlineThickness);

            if (mCheckMark != nullptr)
            {
                // The drawable is recoloured in place and keeps its colours between paints. So
                // each branch also replaces the colour the other branch may have left.
                if (reached)
                {
                    mCheckMark->replaceColour(juce::Colours::black, Palette::brightOrange);
                    mCheckMark->replaceColour(Palette::gray1, Palette::brightOrange);
                }
                else
                {
                    mCheckMark->replaceColour(juce::Colours::black, Palette::gray1);
                    mCheckMark->replaceColour(Palette::brightOrange, Palette::gray1);
                }
                mCheckMark->drawWithin(g, Square(x, kCheckMarkSize), juce::RectanglePlacement::centred, 1.0f);
            }
        }
        else if (!reached)
        {
            // A disc not yet reached is grey, with a grey line on to the next milestone.
            g.setColour(Palette::progBarOff);
            g.fillEllipse(Square(x, kDiscSize));
            if (hasNext)
                StrokeLine(g, x + kLineGap, PositionToX(mFixedSteps[i + 1]->position) - kLineGap);
        }
        else
        {
            g.setColour(Palette::progBarOff);
            g.fillEllipse(Square(x, kDiscSize));
            g.setColour(Palette::mainOrange);
            g.fillEllipse(Square(x, kDotSize));
            // No orange line leads into a milestone at 0, since the fill starts there.
            if (p > 0.0f && hasPrevious)
                StrokeLine(g, x - kLineGap, PositionToX(mFixedSteps[i - 1]->position) + kLineGap);
            if (hasNext)
            {
                g.setColour(Palette::progBarOff);
                StrokeLine(g, x + kLineGap, PositionToX(mFixedSteps[i + 1]->position) - kLineGap);
            }
            // Compares the 1-based number with the 0-based current index, so mCurrentIndex 1 picks
            // the milestone numbered 2. Its orange segment reaches mTarget's x straight away, over
            // the grey line just drawn.
            if (mFixedSteps[i]->number == mCurrentIndex + 1)
            {
                g.setColour(Palette::mainOrange);
                StrokeLine(g, x + kLineGap, PositionToX(mTarget));
            }
        }
    }
}

void WizardProgressBar::PaintLabel(FixedStep& step, juce::Graphics& g)
{
    // The status is part of the record: the label decides it as it paints.
    const int width = step.label.getWidth();
    // A 39-pixel label gives rows 13 high at y 0, 13 and 26.
    const int rowHeight = step.label.getHeight() / 3;
    const auto font = mAppContext.GetRegularFont();
    constexpr int kMaxLines = 2;
    constexpr float kMinScale = 0.0f;

    g.setColour(Palette::lightText);
    g.setFont(font.withPointHeight(10.0f));
    g.drawFittedText("STEP " + juce::String(step.number), 0, 0, width, rowHeight, juce::Justification::centredLeft,
                     kMaxLines, kMinScale);

    // Green only for milestone 6 while the root's viewed step is "Done".
    const bool done = step.number == kDoneNumber
                      && mAppContext.GetRootNode().Get(State::Properties::ViewedStepId).toString() == kDoneStep;
    g.setColour(done ? Palette::textGreen : juce::Colours::white);
    g.setFont(font.withPointHeight(12.0f));
    g.drawFittedText(step.title, 0, rowHeight, width, rowHeight, juce::Justification::centredLeft, kMaxLines,
                     kMinScale);

    // Found by address, since a record does not store its index. A record not in the list ends at
    // the list's size and so never counts as in progress.
    int index = 0;
    while (index < static_cast<int>(mFixedSteps.size()) && mFixedSteps[static_cast<size_t>(index)].get() != &step)
        ++index;
    // With positions 0, 0.25 and 0.5, a target of 0.4 and current index 1, the labels read
    // completed, in progress and pending.
    if (step.position > mTarget)
        step.status = FixedStep::pending;
    else if (index == mCurrentIndex)
        step.status = FixedStep::inProgress;
    else
        step.status = FixedStep::completed;
    g.setColour(StatusColour(step.status));

    // Every label stores its status, but only numbers 2 to 5 print it.
    if (step.number >= 2 && step.number <= 5)
    {
        g.setFont(font.withPointHeight(9.0f));
        g.drawFittedText(StatusText(step.status), 0, 2 * rowHeight, width, rowHeight, juce::Justification::centredLeft,
                         kMaxLines, kMinScale);
    }
}

void WizardProgressBar::resized()
{
    for (auto& step : mFixedSteps)
    {
        const int centre = juce::roundToInt(PositionToX(step->position));
        // Aligns the label's left edge with the disc's: a centre of 400 gives 392.83, truncated to
        // 392. The 200-pixel label then extends to the right.
        const int left = static_cast<int>(static_cast<float>(centre) - kDiscSize * 0.5f);
        step->label.setBounds(left, scLabelTop, scLabelWidth, scLabelHeight);
    }
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
