#include "ZincLayout/Values.h"

#include <iterator>

namespace Orn::ZincLayout::Values
{
int ToInt(const juce::var& value)
{
    return static_cast<int>(value);
}

bool ToBool(const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString();
        const auto trimmed = text.trim();
        return text.getIntValue() != 0 || trimmed.equalsIgnoreCase("true") || trimmed.equalsIgnoreCase("yes");
    }
    return static_cast<bool>(value);
}

double ToDouble(const juce::var& value)
{
    return static_cast<double>(value);
}

juce::Colour ToColour(const juce::var& value)
{
    return juce::Colour::fromString(value.toString());
}

juce::String ToText(juce::Colour colour)
{
    return colour.toString();
}

juce::Justification ToJustification(int index)
{
    static const int flags[] = {
        juce::Justification::left,
        juce::Justification::right,
        juce::Justification::top,
        juce::Justification::bottom,
        juce::Justification::bottomLeft,
        juce::Justification::bottomRight,
        juce::Justification::topLeft,
        juce::Justification::topRight,
        juce::Justification::centred,
        juce::Justification::centredLeft,
        juce::Justification::centredRight,
        juce::Justification::centredTop,
        juce::Justification::centredBottom,
        juce::Justification::horizontallyCentred,
        juce::Justification::horizontallyJustified,
        juce::Justification::verticallyCentred,
    };
    if (index < 0)
        return juce::Justification(0);
    if (index >= static_cast<int>(std::size(flags)))
        return juce::Justification::centred;
    return juce::Justification(flags[index]);
}

juce::Font ToFont(ResourceManager* manager, const juce::String& description)
{
    if (description.isEmpty() || manager == nullptr)
        return {};
    auto* fonts = manager->GetFontCache();
    return fonts != nullptr ? fonts->GetFont(description) : juce::Font();
}

juce::Image LoadImage(ResourceManager* manager, const juce::String& path)
{
    if (path.isEmpty() || manager == nullptr)
        return {};
    if (auto* loader = manager->GetImageLoader())
        return loader->GetImage(path);
    if (auto* cache = manager->GetImageCache())
        return cache->getImage(path);
    return {};
}
} // namespace Orn::ZincLayout::Values
