/*
 * Applies a Slider element's style and text-box position to its ResettableSlider, checking each
 * number against JUCE's enumeration range first.
 */
#include "ZincLayout/Wrappers/Juce/Slider.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
Slider::Slider(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(SliderStyle, 0);
    SetDefaultPropertyValue(SliderTextBoxStyle, 0);
    UpdatePropertiesAndChildren();
}

void Slider::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const int number = Values::ToInt(mTree[property]);
    if (property == SliderStyle)
    {
        // An out-of-range number, such as 13 or -1, leaves the current style unchanged.
        if (number >= juce::Slider::LinearHorizontal && number <= juce::Slider::ThreeValueVertical)
            mSlider.setSliderStyle(static_cast<juce::Slider::SliderStyle>(number));
    }
    else if (property == SliderTextBoxStyle)
    {
        // setTextBoxStyle also takes read-only, width and height. The slider's current values are
        // passed back, with the editable flag negated, so only the position changes.
        if (number >= juce::Slider::NoTextBox && number <= juce::Slider::TextBoxBelow)
            mSlider.setTextBoxStyle(static_cast<juce::Slider::TextEntryBoxPosition>(number),
                                    !mSlider.isTextBoxEditable(), mSlider.getTextBoxWidth(),
                                    mSlider.getTextBoxHeight());
    }
}
} // namespace Orn::ZincLayout::Wrappers::Juce
