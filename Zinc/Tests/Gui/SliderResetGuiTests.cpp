// Reset to default and the knob's mouse gating with events injected through a real window peer
// on the virtual display, so JUCE itself routes them: hit tests, mouse listeners of a plain
// slider (called after the slider's own handlers), click counting for double clicks.
#include "Resources/SharedImageStore.h"
#include "Widgets/Knob.h"
#include "Widgets/KnobImageLookAndFeel.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/SliderResetToDefault.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::Knob;
using Orn::Zinc::KnobImageLookAndFeel;
using Orn::Zinc::LambdaSlider;
using Orn::Zinc::SetResetToDefaultParameters;

constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
constexpr int kCommand = juce::ModifierKeys::commandModifier;

class Recorder : public juce::Slider::Listener
{
public:
    void sliderValueChanged(juce::Slider* s) override
    {
        events.push_back("value " + juce::String(s->getValue()).toStdString());
    }
    void sliderDragStarted(juce::Slider*) override { events.push_back("start"); }
    void sliderDragEnded(juce::Slider*) override { events.push_back("end"); }
    std::vector<std::string> events;
};

class SlidersOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setOpaque(true);
        window.setBounds(100, 100, 300, 120);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        ASSERT_NE(window.getPeer(), nullptr);
        Orn::Test::RunMessageLoopFor(100);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        for (auto* slider : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&lambda), &plain})
            slider->removeListener(&recorder);
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    // Puts `slider` into the window at 0.7, reset to 0.0 on a Command-click (or double click).
    void Place(juce::Slider& slider, bool onDoubleClick)
    {
        slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
        slider.setVelocityModeParameters(1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange(0.0, 1.0, 0.0);
        slider.setBounds(20, 20, 80, 80);
        slider.setValue(0.7, juce::dontSendNotification);
        SetResetToDefaultParameters(slider, 0.0, true, onDoubleClick, juce::ModifierKeys::commandModifier);
        window.addAndMakeVisible(slider);
        slider.addListener(&recorder);
    }

    // JUCE takes the keys of a mouse event from the current modifiers (set by the X peer from
    // its own events), the buttons from the event.
    void Mouse(juce::Point<float> local, int mods, juce::int64 time)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(mods);
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + local).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local,
                                           juce::ModifierKeys(mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                           time);
    }

    // Each gesture starts a second after the previous one, so it never counts as a further click.
    juce::int64 NextStart() { return clock += 1000; }

    // Press and release with one time stamp; a second click 50 ms later counts as a double click.
    void Click(juce::Point<float> at, int keys, int times = 1)
    {
        const auto start = NextStart();
        for (int i = 0; i < times; ++i)
        {
            Mouse(at, kLeft | keys, start + 50 * i);
            Mouse(at, keys, start + 50 * i);
        }
        Mouse(at, 0, start + 50 * times); // keys released
    }

    void Drag(juce::Point<float> from, juce::Point<float> by, int keys)
    {
        const auto start = NextStart();
        Mouse(from, kLeft | keys, start);
        Mouse(from + by * 0.5f, kLeft | keys, start + 20);
        Mouse(from + by, kLeft | keys, start + 40);
        Mouse(from + by, keys, start + 40);
        Mouse(from + by, 0, start + 60);
    }

    const juce::Point<float> centre{60.0f, 60.0f};
    juce::int64 clock = juce::Time::currentTimeMillis();

    Orn::Test::OpaqueWindow window;
    Recorder recorder;
    Knob knob;
    LambdaSlider lambda;
    juce::Slider plain;
};

TEST_F(SlidersOnScreen, ACommandClickResetsEverySliderSynchronously)
{
    for (auto* slider : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&lambda), &plain})
    {
        window.removeAllChildren();
        Place(*slider, false);
        recorder.events.clear();
        Click(centre, kCommand);
        EXPECT_DOUBLE_EQ(slider->getValue(), 0.0) << slider->getName();
        ASSERT_FALSE(recorder.events.empty());

        if (slider == &plain) // the listener runs after JUCE ended the drag
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "end", "value 0"}));
        else
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "value 0", "end"}));
        slider->removeListener(&recorder);
    }
}

TEST_F(SlidersOnScreen, ACommandDragDoesNotReset)
{
    for (auto* slider : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&lambda), &plain})
    {
        window.removeAllChildren();
        Place(*slider, false);
        Drag(centre, {0.0f, -25.0f}, kCommand);
        EXPECT_NEAR(slider->getValue(), 0.8, 1e-9);
        Click(centre, 0);
        EXPECT_NEAR(slider->getValue(), 0.8, 1e-9);
        slider->removeListener(&recorder);
    }
}

TEST_F(SlidersOnScreen, InDoubleClickModeOnlyACommandDoubleClickResets)
{
    for (auto* slider : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&lambda), &plain})
    {
        window.removeAllChildren();
        Place(*slider, true);
        Click(centre, kCommand);
        EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);

        Click(centre, 0, 2);
        EXPECT_DOUBLE_EQ(slider->getValue(), 0.7);

        recorder.events.clear();
        Click(centre, kCommand, 2);
        EXPECT_DOUBLE_EQ(slider->getValue(), 0.0);
        const std::vector<std::string> last(recorder.events.end() - std::min<std::ptrdiff_t>(3, recorder.events.size()),
                                            recorder.events.end());
        EXPECT_EQ(last, (std::vector<std::string>{"start", "value 0", "end"}));
        slider->removeListener(&recorder);
    }
}

// The knob with a film strip of one frame: an opaque disc of diameter 40 in the middle of a
// transparent 80 x 80 square, drawn over the knob's 80 x 80 bounds.
class ImageKnobOnScreen : public SlidersOnScreen
{
protected:
    void SetUp() override
    {
        SlidersOnScreen::SetUp();
        ASSERT_TRUE(folder.createDirectory());
        {
            juce::Image frame(juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType());
            juce::Graphics g(frame);
            g.setColour(juce::Colours::orange);
            g.fillEllipse(20.0f, 20.0f, 40.0f, 40.0f);
            juce::FileOutputStream stream(folder.getChildFile("Knob_0.png"));
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(frame, stream));
        }

        lookAndFeel.SetSkinImages(folder.getFullPathName() + "/", "Knob", ".png", nullptr, 0, 0, 1, "%d");
        ASSERT_EQ(lookAndFeel.GetCurrentFrameRect(knob), juce::Rectangle<int>(0, 0, 80, 80));
        Place(knob, false);
        knob.setLookAndFeel(&lookAndFeel);
        knob.setRange(0.0, 1.0, 0.25);
        knob.setValue(0.5, juce::dontSendNotification);
    }

    void TearDown() override
    {
        knob.setLookAndFeel(nullptr);
        SlidersOnScreen::TearDown();
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
        folder.deleteRecursively();
    }

    void Wheel(juce::Point<float> at)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.5f;
        window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, NextStart(), wheel);
    }

    const juce::Point<float> transparentCorner{24.0f, 24.0f};
    const juce::File folder{
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("KnobGuiFrames", "", false)};
    KnobImageLookAndFeel lookAndFeel; // taken off the knob in TearDown
};

TEST_F(ImageKnobOnScreen, OnlyTheOpaqueDiscTakesPresses)
{
    knob.EnableClickToStep(true);
    knob.SetStepType(true);

    Click(transparentCorner, 0); // the window gets it: no step
    Drag(transparentCorner, {0.0f, -50.0f}, 0);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);

    Click(centre, 0); // the disc: one step
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.75);
    Drag(centre, {0.0f, 60.0f}, 0); // and a drag (down a quarter of the range)
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
}

TEST_F(ImageKnobOnScreen, OnlyTheWheelOverTheDiscTurnsIt)
{
    Wheel(transparentCorner);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);

    Wheel(centre);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.75);
}
} // namespace
