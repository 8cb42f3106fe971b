#pragma once

// The wizard page "LevelTesting": the play button starts and stops the engine's level test, a
// meter shows the microphone level on a scale that stretches the window from -30 to -10 dB, the
// "OKLabel" and the progress circle show while the level lies in that window, and once the
// engine reports a passed test ("LevelTestIsOK") the test widgets fade out, "DoneLevel" fades in
// and "Next" is enabled. The page also shows the context's room drawing in its placeholder
// "Component". A panel widget that is missing or of another type is skipped.
//
// Message thread only (construction, clicks, the result update drained from the context's queue,
// the meter and fade ticks of its master timer); allocates. Takes no lock: the level, window flag
// and progress it reads are the audio thread's atomics.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Common/State/UpdateFunction.h"
#include "CommonUI/AnimatedValue.h"
#include "Utils/Timer.h"
#include "Widgets/LambdaComponent.h"
#include "Widgets/LambdaMeter.h"

#include <functional>

namespace Orn::Products::VOR4::Analysis::Steps
{
class LevelTestingComponent : public VOR4WizardStepComponent
{
public:
    static constexpr double scFadeSeconds = 0.25;

    explicit LevelTestingComponent(AppContext& context);
    ~LevelTestingComponent() override;

    void resized() override {}
    // When shown: takes the room drawing over and hides "DoneLabel".
    void visibilityChanged() override;

    // Paints the test's progress p (0 ... 1) as a green arc clockwise from twelve o'clock.
    static void PaintProgress(juce::Graphics& g, juce::Rectangle<int> bounds, float progress);

private:
    template <typename Widget>
    Widget* Find(const char* name) const
    {
        return mBuilder != nullptr ? dynamic_cast<Widget*>(mBuilder->GetWidget(name)) : nullptr;
    }

    // The play button's value from a click: stops or starts the test.
    juce::var PlayClicked(const juce::var& playing);
    void MeterStep();
    void FadeStep(double value);
    void ResultStep();
    void FinishStep(bool ok);
    void PlaceRoomCanvas();
    // The panel's widget when it has the type the page expects of that name, else null.
    juce::Component* Widget(const char* name) const;
    void SetVisible(const char* name, bool visible);
    void SetAlpha(const char* name, float alpha);

    Common::State::UpdateFunction mResultUpdater;
    Common::AnimatedValue mFadeAnimation;
    Orn::Zinc::Timer mMeterTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelTestingComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
