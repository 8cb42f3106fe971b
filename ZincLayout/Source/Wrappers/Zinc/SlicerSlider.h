#pragma once

// Wrapper of "ZincSlicerSlider" elements: an Orn::Zinc::SlicerSlider with its band count and
// width (always applied together), colours and marked step. Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/SlicerSlider.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class SlicerSlider : public Base
{
public:
    static inline const juce::Identifier NumberBand{"NumberBand"};
    static inline const juce::Identifier WidthBands{"WidthBands"};
    static inline const juce::Identifier SliderColor{"SliderColor"};
    static inline const juce::Identifier SliderBackgroundColor{"SliderBackgroundColor"};
    static inline const juce::Identifier RectangleColor{"RectangleColor"};
    static inline const juce::Identifier RectangleStep{"RectangleStep"};

    SlicerSlider(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~SlicerSlider() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mSlider; }

private:
    Orn::Zinc::SlicerSlider mSlider;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
