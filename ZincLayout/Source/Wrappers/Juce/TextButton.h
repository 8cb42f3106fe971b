#pragma once

// Wrapper of "TextButton" elements: a juce::TextButton with its text. Message thread only.

#include "ZincLayout/Wrappers/Base.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
class TextButton : public Base
{
public:
    static inline const juce::Identifier ButtonText{"ButtonText"};

    TextButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~TextButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

private:
    juce::TextButton mButton;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
