// The main component without a display: the step follower, the fourteen pages and six
// milestones, the layout of the holder's children, the scale by transform, and what its
// destruction leaves behind (alerts deleted, settings written).

#include "Analysis/App/MainComponent.h"
#include "Analysis/App/Steps/RoomAnalysisLayerComponent.h"
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "AppContextTestSupport.h"
#include "Common/Constants.h"
#include "Common/State/SettingsFile.h"
#include "Common/Steps/StepData.h"
#include "MessageLoop.h"
#include "RoomCanvasTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
using Analysis::MainComponent;
using Analysis::Steps::VOR4WizardStepComponent;

// The page table: order of creation and step id.
const char* const kPageIds[] = {
    "Intro",
    "MicSelection",
    "AudioSetup",
    "ListeningAreaSelection",
    "MicPositioning",
    "LevelTesting",
    "ChooseAccuracy",
    "RoomAnalysisEasyMode",
    "RoomAnalysisLayer1",
    "RoomAnalysisLayer2",
    "RoomAnalysisLayer3",
    "RoomAnalysis",
    "Save",
    "Done",
};

// Each test gets a fresh MainComponent on fake devices at 1140x700, with the settings file deleted
// both before and after. No test sees settings written by another, and the destruction test can
// read back only what that test's own teardown of main wrote.
class MainComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resources are chosen before construction because the component loads its panels while it
        // is built; hiding the background panel, as the last test does, leaves the background
        // without a builder.
        RoomTest::UseBuildResources();
        RoomTest::SettingsPath().deleteFile();
        main = std::make_unique<MainComponent>(RoomTest::FakeDevices());
        // The clock is bound to main's app context, so it has to be created after main.
        clock = std::make_unique<RoomTest::ManualClock>(main->GetAppContext());
        // 1140x700 is the holder's unscaled size, so at this size the scale is 1 and the holder's
        // origin is 0,0.
        main->setSize(1140, 700);
    }

    void TearDown() override
    {
        // The clock is reset before main because it refers to main's app context; the destruction
        // test keeps the same order.
        clock.reset();
        main.reset();
        RoomTest::SettingsPath().deleteFile();
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return main->GetAppContext().GetRootNode(); }

    // The wizard's pages in child order.
    std::vector<VOR4WizardStepComponent*> Pages()
    {
        // Only wizard children that are step pages are collected, in the wizard's child order; the
        // page-ten test relies on that order through index 9.
        std::vector<VOR4WizardStepComponent*> pages;
        for (auto* child : main->GetWizard().getChildren())
            if (auto* page = dynamic_cast<VOR4WizardStepComponent*>(child))
                pages.push_back(page);
        return pages;
    }

    VOR4WizardStepComponent* Page(const juce::String& id)
    {
        // Linear search by step id that returns nullptr when no page has the id, so callers assert
        // on the result before using it.
        for (auto* page : Pages())
            if (page->GetStepData().id.toString() == id)
                return page;
        return nullptr;
    }

    // Ids of the visible pages.
    juce::StringArray VisiblePages()
    {
        juce::StringArray visible;
        for (auto* page : Pages())
            if (page->isVisible())
                visible.add(page->GetStepData().id.toString());
        return visible;
    }

    std::unique_ptr<MainComponent> main;
    std::unique_ptr<RoomTest::ManualClock> clock;
};

TEST_F(MainComponentTest, HoldsTheFourteenPagesAndSixMilestonesAndStartsOnIntro)
{
    // Fourteen pages that hold all fourteen distinct ids must hold each id exactly once, although
    // the order is not checked here.
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), std::size(kPageIds));
    juce::StringArray ids;
    for (auto* page : pages)
        ids.add(page->GetStepData().id.toString());
    for (const char* id : kPageIds)
        EXPECT_TRUE(ids.contains(id)) << id;
    // The three layer pages are the one class for layers 0 to 2.
    for (const char* id : {"RoomAnalysisLayer1", "RoomAnalysisLayer2", "RoomAnalysisLayer3"})
        EXPECT_NE(dynamic_cast<Analysis::Steps::RoomAnalysisLayerComponent*>(Page(id)), nullptr) << id;

    // With no write to ViewedStepId yet, the wizard starts on Intro and exactly one page is
    // visible.
    EXPECT_EQ(main->GetWizard().GetCurrentStep().toString(), "Intro");
    EXPECT_EQ(VisiblePages(), juce::StringArray("Intro"));

    const auto& steps = main->GetProgressBar().GetFixedSteps();
    ASSERT_EQ(steps.size(), std::size(WizardTest::kMilestones));
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i]->number, WizardTest::kMilestones[i].number);
        EXPECT_FLOAT_EQ(steps[i]->position, WizardTest::kMilestones[i].position);
        EXPECT_EQ(steps[i]->title, WizardTest::kMilestones[i].title);
    }
    // A builder is present in the normal case; compare the last test, where the background panel
    // is hidden.
    EXPECT_NE(main->GetBackground().GetBuilder(), nullptr);
}

TEST_F(MainComponentTest, AWriteOfTheViewedStepShowsItsPageBeforeTheWriteReturns)
{
    // From the last page backwards, so that every write changes the step.
    for (int i = static_cast<int>(std::size(kPageIds)) - 1; i >= 0; --i)
    {
        const juce::String id = kPageIds[i];
        SCOPED_TRACE(id);
        // IsPlayingTest is raised before every write and must read false afterwards, so each step
        // change clears it.
        Root().Set(Properties::IsPlayingTest, true);
        Root().Set(Properties::ViewedStepId, id);
        // The check runs right after Set, with no tick or message loop, so the page switch happens
        // inside the write itself.
        EXPECT_EQ(main->GetWizard().GetCurrentStep().toString(), id);
        EXPECT_EQ(VisiblePages(), juce::StringArray(id));
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::IsPlayingTest)));
    }
}

TEST_F(MainComponentTest, AValueThatIsNoStepShowsIntro)
{
    // Going to Save first makes the fallback to Intro a real change of step rather than a write of
    // the current value.
    Root().Set(Properties::ViewedStepId, "Save");
    ASSERT_EQ(VisiblePages(), juce::StringArray("Save"));
    Root().Set(Properties::IsPlayingTest, true);

    Root().Set(Properties::ViewedStepId, "Foo");
    // The unknown id is replaced in the property itself, not just in what is shown: "Foo" reads
    // back as "Intro".
    EXPECT_EQ(Root().Get(Properties::ViewedStepId).toString(), "Intro");
    EXPECT_EQ(main->GetWizard().GetCurrentStep().toString(), "Intro");
    EXPECT_EQ(VisiblePages(), juce::StringArray("Intro"));
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::IsPlayingTest)));
}

TEST_F(MainComponentTest, TheSecondLayerShowsPageTenAndTheBarFollows)
{
    Root().Set(Properties::ViewedStepId, "RoomAnalysisLayer2");
    auto* page = Page("RoomAnalysisLayer2");
    ASSERT_NE(page, nullptr);
    // Index 9 is the tenth child, matching RoomAnalysisLayer2's position in kPageIds.
    EXPECT_EQ(Pages()[9], page);
    EXPECT_TRUE(page->isVisible());

    const auto& steps = Orn::Products::VOR4::Analysis::Steps::GetSteps();
    // The -1 sentinel makes the ASSERT_GE fail if the step table has no RoomAnalysisLayer2 entry.
    float progress = -1.0f;
    for (const auto& step : steps)
        if (step.id.toString() == "RoomAnalysisLayer2")
            progress = step.progress;
    ASSERT_GE(progress, 0.0f);
    auto& bar = main->GetProgressBar();
    // The target changes as soon as the step is written, while the displayed fill only catches up
    // over clock ticks; thirty manual ticks run before the 1e-4 comparison.
    EXPECT_FLOAT_EQ(bar.GetTarget(), progress);
    for (int i = 0; i < 30; ++i)
        clock->Tick();
    EXPECT_NEAR(bar.GetDisplayedFill(), progress, 1e-4f);
}

TEST_F(MainComponentTest, LaysTheHolderOutBackToFront)
{
    auto& holder = main->GetModalHolder();
    // The holder is main's first child and covers main's whole 1140x700 area.
    EXPECT_EQ(holder.getBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
    EXPECT_EQ(main->getIndexOfChildComponent(&holder), 0);

    struct Row
    {
        juce::Component* child;
        int index; // back (0) to front
        juce::Rectangle<int> bounds;
    };
    // Back to front: background and wizard both fill the holder, the top bar takes the first 50
    // pixels, and the progress bar sits below it, spanning y 50 to 127.
    const Row rows[] = {
        {&main->GetBackground(), 0, {0, 0, 1140, 700}},
        {&main->GetWizard(), 1, {0, 0, 1140, 700}},
        {&main->GetTopBar(), 2, {0, 0, 1140, 50}},
        {&main->GetProgressBar(), 3, {0, 50, 1140, 77}},
    };
    // The count check means the holder has no children beyond these four at start.
    EXPECT_EQ(holder.getNumChildComponents(), static_cast<int>(std::size(rows)));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(holder.getIndexOfChildComponent(row.child), row.index);
        EXPECT_EQ(row.child->getBounds(), row.bounds);
        EXPECT_TRUE(row.child->isVisible());
    }
}

TEST_F(MainComponentTest, ScalesTheHolderToTheComponentAndFillsTheRestDark)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Point<float> origin; // where the holder's top left lands
    };
    // The cases agree with a scale equal to the smaller of the two size ratios, with the spare
    // width split evenly. For 2280x1400 both ratios are 2. For 1540x700 the height ratio of 1
    // wins, leaving (1540 - 1140) / 2 = 200 pixels on each side.
    const Case cases[] = {
        {1140, 700, 1.0f, {0.0f, 0.0f}},
        {2280, 1400, 2.0f, {0.0f, 0.0f}},
        {912, 560, 0.8f, {0.0f, 0.0f}},
        {1540, 700, 1.0f, {200.0f, 0.0f}}, // wider: bars left and right
    };
    auto& holder = main->GetModalHolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        main->setSize(c.width, c.height);
        // Every child keeps its unscaled layout.
        EXPECT_EQ(holder.getLocalBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
        EXPECT_EQ(main->GetTopBar().getHeight(), 50);
        EXPECT_EQ(main->GetProgressBar().getHeight(), 77);
        // getLocalArea passes the holder's rectangle through its transform into main's
        // coordinates; the 1 and 2 pixel tolerances absorb rounding.
        const auto area = main->getLocalArea(&holder, holder.getLocalBounds().toFloat());
        EXPECT_NEAR(area.getX(), c.origin.x, 1.0f);
        EXPECT_NEAR(area.getY(), c.origin.y, 1.0f);
        EXPECT_NEAR(area.getWidth(), 1140.0f * c.scale, 2.0f);
        EXPECT_NEAR(area.getHeight(), 700.0f * c.scale, 2.0f);
    }

    // The wide case: the dark fill shows left and right of the interface.
    const auto image = main->createComponentSnapshot(main->getLocalBounds(), true, 1.0f);
    const auto dark = Orn::Products::VOR4::Common::ColourPalette::darkGray0;
    for (const auto& point : {juce::Point<int>(5, 5), juce::Point<int>(100, 650), juce::Point<int>(1535, 350)})
        EXPECT_EQ(image.getPixelAt(point.x, point.y).getARGB(), dark.getARGB()) << point.toString();
    EXPECT_NE(image.getPixelAt(770, 650).getARGB(), dark.getARGB());
}

TEST_F(MainComponentTest, DestructionDeletesAnOpenAlertAndWritesTheSettings)
{
    Root().Set(Properties::ViewedStepId, "RoomAnalysisLayer2");
    auto* page = Page("RoomAnalysisLayer2");
    ASSERT_NE(page, nullptr);
    // Prev on the second layer opens an alert instead of moving the step, which gives the holder a
    // window to outlive.
    auto* prev = page->GetPrevButton();
    ASSERT_NE(prev, nullptr);
    prev->triggerClick();
    auto& holder = main->GetModalHolder();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return holder.GetNumWindows() == 1; }, 10000));

    // The alert sits in the holder, over everything else.
    juce::Component::SafePointer<juce::Component> alert(holder.getChildComponent(holder.getNumChildComponents() - 1));
    ASSERT_NE(alert.getComponent(), nullptr);
    EXPECT_TRUE(holder.Holds(alert.getComponent()));

    Root().Set(Properties::ListeningArea, Analysis::State::ListeningArea::MovieTheater);
    // The value is read back as a string, so the comparison with the file uses the form the
    // property stores.
    const auto area = Root().Get(Properties::ListeningArea).toString();
    clock.reset();
    main.reset();
    EXPECT_EQ(alert.getComponent(), nullptr);

    // The file was deleted in SetUp, so whatever it holds was written during main's destruction.
    // Device keys are checked for presence only, since their values come from the fake devices.
    Orn::Products::VOR4::Common::State::SettingsFile saved(RoomTest::SettingsPath());
    EXPECT_EQ(saved.getValue("ListeningArea"), area);
    for (const char* key :
         {"OutputDevice", "InputDevice", "SampleRate", "BufferSize", "MicChannel", "OutputLeft", "OutputRight"})
        EXPECT_TRUE(saved.containsKey(key)) << key;
}
TEST(MainComponentWithoutBackground, BuildsEverythingElseAndLeavesTheBackgroundEmpty)
{
    // This test uses no fixture, so it repeats the fixture's setup by hand and hides the
    // background panel while hidden is alive.
    RoomTest::UseBuildResources();
    RoomTest::SettingsPath().deleteFile();
    RoomTest::HiddenResource hidden("Panels/BackgroundAnalysis.xml");
    {
        MainComponent main(RoomTest::FakeDevices());
        main.setSize(1140, 700);
        EXPECT_EQ(main.GetBackground().GetBuilder(), nullptr);
        EXPECT_EQ(main.GetBackground().getNumChildComponents(), 0);
        // Even without a builder, the background keeps the full area, the wizard still follows the
        // step, and the component still renders.
        EXPECT_EQ(main.GetBackground().getBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
        main.GetAppContext().GetRootNode().Set(Properties::ViewedStepId, "Save");
        EXPECT_EQ(main.GetWizard().GetCurrentStep().toString(), "Save");
        const auto image = main.createComponentSnapshot(main.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), 1140);
    }
    RoomTest::SettingsPath().deleteFile();
}
} // namespace
