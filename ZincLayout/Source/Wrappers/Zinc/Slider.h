#pragma once

// Wrapper of "ZincSlider" elements: a dynamic fader (empty name) whose thumb is drawn by its
// "ZincSliderLookAndFeel" modifier and labelled by its "ZincDynamicSlider" modifier, with its
// orientation and click-to-step. A drag that starts on the fader does not scroll an enclosing
// viewport. Attaching also attaches the floating label unless the label modifier hides it.
// Message thread only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/DynamicSlider.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class Slider : public Base
{
public:
    static inline const juce::Identifier SliderStyle{"SliderStyle"};
    static inline const juce::Identifier ClickToStep{"ClickToStep"};
    static inline const juce::Identifier StepType{"StepType"};

    Slider(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~Slider() override = default;

    // "SliderStyle" 1 is horizontal, every other value vertical.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mSlider; }
    void AttachTo(juce::Component* parent, int zOrder) override;
    void DetachFrom(juce::Component* parent) override;

private:
    Orn::Zinc::DynamicSlider<Orn::Zinc::Slider> mSlider{{}};
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
