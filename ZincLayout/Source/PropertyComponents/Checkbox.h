#pragma once

// Property-editor row of a boolean: a toggle button showing the property as a boolean; a click
// reports the button's new state. Message thread only. Allocates.

#include "ZincLayout/PropertyComponents/Base.h"

namespace Orn::ZincLayout::PropertyComponents
{
class Checkbox : public Base, private juce::Button::Listener
{
public:
    Checkbox(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip);
    ~Checkbox() override;

    juce::ToggleButton& GetButton() noexcept { return mButton; }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void buttonClicked(juce::Button*) override;
    void ShowValue();

    juce::ToggleButton mButton;
};
} // namespace Orn::ZincLayout::PropertyComponents
