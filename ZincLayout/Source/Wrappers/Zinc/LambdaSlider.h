#pragma once

// Wrapper of "ZincLambdaSlider" elements: a dynamic lambda slider (empty name, range 0 to 1)
// with its "ZincDynamicSlider" label modifier and right-click switch, painted by the painter that
// "PaintFunction" selects or by its owner's code. Attaching also attaches the floating label
// unless the label modifier hides it. Message thread only.

#include "ZincLayout/Wrappers/Zinc/PainterSelection.h"

#include "Widgets/DynamicSlider.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class LambdaSlider : public PainterSelection
{
public:
    static inline const juce::Identifier EnableRightClick{"EnableRightClick"};

    LambdaSlider(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~LambdaSlider() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mSlider; }
    void AttachTo(juce::Component* parent, int zOrder) override;
    void DetachFrom(juce::Component* parent) override;

private:
    void ClearPaint() override { mSlider.SetPaint({}); }

    Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider> mSlider{{}};
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
