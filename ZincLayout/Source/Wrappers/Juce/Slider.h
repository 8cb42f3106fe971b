#pragma once

// Wrapper of "Slider" elements: a plain slider with the toolkit's reset to default
// (Orn::Zinc::ResettableSlider, reached through Orn::Zinc::SetResetToDefaultParameters), its
// style and its text-box position. Message thread only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/ResettableSlider.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class Slider : public Base
{
public:
    static inline const juce::Identifier SliderStyle{"SliderStyle"};
    static inline const juce::Identifier SliderTextBoxStyle{"SliderTextBoxStyle"};

    Slider(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~Slider() override = default;

    // A number outside JUCE's slider styles (0-12) or text-box positions (0-4) is no value of
    // JUCE's enumeration; such a change is ignored.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mSlider; }

private:
    Zinc::ResettableSlider mSlider;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
