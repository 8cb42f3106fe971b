/*
 * Configures a dynamic knob from its element. The knob look-and-feel and dynamic slider modifier
 * trees are registered before the defaults and before UpdatePropertiesAndChildren. Each later
 * change to the knob's own properties goes to one knob setting. Attaching and detaching go through
 * the shared helpers, which also place or remove the floating label.
 */
#include "ZincLayout/Wrappers/Zinc/Knob.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Values.h"
#include "ZincLayout/Wrappers/Zinc/DynamicSliderAttachment.h"

#include <algorithm>

namespace Orn::ZincLayout::Wrappers::Zinc
{
Knob::Knob(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    AddModifierTree(Identifiers::ZincKnobLookAndFeel);
    AddModifierTree(Identifiers::ZincDynamicSlider);
    SetDefaultPropertyValue(StepType, 1);
    SetDefaultPropertyValue(EnableRightClick, false);
    SetDefaultPropertyValue(StopAtEnd, true);
    SetDefaultPropertyValue(DragSensitivity, 250);
    SetDefaultPropertyValue(ClickToStep, false);
    UpdatePropertiesAndChildren();
    mKnob.setViewportIgnoreDragFlag(true);
}

void Knob::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == StepType)
        mKnob.SetStepType(Values::ToBool(value));
    else if (property == EnableRightClick)
        mKnob.EnableRightClick(Values::ToBool(value));
    else if (property == StopAtEnd)
    {
        // The rotary parameters are read, changed in one field and written back, so the start and
        // end angles stay as they were.
        auto rotary = mKnob.getRotaryParameters();
        rotary.stopAtEnd = Values::ToBool(value);
        mKnob.setRotaryParameters(rotary);
    }
    else if (property == DragSensitivity)
        // JUCE asserts on a sensitivity below 1.
        mKnob.setMouseDragSensitivity(std::max(1, Values::ToInt(value)));
    else if (property == ClickToStep)
        mKnob.EnableClickToStep(Values::ToBool(value));
}

void Knob::AttachTo(juce::Component* parent, int zOrder)
{
    // The element's Visible property decides whether the knob is shown once it is attached.
    AttachDynamicSlider(mKnob, mTree, parent, zOrder);
}

void Knob::DetachFrom(juce::Component* parent)
{
    DetachDynamicSlider(mKnob, parent);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
