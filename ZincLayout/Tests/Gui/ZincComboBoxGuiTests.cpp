// Styled combo boxes in a window on the virtual display: showPopup opens a menu window drawn by
// the box's own look-and-feel, and the menu can be dismissed. The window with the open menu
// over it is saved as build/screenshots/zinc-combo-boxes.png for a person to look at; what is
// checked is the menu's coming and going and who draws it.
#include "ZincWrapperTestSupport.h"

#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Test::SolidPng;

const char* const kGearSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <circle cx="12" cy="12" r="9" fill="#000000"/><circle cx="12" cy="12" r="4" fill="#ffffff"/></svg>)";
const char* const kWaveSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <path d="M2 12 Q7 2 12 12 T22 12" stroke="#000000" stroke-width="3" fill="none"/></svg>)";

const char* const kPanel = R"(<Panel Width="460" Height="200">
  <ImageComponent Id="backdrop" X="0" Y="0" Width="460" Height="200" Visible="1" ImagePath="Gui/zc-backdrop.png"
                  DrawingMode="1"/>
  <ZincComboBox Id="plain" X="20" Y="20" Width="130" Height="26" Visible="1"/>
  <ZincComboBox Id="rate" X="170" Y="20" Width="130" Height="26" Visible="1" ComboOptions="44.1kHz 48kHz"
                TextFont="Fonts/Roboto/Roboto-Regular.ttf" TextFontSize="12" TextColor="ffd0d6e0" CornerRadius="6"
                ComboBoxColor="ff2a2f3a" OutLineColor="ff4a5366" ArrowX="110" ArrowY="11" ArrowWidth="9" ArrowHeight="5"
                LabelTextJustification="9"/>
  <ZincComboBox Id="icons" X="320" Y="20" Width="60" Height="26" Visible="1" ComboOptions="Settings Signal"
                ComboSVGOptions="Icons/gear.svg Icons/wave.svg" TextColor="fff1a33d" ComboBoxColor="ff2a2f3a"
                OutLineColor="ff4a5366"/>
  <ZincComboBox Id="mode" X="20" Y="70" Width="200" Height="28" Visible="1"
                ComboOptions="&quot;Quick Mode&quot;, &quot;Advanced Mode&quot;, Expert"
                PopupCustomTexts="&quot;Quick Mode&quot;, &quot;Quick Mode (7 points)&quot;, &quot;Advanced Mode&quot;, &quot;Advanced Mode (21 points)&quot;"
                TextFont="Fonts/Roboto/Roboto-Bold.ttf" TextColor="ffe0e6f0" ComboBoxColor="ff1f232b" OutLineColor="ff3a7bd5"
                CornerRadius="5" RoundedAtBottom="0" ArrowX="182" ArrowY="12" ArrowWidth="10" ArrowHeight="6"
                CustomPopup="1" PopupTextFont="Fonts/Roboto/Roboto-Regular.ttf" PopupTextColor="ffc0c8d8"
                PopupBackgroundColor="ff1f232b" LabelTextJustification="9"/>
</Panel>)";

class ZincComboBoxWindow : public Orn::Test::ZincPanel
{
protected:
    // The menu window on the desktop other than the host, or null.
    juce::Component* MenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != &host && c->isShowing())
                return c;
        return nullptr;
    }
};

TEST_F(ZincComboBoxWindow, ShowPopupOpensAMenuDrawnByTheBoxsLookAndFeel)
{
    resources.AddRoboto();
    resources.AddPng("Gui/zc-backdrop.png", SolidPng(8, 8, juce::Colour(0xff15181e)));
    resources.AddText("Icons/gear.svg", kGearSvg);
    resources.AddText("Icons/wave.svg", kWaveSvg);

    auto& window = host; // outlives the builder
    window.setOpaque(true);
    panel = Orn::Test::Panel(kPanel);
    builder = std::make_unique<Orn::ZincLayout::Interface::Builder>(&window, panel);
    resources.Equip(*builder);
    builder->Rebuild();

    // Selections, as bindings would make them.
    Get<juce::ComboBox>("plain").setSelectedId(1, juce::dontSendNotification);
    Get<juce::ComboBox>("rate").setSelectedId(2, juce::dontSendNotification);
    Get<juce::ComboBox>("icons").setSelectedId(1, juce::dontSendNotification);
    auto& mode = Get<juce::ComboBox>("mode");
    mode.setSelectedId(2, juce::dontSendNotification);

    // The window paints nothing itself: an opaque backdrop behind the panel fills it.
    Orn::Test::OpaqueWindow backdrop;
    window.addAndMakeVisible(backdrop);
    backdrop.toBack();
    backdrop.setBounds(window.getLocalBounds());
    window.setTopLeftPosition(40, 40);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    Orn::Test::RunMessageLoopFor(100);

    // A menu closes itself when no window of the program has the focus, and a bare virtual
    // display gives it to whatever window is under the pointer.
    window.setWantsKeyboardFocus(true);
    window.grabKeyboardFocus();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return juce::Process::isForegroundProcess(); }, 2000));

    ASSERT_EQ(MenuWindow(), nullptr);
    mode.showPopup();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return mode.isPopupActive() && MenuWindow() != nullptr; }, 5000));
    juce::Component::SafePointer<juce::Component> menu(MenuWindow());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(&menu->getLookAndFeel(), &mode.getLookAndFeel());
    EXPECT_NE(
        dynamic_cast<Orn::ZincLayout::Wrappers::Zinc::ZincComboBox::ComboBoxLookAndFeel*>(&menu->getLookAndFeel()),
        nullptr);
    EXPECT_GE(menu->getWidth(), mode.getWidth());

    // Hover the first item, then take the window and the menu over it.
    const auto menuBounds = menu->getScreenBounds();
    juce::Desktop::setMousePosition({menuBounds.getX() + 30, menuBounds.getY() + 16});
    Orn::Test::RunMessageLoopFor(300);
    ASSERT_NE(menu, nullptr) << "the menu went away when hovered";

    const auto windowBounds = window.getScreenBounds();
    const auto all = windowBounds.getUnion(menu->getScreenBounds());
    juce::Image shot(juce::Image::RGB, all.getWidth(), all.getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colour(0xff15181e));
        g.drawImageAt(window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f),
                      windowBounds.getX() - all.getX(), windowBounds.getY() - all.getY());
        g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f),
                      menu->getScreenX() - all.getX(), menu->getScreenY() - all.getY());
    }
    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("zinc-combo-boxes.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    // Dismissed without a choice: the selection stays.
    mode.hidePopup();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !mode.isPopupActive() && MenuWindow() == nullptr; }, 5000));
    EXPECT_EQ(mode.getSelectedId(), 2);

    builder.reset();
    window.removeFromDesktop();
}
} // namespace
