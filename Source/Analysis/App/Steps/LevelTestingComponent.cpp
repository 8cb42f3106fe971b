/*
 * Drives the level-test page. A play click starts or stops the engine's test, and each
 * master-timer tick polls the input level, the window flag and the progress. A change of
 * LevelTestIsOK runs ResultStep: it snaps any running fade to its end, then either fades the test
 * widgets out or restores them. Widgets are looked up through the builder on each use, so one that
 * is absent or of the wrong type drops only its own effect.
 */
#include "Analysis/App/Steps/LevelTestingComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "CommonUI/EasingFunctions.h"
#include "DataStructures/NonlinearRange.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace Properties = State::Properties;

namespace
{
// The widgets that fade out when the test passes.
const char* const kTestWidgets[] = {"MicLevelMeter", "InputLabel", "CorrectStart",      "CorrectLabel",
                                    "CorrectEnd",    "OKLabel",    "TestProgressCircle"};

// -70 ... 0 dB with the window -30 ... -10 dB stretched over a third of the meter.
Orn::Zinc::NonlinearRange MeterScale()
{
    // -30 dB maps to about 0.583 and -10 dB to about 0.917, so the 20 dB window takes a third of
    // the travel and the 40 dB below it take 0.583.
    Orn::Zinc::NonlinearRange range(-70.0, 0.0);
    range.addPoint(-70.0, 0.0);
    range.addPoint(-30.0, 0.5833332);
    range.addPoint(-10.0, 0.916573912);
    range.addPoint(0.0, 1.0);
    return range;
}
// The type each widget of the panel must have; one of another type counts as absent.
bool HasItsType(const juce::String& name, juce::Component& widget)
{
    // Checked in this order, so "DoneLabel" and "OKLabel" must be Labels, and an unlisted name
    // such as "TestProgressCircle" or "Component" must be a LambdaComponent.
    if (name.endsWith("Label"))
        return dynamic_cast<juce::Label*>(&widget) != nullptr;
    if (name == "Playbutton" || name == "DoneLevel")
        return dynamic_cast<Orn::Zinc::LambdaButton*>(&widget) != nullptr;
    if (name == "MicLevelMeter")
        return dynamic_cast<Orn::Zinc::LambdaMeter*>(&widget) != nullptr;
    return dynamic_cast<Orn::Zinc::LambdaComponent*>(&widget) != nullptr;
}
} // namespace

LevelTestingComponent::LevelTestingComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("LevelTesting")))
{
    auto* play = Find<Orn::Zinc::LambdaButton>("Playbutton");
    // The play button is bound only when both done widgets exist with their types; otherwise
    // clicks do nothing to the test.
    if (play != nullptr && Find<juce::Label>("DoneLabel") != nullptr
        && Find<Orn::Zinc::LambdaButton>("DoneLevel") != nullptr)
    {
        mController.BindButton(
            play, Properties::IsPlayingTest,
            [](Orn::Zinc::LambdaButton* button, const juce::var& value) {
                button->setToggleState(static_cast<bool>(value), juce::dontSendNotification);
            },
            [this](Orn::Zinc::LambdaButton*, const juce::var& value) { return PlayClicked(value); });
    }

    if (auto* meter = Find<Orn::Zinc::LambdaMeter>("MicLevelMeter"))
    {
        meter->SetRange(MeterScale());
        // Polls on the context's master timer. Without a meter nothing polls, so OKLabel and the
        // progress circle never update.
        mMeterTimer.SetTimerCallback([this] { MeterStep(); });
        mMeterTimer.AttachToMaster(&mAppContext.GetMasterTimer());
        mMeterTimer.StartTimer();
    }

    PlaceRoomCanvas();

    mFadeAnimation.SetDuration(scFadeSeconds);
    mFadeAnimation.timer.AttachToMaster(&mAppContext.GetMasterTimer());
    mFadeAnimation.SetEasingFunction(Common::EasingFunctions::easeInOutQuad);
    mFadeAnimation.SetValueCallback([this](double value) { FadeStep(value); });

    mResultUpdater.SetUpdate([this] { ResultStep(); });
    mResultUpdater.SetTriggerProperties({Properties::LevelTestIsOK});
    mResultUpdater.AttachTo(&mController, true);
}

LevelTestingComponent::~LevelTestingComponent()
{
    // Stopped before the members go, so no tick or update calls into a page that is being
    // destroyed.
    mMeterTimer.StopTimer();
    mFadeAnimation.timer.StopTimer();
    mResultUpdater.Detach();
}

void LevelTestingComponent::visibilityChanged()
{
    if (!isVisible())
        return;
    PlaceRoomCanvas();
    // Hidden on every show, so a done label from an earlier pass does not linger until the next
    // result.
    SetVisible("DoneLabel", false);
}

void LevelTestingComponent::PaintProgress(juce::Graphics& g, juce::Rectangle<int> bounds, float progress)
{
    const auto area = bounds.toFloat();
    // Inset by half the 3 px stroke so the arc stays inside the bounds; clamped to 0 for bounds
    // under 3 px.
    const auto ellipse =
        juce::Rectangle<float>(area.getX() + 1.5f, area.getY() + 1.5f, std::max(area.getWidth() - 3.0f, 0.0f),
                               std::max(area.getHeight() - 3.0f, 0.0f));
    juce::Path arc;
    // The sweep is progress·2π; for example, progress 0.5 ends the arc at six o'clock.
    arc.addArc(ellipse.getX(), ellipse.getY(), ellipse.getWidth(), ellipse.getHeight(), 0.0f, progress * 6.2831855f,
               true);
    g.setColour(juce::Colour::fromRGB(128, 205, 56));
    g.strokePath(arc, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::var LevelTestingComponent::PlayClicked(const juce::var& playing)
{
    auto& engine = mAppContext.GetEngine();
    if (static_cast<bool>(playing))
    {
        engine.GetAnalysisEngine().StopLevelTest();
    }
    else
    {
        // Without a running device a test would never run: the page stays "not tested".
        if (!(engine.GetAnalysisEngine().getSampleRate() > 0.0))
            return playing;
        engine.CheckDeviceInterference();
        engine.GetAnalysisEngine().StartLevelTest();
    }
    SetVisible("DoneLabel", false);
    SetVisible("DoneLevel", false);
    return !static_cast<bool>(playing);
}

void LevelTestingComponent::MeterStep()
{
    auto& analysis = mAppContext.GetEngine().GetAnalysisEngine();
    if (auto* meter = Find<Orn::Zinc::LambdaMeter>("MicLevelMeter"))
        meter->SetValue(analysis.GetInputLevelDb());

    // The engine's flag is a float; any value above 0.5 counts as inside the window.
    const bool ok = analysis.IsInputLevelOk() > 0.5f;
    SetVisible("OKLabel", ok);
    SetVisible("TestProgressCircle", ok);

    if (auto* circle = Find<Orn::Zinc::LambdaComponent>("TestProgressCircle"))
    {
        const auto progress = analysis.GetLevelTestProgress();
        circle->SetPaint([progress](Orn::Zinc::LambdaComponent* self, juce::Graphics& g) {
            PaintProgress(g, self->getLocalBounds(), progress);
        });
    }
}

void LevelTestingComponent::FadeStep(double value)
{
    // Example: value 0.25 gives the seven test widgets alpha 0.75 and DoneLevel alpha 0.25.
    for (const auto* name : kTestWidgets)
        SetAlpha(name, static_cast<float>(1.0 - value));
    SetAlpha("DoneLevel", static_cast<float>(value));
}

void LevelTestingComponent::ResultStep()
{
    const bool ok = static_cast<bool>(mAppContext.GetRootNode().Get(Properties::LevelTestIsOK));

    // A fade still running ends at once, without its finished callback.
    mFadeAnimation.timer.StopTimer();
    // Snapping to the end value keeps widgets from being left half-faded when a new result
    // interrupts a fade.
    mFadeAnimation.progress = 1.0;
    mFadeAnimation.currentValue = mFadeAnimation.endValue;
    FadeStep(mFadeAnimation.endValue);

    mFadeAnimation.SetFinishedCallback([this, ok] { FinishStep(ok); });
    if (ok)
    {
        SetVisible("DoneLevel", true);
        SetVisible("DoneLabel", true);
        // Restarts the fade from 0 to 1; FinishStep(true) runs only when it completes.
        mFadeAnimation.startValue = 0.0;
        mFadeAnimation.endValue = 1.0;
        mFadeAnimation.progress = 0.0;
        mFadeAnimation.currentValue = 0.0;
        mFadeAnimation.timer.StartTimer();
    }
    else
    {
        // A failed result gets no fade: the test view comes back at once.
        FinishStep(false);
    }

    if (auto* next = GetNextButton())
        next->setEnabled(ok);
}

void LevelTestingComponent::FinishStep(bool ok)
{
    for (const auto* name : {"MicLevelMeter", "InputLabel", "CorrectStart", "CorrectLabel", "CorrectEnd"})
    {
        SetVisible(name, !ok);
        SetAlpha(name, 1.0f);
    }
    // OKLabel's visibility is left to MeterStep, which sets it on each tick; alpha 0 keeps it
    // unseen after a pass.
    SetAlpha("OKLabel", ok ? 0.0f : 1.0f);
    SetAlpha("TestProgressCircle", 1.0f);
    SetVisible("TestProgressCircle", !ok);
    SetVisible("DoneLevel", ok);
    SetAlpha("DoneLevel", 1.0f);
}

void LevelTestingComponent::PlaceRoomCanvas()
{
    auto* placeholder = Find<Orn::Zinc::LambdaComponent>("Component");
    if (placeholder == nullptr)
        return;
    auto& canvas = mAppContext.GetRoomCanvas();
    const auto area = placeholder->getBounds();
    // Adding the context's single canvas here moves it off any page that held it, which is why
    // visibilityChanged places it again.
    addAndMakeVisible(canvas);
    canvas.toFront(false);
    // Example: a placeholder at (10, 20, 300, 200) gives the canvas (11, 21, 298, 198).
    canvas.setBounds(area.getX() + 1, area.getY() + 1, std::max(area.getWidth() - 2, 0),
                     std::max(area.getHeight() - 2, 0));
}

juce::Component* LevelTestingComponent::Widget(const char* name) const
{
    auto* widget = mBuilder != nullptr ? mBuilder->GetWidget(name) : nullptr;
    // Adds the name's expected type from HasItsType, so SetVisible and SetAlpha act only on
    // widgets of the type the page expects.
    return widget != nullptr && HasItsType(name, *widget) ? widget : nullptr;
}

void LevelTestingComponent::SetVisible(const char* name, bool visible)
{
    if (auto* widget = Widget(name))
        widget->setVisible(visible);
}

void LevelTestingComponent::SetAlpha(const char* name, float alpha)
{
    if (auto* widget = Widget(name))
        widget->setAlpha(alpha);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
