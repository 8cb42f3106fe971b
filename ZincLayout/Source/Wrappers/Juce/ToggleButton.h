#pragma once

// Wrapper of "ToggleButton" elements: a juce::ToggleButton with its state and text. Message
// thread only.

#include "ZincLayout/Wrappers/Base.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class ToggleButton : public Base
{
public:
    static inline const juce::Identifier ButtonToggleState{"ButtonToggleState"};
    static inline const juce::Identifier ButtonTextLabel{"ButtonTextLabel"};

    ToggleButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ToggleButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

private:
    juce::ToggleButton mButton;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
