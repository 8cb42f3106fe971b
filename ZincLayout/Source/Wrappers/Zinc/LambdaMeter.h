#pragma once

// Wrapper of "ZincLambdaMeter" elements: a lambda meter (empty name) painted by the painter that
// "PaintFunction" selects, or by its owner's code. Message thread only.

#include "ZincLayout/Wrappers/Zinc/PainterSelection.h"

#include "Widgets/LambdaMeter.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class LambdaMeter : public PainterSelection
{
public:
    LambdaMeter(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~LambdaMeter() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mMeter; }

private:
    void ClearPaint() override { mMeter.SetPaint({}); }

    Orn::Zinc::LambdaMeter mMeter{{}};
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
