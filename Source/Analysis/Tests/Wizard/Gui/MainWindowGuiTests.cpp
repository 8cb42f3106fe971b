// The application's main window on the virtual display: its title, buttons and first size,
// the sizes its constrainer (the context's scale manager) lets through, and the holder's scale
// at each of them. Saved as build/screenshots/app-main-window.png and
// app-main-window-<w>x<h>.png for a person to look at.
#include "Analysis/App/MainComponent.h"
#include "Analysis/App/VOR4AnalysisApplication.h"
#include "AppContextTestSupport.h"
#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Orn::Products::VOR4::Analysis::MainComponent;
using MainWindow = Orn::Products::VOR4::Analysis::VOR4AnalysisApplication::MainWindow;

const juce::File kScreens(ORN_SCREENSHOT_DIR);
constexpr double kAspect = 1140.0 / 700.0;

class MainWindowScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RoomTest::UseBuildResources();
        RoomTest::SettingsPath().deleteFile();
        window = std::make_unique<MainWindow>("VOR 4 Analysis", RoomTest::FakeDevices());
    }

    void TearDown() override
    {
        window.reset();
        RoomTest::SettingsPath().deleteFile();
    }

    MainComponent& Main()
    {
        auto* main = window->GetMainComponent();
        EXPECT_NE(main, nullptr);
        return *main;
    }

    // The largest height a resize may give the window: the maximum scale's, or the display's
    // when that is smaller (no window manager: no frame).
    static int MaximumHeight()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        EXPECT_NE(display, nullptr);
        const int usable = display->userArea.isEmpty() ? display->totalArea.getHeight() : display->userArea.getHeight();
        return juce::jmin(2100, usable);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowScreens, OpensCentredAtTheDefaultSizeWithTheApplicationsTitle)
{
    EXPECT_EQ(window->getName(), "VOR 4 Analysis");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_TRUE(window->isResizable());
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton,
              juce::ComponentPeer::windowHasMinimiseButton);
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton,
              juce::ComponentPeer::windowHasMaximiseButton);
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton,
              juce::ComponentPeer::windowHasCloseButton);
    EXPECT_EQ(window->getConstrainer(), &Main().GetAppContext().GetScaleManager());

    juce::BorderSize<int> border;
    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = *frame;
    EXPECT_EQ(Main().getWidth(), 1140);
    EXPECT_EQ(Main().getHeight(), 700);
    EXPECT_EQ(window->getWidth(), 1140 + border.getLeftAndRight());
    EXPECT_EQ(window->getHeight(), 700 + border.getTopAndBottom());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR(window->getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_NEAR(window->getBounds().getCentreY(), screen.getCentreY(), 1);
    EXPECT_TRUE(Main().GetModalHolder().getTransform().isIdentity());

    const auto shot = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("app-main-window.png"), shot));
}

TEST_F(MainWindowScreens, TheConstrainerKeepsTheAspectAndTheLimitsAndTheHolderScalesToFit)
{
    auto* constrainer = window->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    const int maxHeight = MaximumHeight();
    EXPECT_NEAR(constrainer->getMinimumWidth(), 912, 2);
    EXPECT_NEAR(constrainer->getMinimumHeight(), 560, 2);
    EXPECT_NEAR(constrainer->getMaximumWidth(), 3420, 2);
    EXPECT_NEAR(constrainer->getMaximumHeight(), 2100, 2);
    EXPECT_NEAR(constrainer->getFixedAspectRatio(), kAspect, 1e-3);

    struct Case
    {
        int width, height;  // asked, dragging the bottom-right corner
        int expectedHeight; // -1: any within the limits
    };
    const Case cases[] = {
        {400, 250, 560},         // below the minimum
        {912, 560, 560},         // the minimum
        {1000, 700, -1},         // narrower than the aspect
        {1140, 900, -1},         // higher than the aspect
        {1300, 798, 798},        // a scale of about 1.14
        {1600, 700, -1},         // wider than the aspect
        {8000, 5000, maxHeight}, // beyond the maximum (or the display)
        {3420, 2100, maxHeight}, // the maximum
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        const juce::Rectangle<int> asked(window->getX(), window->getY(), c.width, c.height);
        constrainer->setBoundsForComponent(window.get(), asked, false, false, true, true);
        const auto got = window->getBounds();
        if (c.expectedHeight > 0)
            EXPECT_NEAR(got.getHeight(), c.expectedHeight, 2);
        EXPECT_NEAR(static_cast<double>(got.getWidth()) / got.getHeight(), kAspect, 2.0 / got.getHeight());
        EXPECT_GE(got.getWidth(), 912 - 2);
        EXPECT_GE(got.getHeight(), 560 - 2);
        EXPECT_LE(got.getWidth(), 3420 + 2);
        EXPECT_LE(got.getHeight(), 2100 + 2);

        // The content fills the window and the holder's 1140 x 700 fills the content.
        auto& main = Main();
        EXPECT_EQ(main.getBounds(), window->getLocalBounds());
        auto& holder = main.GetModalHolder();
        EXPECT_EQ(holder.getLocalBounds(), juce::Rectangle<int>(0, 0, 1140, 700));
        const auto area = main.getLocalArea(&holder, holder.getLocalBounds().toFloat());
        EXPECT_NEAR(area.getWidth(), main.getWidth(), 2.0f);
        EXPECT_NEAR(area.getHeight(), main.getHeight(), 2.0f);
        EXPECT_NEAR(area.getX(), 0.0f, 1.0f);
        EXPECT_NEAR(area.getY(), 0.0f, 1.0f);
    }

    // A scaled window, to look at.
    constrainer->setBoundsForComponent(window.get(), {window->getX(), window->getY(), 1300, 798}, false, false, true,
                                       true);
    const auto shot = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("app-main-window-" + juce::String(shot.getWidth()) + "x"
                                                          + juce::String(shot.getHeight()) + ".png"),
                                    shot));
}
} // namespace
