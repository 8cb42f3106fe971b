// The fade between the play and edit sections, ticked by hand under the timer's test clock: the
// incoming section fades in over the outgoing one in 0.25 s, the outgoing one keeps alpha 1 and
// goes only at the end; a switch during a fade restarts from the new incoming section, and the
// interrupted fade's end never comes; the first step of every fade is one nominal master period.
#include "EditorTestSupport.h"

#include "Correction/State/Properties.h"
#include "Utils/Timer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace EditorTest;
namespace P = Correction::State::Properties;
namespace PanelId = Correction::State::ViewedMainPanelId;
using Correction::AudioProcessor;
using Correction::AudioProcessorEditor;

// Every timer of the process reads this clock for the test's life.
class ManualClock
{
public:
    ManualClock()
    {
        Orn::Zinc::Timer::SetClockForTesting([this] { return mNow; });
    }
    ~ManualClock() { Orn::Zinc::Timer::SetClockForTesting({}); }

    void Advance(double seconds) { mNow += seconds; }

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

private:
    double mNow = 1000.0;
};

double Eased(double p)
{
    return p < 0.5 ? 4.0 * p * p * p : 1.0 - (2.0 - 2.0 * p) * (2.0 - 2.0 * p) * (2.0 - 2.0 * p) / 2.0;
}

// One master tick `delta` seconds after the previous one, after setting the panel (when given).
struct Step
{
    const char* panel;
    double delta;
    // Expected afterwards: the fade's progress, and visibility and alpha of each section.
    double progress;
    bool playVisible;
    bool editVisible;
    double playAlpha;
    double editAlpha;
};

struct Scenario
{
    const char* name;
    const char* openedOn;
    std::vector<Step> steps;
};

// Alpha of a fading section after `progress`.
constexpr double kAfter1 = 0.064;       // the first step: 0.016 s of 0.25 s
constexpr double kAfter2 = 0.064 + 0.4; // then 0.1 s more

const Scenario kScenarios[] = {
    {"OpenedOnEdit",
     "PanelEdit",
     {
         // Any time may pass before the first tick: the first step is one nominal period.
         {nullptr, 5.0, kAfter1, true, true, 1.0, Eased(kAfter1)},
         {nullptr, 0.1, kAfter2, true, true, 1.0, Eased(kAfter2)},
         {nullptr, 0.1, kAfter2 + 0.4, true, true, 1.0, Eased(kAfter2 + 0.4)},
         // 0.216 s + 0.1 s: the fade ends, the play section goes.
         {nullptr, 0.1, 1.0, false, true, 1.0, 1.0},
         {nullptr, 0.1, 1.0, false, true, 1.0, 1.0},
     }},
    {"OpenedOnPlay",
     "PanelPlay",
     {
         {nullptr, 0.016, kAfter1, true, true, Eased(kAfter1), 1.0},
         {nullptr, 0.25, 1.0, true, false, 1.0, 1.0},
     }},
    {"EditThenPlayWithinAFade",
     "PanelPlay",
     {
         {nullptr, 0.3, kAfter1, true, true, Eased(kAfter1), 1.0},
         {nullptr, 0.3, 1.0, true, false, 1.0, 1.0},
         // EDIT after ten idle seconds: still one nominal period first.
         {"PanelEdit", 10.0, kAfter1, true, true, 1.0, Eased(kAfter1)},
         {nullptr, 0.1, kAfter2, true, true, 1.0, Eased(kAfter2)},
         // PLAY before the edit fade ended: edit back to 1, play from 0, and the edit fade's end
         // (which would hide the play section) never comes.
         {"PanelPlay", 0.05, kAfter1, true, true, Eased(kAfter1), 1.0},
         {nullptr, 0.1, kAfter2, true, true, Eased(kAfter2), 1.0},
         {nullptr, 0.1, kAfter2 + 0.4, true, true, Eased(kAfter2 + 0.4), 1.0},
         {nullptr, 0.1, 1.0, true, false, 1.0, 1.0},
         {nullptr, 1.0, 1.0, true, false, 1.0, 1.0},
     }},
    {"SamePanelAgainChangesNothing",
     "PanelEdit",
     {
         {nullptr, 0.3, kAfter1, true, true, 1.0, Eased(kAfter1)},
         {nullptr, 0.3, 1.0, false, true, 1.0, 1.0},
         // A write of the same value changes nothing, so nothing runs.
         {"PanelEdit", 0.1, 1.0, false, true, 1.0, 1.0},
     }},
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class PanelSwitch : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override { UseBuildResources(); }
};

TEST_P(PanelSwitch, IncomingSectionFadesInOverTheOutgoingOne)
{
    const auto& scenario = GetParam();
    ManualClock clock;
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    root.Set(P::ViewedMainPanelId, juce::String(scenario.openedOn));
    auto editor = OpenEditor(processor);
    juce::Component& play = editor->GetPlaySection();
    juce::Component& edit = editor->GetEditSection();

    // At once: both sections, the incoming one transparent in front of the other.
    const bool openedOnPlay = juce::String(scenario.openedOn) == PanelId::PanelPlay;
    EXPECT_TRUE(play.isVisible());
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ((openedOnPlay ? play : edit).getAlpha(), 0.0f);
    EXPECT_EQ((openedOnPlay ? edit : play).getAlpha(), 1.0f);

    int index = 0;
    for (const auto& step : scenario.steps)
    {
        SCOPED_TRACE(::testing::Message() << "step " << index++);
        if (step.panel != nullptr)
            root.Set(P::ViewedMainPanelId, juce::String(step.panel));
        clock.Advance(step.delta);
        Tick(*editor);

        EXPECT_NEAR(editor->GetPanelFade().progress, step.progress, 1e-9);
        EXPECT_EQ(play.isVisible(), step.playVisible);
        EXPECT_EQ(edit.isVisible(), step.editVisible);
        // Components keep their alpha in eight bits.
        EXPECT_NEAR(play.getAlpha(), step.playAlpha, 0.5 / 255.0 + 1e-6);
        EXPECT_NEAR(edit.getAlpha(), step.editAlpha, 0.5 / 255.0 + 1e-6);
        EXPECT_EQ(editor->GetPanelFade().IsRunning(), step.progress < 1.0);

        // The incoming section lies directly in front of the outgoing one while both show, and the
        // tabs and underline name the panel from the first frame.
        const bool playIn = root.Get(P::ViewedMainPanelId).toString() == PanelId::PanelPlay;
        if (play.isVisible() && edit.isVisible())
            EXPECT_EQ(ZIndex(playIn ? edit : play) + 1, ZIndex(playIn ? play : edit));
        auto& bar = editor->GetTopBar();
        EXPECT_EQ(bar.GetTabButton(AudioProcessorEditor::scPlayTab)->getToggleState(), playIn);
        EXPECT_EQ(bar.GetTabButton(AudioProcessorEditor::scEditTab)->getToggleState(), !playIn);
        EXPECT_EQ(bar.GetBuilder()->GetWidget("TabSubLine1")->isVisible(), playIn);
        EXPECT_EQ(bar.GetBuilder()->GetWidget("TabSubLine2")->isVisible(), !playIn);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PanelSwitch, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the editor in the middle of a fade leaves nothing behind that ticks later: a timer
// callback of a destroyed fade would touch deleted sections (ASan).
TEST(PanelSwitchClose, EditorClosedDuringAFadeLeavesNoTimerBehind)
{
    UseBuildResources();
    ManualClock clock;
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    auto editor = OpenEditor(processor);
    clock.Advance(0.1);
    Tick(*editor);
    root.Set(P::ViewedMainPanelId, PanelId::PanelEdit);
    Tick(*editor);
    ASSERT_TRUE(editor->GetPanelFade().IsRunning());
    editor.reset();

    // A new editor starts its own fade from the stored panel.
    editor = OpenEditor(processor);
    EXPECT_TRUE(editor->GetEditSection().isVisible());
    clock.Advance(0.3);
    Tick(*editor);
    clock.Advance(0.3);
    Tick(*editor);
    EXPECT_FALSE(editor->GetPlaySection().isVisible());
}
} // namespace
