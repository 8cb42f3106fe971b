// The wizard's page container: pages added and replaced, their visibility, owner and bounds,
// layout, the cross-fade on the context's update timer under the test clock, and destruction
// in the middle of a fade.
#include "Analysis/Widgets/WizardComponent.h"

#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using Orn::Products::VOR4::Analysis::Steps::StepData;
using Orn::Products::VOR4::Analysis::Widgets::WizardComponent;

// Two step ids; the tests only compare them with each other.
const juce::Identifier kIntro("Intro");
const juce::Identifier kSetup("AudioSetup");

// A page that records its hooks, presses and destruction.
class ProbePage : public WizardComponent::StepComponent
{
public:
    // Progress defaults to 0.5; only the step-data test passes its own value and checks it.
    explicit ProbePage(const juce::Identifier& id, float progress = 0.5f) : StepComponent({id, progress}) {}
    ~ProbePage() override
    {
        // `destroyed` lets a test see the end of a page the wizard owns, and `onDestroy` runs test
        // code from inside the destructor, which the mid-fade test uses to tick the update timer
        // during teardown.
        if (destroyed != nullptr)
            *destroyed = true;
        if (onDestroy)
            onDestroy();
    }

    // Hook counters; adding a page must leave both at zero.
    void WillShow() override { ++willShow; }
    void WasHidden() override { ++wasHidden; }
    void mouseDown(const juce::MouseEvent&) override { ++presses; }

    int willShow = 0;
    int wasHidden = 0;
    int presses = 0;
    bool* destroyed = nullptr;
    std::function<void()> onDestroy;
};

// Counts CurrentStepChanged calls; the mid-fade destruction test expects none.
struct CountingListener : WizardComponent::Listener
{
    void CurrentStepChanged(WizardComponent*, juce::Identifier) override { ++calls; }
    int calls = 0;
};

class WizardComponentTest : public RoomTest::RoomFixture
{
protected:
    // The wizard is built after RoomFixture's context and manual clock, so its fade runs under the
    // test clock. Its non-zero origin (10, 20) shows that pages get local bounds.
    void SetUp() override
    {
        RoomFixture::SetUp();
        wizard = std::make_unique<WizardComponent>(*context);
        wizard->setBounds(10, 20, 300, 200);
    }

    // The wizard goes first, because RoomFixture::TearDown resets the clock and context it was
    // built on.
    void TearDown() override
    {
        wizard.reset();
        RoomFixture::TearDown();
    }

    // The wizard takes ownership; the returned pointer stays valid only until a later page under
    // the same id replaces and destroys it.
    ProbePage* Add(const juce::Identifier& id)
    {
        auto page = std::make_unique<ProbePage>(id);
        auto* raw = page.get();
        wizard->AddStep(std::move(page));
        return raw;
    }

    // A fade restarted as the step switch starts it: the overlay at full opacity, fading from 1
    // to 0 on the update timer.
    void StartFade()
    {
        auto& fade = wizard->GetFadeForTesting();
        auto& overlay = wizard->GetOverlayForTesting();
        // Stopping first makes StartTimer begin a fresh run, whose first tick counts the update
        // timer's period instead of the clock.
        fade.timer.StopTimer();
        fade.startValue = 1.0;
        fade.endValue = 0.0;
        fade.progress = 0.0;
        fade.currentValue = 1.0;
        overlay.setAlpha(1.0f);
        overlay.setVisible(true);
        fade.timer.StartTimer();
    }

    bool IsChild(const juce::Component* component) const { return wizard->getIndexOfChildComponent(component) >= 0; }

    std::unique_ptr<WizardComponent> wizard;
};

// The curve the fade is expected to follow: t = 0.25 gives 2 × 0.0625 = 0.125, t = 0.75 gives 1 −
// 0.5² / 2 = 0.875, and both branches give 0.5 at t = 0.5.
double EaseInOutQuad(double t)
{
    return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
}

TEST_F(WizardComponentTest, AddedPagesAreVisibleOnlyUnderTheCurrentStepWithoutHooks)
{
    struct Case
    {
        const char* name;
        std::optional<juce::Identifier> current; // none: no step switched to yet
        juce::Identifier page;
        bool visible;
    };
    const Case cases[] = {
        {"before any current step", std::nullopt, kIntro, false},
        {"under the current step", kIntro, kIntro, true},
        {"under another step", kSetup, kIntro, false},
    };

    for (const auto& c : cases)
    {
        // Each case uses a fresh wizard, which destroys the previous one together with its page.
        wizard = std::make_unique<WizardComponent>(*context);
        wizard->setBounds(10, 20, 300, 200);
        // The current step is set before the page exists, so AddStep alone must decide the page's
        // visibility.
        if (c.current)
            wizard->SetCurrentStep(*c.current);

        auto* page = Add(c.page);
        EXPECT_TRUE(IsChild(page)) << c.name;
        EXPECT_EQ(page->isVisible(), c.visible) << c.name;
        // Adding a page never runs the hooks, even when the page becomes visible.
        EXPECT_EQ(page->willShow, 0) << c.name;
        EXPECT_EQ(page->wasHidden, 0) << c.name;
        EXPECT_EQ(page->GetOwner(), wizard.get()) << c.name;
        EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 300, 200)) << c.name;
    }
}

TEST_F(WizardComponentTest, ANullPageChangesNothing)
{
    auto* intro = Add(kIntro);
    const int children = wizard->getNumChildComponents();

    // A null page is ignored, with no child added and no existing page touched.
    wizard->AddStep(nullptr);

    EXPECT_EQ(wizard->getNumChildComponents(), children);
    EXPECT_TRUE(IsChild(intro));
}

TEST_F(WizardComponentTest, ASecondPageUnderTheSameStepReplacesAndDestroysTheFirst)
{
    wizard->SetCurrentStep(kIntro);
    bool firstDestroyed = false;
    auto* first = Add(kIntro);
    first->destroyed = &firstDestroyed;
    auto* other = Add(kSetup);
    const int children = wizard->getNumChildComponents();

    // One page leaves and one joins, so the child count is unchanged; `first` now dangles and is
    // only compared by address below.
    auto* second = Add(kIntro);

    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(wizard->getNumChildComponents(), children);
    EXPECT_TRUE(IsChild(second));
    EXPECT_TRUE(IsChild(other));
    EXPECT_TRUE(second->isVisible());
    for (int i = 0; i < wizard->getNumChildComponents(); ++i)
        EXPECT_NE(wizard->getChildComponent(i), static_cast<juce::Component*>(first)) << i;
}

TEST_F(WizardComponentTest, TheOverlayStaysAbovePagesAddedLater)
{
    auto& overlay = wizard->GetOverlayForTesting();
    // The overlay is a child from construction but hidden until a fade.
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(IsChild(&overlay));

    for (const auto& id : {kIntro, kSetup, juce::Identifier("Save")})
    {
        Add(id);
        // Every page added later must go beneath the overlay, which keeps the last child index.
        EXPECT_EQ(wizard->getIndexOfChildComponent(&overlay), wizard->getNumChildComponents() - 1) << id.toString();
    }
}

TEST_F(WizardComponentTest, PagesKeepTheirStepDataAndFollowTheWizardsSize)
{
    const ProbePage alone(kSetup, 0.375f);
    EXPECT_EQ(alone.GetStepData().id, kSetup);
    EXPECT_EQ(alone.GetStepData().progress, 0.375f);
    // A page that was never added has no owner.
    EXPECT_EQ(alone.GetOwner(), nullptr);

    wizard->SetCurrentStep(kIntro);
    std::vector<ProbePage*> pages{Add(kIntro), Add(kSetup), Add(juce::Identifier("Done"))};

    // Resizing lays out every page, including hidden ones, and the overlay to the wizard's local
    // bounds.
    wizard->setBounds(40, 50, 640, 480);

    const juce::Rectangle<int> local(0, 0, 640, 480);
    for (auto* page : pages)
        EXPECT_EQ(page->getBounds(), local) << page->GetStepData().id.toString();
    EXPECT_EQ(wizard->GetOverlayForTesting().getBounds(), local);
}

TEST_F(WizardComponentTest, TheOverlayFadesOutOnTheUpdateTimerAndLetsPressesThrough)
{
    wizard->setVisible(true);
    wizard->SetCurrentStep(kIntro);
    auto* page = Add(kIntro);
    auto& overlay = wizard->GetOverlayForTesting();
    auto& fade = wizard->GetFadeForTesting();
    StartFade();

    // A press over the overlay reaches the page beneath.
    const juce::Point<int> inside(150, 100);
    auto* target = wizard->getComponentAt(inside);
    // At full opacity, the hit test still finds the page, not the overlay, so the overlay takes no
    // mouse presses.
    ASSERT_EQ(target, static_cast<juce::Component*>(page));
    Orn::Test::Click(*target, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(page->presses, 1);

    // The first tick after a start counts the update timer's period, the others the clock.
    const double period = context->GetMasterTimer().GetInterval() * 0.001;
    double elapsed = 0.0;
    int tick = 0;
    for (const double step : {0.1, 0.1, 0.1, 0.1})
    {
        ++tick;
        clock->Tick(step);
        // With a period of about 0.033 s and a 0.25 s fade, elapsed runs 0.033, 0.133, 0.233 and
        // 0.333. At tick 3, progress is about 0.933 and alpha is about (0.133)² / 2 ≈ 0.009; at
        // tick 4, the fade is done.
        elapsed += tick == 1 ? period : step;
        const double progress = std::min(elapsed / WizardComponent::scFadeSeconds, 1.0);
        const bool done = elapsed >= WizardComponent::scFadeSeconds;

        // The tolerance is under one step of 8-bit alpha.
        EXPECT_NEAR(overlay.getAlpha(), 1.0 - EaseInOutQuad(progress), 0.6 / 255.0) << "tick " << tick;
        EXPECT_EQ(overlay.isVisible(), !done) << "tick " << tick;
        EXPECT_EQ(fade.IsRunning(), !done) << "tick " << tick;
        if (done)
        {
            EXPECT_EQ(overlay.getAlpha(), 0.0f);
            break;
        }
        // While the fade runs, presses still reach the page.
        EXPECT_EQ(wizard->getComponentAt(inside), static_cast<juce::Component*>(page)) << "tick " << tick;
    }
    EXPECT_EQ(tick, 4); // 0.033 + 0.1 + 0.1 < 0.25 <= 0.033 + 0.3

    // Nothing moves on later ticks.
    clock->Tick(0.1);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(page->isVisible());
}

TEST_F(WizardComponentTest, DestroyedMidFadeItCallsNothingAndLeavesTheUpdateTimer)
{
    // Dropping the fixture's wizard first keeps it out of the slave-count baseline.
    wizard.reset();
    auto& master = context->GetMasterTimer();
    const auto slavesBefore = master.GetSlaves().size();

    CountingListener listener;
    int values = 0;
    int finished = 0;
    int valuesDuringDestruction = 0;
    int finishedDuringDestruction = 0;

    wizard = std::make_unique<WizardComponent>(*context);
    wizard->setSize(300, 200);
    wizard->SetCurrentStep(kIntro);
    wizard->SetListener(&listener);
    auto* page = Add(kIntro);
    auto& fade = wizard->GetFadeForTesting();
    // The new wizard adds exactly one slave to the update timer, and it is the fade's timer.
    EXPECT_EQ(master.GetSlaves().size(), slavesBefore + 1);
    EXPECT_EQ(fade.timer.GetMaster(), &master);

    StartFade();
    // Count the fade's callbacks, which still do their work.
    fade.valueCallback = [&, original = fade.valueCallback](double value) {
        ++values;
        original(value);
    };
    fade.finishedCallback = [&, original = fade.finishedCallback] {
        ++finished;
        original();
    };
    clock->Tick(0.1);
    clock->Tick(0.1);
    // Two ticks give about 0.033 + 0.1 s of elapsed time, under 0.25 s, so the fade is still
    // running when destruction starts.
    ASSERT_EQ(values, 2);
    ASSERT_TRUE(fade.IsRunning());

    // A page that ticks the update timer as it goes: the fade must already be still, or it
    // would end and hide an overlay that is on its way out.
    page->onDestroy = [&] {
        const int valuesSoFar = values;
        const int finishedSoFar = finished;
        clock->Tick(0.2);
        valuesDuringDestruction = values - valuesSoFar;
        finishedDuringDestruction = finished - finishedSoFar;
    };
    // The page's destructor ticks 0.2 s, enough to finish the fade; any value or finished call at
    // that point means the fade was still attached to the update timer.
    wizard.reset();

    EXPECT_EQ(valuesDuringDestruction, 0);
    EXPECT_EQ(finishedDuringDestruction, 0);
    EXPECT_EQ(master.GetSlaves().size(), slavesBefore);

    // Later ticks must reach nothing either, because the fade left the update timer's slaves.
    clock->Tick(0.2);
    clock->Tick(0.2);
    EXPECT_EQ(values, 2);
    EXPECT_EQ(finished, 0);
    // SetCurrentStep ran before SetListener, and destruction sends no notification, so the
    // listener was never called.
    EXPECT_EQ(listener.calls, 0);
}
} // namespace
