#pragma once

#include <cstddef>
#include <string_view>

// Checks and parsers for text that comes from outside (files, host sessions). Any thread; no
// allocation.
namespace Orn::Zinc
{
// True when the bytes are well-formed UTF-8 in the strict sense: no C0, C1 or F5-FF lead
// bytes, no overlong E0/F0 forms, no surrogates (ED A0-BF), nothing above U+10FFFF, no
// truncated sequence. NUL bytes are accepted (callers that need terminators check those).
bool IsStrictUtf8(const char* data, std::size_t size) noexcept;

// A whole text as one finite decimal number: optional ASCII white space around it, an optional
// sign, digits with an optional point, an optional exponent. No "inf", "nan", hexadecimal or
// trailing text; a value beyond the double range fails too. On failure `value` is unchanged.
bool ParseDecimal(std::string_view text, double& value) noexcept;

// The leading number of a text, read leniently as juce::String::getDoubleValue reads it
// (leading white space skipped, trailing text ignored, no number gives 0) but without its
// undefined behaviour on huge exponents: beyond the double range gives ±infinity, below it 0.
double ParseLeadingDecimal(std::string_view text) noexcept;
} // namespace Orn::Zinc
