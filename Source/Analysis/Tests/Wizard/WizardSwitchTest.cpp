// The wizard's step switch: the order of hiding, storing, telling and showing; the current step
// again, an unknown step and no listener; the picture laid over the switch and its fade on the
// update timer under the test clock, also for two switches within one fade; the picture's scale.
#include "Analysis/Widgets/WizardComponent.h"

#include "WidgetTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Analysis::Steps::StepData;
using Orn::Products::VOR4::Analysis::Widgets::WizardComponent;

const juce::Identifier kIntro("Intro");
const juce::Identifier kSetup("AudioSetup");
const juce::Identifier kSave("Save");
const juce::Identifier kUnknown("NoSuchStep");

using Journal = std::vector<std::string>;

// A page in one solid colour that notes its hooks and visibility changes in a shared journal.
class RecordingPage : public WizardComponent::StepComponent
{
public:
    RecordingPage(const juce::Identifier& id, juce::Colour colour, Journal& journal)
        : StepComponent({id, 0.5f}), mColour(colour), mJournal(journal)
    {
    }

    void WillShow() override { Note("WillShow"); }
    void WasHidden() override { Note("WasHidden"); }
    void visibilityChanged() override { Note(isVisible() ? "shown" : "hidden"); }
    void paint(juce::Graphics& g) override { g.fillAll(mColour); }

private:
    void Note(const char* what) { mJournal.push_back(GetStepData().id.toString().toStdString() + " " + what); }

    juce::Colour mColour;
    Journal& mJournal;
};

// Notes each call with what the wizard shows at that moment.
class RecordingListener : public WizardComponent::Listener
{
public:
    explicit RecordingListener(Journal& journal) : mJournal(journal) {}

    void CurrentStepChanged(WizardComponent* wizard, juce::Identifier newStep) override
    {
        std::string entry = "listener " + newStep.toString().toStdString();
        entry += " current=" + wizard->GetCurrentStep().toString().toStdString();
        for (int i = 0; i < wizard->getNumChildComponents(); ++i)
            if (auto* page = dynamic_cast<WizardComponent::StepComponent*>(wizard->getChildComponent(i)))
                if (page->isVisible())
                    entry += " visible=" + page->GetStepData().id.toString().toStdString();
        mJournal.push_back(entry);
    }

private:
    Journal& mJournal;
};

double EaseInOutQuad(double t)
{
    return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
}

class WizardSwitchTest : public WizardTest::WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        wizard = std::make_unique<WizardComponent>(*context);
        wizard->setBounds(0, 0, 120, 80);
        Add(kIntro, juce::Colours::red);
        Add(kSetup, juce::Colours::blue);
        Add(kSave, juce::Colours::green);
        // Count the fade's ends and the overlay's hides.
        auto& fade = wizard->GetFadeForTesting();
        fade.finishedCallback = [this, original = fade.finishedCallback] {
            ++finished;
            original();
        };
    }

    void TearDown() override
    {
        wizard.reset();
        WizardFixture::TearDown();
    }

    void Add(const juce::Identifier& id, juce::Colour colour)
    {
        wizard->AddStep(std::make_unique<RecordingPage>(id, colour, journal));
    }

    WizardComponent::StepComponent* Page(const juce::Identifier& id)
    {
        for (int i = 0; i < wizard->getNumChildComponents(); ++i)
            if (auto* page = dynamic_cast<WizardComponent::StepComponent*>(wizard->getChildComponent(i)))
                if (page->GetStepData().id == id)
                    return page;
        return nullptr;
    }

    std::vector<juce::Identifier> VisiblePages()
    {
        std::vector<juce::Identifier> visible;
        for (const auto& id : {kIntro, kSetup, kSave})
            if (Page(id)->isVisible())
                visible.push_back(id);
        return visible;
    }

    // The colour in the middle of what the overlay draws (its own alpha not applied).
    juce::Colour OverlayCentre()
    {
        auto& overlay = wizard->GetOverlayForTesting();
        juce::Image image(juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        overlay.paint(g);
        return image.getPixelAt(overlay.getWidth() / 2, overlay.getHeight() / 2);
    }

    Journal journal;
    int finished = 0;
    std::unique_ptr<WizardComponent> wizard;
};

TEST_F(WizardSwitchTest, ASwitchHidesStoresTellsAndShowsInThatOrder)
{
    RecordingListener listener(journal);
    wizard->SetListener(&listener);
    wizard->SetCurrentStep(kIntro);
    journal.clear();

    wizard->SetCurrentStep(kSetup);

    const Journal expected{"Intro hidden", "Intro WasHidden", "listener AudioSetup current=AudioSetup",
                           "AudioSetup WillShow", "AudioSetup shown"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(wizard->GetCurrentStep(), kSetup);
    EXPECT_EQ(VisiblePages(), std::vector<juce::Identifier>{kSetup});
}

TEST_F(WizardSwitchTest, TheCurrentStepAgainDoesNothing)
{
    RecordingListener listener(journal);
    wizard->SetListener(&listener);
    wizard->SetCurrentStep(kIntro);
    clock->Tick(0.1);
    auto& fade = wizard->GetFadeForTesting();
    auto& overlay = wizard->GetOverlayForTesting();
    const double progress = fade.progress;
    const float alpha = overlay.getAlpha();
    ASSERT_TRUE(fade.IsRunning());
    journal.clear();

    Orn::Test::DebugLogCapture log(LogFile());
    wizard->SetCurrentStep(juce::Identifier("Intro"));

    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Take().isEmpty()); // no picture taken
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_EQ(fade.progress, progress);
    EXPECT_EQ(overlay.getAlpha(), alpha);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(WizardSwitchTest, UnknownStepsAndNoListener)
{
    struct Case
    {
        const char* name;
        bool withListener;
        juce::Identifier target;
        std::vector<juce::Identifier> visible;
    };
    const Case cases[] = {
        {"unknown step, listener", true, kUnknown, {}},
        {"unknown step, no listener", false, kUnknown, {}},
        {"known step, no listener", false, kSave, {kSave}},
    };

    for (const auto& c : cases)
    {
        journal.clear();
        wizard->SetListener(nullptr);
        wizard->SetCurrentStep(kIntro);
        RecordingListener listener(journal);
        if (c.withListener)
            wizard->SetListener(&listener);
        journal.clear();

        wizard->SetCurrentStep(c.target);

        EXPECT_EQ(wizard->GetCurrentStep(), c.target) << c.name;
        EXPECT_EQ(VisiblePages(), c.visible) << c.name;
        Journal expected{"Intro hidden", "Intro WasHidden"};
        if (c.withListener)
            expected.push_back("listener " + c.target.toString().toStdString()
                               + " current=" + c.target.toString().toStdString());
        for (const auto& id : c.visible)
            for (const char* what : {" WillShow", " shown"})
                expected.push_back(id.toString().toStdString() + what);
        EXPECT_EQ(journal, expected) << c.name;
        auto& fade = wizard->GetFadeForTesting();
        EXPECT_TRUE(fade.IsRunning()) << c.name;
        EXPECT_TRUE(wizard->GetOverlayForTesting().isVisible()) << c.name;
        EXPECT_EQ(OverlayCentre(), juce::Colours::red) << c.name; // the old page fades out

        // The fade runs to its end and hides the overlay.
        const int finishedBefore = finished;
        for (int i = 0; i < 10 && fade.IsRunning(); ++i)
            clock->Tick(0.05);
        EXPECT_EQ(finished, finishedBefore + 1) << c.name;
        EXPECT_FALSE(wizard->GetOverlayForTesting().isVisible()) << c.name;
        wizard->SetListener(nullptr);
    }
}

TEST_F(WizardSwitchTest, ThePictureOfTheOldPageFadesOutOverTheNewOne)
{
    wizard->SetCurrentStep(kIntro);
    for (int i = 0; i < 10; ++i)
        clock->Tick(0.05);
    ASSERT_FALSE(wizard->GetOverlayForTesting().isVisible());

    wizard->SetCurrentStep(kSetup);
    auto& overlay = wizard->GetOverlayForTesting();
    auto& fade = wizard->GetFadeForTesting();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getAlpha(), 1.0f);
    EXPECT_EQ(OverlayCentre(), juce::Colours::red);
    EXPECT_EQ(Orn::Test::Render(*wizard).getPixelAt(60, 40), juce::Colours::red);

    // Half way: the eased mix of both pages; at the end the new page alone.
    const double period = context->GetMasterTimer().GetInterval() * 0.001;
    clock->Tick(0.1); // the first tick after a start counts the nominal period
    const double alpha = 1.0 - EaseInOutQuad(period / WizardComponent::scFadeSeconds);
    EXPECT_NEAR(overlay.getAlpha(), alpha, 0.6 / 255.0); // JUCE keeps alpha in 8 bits
    const auto mixed = Orn::Test::Render(*wizard).getPixelAt(60, 40);
    EXPECT_NEAR(mixed.getRed(), 255 * alpha, 2.0);
    EXPECT_NEAR(mixed.getBlue(), 255 * (1.0 - alpha), 2.0);

    for (int i = 0; i < 10 && fade.IsRunning(); ++i)
        clock->Tick(0.05);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(Orn::Test::Render(*wizard).getPixelAt(60, 40), juce::Colours::blue);
}

TEST_F(WizardSwitchTest, TwoSwitchesWithinOneFadeGiveOneFadeFromTheMiddlePage)
{
    wizard->SetCurrentStep(kIntro);
    for (int i = 0; i < 10; ++i)
        clock->Tick(0.05);
    auto& overlay = wizard->GetOverlayForTesting();
    auto& fade = wizard->GetFadeForTesting();
    std::vector<double> values;
    fade.valueCallback = [&, original = fade.valueCallback](double value) {
        values.push_back(value);
        original(value);
    };
    const int finishedBefore = finished;

    wizard->SetCurrentStep(kSetup);
    clock->Tick(0.1);
    ASSERT_TRUE(fade.IsRunning());
    ASSERT_GT(overlay.getAlpha(), 0.0f);
    values.clear();

    // The first fade is cut to its end (alpha 0, overlay kept), the new picture shows the
    // first switch's page, and a fresh fade starts at full opacity.
    wizard->SetCurrentStep(kSave);
    EXPECT_EQ(values, std::vector<double>{0.0});
    EXPECT_EQ(finished, finishedBefore);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getAlpha(), 1.0f);
    EXPECT_EQ(OverlayCentre(), juce::Colours::blue);
    EXPECT_EQ(fade.progress, 0.0);

    // One fade of 0.25 s from here: the nominal first tick, then the clock.
    const double period = context->GetMasterTimer().GetInterval() * 0.001;
    double elapsed = 0.0;
    int ticks = 0;
    while (fade.IsRunning() && ticks < 20)
    {
        clock->Tick(0.02);
        elapsed += ticks++ == 0 ? period : 0.02;
        if (elapsed < WizardComponent::scFadeSeconds - 1e-9)
        {
            EXPECT_TRUE(overlay.isVisible()) << elapsed;
            EXPECT_EQ(finished, finishedBefore) << elapsed;
        }
    }
    EXPECT_NEAR(elapsed, WizardComponent::scFadeSeconds, 0.02 + 1e-9);
    EXPECT_EQ(finished, finishedBefore + 1);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(values.back(), 0.0);

    // A switch after the fade ended starts a fresh one.
    wizard->SetCurrentStep(kIntro);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.getAlpha(), 1.0f);
    EXPECT_TRUE(fade.IsRunning());
    EXPECT_EQ(OverlayCentre(), juce::Colours::green);
    clock->Tick(0.02);
    EXPECT_LT(overlay.getAlpha(), 1.0f);
    EXPECT_GT(overlay.getAlpha(), 0.5f);
}

TEST_F(WizardSwitchTest, ThePictureFollowsTheDesktopScaleAndIsLogged)
{
    auto& desktop = juce::Desktop::getInstance();
    const float savedScale = desktop.getGlobalScaleFactor();
    Orn::Test::DebugLogCapture log(LogFile());

    // A run without a display has none; JUCE then falls back to ":0", which a virtual display of
    // another test run may hold. Its displays' scales include the desktop scale.
    for (const float scale : {1.0f, 2.0f})
    {
        desktop.setGlobalScaleFactor(scale);
        double densest = 1.0;
        for (const auto& display : desktop.getDisplays().displays)
            densest = std::max(densest, display.scale);
        const double expected = densest * scale;

        const auto picture = wizard->CreateSnapshotForTesting();
        EXPECT_EQ(picture.getWidth(), juce::roundToInt(120 * expected)) << scale;
        EXPECT_EQ(picture.getHeight(), juce::roundToInt(80 * expected)) << scale;
        const auto lines = log.Take();
        ASSERT_EQ(lines.size(), 1) << scale;
        EXPECT_EQ(lines[0], "GUI: Creating Wizard snapshot with scale " + juce::String(expected) + ".") << scale;
        if (desktop.getDisplays().displays.isEmpty())
            EXPECT_EQ(lines[0], scale == 1.0f ? "GUI: Creating Wizard snapshot with scale 1."
                                              : "GUI: Creating Wizard snapshot with scale 2.");
    }
    desktop.setGlobalScaleFactor(savedScale);

    // Without a size there is nothing to picture; the switch still runs.
    wizard->setSize(0, 0);
    EXPECT_FALSE(wizard->CreateSnapshotForTesting().isValid());
    wizard->SetCurrentStep(kSave);
    EXPECT_EQ(VisiblePages(), std::vector<juce::Identifier>{kSave});
}
} // namespace
