#pragma once

// Wrapper of "ComboBox" elements: a juce::ComboBox (no keyboard focus) whose items come from
// the list text "ComboOptions" (ListText). Message thread only.

#include "ZincLayout/Wrappers/Base.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class ComboBox : public Base
{
public:
    static inline const juce::Identifier ComboOptions{"ComboOptions"};
    static inline const juce::Identifier LabelTextJustification{"LabelTextJustification"};

    ComboBox(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ComboBox() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mComboBox; }

private:
    juce::ComboBox mComboBox;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
