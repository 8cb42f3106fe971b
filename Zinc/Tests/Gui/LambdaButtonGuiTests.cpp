// LambdaButton's right-click switch, driven by mouse events injected through a real window peer
// on the virtual display (juce::Button only reacts while the pointer is really over it).
#include "Widgets/LambdaButton.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orn::Zinc::LambdaButton;

class ButtonOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setOpaque(true);
        window.setBounds(100, 100, 200, 100);
        button.setBounds(20, 20, 80, 30);
        button.setClickingTogglesState(true);
        button.SetButtonClicked([this](LambdaButton* b) {
            EXPECT_EQ(b, &button);
            ++clicks;
        });
        window.addAndMakeVisible(button);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        ASSERT_NE(window.getPeer(), nullptr);
        Orn::Test::RunMessageLoopFor(100);
        Send({}); // pointer over the button, no button pressed
    }

    void TearDown() override { window.removeFromDesktop(); }

    // Moves the pointer to the button's centre (plus an offset) and hands the peer an event.
    void Send(juce::ModifierKeys mods, juce::Point<float> offset = {})
    {
        const auto local = button.getBounds().getCentre().toFloat() + offset;
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + local).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                                           juce::MouseInputSource::defaultPressure, 0.0f,
                                           juce::Time::currentTimeMillis());
    }

    void Click(juce::ModifierKeys::Flags mouseButton)
    {
        Send(juce::ModifierKeys(mouseButton));
        Send({});
    }

    Orn::Test::OpaqueWindow window;
    LambdaButton button{"button"};
    int clicks = 0;
};

TEST_F(ButtonOnScreen, LeftClicksToggleAndCallTheHook)
{
    Click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.getToggleState());

    button.EnableRightClick(false); // does not concern the left button
    Click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button.getToggleState());
}

TEST_F(ButtonOnScreen, RightClicksCountOnlyWhileEnabled)
{
    Click(juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.getToggleState());

    button.EnableRightClick(false);
    Click(juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.getToggleState());
}

TEST_F(ButtonOnScreen, RightDragDoesNotPressTheButtonWhileDisabled)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "right clicks on" : "right clicks off");
        button.EnableRightClick(enabled);
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        Send(right);
        Send(right, {6.0f, 0.0f});
        Send(right, {12.0f, 2.0f});
        EXPECT_EQ(button.isDown(), enabled);
        Send({}, {12.0f, 2.0f});
        EXPECT_FALSE(button.isDown());
    }
    EXPECT_EQ(clicks, 1); // the gesture with right clicks on
}
} // namespace
