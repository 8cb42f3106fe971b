#pragma once

// The strip above the wizard that shows how far the user has come: a line of fixed steps
// (milestones), each a disc with a three-row label below it ("STEP n", title, status). As the
// wizard's listener it looks the new step's progress up in the step table and moves an orange
// fill along the line to it in 0.25 s, on a slave of the context's update timer; the labels
// take their new status at once. Paints no background.
//
// Message thread only; construction, AddFixedStep and CurrentStepChanged allocate.

#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "CommonUI/AnimatedValue.h"
#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class WizardProgressBar : public juce::Component, public WizardComponent::Listener
{
public:
    // Length of the fill's move to a new step.
    static constexpr double scFillSeconds = 0.25;
    // Size of a fixed step's label and its top edge in the bar.
    static constexpr int scLabelWidth = 200;
    static constexpr int scLabelHeight = 39;
    static constexpr int scLabelTop = 38;

    // One milestone on the line.
    struct FixedStep
    {
        enum Status : std::int32_t
        {
            pending = 0,
            inProgress = 1,
            completed = 2
        };

        std::int32_t number = 0; // shown as "STEP n"
        std::int32_t status = 0; // rewritten whenever the label paints
        float position = 0.0f;   // 0 = left end of the line, 1 = right end
        juce::String title;
        Orn::Zinc::LambdaComponent label; // child of the bar, buffered to an image
    };

    // Loads the check mark "SVG/DoneNoCircle.svg" (none when missing) and attaches the fill's
    // timer to the context's update timer.
    explicit WizardProgressBar(AppContext& context);
    // Stops the fill and drops its callback before the labels go.
    ~WizardProgressBar() override;

    // Adds a milestone, keeps the list sorted by position (positions as given, not clamped) and
    // lays the labels out.
    void AddFixedStep(int number, float position, const juce::String& title);
    // The line's length in pixels, centred in the bar; the labels move at the next resized.
    void SetBarLength(int length);

    // The wizard switched: the target becomes the step's progress (the first step's for an
    // identifier not in the table), the labels repaint and the fill moves from where it is.
    void CurrentStepChanged(WizardComponent* wizard, juce::Identifier newStep) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // For tests.
    float GetTarget() const noexcept { return mTarget; }
    float GetDisplayedFill() const noexcept { return mDisplayedFill; }
    int GetCurrentIndex() const noexcept { return mCurrentIndex; }
    const std::vector<std::unique_ptr<FixedStep>>& GetFixedSteps() const noexcept { return mFixedSteps; }
    bool HasCheckMark() const noexcept { return mCheckMark != nullptr; }

private:
    float PositionToX(float position) const noexcept;
    void PaintLabel(FixedStep& step, juce::Graphics& g);

    AppContext& mAppContext;
    std::vector<std::unique_ptr<FixedStep>> mFixedSteps;
    Common::AnimatedValue mFill;
    float mDisplayedFill = 0.0f;
    float mTarget = 0.0f;
    int mBarLength = -1;
    int mCurrentIndex = 0;
    std::unique_ptr<juce::Drawable> mCheckMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WizardProgressBar)
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
