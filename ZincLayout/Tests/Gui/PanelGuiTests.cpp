// A panel of every JUCE widget type built into a window on the virtual display: the window is
// sized by the panel, every widget shows where its element puts it, the images and the Roboto
// font come from a resource folder, and a press on the image button from the display reaches
// it. The window is saved as a PNG for a person to look at (ORN_LAYOUT_PNG names the file; by
// default "LayoutPanel.png" in the working folder); what is checked is the state behind it.
#include "LayoutTestSupport.h"

#include "ZincLayout/Interface/Builder.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using Orn::Test::Panel;
using Orn::Test::SolidPng;
using Orn::Test::TestResources;
using Orn::ZincLayout::Interface::Builder;

const char* const kPanel = R"(<Panel Width="420" Height="260">
  <ImageComponent Id="backdrop" X="0" Y="0" Width="420" Height="260" Visible="1" ImagePath="Gui/backdrop.png"
                  DrawingMode="1"/>
  <Label Id="title" X="20" Y="14" Width="380" Height="30" Visible="1" LabelText="Room correction"
         LabelFont="Fonts/Roboto/Roboto-Bold.ttf" LabelFontSize="20" LabelTextJustification="9"/>
  <Label Id="hint" X="20" Y="44" Width="380" Height="20" Visible="1" LabelText="Layout from a panel description"
         LabelFont="Fonts/Roboto/Roboto-Regular.ttf" LabelTextColor="ffa0b0c0"/>
  <ComboBox Id="mode" X="20" Y="80" Width="180" Height="26" Visible="1"
            ComboOptions="&quot;Quick Mode&quot;, &quot;Advanced Mode&quot;"/>
  <ToggleButton Id="bypass" X="220" Y="80" Width="120" Height="26" Visible="1" ButtonTextLabel="Bypass"
                ButtonToggleState="1"/>
  <Slider Id="trim" X="20" Y="122" Width="240" Height="30" Visible="1" SliderStyle="0" SliderTextBoxStyle="2"/>
  <TextButton Id="apply" X="280" Y="122" Width="120" Height="30" Visible="1" ButtonText="Apply"/>
  <ImageButton Id="power" X="20" Y="170" Width="48" Height="48" Visible="1" ButtonNormalImage="Gui/power.png"
               ButtonDownImage="Gui/power-down.png" ButtonClickingToggleState="0"/>
  <HyperlinkButton Id="help" X="90" Y="182" Width="200" Height="24" Visible="1" LinkText="User manual"
                   LinkURL="https://example.com/manual" TextColor="ff66aaff"/>
  <Label Id="hidden" X="300" Y="190" Width="100" Height="20" LabelText="never shown"/>
</Panel>)";

class PanelWindow : public ::testing::Test
{
protected:
    PanelWindow()
    {
        resources.AddRoboto();
        resources.AddPng("Gui/backdrop.png", SolidPng(8, 8, juce::Colour(0xff20242c)));
        resources.AddPng("Gui/power.png", Orn::Test::DrawnPng(48, 48, [](juce::Graphics& g) {
                             g.setColour(juce::Colour(0xff3a7bd5));
                             g.fillEllipse(2.0f, 2.0f, 44.0f, 44.0f);
                         }));
        resources.AddPng("Gui/power-down.png", SolidPng(48, 48, juce::Colour(0xffd53a3a)));
    }

    TestResources resources;
};

TEST_F(PanelWindow, ShowsEveryWidgetWhereItsElementPutsItAndSavesAScreenshot)
{
    Orn::Test::OpaqueWindow window;
    auto panel = Panel(kPanel);
    Builder builder(&window, panel);
    resources.Equip(builder);
    builder.Rebuild();

    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 420, 260));
    window.setTopLeftPosition(40, 40);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    // The image button's alpha hit test needs the image placed, which painting does.
    Orn::Test::RunMessageLoopFor(200);

    for (const auto* id : {"backdrop", "title", "hint", "mode", "bypass", "trim", "apply", "power", "help"})
    {
        auto* widget = builder.GetWidget(id);
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_TRUE(widget->isShowing()) << id;
        const auto tree = builder.GetTreeForWidget(id);
        EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(tree["X"], tree["Y"], tree["Width"], tree["Height"])) << id;
    }
    EXPECT_FALSE(builder.GetWidget("hidden")->isShowing());
    EXPECT_EQ(dynamic_cast<juce::Label*>(builder.GetWidget("title"))->getFont().getTypefacePtr()->getName(), "Roboto");
    auto* mode = dynamic_cast<juce::ComboBox*>(builder.GetWidget("mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getNumItems(), 2);
    mode->setSelectedId(2, juce::dontSendNotification); // as a binding would

    // Presses through the window's peer, over the backdrop: a right click changes nothing, a
    // left click reaches the image button.
    auto* power = dynamic_cast<juce::Button*>(builder.GetWidget("power"));
    ASSERT_NE(power, nullptr);
    int clicks = 0;
    power->onClick = [&] { ++clicks; };
    const auto send = [&](juce::ModifierKeys mods) {
        const auto at = power->getBounds().getCentre().toFloat();
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + at).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                           juce::MouseInputSource::defaultPressure, 0.0f,
                                           juce::Time::currentTimeMillis());
    };
    send({});
    send(juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    send({});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(power->getToggleState());
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send({});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(power->getToggleState()); // "ButtonClickingToggleState" 0
    send({});                              // the pointer stays over the button: drawn as hovered, with the normal image
    Orn::Test::RunMessageLoopFor(100);

    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    // The backdrop is stretched over the whole window; the hovered power button shows its normal
    // image in its place.
    EXPECT_TRUE(power->isOver());
    EXPECT_EQ(shot.getPixelAt(410, 250), juce::Colour(0xff20242c));
    EXPECT_EQ(shot.getPixelAt(44, 194), juce::Colour(0xff3a7bd5));

    const char* requested = std::getenv("ORN_LAYOUT_PNG");
    const auto file = requested != nullptr ? juce::File(requested)
                                           : juce::File::getCurrentWorkingDirectory().getChildFile("LayoutPanel.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    window.removeFromDesktop();
}
} // namespace
