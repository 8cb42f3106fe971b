#pragma once

// Frame-number patterns of film strips. A pattern comes from layout data and is handed to
// juce::String::formatted with one int, so only patterns that take exactly one int are let
// through: literal text, "%%" and one conversion made of '%', flags from "0-+ #", a width of at
// most two digits and one of d, i, u, x, X. Anything else is replaced by "%d".
// Any thread; allocates.

#include <juce_core/juce_core.h>

namespace Orn::Zinc
{
bool IsValidFrameNumberPattern(const juce::String& pattern);

// `pattern` when it is valid, else "%d".
juce::String CheckedFrameNumberPattern(const juce::String& pattern);

// The frame number `index` written with the checked pattern.
juce::String FormatFrameNumber(const juce::String& pattern, int index);
} // namespace Orn::Zinc
