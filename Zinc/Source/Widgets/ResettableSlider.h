#pragma once

// A plain juce::Slider with the toolkit's reset to default: for panels that would otherwise
// create a bare JUCE slider. Nothing else differs from juce::Slider. Message thread only.

#include "Widgets/SliderResetToDefault.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class ResettableSlider : public juce::Slider, public SliderResetToDefault
{
public:
    ResettableSlider() = default;
    explicit ResettableSlider(const juce::String& componentName) : juce::Slider(componentName) {}
    ResettableSlider(SliderStyle style, TextEntryBoxPosition textBoxPosition) : juce::Slider(style, textBoxPosition) {}
    ~ResettableSlider() override = default;

    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResettableSlider)
};
} // namespace Orn::Zinc
