// The wizard page base: the default "Prev" and "Next" actions over the whole step table, a
// replaced action, buttons of another widget type, and a page whose panel is missing.
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "MessageLoop.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
namespace Steps = Orn::Products::VOR4::Analysis::Steps;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
using Steps::VOR4WizardStepComponent;
using WizardTest::NavigationPanel;
using WizardTest::ScopedPanel;

// Counts the clicks a button has delivered (after its own click action has run).
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Fixture whose WizardFixture base supplies the shared `context` and Root(). Each test builds
// pages straight from the step table, with panels supplied through ScopedPanel.
class PageBaseTest : public WizardTest::WizardFixture
{
protected:
    std::unique_ptr<VOR4WizardStepComponent> MakePage(const juce::Identifier& id)
    {
        // FindStep gives the step's description for the id. The page is built from the fixture's
        // context and that description.
        return std::make_unique<VOR4WizardStepComponent>(*context, Steps::FindStep(id));
    }

    // Clicks the button as the user would (delivered through the message loop) and waits
    // until its action has run.
    void ClickAndWait(juce::Button& button)
    {
        ClickCounter counter;
        button.addListener(&counter);
        button.triggerClick();
        // The wait is bounded by 10000. On timeout only the expectation fails, so the listener is
        // still removed below.
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return counter.clicks == 1; }, 10000));
        // The counter lives on this stack frame, so it must leave the button's listener list
        // before the method returns.
        button.removeListener(&counter);
    }

    // Reads the property back as a string, so it compares directly with the step names written in
    // the tables.
    juce::String Viewed() { return Root().Get(Properties::ViewedStepId).toString(); }
};

TEST_F(PageBaseTest, PrevAndNextWriteTheTablesNeighbours)
{
    const auto& steps = Steps::GetSteps();
    // Every expectation below assumes the 14-step table. A different count stops the test before
    // the index arithmetic can go wrong.
    ASSERT_EQ(steps.size(), 14u);
    // A panel is registered for every step before any page is made. A page whose panel is absent
    // gets no buttons, as the last test shows.
    std::vector<std::unique_ptr<ScopedPanel>> panels;
    for (const auto& step : steps)
        panels.push_back(std::make_unique<ScopedPanel>(step.id.toString(), NavigationPanel()));

    // A few named by hand; every step of the table below.
    struct Named
    {
        const char* step;
        bool next;
        const char* expected;
    };
    // Each row gives the page's step, which button is clicked (true means Next) and the viewed id
    // expected afterwards. Intro's Prev and Done's Next stay put, since they sit at the ends of
    // the table. RoomAnalysisLayer3 → RoomAnalysis and Save → RoomAnalysisEasyMode follow table
    // order, not the capture flow.
    const Named named[] = {
        {"MicPositioning", true, "LevelTesting"},
        {"MicSelection", false, "Intro"},
        {"Intro", false, "Intro"},
        {"Done", true, "Done"},
        {"RoomAnalysisLayer3", true, "RoomAnalysis"},
        {"Save", false, "RoomAnalysisEasyMode"},
    };
    for (const auto& n : named)
    {
        auto page = MakePage(juce::Identifier(n.step));
        // The viewed step is set to a step unrelated to the page. The result then shows that the
        // button writes its own page's neighbour, not a neighbour of whatever step is being
        // viewed.
        Root().Set(Properties::ViewedStepId, "ChooseAccuracy");
        auto* button = n.next ? page->GetNextButton() : page->GetPrevButton();
        ASSERT_NE(button, nullptr) << n.step;
        ClickAndWait(*button);
        EXPECT_EQ(Viewed(), n.expected) << n.step << (n.next ? " Next" : " Prev");
    }

    for (size_t i = 0; i < steps.size(); ++i)
    {
        auto page = MakePage(steps[i].id);
        EXPECT_EQ(page->GetStepData().id, steps[i].id);
        // NavigationPanel yields two child widgets on a 900-pixel-wide page for every step.
        EXPECT_EQ(page->getNumChildComponents(), 2) << i;
        EXPECT_EQ(page->getWidth(), 900) << i;

        // At either end the neighbour is the step itself. For i = 0 the previous step is steps[0]
        // (Intro), and for i = 13 the next step is steps[13] (Done).
        const auto previous = steps[i == 0 ? 0 : i - 1].id.toString();
        const auto next = steps[std::min(i + 1, steps.size() - 1)].id.toString();
        // Start from a value neither button writes, so that a write of the same step shows.
        Root().Set(Properties::ViewedStepId, "NoSuchStep");
        ClickAndWait(*page->GetPrevButton());
        EXPECT_EQ(Viewed(), previous) << steps[i].id.toString();
        // There is no reset before Next. For any i, previous and next differ (i = 0 gives 0 and
        // 1), so Next's write is still visible.
        ClickAndWait(*page->GetNextButton());
        EXPECT_EQ(Viewed(), next) << steps[i].id.toString();
    }
}

TEST_F(PageBaseTest, AReplacedActionIsTheOnlyOne)
{
    ScopedPanel panel("LevelTesting", NavigationPanel());
    auto page = MakePage(juce::Identifier("LevelTesting"));
    Root().Set(Properties::ViewedStepId, "LevelTesting");

    int ownClicks = 0;
    // SetButtonClicked replaces the default navigation action, so this click only counts.
    page->GetNextButton()->SetButtonClicked([&](Orn::Zinc::LambdaButton*) { ++ownClicks; });
    ClickAndWait(*page->GetNextButton());

    EXPECT_EQ(ownClicks, 1);
    // The viewed id is still the value set above, which shows the default Next did not also run.
    EXPECT_EQ(Viewed(), "LevelTesting");
    ClickAndWait(*page->GetPrevButton()); // the other keeps its default
    // MicPositioning comes just before LevelTesting in the table.
    EXPECT_EQ(Viewed(), "MicPositioning");
}

TEST_F(PageBaseTest, ButtonsOfAnotherTypeAreAbsent)
{
    struct Case
    {
        const char* prevType;
        const char* nextType;
        bool hasPrev;
        bool hasNext;
    };
    // Each case names the widget types the panel puts in the Prev and Next slots. Only a
    // ZincLambdaButton is exposed as a button. In the last case neither slot qualifies.
    const Case cases[] = {
        {"ZincLambdaButton", "TextButton", true, false},
        {"TextButton", "ZincLambdaButton", false, true},
        {"Label", "ZincLambdaComponent", false, false},
    };
    for (const auto& c : cases)
    {
        ScopedPanel panel("AudioSetup", NavigationPanel(c.prevType, c.nextType));
        auto page = MakePage(juce::Identifier("AudioSetup"));
        // Both widgets are still built whatever their type, so the child count stays at two.
        EXPECT_EQ(page->getNumChildComponents(), 2) << c.prevType << " " << c.nextType;
        EXPECT_EQ(page->GetPrevButton() != nullptr, c.hasPrev) << c.prevType;
        EXPECT_EQ(page->GetNextButton() != nullptr, c.hasNext) << c.nextType;

        // A button that is found keeps its default action: AudioSetup's table neighbours are
        // MicSelection and ListeningAreaSelection.
        Root().Set(Properties::ViewedStepId, "AudioSetup");
        if (auto* prev = page->GetPrevButton())
        {
            ClickAndWait(*prev);
            EXPECT_EQ(Viewed(), "MicSelection");
        }
        if (auto* next = page->GetNextButton())
        {
            ClickAndWait(*next);
            EXPECT_EQ(Viewed(), "ListeningAreaSelection");
        }
    }
}

TEST_F(PageBaseTest, AMissingPanelLeavesAnEmptyPageAndOneLogLine)
{
    // No panel file for "Save" in the resources of this process.
    RoomTest::HiddenResource hidden("Panels/Save.xml");
    // Guards that the hiding took effect; otherwise the page below would load a real panel.
    ASSERT_FALSE(RoomTest::ResourceFolder().getChildFile("Panels/Save.xml").exists());

    {
        // This page is built before the log capture starts. Only the second build's log output is
        // counted below.
        auto quiet = MakePage(juce::Identifier("Save"));
        EXPECT_EQ(quiet->getNumChildComponents(), 0);
    }

    Orn::Test::DebugLogCapture log(LogFile());
    auto page = MakePage(juce::Identifier("Save"));
    EXPECT_EQ(page->getNumChildComponents(), 0);
    EXPECT_EQ(page->GetPrevButton(), nullptr);
    EXPECT_EQ(page->GetNextButton(), nullptr);
    // The empty page is also sized and painted, so the single-line check covers construction and
    // painting together.
    page->setSize(300, 200);
    juce::Image image(juce::Image::ARGB, 300, 200, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    page->paintEntireComponent(g, false);

    const auto lines = log.Take();
    // Exactly one line: painting the empty page must not repeat the error.
    ASSERT_EQ(lines.size(), 1) << lines.joinIntoString("\n");
    EXPECT_EQ(lines[0], "ERROR: GUI: missing panel Save.xml");
}
} // namespace
