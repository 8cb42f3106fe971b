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

void FillComboBox(juce::ComboBox& box, const juce::String& text)
{
    box.clear(juce::dontSendNotification);

    const auto entries = Parse(text);
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].isNotEmpty()) // JUCE refuses empty item texts
            box.addItem(entries[i], i + 1);
}
} // namespace Orn::ZincLayout::ListText
