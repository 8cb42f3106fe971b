/*
 * Connects a ZincSlider element to its dynamic slider. The constructor sets defaults for style,
 * click-to-step and step type, registers the two modifier subtrees, and then applies the element.
 * Later edits to the element's own attributes are mapped onto the slider. Attaching and detaching
 * go through the dynamic-slider helpers, which also receive the tree.
 */
#include "ZincLayout/Wrappers/Zinc/Slider.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Values.h"
#include "ZincLayout/Wrappers/Zinc/DynamicSliderAttachment.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
Slider::Slider(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(SliderStyle, 0);
    SetDefaultPropertyValue(ClickToStep, false);
    SetDefaultPropertyValue(StepType, 1);
    AddModifierTree(Identifiers::ZincSliderLookAndFeel);
    AddModifierTree(Identifiers::ZincDynamicSlider);
    // Runs after the defaults and modifier trees are in place, so it sees both.
    UpdatePropertiesAndChildren();
    mSlider.setViewportIgnoreDragFlag(true);
}

void Slider::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Only this element's own attributes reach the slider mapping below; edits in its child trees
    // end after the base handling.
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == SliderStyle)
        mSlider.setSliderStyle(Values::ToInt(value) == 1 ? juce::Slider::LinearHorizontal
                                                         : juce::Slider::LinearVertical);
    else if (property == ClickToStep)
        mSlider.EnableClickToStep(Values::ToBool(value));
    else if (property == StepType)
        mSlider.SetStepType(Values::ToBool(value));
}

void Slider::AttachTo(juce::Component* parent, int zOrder)
{
    AttachDynamicSlider(mSlider, mTree, parent, zOrder);
}

void Slider::DetachFrom(juce::Component* parent)
{
    DetachDynamicSlider(mSlider, parent);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
