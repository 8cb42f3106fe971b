#pragma once

// How panel attributes are read. Values from XML are text, defaults written by wrappers are
// typed; both read alike through juce::var's conversions. Message thread only.

#include "ZincLayout/ResourceManager.h"

#include <juce_graphics/juce_graphics.h>

namespace Orn::ZincLayout::Values
{
// The leading decimal integer of a text, held at the int range's ends when beyond it; 0 for an
// absent attribute.
int ToInt(const juce::var& value);

// The furthest a widget may be placed from its panel's origin, and the largest widget or panel
// size, in pixels: "X", "Y", "Width" and "Height" are held within these.
inline constexpr int gcMaxPanelCoordinate = 65536;

// ToInt held within -gcMaxPanelCoordinate...gcMaxPanelCoordinate: a widget's "X" and "Y".
int ToPosition(const juce::var& value);

// ToInt held within 0...gcMaxPanelCoordinate: a widget's or panel's "Width" and "Height".
int ToSize(const juce::var& value);

// True when the integer value is not 0 or the trimmed text is "true" or "yes" (any letter
// case); false for an absent attribute.
bool ToBool(const juce::var& value);

// The leading decimal number of a text (font sizes, thresholds), trailing text ignored: a text
// without one gives 0, one beyond the double range ±infinity. 0 for an absent attribute.
double ToDouble(const juce::var& value);

// ToDouble held within the float range (infinities stay).
float ToFloat(const juce::var& value);

// Hexadecimal ARGB text as juce::Colour::fromString reads it.
juce::Colour ToColour(const juce::var& value);

// A colour in the form defaults are written in: lower-case hexadecimal, alpha first, no
// leading zeros ("ffffffff" for white).
juce::String ToText(juce::Colour colour);

// The justification of a layout index: 0 left ... 15 verticallyCentred; above 15 centred;
// negative: no flags at all.
juce::Justification ToJustification(int index);

// The font of a description: the default font for an empty description or without a font
// cache, else the manager's font cache's font for it.
juce::Font ToFont(ResourceManager* manager, const juce::String& description);

// The image at a resource path: through the manager's image loader when it has one, else
// through its image cache; a null image for an empty path, without either, or when not found.
juce::Image LoadImage(ResourceManager* manager, const juce::String& path);
} // namespace Orn::ZincLayout::Values
