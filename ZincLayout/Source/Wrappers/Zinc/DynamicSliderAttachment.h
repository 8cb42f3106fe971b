#pragma once

// Attaching and detaching a dynamic slider together with its floating label, shared by the knob,
// slider and lambda slider wrappers. Message thread only.

#include "ZincLayout/Properties.h"
#include "ZincLayout/Values.h"

#include "Widgets/DynamicSlider.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
// Adds the slider to parent at that z-order index, the label beside it while the label is to be
// shown, then shows or hides the slider by the element's "Visible".
template <typename Control>
void AttachDynamicSlider(Orn::Zinc::DynamicSlider<Control>& slider, const juce::ValueTree& tree,
                         juce::Component* parent, int zOrder)
{
    if (parent != nullptr)
        parent->addAndMakeVisible(slider, zOrder);
    if (slider.labelVisible)
        slider.labelHandler.AttachTo(&slider);
    slider.setVisible(Values::ToBool(tree[Properties::Visible]));
}

// Takes the label out of its parent, then the slider out of parent.
template <typename Control>
void DetachDynamicSlider(Orn::Zinc::DynamicSlider<Control>& slider, juce::Component* parent)
{
    slider.labelHandler.RemoveFromParent();
    if (parent != nullptr)
        parent->removeChildComponent(&slider);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
