#pragma once

// List texts of combo-box items: "Quick Advanced", "\"Quick Mode\", \"Advanced Mode\"". The text
// is split at white space with double-quoted stretches kept together; in each token a blank
// before a double quote is dropped, then every comma and every double quote. Entry i has the
// item id i + 1; an entry that is empty after cleaning (a run of blanks, a lone comma) adds no
// item but uses up its id (JUCE refuses empty item texts). Message thread only; allocates.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::ZincLayout::ListText
{
struct Item
{
    int id = 0;
    juce::String text;
};

// The cleaned entries, empty ones included, in token order.
juce::StringArray Parse(const juce::String& text);

// The items of a list text: the non-empty entries with their ids.
std::vector<Item> ToItems(const juce::String& text);

// Clears the box's items without notification and adds the items of text.
void FillComboBox(juce::ComboBox& box, const juce::String& text);
} // namespace Orn::ZincLayout::ListText
