// A panel of every toolkit widget the layout engine wraps (image buttons, drag button, centred
// label, the three meters, the slicers, the tuners, the delay graph and the wave display) built
// into a window on the virtual display, with images drawn by the test and loaded through an
// image loader. Presses from the display step the multiple-states button and toggle the image
// button. The window is saved as build/screenshots/zinc-widgets.png for a person to look at; what
// is checked is where the widgets are and a few pixels of their drawing.
#include "ZincWrapperTestSupport.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"
#include "Widgets/AnalogMeter.h"
#include "Widgets/ImageButton.h"
#include "Widgets/LedMeterPeak.h"
#include "Widgets/MeterPeak.h"
#include "Widgets/MultipleStatesImageButton.h"
#include "Widgets/TunerOscilloscope.h"
#include "Widgets/TunerSeismograph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Orn::Test::DrawnPng;
using Orn::Test::SolidPng;

// Backdrop colour, filled into an 8 x 8 image that DrawingMode="1" stretches over the whole 640 x
// 340 panel.
const juce::Colour kBackdrop(0xff1c1f26);
// Every synthetic mouse event below passes this pressure, so none of them differs from an ordinary
// mouse in anything but position, buttons and time.
constexpr float kPressure = juce::MouseInputSource::defaultPressure;

// Fills a circle inset one pixel from each edge of a size x size image. At 40 px the ellipse spans
// 1..39, so the button-centre pixels sampled later fall well inside the fill at any scale.
juce::Image Disc(int size, juce::Colour colour)
{
    return DrawnPng(size, size, [=](juce::Graphics& g) {
        g.setColour(colour);
        g.fillEllipse(1.0f, 1.0f, size - 2.0f, size - 2.0f);
    });
}

// Fills the whole size x size image with a square of corner radius 2, so the LED colour reaches
// the edges.
juce::Image Led(int size, juce::Colour colour)
{
    return DrawnPng(size, size, [=](juce::Graphics& g) {
        g.setColour(colour);
        g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size), 2.0f);
    });
}

// Writes every image at its layout size and at three times that (what the loader serves).
class ZincWidgetsWindow : public Orn::Test::ZincPanel
{
protected:
    // Registers one image under two paths: "<name>.png" at the layout size and "<name>@3x.png" at
    // three times it. For 40 this gives 40 and 120 px, which is why the power button's on image is
    // later 120 px wide.
    void AddBoth(const juce::String& name, const std::function<juce::Image(int)>& make, int size)
    {
        resources.AddPng("Gui/" + name + ".png", make(size));
        resources.AddPng("Gui/" + name + "@3x.png", make(3 * size));
    }

    // The test calls this before the builder exists, so every path the panel names is already
    // present when Rebuild reads the elements.
    void AddImages()
    {
        // Supplies the Roboto files that the labels and the drag button name in their font
        // attributes.
        resources.AddRoboto();
        // Only the plain path is added for the backdrop, with no @3x variant.
        resources.AddPng("Gui/zw-backdrop.png", SolidPng(8, 8, kBackdrop));
        // The off, on and over images at 40 px match the 40 x 40 power button and are named by its
        // ButtonOffPath, ButtonOnPath and ButtonOverOff attributes.
        AddBoth(
            "zw-power-off", [](int s) { return Disc(s, juce::Colour(0xff3a7bd5)); }, 40);
        AddBoth(
            "zw-power-on", [](int s) { return Disc(s, juce::Colour(0xffe8a33d)); }, 40);
        AddBoth(
            "zw-power-over", [](int s) { return Disc(s, juce::Colour(0xff6aa0ee)); }, 40);
        // These sit under "States" because the multiple-states button takes
        // ImagesFolder="Gui/States" plus a list of names. The order one, two, three makes them
        // states 0, 1 and 2, so after one press the zw-two colour is the one sampled at the
        // button's centre.
        AddBoth(
            "States/zw-one", [](int s) { return Disc(s, juce::Colour(0xffd53a3a)); }, 40);
        AddBoth(
            "States/zw-two", [](int s) { return Disc(s, juce::Colour(0xff3ad55a)); }, 40);
        AddBoth(
            "States/zw-three", [](int s) { return Disc(s, juce::Colour(0xffd5d53a)); }, 40);
        // The glass overlay keeps a 3:2 shape. At s = 80 it is 120 x 80 with corner radius 8, the
        // same as OverlayImageW/OverlayImageH. At 3 x 80 it is 360 x 240.
        AddBoth(
            "zw-glass",
            [](int s) {
                return DrawnPng(3 * s / 2, s, [=](juce::Graphics& g) {
                    g.setColour(juce::Colours::white.withAlpha(0.15f));
                    g.fillRoundedRectangle(0.0f, 0.0f, 1.5f * s, static_cast<float>(s), s / 10.0f);
                });
            },
            80);
        // LED images are read at their exact paths.
        const juce::Colour lit[] = {juce::Colour(0xff35e05a), juce::Colour(0xffe8e03a), juce::Colour(0xffff9a2e),
                                    juce::Colour(0xffff3b30)};
        // The loop builds the paths "Gui/zw-led-<colour>-on.png" and "-off.png", in the same order
        // as the lit colours. Each off image is its lit colour at a quarter of the brightness. The
        // 10 px size matches LedWidth and LedHeight.
        const char* names[] = {"green", "yellow", "orange", "red"};
        // The count of 4 is the length of both arrays above.
        for (int i = 0; i < 4; ++i)
        {
            // Only the exact path is added here, with no @3x variant, since the LEDs are read at
            // these paths.
            resources.AddPng(juce::String("Gui/zw-led-") + names[i] + "-on.png", Led(10, lit[i]));
            resources.AddPng(juce::String("Gui/zw-led-") + names[i] + "-off.png",
                             Led(10, lit[i].withMultipliedBrightness(0.25f)));
        }
    }
};

// The panel has 15 elements, which is the widget count asserted later. LedPositions lists 16
// offsets, one per LED (9 + 3 + 2 + 2), stepping 12 px upwards from 190, so the first LED is the
// bottom one at window y 110 + 190 = 300. The peak meter covers x 200..220 and y 110..310, where a
// pixel is sampled.
const char* const kPanel = R"(<Panel Width="640" Height="340">
  <ImageComponent Id="backdrop" X="0" Y="0" Width="640" Height="340" Visible="1" ImagePath="Gui/zw-backdrop.png"
                  DrawingMode="1"/>
  <ZincCentredLabel Id="title" X="20" Y="10" Width="600" Height="30" Visible="1" LabelText="Toolkit widgets"
                    LabelFont="Fonts/Roboto/Roboto-Bold.ttf" LabelFontSize="18" LabelTextColor="ffe0e6f0"/>
  <ZincImageButton Id="power" X="20" Y="50" Width="40" Height="40" Visible="1" ButtonOffPath="Gui/zw-power-off.png"
                   ButtonOnPath="Gui/zw-power-on.png" ButtonOverOff="Gui/zw-power-over.png" AlphaThreshold="0.5"/>
  <ZincMultipleStatesImageButton Id="states" X="80" Y="50" Width="40" Height="40" Visible="1" ImagesFolder="Gui/States"
                                 ImageNames="zw-one.png zw-two.png zw-three.png"/>
  <ZincDragButton Id="drag" X="140" Y="54" Width="70" Height="32" Visible="1" Font="Fonts/Roboto/Roboto-Regular.ttf"
                  FontSize="13" TextOffColour="ffc8c8c8"/>
  <ZincCentredLabel Id="value" X="220" Y="56" Width="90" Height="24" Visible="1" LabelText="-3.5 dB"
                    LabelFont="Fonts/Roboto/Roboto-Regular.ttf" LabelFontSize="13" LabelBackgroundColor="ff2a2f3a"/>
  <ZincAnalogMeter Id="needle" X="20" Y="110" Width="120" Height="80" Visible="1" HingePointX="60" HingePointY="75"
                   MinPointX="10" MinPointY="40" MaxPointX="110" MaxPointY="40" IndicatorThickness="2"
                   IndicatorColor="ffff5533" ShadowColor="80000000" ShadowOffsetX="2" ShadowOffsetY="2"
                   ShadowThickness="2" OverlayImage="Gui/zw-glass.png" OverlayImageW="120" OverlayImageH="80"/>
  <ZincLedMeterPeak Id="leds" X="160" Y="110" Width="20" Height="200" Visible="1" NumGreenLeds="9" NumYellowLeds="3"
                    NumOrangeLeds="2" NumRedLeds="2" LedWidth="10" LedHeight="10"
                    LedPositions="190 178 166 154 142 130 118 106 94 82 70 58 46 34 22 10"
                    OffGreenImage="Gui/zw-led-green-off.png" OnGreenImage="Gui/zw-led-green-on.png"
                    OffYellowImage="Gui/zw-led-yellow-off.png" OnYellowImage="Gui/zw-led-yellow-on.png"
                    OffOrangeImage="Gui/zw-led-orange-off.png" OnOrangeImage="Gui/zw-led-orange-on.png"
                    OffRedImage="Gui/zw-led-red-off.png" OnRedImage="Gui/zw-led-red-on.png"/>
  <ZincMeterPeak Id="peak" X="200" Y="110" Width="20" Height="200" Visible="1"/>
  <ZincSlicerSlider Id="bands" X="240" Y="110" Width="160" Height="80" Visible="1" SliderColor="ff5aa9e6"
                    SliderBackgroundColor="ff2a2f3a" RectangleColor="ffff9a2e" RectangleStep="2"/>
  <ZincSlicerButton Id="steps" X="240" Y="200" Width="160" Height="20" Visible="1" ButtonColourOn="ff5aa9e6"
                    ButtonColourOff="ff2a2f3a" RectangleColour="ffff9a2e" RectangleStep="3"/>
  <ZincTunerOscilloscope Id="scope" X="420" Y="50" Width="200" Height="80" Visible="1" WaveColor="ff35e05a"/>
  <ZincTunerSeismograph Id="seismo" X="420" Y="140" Width="198" Height="80" Visible="1" WaveColor="ff5aa9e6"/>
  <ZincDelayGraph Id="delay" X="240" Y="240" Width="180" Height="80" Visible="1" BackgroundColour="ff12151b"/>
  <ZincWaveDisplayer Id="wave" X="440" Y="240" Width="180" Height="80" Visible="1" WaveColour="ffe8a33d"/>
</Panel>)";

// Builds the panel into the fixture's host, feeds the meters and tuners values, shows the window,
// checks layout and presses, then samples pixels and saves the snapshot.
TEST_F(ZincWidgetsWindow, ShowsEveryWrappedWidgetAndSavesAScreenshot)
{
    AddImages();
    auto& window = host; // outlives the builder
    window.setOpaque(true);
    // The steps must run in this order. The panel is parsed, the builder is made over the window,
    // the resources are equipped, and the image loader is set before Rebuild, so that the widgets
    // get their images through the loader (the 120 px variants) and not straight from the plain
    // paths.
    panel = Orn::Test::Panel(kPanel);
    builder = std::make_unique<Orn::ZincLayout::Interface::Builder>(&window, panel);
    resources.Equip(*builder);
    builder->SetImageLoader(&Loader());
    builder->Rebuild();
    // After Rebuild the window takes the panel's Width and Height.
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(0, 0, 640, 340));

    // Values, as program code would feed them.
    Get<Orn::Zinc::AnalogMeter>("needle").setValue(0.65f);
    // These values are set straight on the widgets after the build, with no elements involved.
    Get<Orn::Zinc::LedMeterPeak>("leds").SetValue(0.8f);
    Get<Orn::Zinc::MeterPeak>("peak").setValue(0.6f);
    // 200 samples of 0.7 sin(0.09 i) cover 18 radians, close to 2.9 cycles, so the oscilloscope
    // shows a few full periods.
    std::vector<float> samples(200);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.7f * std::sin(static_cast<float>(i) * 0.09f);
    Get<Orn::Zinc::TunerOscilloscope>("scope").SetSamples(samples.data(), static_cast<int>(samples.size()));
    // The history has exactly the seismograph's own length. 0.5 sin(0.05 i) repeats every 2 pi /
    // 0.05, about 126 entries.
    std::vector<float> history(Orn::Zinc::TunerSeismograph::kHistoryLength);
    for (size_t i = 0; i < history.size(); ++i)
        history[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    Get<Orn::Zinc::TunerSeismograph>("seismo").SetHistory(history);
    // The seismograph is made active after its history is in place.
    Get<Orn::Zinc::TunerSeismograph>("seismo").SetActive(true);

    // The window paints nothing itself: an opaque backdrop behind the panel fills it.
    Orn::Test::OpaqueWindow backdrop;
    // toBack puts the backdrop behind the panel's widgets, and setBounds makes it cover the whole
    // window, so no part of the snapshot is left unpainted.
    window.addAndMakeVisible(backdrop);
    backdrop.toBack();
    backdrop.setBounds(window.getLocalBounds());
    window.setTopLeftPosition(40, 40);
    // A temporary window on the display gives the window a peer. The later presses need that peer,
    // hence the ASSERT.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    // Waits up to 2000 ms for the window to show, then pumps another 200 ms so that pending
    // painting and asynchronous work run before anything is checked.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    Orn::Test::RunMessageLoopFor(200);

    // Each widget must be showing and must sit exactly at its element's X, Y, Width and Height.
    // Streaming the id names the failing widget.
    for (auto* widget : builder->GetAllWidgets())
    {
        const auto id = widget->getComponentID();
        EXPECT_TRUE(widget->isShowing()) << id;
        const auto tree = builder->GetTreeForWidget(id);
        EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(tree["X"], tree["Y"], tree["Width"], tree["Height"])) << id;
    }
    EXPECT_EQ(builder->GetAllWidgets().size(), 15);

    // Presses through the window's peer.
    const auto press = [&](const juce::String& id) {
        const auto at = builder->GetWidget(id)->getBounds().getCentre().toFloat();
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + at).roundToInt());
        auto* peer = window.getPeer();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, kPressure, 0.0f, now);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), kPressure, 0.0f, now + 1);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, kPressure, 0.0f, now + 2);
    };
    auto& states = Get<Orn::Zinc::MultipleStatesImageButton>("states");
    // The three names in ImageNames give three states, and the button starts at state 0.
    ASSERT_EQ(states.GetNumStates(), 3);
    press("states");
    // One press moves the button from state 0 to state 1.
    EXPECT_EQ(states.GetCurrentState(), 1);
    auto& power = Get<Orn::Zinc::ImageButton>("power");
    press("power");
    EXPECT_TRUE(power.getToggleState());
    // AlphaThreshold="0.5" arrives as 128, which is 0.5 x 255 = 127.5 rounded up.
    EXPECT_EQ(power.GetAlphaThreshold(), 128);
    // The loader served the @3x file: 3 x 40 = 120 px, drawn into the 40 px button.
    EXPECT_EQ(power.GetButtonOnImage().getWidth(), 120); // the loader's variant
    // Move away so that nothing is drawn hovered.
    juce::Desktop::setMousePosition(window.getScreenPosition() + juce::Point<int>(630, 330));
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {630.0f, 330.0f}, {}, kPressure,
                                       0.0f, juce::Time::currentTimeMillis());
    Orn::Test::RunMessageLoopFor(100);

    // The snapshot is taken at scale 1.0, so its pixels map one to one onto window coordinates.
    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    // The toggled power button shows its on image; the second state is green; the lit bottom LED
    // is bright green; the peak meter is drawn by its look-and-feel, not in red.
    EXPECT_EQ(shot.getPixelAt(40, 70), juce::Colour(0xffe8a33d));
    EXPECT_EQ(shot.getPixelAt(100, 70), juce::Colour(0xff3ad55a));
    EXPECT_EQ(shot.getPixelAt(170, 300), juce::Colour(0xff35e05a));
    EXPECT_NE(shot.getPixelAt(210, 150), juce::Colours::red);
    // The exact value pins the look-and-feel's drawing of the meter at a value of 0.6.
    EXPECT_EQ(shot.getPixelAt(210, 150), juce::Colour(25, 20, 20));

    // The snapshot is written under the build-configured screenshot directory. RecordProperty puts
    // its full path into the test report.
    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("zinc-widgets.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    // The window is taken off the display before the fixture's builder and host are destroyed.
    window.removeFromDesktop();
}
} // namespace
