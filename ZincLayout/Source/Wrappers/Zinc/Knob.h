#pragma once

// Wrapper of "ZincKnob" elements: a dynamic knob (empty name) drawn from a film strip by its
// "ZincKnobLookAndFeel" modifier and labelled by its "ZincDynamicSlider" modifier, with
// click-to-step, right click, stop at the ends and drag sensitivity. A drag that starts on the
// knob does not scroll an enclosing viewport. Attaching also attaches the floating label unless
// the label modifier hides it. Message thread only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/DynamicSlider.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class Knob : public Base
{
public:
    static inline const juce::Identifier StepType{"StepType"};
    static inline const juce::Identifier EnableRightClick{"EnableRightClick"};
    static inline const juce::Identifier StopAtEnd{"StopAtEnd"};
    static inline const juce::Identifier DragSensitivity{"DragSensitivity"};
    static inline const juce::Identifier ClickToStep{"ClickToStep"};

    Knob(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~Knob() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mKnob; }
    void AttachTo(juce::Component* parent, int zOrder) override;
    void DetachFrom(juce::Component* parent) override;

private:
    Orn::Zinc::DynamicSlider<Orn::Zinc::Knob> mKnob{{}};
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
