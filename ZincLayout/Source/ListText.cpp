/*
 * Turns a list text into combo-box items in three stages: Parse cleans the tokens, ToItems numbers
 * them from 1 and drops the empty ones, and FillComboBox replaces the box's items.
 */
#include "ZincLayout/ListText.h"

namespace Orn::ZincLayout::ListText
{
juce::StringArray Parse(const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, true);

    juce::StringArray entries;
    for (const auto& token : tokens)
        entries.add(token.replace(" \"", "\"").removeCharacters(",").removeCharacters("\""));
    return entries;
}

std::vector<Item> ToItems(const juce::String& text)
{
    const auto entries = Parse(text);
    std::vector<Item> items;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].isNotEmpty())
            items.push_back({i + 1, entries[i]});
    return items;
}

void FillComboBox(juce::ComboBox& box, const juce::String& text)
{
    box.clear(juce::dontSendNotification);
    for (const auto& item : ToItems(text))
        box.addItem(item.text, item.id);
}
} // namespace Orn::ZincLayout::ListText
