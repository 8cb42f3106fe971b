/*
 * Edits a property as text through an editable label, and on a CustomProperties element offers a
 * remove button. Label edits pass the label's text to SendValueChanged. A button click starts a
 * new undo transaction when an undo manager is set, then calls SendRemoveRequested. Tree changes
 * to the row's own property re-show the text silently.
 */
#include "ZincLayout/PropertyComponents/String.h"

#include "ZincLayout/Identifiers.h"

#include <algorithm>

namespace Orn::ZincLayout::PropertyComponents
{
String::String(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip)
    : Base(tree, property, tooltip)
{
    // A single click starts editing, and leaving the field keeps the typed text.
    mValueLabel.setEditable(true, false, false);
    mValueLabel.setColour(juce::Label::backgroundColourId,
                          getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    ShowValue();
    mValueLabel.addListener(this);
    SetEditor(mValueLabel);

    mRemoveButton.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    mRemoveButton.addListener(this);
    // Added hidden; the next line shows it only on a CustomProperties element.
    addChildComponent(mRemoveButton);
    mRemoveButton.setVisible(mTree.hasType(Identifiers::CustomProperties));
}

String::~String()
{
    mRemoveButton.removeListener(this);
    mValueLabel.removeListener(this);
}

void String::resized()
{
    Base::resized();
    // std::max keeps the side at 0 for rows under 4 pixels high; a 24-pixel row gives a 20-pixel
    // square.
    const auto side = std::max(0, getHeight() - 4);
    mRemoveButton.setBounds(4, 2, side, side);
}

void String::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (IsOwnProperty(tree, property))
        ShowValue();
}

void String::labelTextChanged(juce::Label*)
{
    SendValueChanged(mValueLabel.getText());
}

void String::buttonClicked(juce::Button*)
{
    if (mUndoManager != nullptr)
        mUndoManager->beginNewTransaction();
    SendRemoveRequested();
}

void String::ShowValue()
{
    mValueLabel.setText(mTree[mProperty].toString(), juce::dontSendNotification);
}
} // namespace Orn::ZincLayout::PropertyComponents
