#pragma once

// Wrapper of "ZincLambdaButton" elements: a lambda button (empty name) with its toggling, right
// click, connected edges, radio group and the component property "Value", painted by the painter
// that "PaintFunction" selects or by its owner's code. Message thread only.

#include "ZincLayout/Wrappers/Zinc/PainterSelection.h"

#include "Widgets/LambdaButton.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class LambdaButton : public PainterSelection
{
public:
    static inline const juce::Identifier ClickingToggleState{"ClickingToggleState"};
    static inline const juce::Identifier Toggled{"Toggled"};
    static inline const juce::Identifier EnableRightClick{"EnableRightClick"};
    static inline const juce::Identifier ConnectedOnLeft{"ConnectedOnLeft"};
    static inline const juce::Identifier ConnectedOnTop{"ConnectedOnTop"};
    static inline const juce::Identifier ConnectedOnRight{"ConnectedOnRight"};
    static inline const juce::Identifier ConnectedOnBottom{"ConnectedOnBottom"};
    static inline const juce::Identifier RadioGroupId{"RadioGroupId"};
    static inline const juce::Identifier RadioGroupValue{"RadioGroupValue"};

    // Name of the component property that holds "RadioGroupValue".
    static inline const juce::Identifier ValueProperty{"Value"};

    LambdaButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~LambdaButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

private:
    void ClearPaint() override { mButton.SetPaint({}); }
    void ApplyConnectedEdges();

    Orn::Zinc::LambdaButton mButton{{}};
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
