// The shared top bar, settings window, alert window and widget controller as the measurement
// application builds them on its context: the hidden step chooser driving the wizard, the one
// dark look, no tabs, the settings window with only the information page and the application's
// name and version, missing panels, the alert icon and forcing a bound chooser after a refill.
// Off the desktop, under the test clock.
#include "Analysis/Widgets/WizardComponent.h"
#include "Common/Constants.h"
#include "Common/Steps/StepData.h"
#include "CommonUI/Components/AlertWindow.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Windows/ModalHolder.h"

#include "DebugLogCapture.h"
#include "MessageLoop.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Analysis::Steps::StepData;
using Orn::Products::VOR4::Analysis::Widgets::WizardComponent;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Products::VOR4::Common::Components::ContentComponent;
using Orn::Products::VOR4::Common::Components::SettingsWindow;
using Orn::Products::VOR4::Common::Components::TopBar;
using Orn::Products::VOR4::Common::State::ValueTreeWidgetController;
using Orn::Zinc::LambdaButton;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

// The wizard's steps in order, as the chooser must list them.
const std::vector<const char*> kSteps = {"Intro",
                                         "MicSelection",
                                         "AudioSetup",
                                         "ListeningAreaSelection",
                                         "MicPositioning",
                                         "LevelTesting",
                                         "ChooseAccuracy",
                                         "RoomAnalysisLayer1",
                                         "RoomAnalysisLayer2",
                                         "RoomAnalysisLayer3",
                                         "RoomAnalysis",
                                         "RoomAnalysisEasyMode",
                                         "Save",
                                         "Done"};

// The bar's own fill, expected in dark and light mode alike; 50, 50, 50 opaque, which as a JUCE
// colour string is the "ff323232" checked on the menu button's painter below.
const juce::Colour kBarColour{50, 50, 50};

// Runs the message loop until everything posted before this call has been delivered.
bool DeliverPostedMessages()
{
    // Shared so that the posted lambda and the wait condition read the same flag, and the lambda
    // still writes into live memory if the wait gives up first.
    auto delivered = std::make_shared<bool>(false);
    // JUCE delivers posted messages in the order they were posted, so once this one has run,
    // everything posted before it has run too.
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    // The result is false when the flag was not seen within the 10000 limit it is given, so
    // callers assert on it.
    return Orn::Test::RunMessageLoopUntil([delivered] { return *delivered; }, 10000);
}

// Keeps every step the wizard reports, in order, so a test can tell a switch, a repeated switch
// and no switch at all apart.
struct RecordingListener : WizardComponent::Listener
{
    // Only the new step's name is kept; the component pointer is ignored.
    void CurrentStepChanged(WizardComponent*, juce::Identifier newStep) override { steps.add(newStep.toString()); }
    juce::StringArray steps;
};

// A component holding a modal holder over its whole area, as the main component does.
struct HostTree
{
    // A 1140 x 700 root, the bar's 1140 width, with the holder spread over all of it so a window
    // opened there gets the whole area.
    HostTree()
    {
        root.setSize(1140, 700);
        root.addAndMakeVisible(holder);
        holder.setBounds(root.getLocalBounds());
    }

    // Declared before the holder, so the holder, its child, is destroyed first and leaves the root
    // before the root goes.
    juce::Component root;
    Orn::Zinc::ModalHolder holder;
};

// Each test gets a fresh controller, a wizard with all steps and an empty listener record; the bar
// and host are made on demand.
class AppTopBarTest : public RoomTest::RoomFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the controller and the wizard are built on its context.
        RoomFixture::SetUp();
        // The bar is later built with this same controller, so ForceUpdates here reaches the bar's
        // bindings.
        controller = std::make_unique<ValueTreeWidgetController>(&context->GetUpdateQueue(), context->GetRootNode());
        wizard = std::make_unique<WizardComponent>(*context);
        // Below the bar's strip: y 50 and 650 tall, together 700 like the host root.
        wizard->setBounds(0, 50, 1140, 650);
        // Added in kSteps order, the order the chooser must list and number them.
        for (const auto* step : kSteps)
            wizard->AddStep(std::make_unique<WizardComponent::StepComponent>(StepData{step, 0.0f}));
        // Set before the listener is attached, so this first switch is not recorded and every test
        // starts with an empty record.
        wizard->SetCurrentStep("Intro");
        wizard->SetListener(&listener);
    }

    // Torn down in dependency order: host, bar, wizard, controller, then the fixture whose context
    // they all use.
    void TearDown() override
    {
        // The holder goes first so the bar leaves its parent before the bar itself is destroyed.
        hosts.reset();
        // The bar holds the wizard and uses the controller, so it must go before both.
        bar.reset();
        // A test may already have destroyed the wizard.
        if (wizard != nullptr)
            wizard->SetListener(nullptr);
        wizard.reset();
        controller.reset();
        RoomFixture::TearDown();
    }

    // Passing false builds a bar with no wizard, the case of the test that checks choices are then
    // ignored.
    TopBar& MakeBar(bool withWizard = true)
    {
        // Replaces any earlier bar; the reference returned stays valid until the next call or
        // TearDown.
        bar = std::make_unique<TopBar>(*context, *controller);
        bar->setBounds(0, 0, TopBar::scApplicationWidth, TopBar::scHeight);
        if (withWizard)
            bar->SetWizardComponent(wizard.get());
        return *bar;
    }

    // Puts the bar inside a modal holder so its menu button has somewhere to open the settings
    // window.
    TopBar& MakeBarInHolder()
    {
        auto& made = MakeBar();
        hosts = std::make_unique<HostTree>();
        // The holder only parents the bar; the fixture keeps ownership.
        hosts->holder.addAndMakeVisible(made);
        return made;
    }

    // Null when the bar has no builder, which is what a missing panel file leaves; otherwise looks
    // a widget up by its panel name.
    juce::Component* Widget(const juce::String& name) const
    {
        return bar->GetBuilder() != nullptr ? bar->GetBuilder()->GetWidget(name) : nullptr;
    }

    RecordingListener listener;
    std::unique_ptr<ValueTreeWidgetController> controller;
    std::unique_ptr<WizardComponent> wizard;
    std::unique_ptr<TopBar> bar;
    std::unique_ptr<HostTree> hosts;
};

//==============================================================================
// Step chooser

TEST_F(AppTopBarTest, TheChooserListsTheFourteenStepsAndStaysHidden)
{
    auto& made = MakeBar();
    // The bar is built in its application form on this context.
    EXPECT_TRUE(made.IsApplication());
    auto* box = made.GetStateComboBox();
    ASSERT_NE(box, nullptr);
    // The chooser the bar hands out is the very widget its panel names "StateComboBox".
    EXPECT_EQ(box, Widget("StateComboBox"));
    EXPECT_TRUE(box->isEnabled());
    // One item per step, no more.
    ASSERT_EQ(box->getNumItems(), static_cast<int>(kSteps.size()));
    for (int i = 0; i < box->getNumItems(); ++i)
    {
        // IDs run from 1 because a JUCE ComboBox keeps 0 for no selection: index 7,
        // "RoomAnalysisLayer1", has ID 8.
        EXPECT_EQ(box->getItemId(i), i + 1);
        EXPECT_EQ(box->getItemText(i), kSteps[static_cast<size_t>(i)]);
    }

    // Building it switched nothing, also once the message loop has run.
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "Intro");
    // A tick and a full message drain, so a delayed or posted switch would already show in the
    // listener.
    clock->Tick();
    ASSERT_TRUE(DeliverPostedMessages());
    EXPECT_TRUE(listener.steps.isEmpty());

    // IDs 8, 3 and 14 are RoomAnalysisLayer1, AudioSetup and Done; choosing them must not show the
    // chooser.
    for (const int id : {8, 3, 14})
    {
        box->setSelectedId(id, juce::sendNotificationSync);
        EXPECT_FALSE(box->isVisible()) << id;
    }
}

TEST_F(AppTopBarTest, ChoosingAStepSwitchesTheWizard)
{
    auto* box = MakeBar().GetStateComboBox();
    ASSERT_NE(box, nullptr);

    // ID 8 is kSteps[7]; a synchronous notification lets the wizard switch before setSelectedId
    // returns.
    box->setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "RoomAnalysisLayer1");
    EXPECT_EQ(listener.steps, juce::StringArray("RoomAnalysisLayer1"));

    box->setSelectedId(14, juce::sendNotificationSync);
    // Each choice is reported once, in the order made.
    box->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(listener.steps, juce::StringArray({"RoomAnalysisLayer1", "Done", "Intro"}));

    // The step that is current already: the chooser notifies, the wizard changes nothing.
    wizard->SetCurrentStep("Save");
    listener.steps.clear();
    // ID 13 is "Save": the chooser's selection changes from 1, so it notifies, but the wizard is
    // already there.
    box->setSelectedId(13, juce::sendNotificationSync);
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "Save");
    EXPECT_TRUE(listener.steps.isEmpty());

    // An asynchronous choice arrives with the message loop.
    box->setSelectedId(5, juce::sendNotificationAsync);
    // An asynchronous choice only posts the change; the record stays empty until the loop delivers
    // it. ID 5 is "MicPositioning".
    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([this] { return !listener.steps.isEmpty(); }, 10000));
    EXPECT_EQ(listener.steps, juce::StringArray("MicPositioning"));
}

// Selections that must not reach the wizard; none raises a JUCE assertion.
struct IgnoredCase
{
    // Used both as the parameterised test's name and by PrintTo.
    const char* name;
    // Receives both the chooser and the bar, so a case may act on either.
    std::function<void(juce::ComboBox&, TopBar&)> act;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const IgnoredCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs each IgnoredCase on the usual fixture.
class AppTopBarIgnored : public AppTopBarTest, public ::testing::WithParamInterface<IgnoredCase>
{
};

TEST_P(AppTopBarIgnored, LeavesTheWizardAlone)
{
    auto& made = MakeBar();
    auto* box = made.GetStateComboBox();
    ASSERT_NE(box, nullptr);
    // A silent preselection of ID 3 gives the cases a current item, so a clear really moves the
    // selection to ID 0.
    box->setSelectedId(3, juce::dontSendNotification);
    GetParam().act(*box, made);
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "Intro");
    EXPECT_TRUE(listener.steps.isEmpty());
}

// Each instance is named after its case, e.g.
// Table/AppTopBarIgnored.LeavesTheWizardAlone/NoWizard.
INSTANTIATE_TEST_SUITE_P(
    Table, AppTopBarIgnored,
    ::testing::Values(IgnoredCase{"IdZeroAfterAClear",
                                  [](juce::ComboBox& box, TopBar&) { box.clear(juce::sendNotificationSync); }},
                      IgnoredCase{"EmptyItemText",
                                  [](juce::ComboBox& box, TopBar&) {
                                      // ID 8 keeps its place but its text no longer names any
                                      // step.
                                      box.changeItemText(8, {});
                                      box.setSelectedId(8, juce::sendNotificationSync);
                                  }},
                      IgnoredCase{"IdPastTheList",
                                  [](juce::ComboBox& box, TopBar&) {
                                      // Cleared silently, then "Save" added under ID 20: the text
                                      // names a real step, but the ID lies beyond the 14 steps.
                                      box.clear(juce::dontSendNotification);
                                      box.addItem("Save", 20);
                                      box.setSelectedId(20, juce::sendNotificationSync);
                                  }},
                      IgnoredCase{"UnknownId", [](juce::ComboBox& box,
                                                  TopBar&) { box.setSelectedId(99, juce::sendNotificationSync); }},
                      IgnoredCase{"NoWizard",
                                  [](juce::ComboBox& box, TopBar& bar) {
                                      // The wizard is detached before the choice is made.
                                      bar.SetWizardComponent(nullptr);
                                      box.setSelectedId(8, juce::sendNotificationSync);
                                  }},
                      IgnoredCase{"AnotherBox",
                                  [](juce::ComboBox&, TopBar& bar) {
                                      // A chooser the bar never built, with the same ID selected,
                                      // followed by a null one: the bar must react to neither.
                                      juce::ComboBox other;
                                      other.addItem("RoomAnalysisLayer1", 8);
                                      other.setSelectedId(8, juce::dontSendNotification);
                                      // comboBoxChanged is public, so the test can call it
                                      // directly.
                                      bar.comboBoxChanged(&other);
                                      bar.comboBoxChanged(nullptr);
                                  }}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

TEST_F(AppTopBarTest, ABarWithoutAWizardOrWithAGoneOneDoesNothing)
{
    // Built without a wizard, so this first choice must leave the wizard where it is.
    auto* box = MakeBar(false).GetStateComboBox();
    ASSERT_NE(box, nullptr);
    box->setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "Intro");

    // The wizard is attached and then destroyed without telling the bar; the next choice must
    // still be harmless.
    bar->SetWizardComponent(wizard.get());
    // Detached first so the destroyed wizard holds no pointer to the listener.
    wizard->SetListener(nullptr);
    wizard.reset();
    box->setSelectedId(9, juce::sendNotificationSync);
    // The chooser itself still takes the selection even though no wizard answers it.
    EXPECT_EQ(box->getSelectedId(), 9);
}

//==============================================================================
// Look and tabs

TEST_F(AppTopBarTest, OneDarkLookWhateverLightModeHoldsAndNoTabs)
{
    auto& made = MakeBar();
    ASSERT_NE(made.GetBuilder(), nullptr);
    // Every child is a builder widget: nothing like a tab button is added beside the panel.
    EXPECT_EQ(made.getNumChildComponents(), static_cast<int>(made.GetBuilder()->GetAllWidgets().size()));

    // Points of the bar that no widget covers.
    const std::vector<juce::Point<int>> background = {{130, 25}, {600, 5}, {900, 45}, {1080, 25}};
    auto& root = context->GetRootNode().GetNodeRef();
    // Dark, light, dark again, so switching back is checked as well as switching on.
    for (const bool light : {false, true, false})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        // Written straight onto the root node; ForceUpdates pushes it through the controller's
        // bindings and the tick runs timed work before the bar is drawn.
        root.setProperty("LightMode", light, nullptr);
        controller->ForceUpdates();
        clock->Tick();
        EXPECT_EQ(made.GetBackgroundColour(), kBarColour);
        const auto image = Orn::Test::Render(made);
        for (const auto& point : background)
            EXPECT_EQ(image.getPixelAt(point.x, point.y), kBarColour) << point.toString();
        // The menu button keeps its dark painter.
        EXPECT_EQ(made.GetBuilder()
                      ->GetModifierTreeForWidget("MenuButton", "LambdaButtonTextPainter")
                      .getProperty("BackgroundOffColor")
                      .toString(),
                  "ff323232");
    }

    // In the application no tab is made or registered, and ShowUnderline adds no child either.
    EXPECT_EQ(made.AddTabButton("PanelPlay", "MenuButton"), nullptr);
    EXPECT_EQ(made.GetTabButton("PanelPlay"), nullptr);
    EXPECT_TRUE(made.GetTabButtonList().empty());
    made.ShowUnderline(true);
    EXPECT_EQ(made.getNumChildComponents(), static_cast<int>(made.GetBuilder()->GetAllWidgets().size()));
}

TEST_F(AppTopBarTest, ThePanelHoldsTheChooserTheMenuAndTheLogos)
{
    auto& made = MakeBar();
    // The width the bar was given, scApplicationWidth, is 1140 here.
    EXPECT_EQ(made.getWidth(), 1140);
    auto* builder = made.GetBuilder();
    ASSERT_NE(builder, nullptr);
    auto* menu = dynamic_cast<LambdaButton*>(Widget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    // A toggling button, so its state can follow whether the settings window is open.
    EXPECT_TRUE(menu->getClickingTogglesState());
    // Right-aligned to the bar's edge.
    EXPECT_EQ(menu->getRight(), 1140);
    EXPECT_TRUE(builder->GetModifierTreeForWidget("MenuButton", "LambdaButtonTextPainter").isValid());
    EXPECT_NE(Widget("VOR4Logo"), nullptr);
    EXPECT_NE(Widget("LogoSVG"), nullptr);
    // Nothing of the plug-in's tabs.
    for (const auto* name : {"PLAY", "EDIT", "TabSubLine1", "TabSubLine2", "VOR4Logo_LightMode"})
        EXPECT_EQ(Widget(name), nullptr) << name;
}

//==============================================================================
// Settings window

TEST_F(AppTopBarTest, TheMenuOpensTheInformationPageOnly)
{
    MakeBarInHolder();
    auto* menu = dynamic_cast<LambdaButton*>(Widget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    auto& holder = hosts->holder;

    // Clicking the menu opens exactly one window in the holder.
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(holder.GetNumWindows(), 1);
    // The newest child sits last, on top of its siblings, so that is where the window is.
    auto* window = dynamic_cast<SettingsWindow*>(holder.getChildComponent(holder.getNumChildComponents() - 1));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(menu->getToggleState());

    auto& content = window->GetContent();
    auto* builder = content.GetBuilder();
    ASSERT_NE(builder, nullptr);
    auto* settingsButton = dynamic_cast<LambdaButton*>(builder->GetWidget("SettingsButton"));
    auto* infoButton = dynamic_cast<LambdaButton*>(builder->GetWidget("InfoButton"));
    ASSERT_NE(settingsButton, nullptr);
    ASSERT_NE(infoButton, nullptr);
    EXPECT_FALSE(settingsButton->isVisible());
    EXPECT_FALSE(settingsButton->getToggleState());
    EXPECT_TRUE(infoButton->isVisible());
    EXPECT_TRUE(infoButton->getToggleState());
    // The header spans 404 x 30 from the panel's top-left corner.
    EXPECT_EQ(infoButton->getBounds(), juce::Rectangle<int>(0, 0, 404, 30));
    const auto painter = builder->GetModifierTreeForWidget("InfoButton", "LambdaButtonTextPainter");
    ASSERT_TRUE(painter.isValid());
    // The header carries no text of its own.
    EXPECT_EQ(painter.getProperty("Text").toString(), "");

    EXPECT_TRUE(content.GetInfoPage().isVisible());
    EXPECT_FALSE(content.GetSettingsPage().isVisible());
    EXPECT_NE(content.GetSettingsPage().GetBuilder(), nullptr);
    // Both pages share the same bounds; only visibility tells them apart.
    EXPECT_EQ(content.GetInfoPage().getBounds(), ContentComponent::scPageBounds);
    EXPECT_EQ(content.GetSettingsPage().getBounds(), ContentComponent::scPageBounds);

    auto* version = dynamic_cast<juce::Label*>(content.GetInfoPage().GetBuilder()->GetWidget("VersionLabel"));
    ASSERT_NE(version, nullptr);
    // The version line the information page shows for this build.
    EXPECT_EQ(version->getText(), "4.0.0  (24B20) 64-bit");
    // The application names itself, not the plug-in.
    auto* product = dynamic_cast<juce::Label*>(content.GetInfoPage().GetBuilder()->GetWidget("ProductLabel"));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getText(), "Room measurement application");

    // The header click keeps the information page; the settings page's buttons do nothing.
    Orn::Test::Click(*infoButton, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(content.GetInfoPage().isVisible());
    EXPECT_FALSE(content.GetSettingsPage().isVisible());
    auto* lightButton =
        dynamic_cast<LambdaButton*>(content.GetSettingsPage().GetBuilder()->GetWidget("LightModeButton"));
    ASSERT_NE(lightButton, nullptr);
    // A click on the hidden settings page's light-mode button must not write "LightMode" onto the
    // root node.
    Orn::Test::Click(*lightButton, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(context->GetRootNode().GetNodeRef().hasProperty("LightMode"));

    // The cross closes it and turns the menu off without a click notification.
    struct ClickCounter : juce::Button::Listener
    {
        void buttonClicked(juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;
    // Counts clicks on the menu, to show that closing changes its state without a click.
    menu->addListener(&counter);
    auto* close = dynamic_cast<LambdaButton*>(builder->GetWidget("CloseButton"));
    ASSERT_NE(close, nullptr);
    // Kept on top so neither page covers the cross.
    EXPECT_TRUE(close->isAlwaysOnTop());
    Orn::Test::Click(*close, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(holder.GetNumWindows(), 0);
    EXPECT_FALSE(menu->getToggleState());
    // The toggle state was set without a click notification.
    EXPECT_EQ(counter.clicks, 0);
    // Removed before the counter leaves scope.
    menu->removeListener(&counter);
}

//==============================================================================
// Missing panels

TEST_F(AppTopBarTest, WithoutItsPanelTheBarPaintsItsBackgroundAndLogsOnce)
{
    // The bar's panel file is hidden for the rest of this test, so the bar is built without it.
    const RoomTest::HiddenResource hidden("Panels/TopBar.xml");
    // Debug output goes into a file under the temporary home; Take returns the lines written so
    // far.
    Orn::Test::DebugLogCapture log(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("topbar.log"));
    auto& made = MakeBar();
    const auto lines = log.Take();
    // Exactly one line: the missing panel is reported once, not again on each later call.
    ASSERT_EQ(lines.size(), 1) << lines.joinIntoString("\n");
    EXPECT_TRUE(lines[0].contains("TopBar.xml")) << lines[0];

    EXPECT_EQ(made.GetBuilder(), nullptr);
    EXPECT_EQ(made.GetStateComboBox(), nullptr);
    // No builder means no chooser and no children at all.
    EXPECT_EQ(made.getNumChildComponents(), 0);
    // A wizard handed to a bar with no chooser is left at its step.
    made.SetWizardComponent(wizard.get());
    EXPECT_EQ(wizard->GetCurrentStep().toString(), "Intro");
    const auto image = Orn::Test::Render(made);
    // Samples every 7th row and 13th column; each sample must be the bar's fill.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 13)
            ASSERT_EQ(image.getPixelAt(x, y), kBarColour) << x << "," << y;
}

TEST_F(AppTopBarTest, WithoutTheSettingsPanelsTheWindowStillOpensAndCloses)
{
    // Each of the three panels is hidden in turn, one at a time.
    for (const auto* panel : {"Settings_VOR4.xml", "InfoTab.xml", "SettingsTab.xml"})
    {
        SCOPED_TRACE(panel);
        const RoomTest::HiddenResource hidden(juce::String("Panels/") + panel);
        Orn::Test::DebugLogCapture log(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("settings.log"));
        // The window's content is built on its own, since that is where the panels are loaded.
        ContentComponent content(*context);
        const auto lines = log.Take();
        ASSERT_EQ(lines.size(), 1) << lines.joinIntoString("\n");
        EXPECT_TRUE(lines[0].contains(panel)) << lines[0];
        // Exactly one page shows, and it is the information page.
        EXPECT_TRUE(content.GetInfoPage().isVisible());
        EXPECT_FALSE(content.GetSettingsPage().isVisible());
    }

    // The window without its own panel has no cross; it closes with the bar's menu button off.
    const RoomTest::HiddenResource hidden("Panels/Settings_VOR4.xml");
    MakeBarInHolder();
    auto* menu = dynamic_cast<LambdaButton*>(Widget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(hosts->holder.GetNumWindows(), 1);
    auto* window =
        dynamic_cast<SettingsWindow*>(hosts->holder.getChildComponent(hosts->holder.getNumChildComponents() - 1));
    ASSERT_NE(window, nullptr);
    window->closeButtonPressed();
    EXPECT_EQ(hosts->holder.GetNumWindows(), 0);
    // Closing that way still turns the menu button off.
    EXPECT_FALSE(menu->getToggleState());
}

//==============================================================================
// Alert icon and forced chooser

struct CountedDrawable : juce::DrawableRectangle
{
    // The counter belongs to the test: construction adds one and destruction takes one away, so it
    // always equals the number of icons alive.
    CountedDrawable(int& liveToUse, juce::Colour colour) : live(liveToUse)
    {
        ++live;
        // A 90 x 90 square, so the 45 x 45 seen later shows the alert sizing the icon itself.
        setRectangle(juce::Parallelogram<float>({0.0f, 0.0f, 90.0f, 90.0f}));
        setFill(colour);
    }
    ~CountedDrawable() override { --live; }
    // The counter must outlive every drawable that refers to it.
    int& live;
};

// Where the colour lies in the image; empty when nowhere.
juce::Rectangle<int> InkOf(const juce::Image& image, juce::Colour colour)
{
    // Grows to the bounding box of every pixel exactly equal to the colour; blended edge pixels do
    // not count.
    juce::Rectangle<int> found;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return found;
}

TEST_F(AppTopBarTest, TheAlertDrawsTheNewIconAboveTheTitleAndDeletesTheOld)
{
    AlertWindow alert(*context);
    alert.SetAlertTitle("MEASUREMENT FAILED");
    auto& panel = alert.GetContent();
    int live = 0;

    // The first icon is alive.
    alert.SetAlertIcon(std::make_unique<CountedDrawable>(live, juce::Colours::blue));
    EXPECT_EQ(live, 1);
    // The second replaces the first, which is destroyed: the count stays at 1.
    alert.SetAlertIcon(std::make_unique<CountedDrawable>(live, juce::Colours::green));
    EXPECT_EQ(live, 1);

    const auto image = Orn::Test::Render(panel);
    EXPECT_TRUE(InkOf(image, juce::Colours::blue).isEmpty());
    const auto icon = InkOf(image, juce::Colours::green);
    // Centred: half the width less half of 45, e.g. a width of 400 gives 177.5, floored to 177.
    const auto left = static_cast<int>(std::floor(panel.getWidth() / 2.0f - 22.5f));
    EXPECT_NEAR(icon.getX(), left, 1);
    // The icon's top sits 18 px down.
    EXPECT_EQ(icon.getY(), 18);
    EXPECT_NEAR(icon.getWidth(), 45, 1);
    EXPECT_EQ(icon.getHeight(), 45);

    // The title's ink starts below the icon.
    const auto texts = Orn::Test::Render(const_cast<juce::Component&>(alert.GetTextLayer()));
    // A 60 px strip starting at the icon's bottom; ink there means the title is drawn below the
    // icon. The const_cast is needed because GetTextLayer returns a const reference.
    const auto titleInk = Orn::Test::InkBounds(texts.getClippedImage({0, icon.getBottom(), texts.getWidth(), 60}));
    EXPECT_FALSE(titleInk.isEmpty());

    // A null icon removes the current one and destroys it.
    alert.SetAlertIcon(nullptr);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(InkOf(Orn::Test::Render(panel), juce::Colours::green).isEmpty());
}

TEST_F(AppTopBarTest, ForcingABoundChooserReselectsItsValueAfterARefill)
{
    juce::ComboBox rates;
    // The chooser is bound to the sample-rate property through the shared controller.
    controller->BindComboBoxEnum(&rates, Properties::SampleRate);
    context->GetRootNode().Set(Properties::SampleRate, 44100.0);
    clock->Tick();
    // 44100 is shown as ID 1 once the tick has run the binding.
    ASSERT_EQ(rates.getSelectedId(), 1);

    // The audio-setup page refills its chooser with the device's rates.
    rates.clear(juce::dontSendNotification);
    rates.addItem("44100 Hz", 1);
    rates.addItem("48000 Hz", 2);
    EXPECT_EQ(rates.getSelectedId(), 0);
    // Forcing reselects from the stored value without writing a new one.
    controller->ForceUpdateComboBox(&rates);
    EXPECT_EQ(rates.getSelectedId(), 1);
    EXPECT_EQ(static_cast<double>(context->GetRootNode().Get(Properties::SampleRate)), 44100.0);

    // A chooser bound elsewhere is not touched.
    juce::ComboBox unbound;
    unbound.addItem("44100 Hz", 1);
    // A chooser never bound to this controller keeps its empty selection.
    controller->ForceUpdateComboBox(&unbound);
    EXPECT_EQ(unbound.getSelectedId(), 0);
}
} // namespace
