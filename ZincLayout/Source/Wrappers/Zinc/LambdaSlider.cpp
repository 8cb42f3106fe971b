/*
 * Sets up the lambda slider wrapper: a fixed 0..1 range, the dynamic-slider label modifier, and
 * defaults for right-click and the painter number. Attaching and detaching go through the
 * dynamic-slider helpers rather than the base, so the floating label goes with the slider.
 */
#include "ZincLayout/Wrappers/Zinc/LambdaSlider.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Values.h"
#include "ZincLayout/Wrappers/Zinc/DynamicSliderAttachment.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
LambdaSlider::LambdaSlider(juce::ValueTree& tree, ResourceManager* resourceManager)
    : PainterSelection(tree, resourceManager)
{
    // An interval of 0 leaves the value continuous, with no step snapping.
    mSlider.setRange(0.0, 1.0, 0.0);
    AddModifierTree(Identifiers::ZincDynamicSlider);
    SetDefaultPropertyValue(EnableRightClick, false);
    SetDefaultPropertyValue(PaintFunction, 0);
    UpdatePropertiesAndChildren();
}

void LambdaSlider::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Changes inside child elements, such as the label modifier, stop here once the base has seen
    // them.
    if (tree != mTree)
        return;

    if (property == EnableRightClick)
        mSlider.EnableRightClick(Values::ToBool(mTree[property]));
    else if (property == PaintFunction)
        SelectPainter();
}

void LambdaSlider::AttachTo(juce::Component* parent, int zOrder)
{
    AttachDynamicSlider(mSlider, mTree, parent, zOrder);
}

void LambdaSlider::DetachFrom(juce::Component* parent)
{
    DetachDynamicSlider(mSlider, parent);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
