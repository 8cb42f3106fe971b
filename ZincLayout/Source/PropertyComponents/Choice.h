#pragma once

// Property-editor row of a value picked from a list: a combo box with the choices as items 1
// to n, showing item (property as an integer) + 1 and nothing for a value outside the list; a
// selection reports the item's 0-based position. Message thread only. Allocates.

#include "ZincLayout/PropertyComponents/Base.h"

namespace Orn::ZincLayout::PropertyComponents
{
class Choice : public Base, private juce::ComboBox::Listener
{
public:
    Choice(juce::ValueTree& tree, const juce::Identifier& property, const juce::StringArray& choices,
           const juce::String& tooltip);
    ~Choice() override;

    juce::ComboBox& GetComboBox() noexcept { return mComboBox; }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void ShowValue();

    juce::ComboBox mComboBox;
};
} // namespace Orn::ZincLayout::PropertyComponents
