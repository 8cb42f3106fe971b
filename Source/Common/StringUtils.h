#pragma once

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Common::StringUtils
{
// Level and frequency texts for labels, tooltips, graph scales and value-to-text hooks.
// Message thread (any thread that may allocate); they build juce::Strings.

// U+2212 MINUS SIGN, written in front of negative levels instead of a hyphen.
extern const juce::String gcStringMinus;
// "Inf", written after gcStringMinus for levels at or below the floor.
extern const juce::String gcStringInf;

// `value` with `numDecimals` decimal places (as juce::String (value, numDecimals) prints it),
// negative values with gcStringMinus, positive ones with "+" when `showPlus`. Values at or
// below `infThreshold` (and NaN) read as gcStringMinus + gcStringInf. A result of minus
// "0.0" reads "0.0". `appendUnit` adds " dB".
juce::String MakeStringdB(float value, unsigned int numDecimals, float infThreshold, bool showPlus, bool appendUnit);

// From 1000 Hz on: `hz` / 1000 with `numDecimals` decimal places and " kHz"; below: `hz`
// rounded to an integer (ties to even) and " Hz".
juce::String MakeStringHz(double hz, int numDecimals);
} // namespace Orn::Products::VOR4::Common::StringUtils
