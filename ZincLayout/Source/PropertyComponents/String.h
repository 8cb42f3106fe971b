#pragma once

// Property-editor row of any other value: an editable label showing the property as text (an
// edit reports the new text) and, on a "CustomProperties" element, an "X" button over the name
// that asks the listeners to remove the property. Message thread only. Allocates.

#include "ZincLayout/PropertyComponents/Base.h"

namespace Orn::ZincLayout::PropertyComponents
{
class String : public Base, private juce::Label::Listener, private juce::Button::Listener
{
public:
    String(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip);
    ~String() override;

    juce::Label& GetValueLabel() noexcept { return mValueLabel; }
    juce::TextButton& GetRemoveButton() noexcept { return mRemoveButton; }

    // The row's layout, and the remove button at (4, 2), as wide and high as the row less 4.
    void resized() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void labelTextChanged(juce::Label*) override;
    void buttonClicked(juce::Button*) override;
    void ShowValue();

    juce::Label mValueLabel;
    juce::TextButton mRemoveButton{"X"};
};
} // namespace Orn::ZincLayout::PropertyComponents
