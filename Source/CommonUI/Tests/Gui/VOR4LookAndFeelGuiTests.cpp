// The product look-and-feel as the desktop's default, under the virtual display: a combo box's
// real popup menu (items as wide as the box, the chosen item ticked with the drawing of the
// resources) and a tooltip placed and painted by it, rendered to
// build/screenshots/look-and-feel-popup.png for a person to look at. Resetting the default and
// letting JUCE's shutdown delete the instance must leave nothing dangling.
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orn::Products::VOR4::Common::LookAndFeel::VOR4LookAndFeel;

juce::Font LoadFace(const juce::String& face)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(
        juce::File("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-" + face + ".ttf").loadFileAsData(data))
        << face;
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()));
}

// The visible desktop window that is neither of the given ones (the popup menu).
juce::Component* FindOtherWindow(const juce::Component& known)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != &known && window->isVisible())
            return window;
    return nullptr;
}

TEST(LookAndFeelGui, ComboPopupAndTooltipWithTheProductLookAsDefault)
{
    auto* lookAndFeel = VOR4LookAndFeel::getInstance();
    lookAndFeel->SetFonts(LoadFace("Medium"), LoadFace("Regular"), LoadFace("Bold"));
    lookAndFeel->SetIcon(
        juce::Drawable::createFromSVGFile(juce::File(ORN_SOURCE_RESOURCES).getChildFile("SVG/DoneNoCircle.svg")));
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);

    {
        Orn::Test::OpaqueWindow host;
        host.setOpaque(true);
        host.setBounds(100, 100, 420, 260);
        juce::ComboBox box;
        host.addAndMakeVisible(box);
        box.setBounds(20, 20, 180, 24);
        box.addItemList({"Linear phase", "Minimum phase", "Mixed phase (experimental, slower start)"}, 1);
        box.addSeparator();
        box.addItem("Off", 4);
        box.setSelectedId(2, juce::dontSendNotification);
        host.addToDesktop(0);
        host.setVisible(true);
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return host.isShowing(); }, 5000));

        box.showPopup();
        juce::Component* popup = nullptr;
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil(
            [&] {
                popup = FindOtherWindow(host);
                return popup != nullptr && popup->getHeight() > 0;
            },
            5000));
        // Four items of 24 and a separator of 5, inside the menu's border; at least as wide as
        // the box, wider for the long item.
        const auto longItem =
            lookAndFeel->GetMenuFont().getStringWidth("Mixed phase (experimental, slower start)") + 60;
        EXPECT_GE(popup->getWidth(), longItem);
        EXPECT_GE(popup->getHeight(), 4 * 24 + 5);
        EXPECT_LT(popup->getHeight(), 4 * 24 + 5 + 20);
        EXPECT_EQ(&popup->getLookAndFeel(), lookAndFeel);

        juce::TooltipWindow tooltip(&host, 0);
        const juce::String tip = "Drag the point to change the target curve";
        tooltip.displayTip(host.localPointToGlobal(juce::Point<int>(300, 200)), tip);
        EXPECT_TRUE(tooltip.isVisible());
        // Placed by the look-and-feel (below right of the mouse, moved inside the host).
        EXPECT_EQ(tooltip.getBounds(), lookAndFeel->getTooltipBounds(tip, {300, 200}, host.getLocalBounds()));
        EXPECT_TRUE(host.getLocalBounds().contains(tooltip.getBounds()));

        // The screenshot: the host with its tooltip and the popup where it stands.
        juce::Image shot(juce::Image::RGB, 640, 300, true, juce::SoftwareImageType());
        {
            juce::Graphics g(shot);
            g.fillAll(juce::Colour(0xff1b1b1b));
            g.setColour(juce::Colour(0xff282828));
            g.fillRect(0, 0, host.getWidth(), host.getHeight());
            host.paintEntireComponent(g, false);
            g.setColour(juce::Colour(0xff555555));
            g.drawRect(box.getBounds().expanded(1));
            const auto origin = popup->getScreenPosition() - host.getScreenPosition();
            g.drawImageAt(Orn::Test::Render(*popup), origin.x, origin.y);
        }
        EXPECT_TRUE(Orn::Test::WritePng(juce::File(ORN_SCREENSHOT_DIR).getChildFile("look-and-feel-popup.png"), shot));

        EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
        Orn::Test::RunMessageLoopUntil([&] { return FindOtherWindow(host) == nullptr; }, 5000);
        EXPECT_EQ(FindOtherWindow(host), nullptr);
    }

    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
    // Deleted now rather than by JUCE's shutdown: nothing may still use it.
    VOR4LookAndFeel::deleteInstance();
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), nullptr);
    juce::ComboBox later;
    EXPECT_NE(&later.getLookAndFeel(), nullptr);
    later.setSize(100, 20);
    EXPECT_TRUE(Orn::Test::Render(later).isValid());
}
} // namespace
