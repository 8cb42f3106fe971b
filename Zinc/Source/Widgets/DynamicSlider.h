#pragma once

// A knob, fader or lambda slider (T) with a floating name-and-value tag in place of a text box:
// `labelHandler` shows the control's name and, while the control is hovered or dragged, its value
// in the control's own format, and passes a value typed into the tag back to the control. The
// control has no text box of its own. The layout engine configures and attaches the tag and
// records in `labelVisible` whether it is shown; the control does not read that flag.
// On a two-value slider the tag follows the thumb of the last drag (the minimum until the
// maximum thumb is dragged).
// Message thread only; construction allocates. Instances: Knob, Slider, LambdaSlider.

#include "Widgets/DynamicLabelHandler.h"
#include "Widgets/Knob.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace Orn::Zinc
{
template <typename T>
class DynamicSlider : public T, public DynamicLabelHandler::Source
{
public:
    explicit DynamicSlider(juce::String const& name);
    // The handler goes first (it is the last member), then T.
    ~DynamicSlider() override = default;

    // Remembers which thumb is dragged and lets the tag react; T's own drag-start is not run.
    void startedDragging() override;
    // T's own reaction first, then the tag's value text is refreshed.
    void valueChanged() override;

    // Text committed in the tag: parsed with T's conversion and set with a synchronous
    // notification (on a two-value slider the thumb of the last drag). A text that parses to a
    // value that is not finite changes nothing.
    void DynamicLabelChanged(juce::Label* label) override;
    // The tag's text for the current value (of the last dragged thumb on a two-value slider),
    // formatted by T's conversion from the value rounded to single precision.
    juce::String GetCurrentValueText() override;

    DynamicLabelHandler labelHandler;
    bool labelVisible = true;
    // Thumb of the last drag start as getThumbBeingDragged reports it (2 = maximum thumb).
    int draggedThumb = 0;

private:
    bool IsTwoValue() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DynamicSlider)
};

template <typename T>
DynamicSlider<T>::DynamicSlider(juce::String const& name)
{
    this->setName(name);
    this->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    labelHandler.SetSource(this);
}

template <typename T>
bool DynamicSlider<T>::IsTwoValue() const noexcept
{
    const auto style = this->getSliderStyle();
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

template <typename T>
void DynamicSlider<T>::startedDragging()
{
    draggedThumb = this->getThumbBeingDragged();
    labelHandler.StartedDragging();
}

template <typename T>
void DynamicSlider<T>::valueChanged()
{
    T::valueChanged();
    labelHandler.ValueChanged();
}

template <typename T>
void DynamicSlider<T>::DynamicLabelChanged(juce::Label* label)
{
    if (label == nullptr)
        return;

    const double value = this->getValueFromText(label->getText(false));
    if (!std::isfinite(value))
        return;

    if (!IsTwoValue())
        this->setValue(value, juce::sendNotificationSync);
    else if (draggedThumb == 2)
        this->setMaxValue(value, juce::sendNotificationSync, false);
    else
        this->setMinValue(value, juce::sendNotificationSync, false);
}

template <typename T>
juce::String DynamicSlider<T>::GetCurrentValueText()
{
    double value;
    if (!IsTwoValue())
        value = this->getValue();
    else
        value = draggedThumb == 2 ? this->getMaxValue() : this->getMinValue();

    return this->getTextFromValue(static_cast<double>(static_cast<float>(value)));
}

extern template class DynamicSlider<Knob>;
extern template class DynamicSlider<Slider>;
extern template class DynamicSlider<LambdaSlider>;
} // namespace Orn::Zinc
