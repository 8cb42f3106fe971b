// The top bar in both modes and the settings window opened from its menu button (settings page
// with each mode chosen, information page) over a stand-in editor, built from the build's
// resource archive and rendered to build/screenshots/top-bar.png and
// build/screenshots/settings-window.png for a person to look at. The settings window's panel
// reaches its four corners (no square window frame around the rounded panel).
#include "CommonUI/Components/SettingsWindow.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/ImageButton.h"
#include "Widgets/LambdaButton.h"

#include "MessageLoop.h"
#include "SettingsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using Orn::Products::VOR4::Common::Components::SettingsWindow;
using Orn::Products::VOR4::Common::Components::TopBar;
using Orn::Products::VOR4::Common::State::ValueTreeWidgetController;
namespace Settings = Orn::Test::Settings;

// The editor's area under the bar: a graph panel in the mode's colours.
struct EditorBackground : juce::Component
{
    bool light = false;
    void paint(juce::Graphics& g) override
    {
        g.fillAll(light ? juce::Colour(0xffe4e4e4) : juce::Colour(0xff1b1b1b));
        g.setColour(light ? juce::Colour(0xffd7d7d7) : juce::Colour(0xff282828));
        g.fillRect(getLocalBounds().reduced(20).withTrimmedTop(50));
        g.setColour(juce::Colour(0xfff16523));
        juce::Path curve;
        curve.startNewSubPath(40.0f, 400.0f);
        for (int x = 40; x < getWidth() - 40; x += 8)
            curve.lineTo(static_cast<float>(x), 380.0f + 60.0f * std::sin(x * 0.013f));
        g.strokePath(curve, juce::PathStrokeType(2.0f));
    }
};

// Inside each of the window's four corners (two pixels in from both edges, within the panel's
// 5-pixel rounding) the shot shows the panel's own background: the colour at the middle of the
// panel's bottom edge, which is no black.
void ExpectPanelCorners(const juce::Image& shot, juce::Rectangle<int> window, const char* state)
{
    const auto background = shot.getPixelAt(window.getCentreX(), window.getBottom() - 3);
    EXPECT_GT(background.getBrightness(), 0.1f) << state << ": " << background.toString();
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3
               && std::abs(a.getBlue() - b.getBlue()) <= 3;
    };
    for (const auto& corner : {juce::Point<int>(window.getX() + 2, window.getY() + 2),
                               juce::Point<int>(window.getRight() - 3, window.getY() + 2),
                               juce::Point<int>(window.getX() + 2, window.getBottom() - 3),
                               juce::Point<int>(window.getRight() - 3, window.getBottom() - 3)})
    {
        const auto pixel = shot.getPixelAt(corner.x, corner.y);
        EXPECT_TRUE(near(pixel, background))
            << state << ": " << pixel.toString() << " at " << corner.toString() << ", panel " << background.toString();
    }
}

class TopBarScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::SettingsFile().deleteFile();
        mContext = Settings::MakeContext();
        mController = std::make_unique<ValueTreeWidgetController>(nullptr, mContext->GetRootNode());
        mRoot.setSize(1000, 560);
        mRoot.addAndMakeVisible(mBackground);
        mBackground.setBounds(mRoot.getLocalBounds());
        mRoot.addAndMakeVisible(mHolder);
        mHolder.setBounds(mRoot.getLocalBounds());
        mBar = std::make_unique<TopBar>(*mContext, *mController);
        mHolder.addAndMakeVisible(*mBar);
        mBar->setBounds(0, 0, 1000, 50);
        mBar->AddTabButton("PlayPanel", "PLAY");
        mBar->AddTabButton("EditPanel", "EDIT");
        mBar->GetTabButton("PlayPanel")->setToggleState(true, juce::dontSendNotification);
        mBar->ShowUnderline(true);
    }

    void TearDown() override
    {
        mHolder.removeChildComponent(mBar.get());
        mBar.reset();
        mController.reset();
        mContext.reset();
        Settings::SettingsFile().deleteFile();
    }

    void SetLight(bool light)
    {
        mContext->GetRootNode().Set(Settings::kLightMode, light);
        mBackground.light = light;
    }

    // Waits until the logos' images have come from the image loader.
    void WaitForImages()
    {
        const auto loaded = [this] {
            for (const auto* name : {"VOR4Logo", "VOR4Logo_LightMode"})
            {
                auto* logo = dynamic_cast<Orn::Zinc::ImageButton*>(mBar->GetBuilder()->GetWidget(name));
                if (logo == nullptr || !logo->GetButtonOffImage().isValid())
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(loaded, 5000));
    }

    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
    std::unique_ptr<ValueTreeWidgetController> mController;
    juce::Component mRoot;
    EditorBackground mBackground;
    Orn::Zinc::ModalHolder mHolder;
    std::unique_ptr<TopBar> mBar;
};

TEST_F(TopBarScreens, BarInBothModes)
{
    ASSERT_NE(mBar->GetBuilder(), nullptr);
    WaitForImages();

    juce::Image shot(juce::Image::RGB, 1000, 120, true, juce::SoftwareImageType());
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colour(0xff808080));
        for (const bool light : {false, true})
        {
            SetLight(light);
            g.drawImageAt(Orn::Test::Render(*mBar), 0, light ? 70 : 0);
        }
    }
    EXPECT_TRUE(Orn::Test::WritePng(juce::File(ORN_SCREENSHOT_DIR).getChildFile("top-bar.png"), shot));
}

TEST_F(TopBarScreens, SettingsWindowPagesInBothModes)
{
    ASSERT_NE(mBar->GetBuilder(), nullptr);
    auto* menu = dynamic_cast<Orn::Zinc::LambdaButton*>(mBar->GetBuilder()->GetWidget("MenuButton"));
    ASSERT_NE(menu, nullptr);

    // Two rows (dark, light), two columns (settings page, information page), each half size.
    juce::Image shot(juce::Image::RGB, 1000, 560, true, juce::SoftwareImageType());
    juce::Graphics g(shot);
    for (const bool light : {false, true})
        for (const bool infoPage : {false, true})
        {
            SetLight(light);
            Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
            ASSERT_EQ(mHolder.GetNumWindows(), 1);
            auto* window =
                dynamic_cast<SettingsWindow*>(mHolder.getChildComponent(mHolder.getNumChildComponents() - 1));
            ASSERT_NE(window, nullptr);
            auto* builder = window->GetContent().GetBuilder();
            ASSERT_NE(builder, nullptr);
            if (infoPage)
                Orn::Test::Click(*builder->GetWidget("InfoButton"), juce::ModifierKeys::leftButtonModifier);
            WaitForImages();
            EXPECT_EQ(window->GetContent().GetInfoPage().isVisible(), infoPage);

            const auto image = Orn::Test::Render(mRoot);
            ExpectPanelCorners(image, window->getBounds(),
                               light ? (infoPage ? "light, info" : "light, settings")
                                     : (infoPage ? "dark, info" : "dark, settings"));
            g.drawImage(image, juce::Rectangle<float>(infoPage ? 500.0f : 0.0f, light ? 280.0f : 0.0f, 500.0f, 280.0f));

            Orn::Test::Click(*builder->GetWidget("CloseButton"), juce::ModifierKeys::leftButtonModifier);
            ASSERT_EQ(mHolder.GetNumWindows(), 0);
            EXPECT_FALSE(menu->getToggleState());
        }
    EXPECT_TRUE(Orn::Test::WritePng(juce::File(ORN_SCREENSHOT_DIR).getChildFile("settings-window.png"), shot));

    // A closer look at the settings page in light mode, full size.
    Orn::Test::Click(*menu, juce::ModifierKeys::leftButtonModifier);
    auto* window = dynamic_cast<SettingsWindow*>(mHolder.getChildComponent(mHolder.getNumChildComponents() - 1));
    ASSERT_NE(window, nullptr);
    const auto closer = Orn::Test::Render(mRoot);
    ExpectPanelCorners(closer, window->getBounds(), "light, full size");
    EXPECT_TRUE(Orn::Test::WritePng(juce::File(ORN_SCREENSHOT_DIR).getChildFile("settings-window-light.png"), closer));
    window->closeButtonPressed();
}
} // namespace
