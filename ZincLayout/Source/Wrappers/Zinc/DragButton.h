#pragma once

// Wrapper of "ZincDragButton" elements: an Orn::Zinc::DragButton with its editability, drag
// sensitivity, drawing switches, corner radius, font and colours, each attribute handed to the
// setter of the same meaning. Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/DragButton.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class DragButton : public Base
{
public:
    static inline const juce::Identifier Editable{"Editable"};
    static inline const juce::Identifier Sensibility{"Sensibility"};
    static inline const juce::Identifier DrawBackground{"DrawBackground"};
    static inline const juce::Identifier DrawBorder{"DrawBorder"};
    static inline const juce::Identifier DrawShadow{"DrawShadow"};
    static inline const juce::Identifier DrawLight{"DrawLight"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};
    static inline const juce::Identifier TextOffColour{"TextOffColour"};
    static inline const juce::Identifier TextOnColour{"TextOnColour"};
    static inline const juce::Identifier BackgroundOffColour1{"BackgroundOffColour1"};
    static inline const juce::Identifier BackgroundOffColour2{"BackgroundOffColour2"};
    static inline const juce::Identifier BackgroundOnColour1{"BackgroundOnColour1"};
    static inline const juce::Identifier BackgroundOnColour2{"BackgroundOnColour2"};

    DragButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~DragButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

private:
    Orn::Zinc::DragButton mButton;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
