// The toolkit's knob, fader and lambda slider built from a panel inside a scrolling viewport on
// the virtual display: each shows with its floating label, a drag that starts on a control turns
// the control and leaves the viewport where it is, while a drag on the empty panel scrolls it.
// The window is saved as a PNG for a person to look at (build/screenshots/zinc-controls-panel.png);
// what is checked is the state behind the picture.
#include "ZincLambdaTestSupport.h"

#include "Widgets/DynamicSlider.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Orn::Test::EquippedPanel;
using Orn::Test::TestResources;

// 31 frames, numbered 00 to 30, which matches FirstFrame="0", LastFrame="30" and NumFrames="31" in
// the knob's look-and-feel.
constexpr int kFrames = 31;
// The angles are in radians, in the arc convention JUCE's Path uses (0 at twelve o'clock,
// clockwise). From -2.4 to 2.4 the travel spans about 275 degrees and leaves a gap at the bottom.
constexpr float kStartAngle = -2.4f;
constexpr float kEndAngle = 2.4f;

// One "@3x" film-strip frame (240 px for an 80 px knob): a dark body, the value arc and a pointer.
juce::Image KnobFrame(float proportion)
{
    // The frame is drawn at 240 px, the @3x size of the 80 px knob. The proportion maps linearly
    // onto the travel: 0 gives -2.4, 0.5 gives 0 (pointer straight up) and 1 gives 2.4.
    return Orn::Test::DrawnPng(240, 240, [proportion](juce::Graphics& g) {
        const juce::Point<float> centre(120.0f, 120.0f);
        const float angle = kStartAngle + proportion * (kEndAngle - kStartAngle);
        juce::Path track;
        // The full-range grey track is drawn first and the value arc over it, both on radius 104
        // with a 12 px stroke.
        track.addCentredArc(centre.x, centre.y, 104.0f, 104.0f, 0.0f, kStartAngle, kEndAngle, true);
        g.setColour(juce::Colour(0xff3a3f47));
        g.strokePath(track, juce::PathStrokeType(12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        juce::Path arc;
        arc.addCentredArc(centre.x, centre.y, 104.0f, 104.0f, 0.0f, kStartAngle, angle, true);
        g.setColour(juce::Colour(0xffff9a3c));
        g.strokePath(arc, juce::PathStrokeType(12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(juce::Colour(0xff2a2e35));
        // The body is 170 px across (radius 85), so it stays inside the ring's inner edge at 104 -
        // 6 = 98 and the ring remains visible.
        g.fillEllipse(juce::Rectangle<float>(170.0f, 170.0f).withCentre(centre));
        g.setColour(juce::Colours::white);
        const auto tip = centre.getPointOnCircumference(70.0f, angle);
        // The pointer runs from radius 30 to radius 70 along the value angle.
        g.drawLine({centre.getPointOnCircumference(30.0f, angle), tip}, 9.0f);
    });
}

// The panel is 600 x 400, larger than the 300 x 220 viewport, so there is room to scroll. Each
// control carries a ZincDynamicSlider child that gives it its floating label.
const char* const kPanel = R"(<Panel Width="600" Height="400">
  <ImageComponent Id="backdrop" X="0" Y="0" Width="600" Height="400" Visible="1" ImagePath="GuiBackdrop/backdrop.png"
                  DrawingMode="1"/>
  <ZincKnob Id="gain" X="40" Y="30" Width="80" Height="80" Visible="1">
    <ZincKnobLookAndFeel KnobImagePath="GuiKnob" KnobImageName="Knob_00.png" FirstFrame="0" LastFrame="30"
                         NumFrames="31"/>
    <ZincDynamicSlider LabelText="Gain" LabelOffsetY="58" LabelHeight="18" LabelColor="ffd0d4da"/>
  </ZincKnob>
  <ZincSlider Id="trim" X="160" Y="20" Width="40" Height="140" Visible="1">
    <ZincSliderLookAndFeel SliderImagePath="GuiSlider" SliderImageName="Thumb.png" SliderWidth="30"
                           SliderHeight="20"/>
    <ZincDynamicSlider LabelText="Trim" LabelOffsetY="82" LabelHeight="18" LabelColor="ffd0d4da"/>
  </ZincSlider>
  <ZincLambdaSlider Id="balance" X="60" Y="150" Width="40" Height="40" Visible="1">
    <ZincDynamicSlider LabelText="Balance" LabelOffsetY="34" LabelHeight="18" LabelColor="ffd0d4da"/>
  </ZincLambdaSlider>
</Panel>)";

class ControlsInAViewport : public ::testing::Test
{
protected:
    ControlsInAViewport()
    {
        for (int i = 0; i < kFrames; ++i)
            resources.AddPng(juce::String::formatted("GuiKnob/Knob_%02d@3x.png", i),
                             KnobFrame(static_cast<float>(i) / (kFrames - 1)));
        resources.AddPng("GuiBackdrop/backdrop@3x.png", Orn::Test::SolidPng(8, 8, juce::Colour(0xff1e2126)));
        // 90 x 60 is three times the SliderWidth of 30 and SliderHeight of 20.
        resources.AddPng("GuiSlider/Thumb@3x.png", Orn::Test::DrawnPng(90, 60, [](juce::Graphics& g) {
                             g.setColour(juce::Colour(0xffc8ccd2));
                             g.fillRoundedRectangle(3.0f, 3.0f, 84.0f, 54.0f, 12.0f);
                             g.setColour(juce::Colour(0xffff9a3c));
                             g.fillRect(9.0f, 27.0f, 72.0f, 6.0f);
                         }));
    }

    // Mouse events through the window's peer, in window coordinates.
    void Send(juce::Point<float> at, juce::ModifierKeys mods)
    {
        // The desktop pointer is moved to the same spot as the event, converted to screen
        // coordinates, so hover tracking agrees with where the event lands.
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + at).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                           juce::MouseInputSource::defaultPressure, 0.0f,
                                           juce::Time::currentTimeMillis());
    }

    // The drag is a plain move, a press, six steps of one sixth of `by` each with the button held,
    // and a release at the end. For by = (-30, -60) each step is (-5, -10). It then pumps 50 ms so
    // the widgets and viewport react before the checks.
    void Drag(juce::Point<float> from, juce::Point<float> by)
    {
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        Send(from, {});
        Send(from, left);
        for (int step = 1; step <= 6; ++step)
            Send(from + by * (static_cast<float>(step) / 6.0f), left);
        Send(from + by, {});
        Orn::Test::RunMessageLoopFor(50);
    }

    // The resources are declared before the window, so the window is destroyed first.
    TestResources resources;
    Orn::Test::OpaqueWindow window;
};

TEST_F(ControlsInAViewport, DragsOnControlsDoNotScrollAndAScreenshotIsSaved)
{
    // The EquippedPanel builds kPanel with these resources.
    EquippedPanel panel(resources, kPanel);
    juce::Viewport viewport;
    // The panel's host is moved into the viewport as its content.
    auto& host = panel.GetHost();
    // The false tells the viewport not to delete the host when it lets it go.
    viewport.setViewedComponent(&host, false);
    // The `all` mode lets a drag anywhere in the content scroll. The test shows that drags
    // starting on a control still go to the control.
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // With no scrollbars, the whole 300 x 220 viewport shows content, and scrolling comes only
    // from dragging.
    viewport.setScrollBarsShown(false, false);
    viewport.setBounds(0, 0, 300, 220);

    window.setSize(300, 220);
    window.addAndMakeVisible(viewport);
    window.setTopLeftPosition(60, 60);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    Orn::Test::RunMessageLoopFor(100);

    // Get returns a pointer that is null when the widget is missing or of another type. The
    // ASSERTs stop the test before any use.
    auto* gain = panel.Get<Orn::Zinc::DynamicSlider<Orn::Zinc::Knob>>("gain");
    auto* trim = panel.Get<Orn::Zinc::DynamicSlider<Orn::Zinc::Slider>>("trim");
    auto* balance = panel.Get<Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>>("balance");
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(trim, nullptr);
    ASSERT_NE(balance, nullptr);
    // The host keeps the panel's full size inside the viewport.
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 0, 600, 400));
    for (auto* slider :
         {static_cast<juce::Slider*>(gain), static_cast<juce::Slider*>(trim), static_cast<juce::Slider*>(balance)})
        EXPECT_TRUE(slider->isShowing());
    EXPECT_TRUE(gain->labelHandler.GetDynamicLabel().isShowing());
    EXPECT_EQ(gain->labelHandler.GetDynamicLabel().text, "Gain");
    // Balance is switched to vertical-drag rotary, so a vertical drag changes its value.
    balance->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // The starting values are set without notification, so no listener runs before the drags.
    gain->setValue(0.3, juce::dontSendNotification);
    trim->setValue(0.7, juce::dontSendNotification);
    balance->setValue(0.5, juce::dontSendNotification);

    // A drag up from the knob's centre turns it; the viewport stays.
    const double before = gain->getValue();
    // The knob's centre is (80, 70). The drag goes 30 px left and 60 px up and must raise the
    // value while the view position stays at the origin.
    Drag(gain->getBounds().getCentre().toFloat(), {-30.0f, -60.0f});
    EXPECT_GT(gain->getValue(), before);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));

    // The fader's thumb likewise.
    const auto thumb = juce::Point<float>(180.0f, 20.0f + 15.0f + 0.3f * 110.0f);
    Drag(thumb, {-40.0f, -30.0f});
    EXPECT_GT(trim->getValue(), 0.7);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));

    // A button-free event at an empty spot clears hover before the snapshot.
    Send({20.0f, 200.0f}, {}); // the pointer leaves the controls
    Orn::Test::RunMessageLoopFor(100);
    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("zinc-controls-panel.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    // A drag on the empty panel scrolls it.
    Drag({280.0f, 200.0f}, {-60.0f, -50.0f});
    // The view position may change only once the message loop runs, so the test waits up to 2000
    // ms for any movement before checking that both axes moved more than 20 px.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return viewport.getViewPosition() != juce::Point<int>(); }, 2000));
    EXPECT_GT(viewport.getViewPosition().x, 20);
    EXPECT_GT(viewport.getViewPosition().y, 20);

    // The host is detached before the locals are destroyed, so the viewport holds no pointer into
    // the panel when either goes.
    viewport.setViewedComponent(nullptr, false);
    window.removeFromDesktop();
}
} // namespace
