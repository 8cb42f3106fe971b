/*
 * Converts juce::var attribute values, which arrive as text or as typed numbers, into clamped
 * integers, booleans, floating-point numbers, colours, justifications, fonts and images. Text goes
 * through LeadingInt or the strict decimal parser, so trailing characters are ignored. Typed
 * numbers go through juce::var's conversions, saturated wherever the target range is narrower. The
 * position and size readers build on ToInt.
 */
#include "ZincLayout/Values.h"

#include "Utils/StrictParsing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace Orn::ZincLayout::Values
{
namespace
{
// Clamps to the target's range before the cast, because casting an out-of-range double is
// undefined; NaN gives 0. For int, 3e10 gives 2147483647.
template <typename Target>
Target Saturate(double v) noexcept
{
    if (std::isnan(v))
        return 0;
    const auto lowest = static_cast<double>(std::numeric_limits<Target>::lowest());
    const auto highest = static_cast<double>(std::numeric_limits<Target>::max());
    return static_cast<Target>(std::clamp(v, lowest, highest));
}

// The leading integer of a text as juce::String::getIntValue reads it (white space, an optional
// minus sign, digits), but held at the int range's ends instead of wrapping.
int LeadingInt(const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // The magnitude is capped at INT_MAX + 1 so it never overflows and "-2147483648" still reaches
    // INT_MIN. "99999999999" caps at 2147483648 and clamps to 2147483647. A leading '+' is not
    // read, so "+5" gives 0.
    std::int64_t magnitude = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    // Reading stops at the first non-digit: "  -12abc" gives -12.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = std::min(limit, magnitude * 10 + (c - '0'));
    const auto v = negative ? -magnitude : magnitude;
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

int ToInt(const juce::var& value)
{
    // The remaining cases (int, bool, absent) fall through to juce::var's own int conversion,
    // which gives 0 for an absent value.
    if (value.isString())
        return LeadingInt(value.toString());
    if (value.isDouble())
        return Saturate<int>(static_cast<double>(value));
    if (value.isInt64())
        return static_cast<int>(std::clamp<juce::int64>(
            static_cast<juce::int64>(value), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return static_cast<int>(value);
}

int ToPosition(const juce::var& value)
{
    return std::clamp(ToInt(value), -gcMaxPanelCoordinate, gcMaxPanelCoordinate);
}

int ToSize(const juce::var& value)
{
    return std::clamp(ToInt(value), 0, gcMaxPanelCoordinate);
}

bool ToBool(const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString();
        const auto trimmed = text.trim();
        // LeadingInt skips leading white space itself, so the untrimmed text is passed. "1abc" and
        // " YES " read true; "-0", "no" and "" read false.
        return LeadingInt(text) != 0 || trimmed.equalsIgnoreCase("true") || trimmed.equalsIgnoreCase("yes");
    }
    return static_cast<bool>(value);
}

double ToDouble(const juce::var& value)
{
    if (value.isString())
        return Orn::Zinc::ParseLeadingDecimal(value.toString().toStdString());
    return static_cast<double>(value);
}

float ToFloat(const juce::var& value)
{
    const double v = ToDouble(value);
    // Infinities bypass Saturate, which would otherwise turn them into the float range's ends;
    // 1e300, being finite, becomes the largest float.
    if (std::isinf(v))
        return static_cast<float>(v);
    return Saturate<float>(v);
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
    // The table ends at index 15, so 16 gives centred and -1 gives no flags.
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
    // The loader takes precedence; the cache is used only when there is no loader, not when the
    // loader finds nothing.
    if (auto* loader = manager->GetImageLoader())
        return loader->GetImage(path);
    if (auto* cache = manager->GetImageCache())
        return cache->getImage(path);
    return {};
}
} // namespace Orn::ZincLayout::Values
