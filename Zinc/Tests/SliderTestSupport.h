#pragma once

// Helpers of the slider and knob tests: mouse events with a chosen click count, drag flag and
// time, delivery in JUCE's order (the component's handler, then its mouse listeners, then the
// double click), and a slider listener that records notifications. Message thread only.

#include "Widgets/ResetToDefaultListener.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Orn::Test
{
struct Mouse
{
    juce::ModifierKeys mods;
    juce::Point<float> position;
    juce::Point<float> downPosition;
    int clicks = 1;
    juce::Time time = juce::Time::getCurrentTime();
};

inline juce::MouseEvent MakeSliderEvent(juce::Component& component, const Mouse& m)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), m.position, m.mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, m.time, m.downPosition,
                            m.time, m.clicks, m.position != m.downPosition);
}

// Hands a slider its press, drags and release as JUCE's component dispatch does: the slider's
// own handler first, then the reset listener of a plain slider; after a release with two or
// more clicks the double click, again the slider before its listener.
class SliderMouse
{
public:
    explicit SliderMouse(juce::Slider& s) : slider(s) {}

    void Down(juce::Point<float> at, juce::ModifierKeys::Flags flags, int clicks = 1)
    {
        down = at;
        slider.mouseDown(MakeSliderEvent(slider, {juce::ModifierKeys(flags), at, down, clicks}));
    }

    void Drag(juce::Point<float> to, juce::ModifierKeys::Flags flags)
    {
        slider.mouseDrag(MakeSliderEvent(slider, {juce::ModifierKeys(flags), to, down}));
    }

    // `flags` hold the released button, as JUCE's release events do.
    void Up(juce::Point<float> at, juce::ModifierKeys::Flags flags, int clicks = 1)
    {
        const auto e = MakeSliderEvent(slider, {juce::ModifierKeys(flags), at, down, clicks});
        slider.mouseUp(e);
        if (auto* listener = Orn::Zinc::ResetToDefaultListener::Find(slider))
            listener->mouseUp(e);
        if (clicks >= 2)
        {
            slider.mouseDoubleClick(e);
            if (auto* listener = Orn::Zinc::ResetToDefaultListener::Find(slider))
                listener->mouseDoubleClick(e);
        }
    }

    void Click(juce::Point<float> at, juce::ModifierKeys::Flags flags, int clicks = 1)
    {
        Down(at, flags, clicks);
        Up(at, flags, clicks);
    }

    void DoubleClick(juce::Point<float> at, juce::ModifierKeys::Flags flags)
    {
        Click(at, flags, 1);
        Click(at, flags, 2);
    }

    void DragBy(juce::Point<float> from, juce::Point<float> by, juce::ModifierKeys::Flags flags)
    {
        Down(from, flags);
        Drag(from + by * 0.5f, flags);
        Drag(from + by, flags);
        Up(from + by, flags);
    }

private:
    juce::Slider& slider;
    juce::Point<float> down;
};

// Records drag starts and ends and value changes (with the value at that moment; a two-value
// slider has no single value, so its two are recorded).
class SliderRecorder : public juce::Slider::Listener
{
public:
    explicit SliderRecorder(juce::Slider& s) : slider(s) { slider.addListener(this); }
    ~SliderRecorder() override { slider.removeListener(this); }

    void sliderValueChanged(juce::Slider* s) override
    {
        if (s->isTwoValue())
            events.push_back("values " + juce::String(s->getMinValue()).toStdString() + " "
                             + juce::String(s->getMaxValue()).toStdString());
        else
            events.push_back("value " + juce::String(s->getValue()).toStdString());
    }
    void sliderDragStarted(juce::Slider*) override { events.push_back("start"); }
    void sliderDragEnded(juce::Slider*) override { events.push_back("end"); }

    std::vector<std::string> events;

private:
    juce::Slider& slider;
};

inline std::string ValueEvent(double value)
{
    return "value " + juce::String(value).toStdString();
}
} // namespace Orn::Test
