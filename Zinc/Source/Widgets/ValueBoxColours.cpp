/*
 * Writes the value-box colour scheme onto a look-and-feel. Components drawn by it pick the colours
 * up by id: white text, clear fills and outlines, grey for the selection.
 */
#include "Widgets/ValueBoxColours.h"

namespace Orn::Zinc
{
void SetValueBoxColours(juce::LookAndFeel& lookAndFeel)
{
    const auto white = juce::Colours::white;
    const auto clear = juce::Colours::transparentBlack;

    lookAndFeel.setColour(juce::Label::textColourId, white);
    lookAndFeel.setColour(juce::Label::backgroundColourId, clear);
    lookAndFeel.setColour(juce::Label::outlineColourId, clear);
    lookAndFeel.setColour(juce::Label::textWhenEditingColourId, white);
    lookAndFeel.setColour(juce::Label::backgroundWhenEditingColourId, clear);
    lookAndFeel.setColour(juce::Label::outlineWhenEditingColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::backgroundColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::textColourId, white);
    // Grey is the only colour that is neither white nor clear, so a selection stays visible while
    // its text stays white.
    lookAndFeel.setColour(juce::TextEditor::highlightColourId, juce::Colours::grey);
    lookAndFeel.setColour(juce::TextEditor::highlightedTextColourId, white);
    lookAndFeel.setColour(juce::TextEditor::outlineColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::focusedOutlineColourId, clear);
    lookAndFeel.setColour(juce::TextEditor::shadowColourId, clear);
}
} // namespace Orn::Zinc
