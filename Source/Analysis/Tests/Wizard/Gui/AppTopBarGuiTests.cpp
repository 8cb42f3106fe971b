// The application's top bar over a wizard page on the virtual display, and the settings window
// its menu button opens, saved as build/screenshots/app-top-bar.png and
// app-settings-window.png for a person to look at.
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Steps/StepLookup.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "OpaqueWindow.h"
#include "WidgetTestSupport.h"
#include "Windows/ModalHolder.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Steps = Orn::Products::VOR4::Analysis::Steps;
using Orn::Products::VOR4::Analysis::Widgets::WizardComponent;
using Orn::Products::VOR4::Common::Components::SettingsWindow;
using Orn::Products::VOR4::Common::Components::TopBar;
using Orn::Products::VOR4::Common::State::ValueTreeWidgetController;

// Screenshots go to the directory the build passes in as ORN_SCREENSHOT_DIR; the window is 1140 x
// 700, and the bar and the wizard share it.
const juce::File kScreens(ORN_SCREENSHOT_DIR);
constexpr int kWidth = 1140;
constexpr int kHeight = 700;

// A page of a few text lines below the bar, with the navigation buttons.
juce::String PagePanel()
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Panel Width=\"1140\" Height=\"650\">\n";
    for (int i = 0; i < 5; ++i)
        xml << "  <Label Id=\"Text" << i << "\" X=\"80\" Y=\"" << 80 + i * 50
            << "\" Width=\"600\" Height=\"40\" Visible=\"1\" LabelText=\"Welcome line " << i + 1 << "\"/>\n";
    xml << "  <TextButton Id=\"Next\" X=\"950\" Y=\"570\" Width=\"150\" Height=\"40\" Visible=\"1\" "
           "ButtonText=\"Next\"/>\n";
    xml << "</Panel>\n";
    return xml;
}

// Adds nothing of its own; the test uses the fixture's `context` and `clock`.
class AppTopBarScreens : public WizardTest::WizardFixture
{
};

// A snapshot at scale 1.0 that includes the children, so pixel coordinates in the image match the
// window's local coordinates.
juce::Image Shot(juce::Component& window)
{
    return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
}

TEST_F(AppTopBarScreens, TheBarOverAPageAndItsSettingsWindow)
{
    // For the scope of the test, the step named "Intro" gets the generated page.
    WizardTest::ScopedPanel intro("Intro", PagePanel());

    Orn::Test::OpaqueWindow window;
    window.setSize(kWidth, kHeight);
    // The holder covers the whole window. The settings window that the menu opens becomes its
    // child, and GetNumWindows counts it.
    Orn::Zinc::ModalHolder holder;
    window.addAndMakeVisible(holder);
    holder.setBounds(window.getLocalBounds());

    ValueTreeWidgetController controller(&context->GetUpdateQueue(), context->GetRootNode());
    WizardComponent wizard(*context);
    holder.addAndMakeVisible(wizard);
    // The wizard starts below the bar and takes the rest of the height.
    wizard.setBounds(0, TopBar::scHeight, kWidth, kHeight - TopBar::scHeight);
    wizard.AddStep(std::make_unique<Steps::VOR4WizardStepComponent>(*context, Steps::FindStep("Intro")));
    wizard.AddStep(std::make_unique<Steps::VOR4WizardStepComponent>(*context, Steps::FindStep("MicSelection")));
    wizard.SetCurrentStep("Intro");

    // The bar is added to the holder after the wizard, so it is the later child and is painted
    // over the wizard.
    auto bar = std::make_unique<TopBar>(*context, controller);
    holder.addAndMakeVisible(*bar);
    bar->setBounds(0, 0, TopBar::scApplicationWidth, TopBar::scHeight);
    bar->SetWizardComponent(&wizard);

    // The window is put on the desktop and the clock is ticked 12 times, so timer-driven drawing
    // has run before the first shot.
    window.addToDesktop(0);
    window.setVisible(true);
    for (int i = 0; i < 12; ++i)
        clock->Tick();

    const auto barShot = Shot(window);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("app-top-bar.png"), barShot));
    // The bar's own grey, the menu drawing at the right, the page below.
    EXPECT_EQ(barShot.getPixelAt(600, 25), juce::Colour(50, 50, 50));
    // The menu area at x 1088 is expected in grey 45, not the bar's grey 50.
    EXPECT_EQ(barShot.getPixelAt(1088, 25), juce::Colour(45, 45, 45));
    // Counts bright pixels (brightness over 0.5) in the 30 x 30 square at x 1100-1129, y 10-39.
    // More than 20 of those 900 pixels shows that the menu drawing is there.
    int menuInk = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 1100; x < 1130; ++x)
            menuInk += barShot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(menuInk, 20);

    // The menu button is looked up by id in the bar's builder. The dynamic_cast gives null if the
    // widget is of another type, and the ASSERT then stops the test.
    auto* menu = dynamic_cast<Orn::Zinc::LambdaButton*>(bar->GetBuilder()->GetWidget("MenuButton"));
    ASSERT_NE(menu, nullptr);
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ(holder.GetNumWindows(), 1);
    // The settings window is taken as the holder's last child, the most recently added one.
    auto* settings = dynamic_cast<SettingsWindow*>(holder.getChildComponent(holder.getNumChildComponents() - 1));
    ASSERT_NE(settings, nullptr);
    for (int i = 0; i < 30; ++i)
        clock->Tick();
    const auto settingsShot = Shot(window);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("app-settings-window.png"), settingsShot));

    // The information page's version line is drawn inside the window.
    const auto area = settings->getBounds();
    // The settings window must lie wholly inside the 1140 x 700 window.
    EXPECT_TRUE(window.getLocalBounds().contains(area));
    EXPECT_TRUE(settings->GetContent().GetInfoPage().isShowing());
    EXPECT_FALSE(settings->GetContent().GetSettingsPage().isShowing());

    // Closing must remove the window from the holder and turn the menu button's toggle off again.
    settings->closeButtonPressed();
    EXPECT_EQ(holder.GetNumWindows(), 0);
    EXPECT_FALSE(menu->getToggleState());

    // The window leaves the desktop first. Then the bar, which was given a pointer to the wizard,
    // is destroyed before the wizard is detached from the holder.
    window.removeFromDesktop();
    bar.reset();
    holder.removeChildComponent(&wizard);
}
} // namespace
