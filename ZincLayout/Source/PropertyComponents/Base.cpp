/*
 * Builds a property row. The constructor names the label after the property, adds it, and listens
 * to the tree until the row is destroyed. A subclass passes its editor to SetEditor so that
 * resized places it beside the name, and it reports user actions through SendValueChanged and
 * SendRemoveRequested.
 */
#include "ZincLayout/PropertyComponents/Base.h"

namespace Orn::ZincLayout::PropertyComponents
{
Base::Base(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip)
    : mTree(tree), mProperty(property)
{
    mNameLabel.setText(property.toString(), juce::dontSendNotification);
    mNameLabel.setColour(juce::Label::textColourId, juce::Colours::lightgrey);
    mNameLabel.setJustificationType(juce::Justification::centredRight);
    mNameLabel.setTooltip(tooltip);
    addAndMakeVisible(mNameLabel);
    // The row listens to its own copy of the tree handle and removes itself in the destructor.
    mTree.addListener(this);
}

Base::~Base()
{
    mTree.removeListener(this);
}

void Base::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.add(listener);
}

void Base::RemoveListener(Listener* listener)
{
    mListeners.remove(listener);
}

// Empty by default; only a colour row overrides it.
void Base::SetColorPalette(juce::Array<juce::Colour>*) {}

void Base::resized()
{
    // For a 400 by 24 row the label gets (0, 1, 150, 22) and the editor gets (150, 1, 249, 22).
    auto area = getLocalBounds();
    area.removeFromTop(1);
    area.removeFromBottom(1);
    mNameLabel.setBounds(area.removeFromLeft(scNameWidth));
    if (mEditor != nullptr)
        mEditor->setBounds(area.withTrimmedRight(1));
}

void Base::SetEditor(juce::Component& editor)
{
    // The editor is not owned; it must outlive the row or be removed first.
    mEditor = &editor;
    addAndMakeVisible(editor);
}

void Base::SendValueChanged(const juce::var& newValue)
{
    mListeners.call([this, &newValue](Listener& l) { l.PropertyValueChanged(this, newValue); });
}

void Base::SendRemoveRequested()
{
    mListeners.call([this](Listener& l) { l.PropertyRemoveRequested(this); });
}
} // namespace Orn::ZincLayout::PropertyComponents
