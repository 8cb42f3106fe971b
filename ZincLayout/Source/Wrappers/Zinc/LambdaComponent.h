#pragma once

// Wrapper of "ZincLambdaComponent" elements: a lambda component painted by the painter that
// "PaintFunction" selects, or by its owner's code. Message thread only.

#include "ZincLayout/Wrappers/Zinc/PainterSelection.h"

#include "Widgets/LambdaComponent.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class LambdaComponent : public PainterSelection
{
public:
    LambdaComponent(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~LambdaComponent() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mComponent; }

private:
    void ClearPaint() override { mComponent.SetPaint({}); }

    Orn::Zinc::LambdaComponent mComponent;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
