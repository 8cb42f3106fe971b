#pragma once

// Text pieces shared by the state values that store lists of floats (VMResponse, MicResponse):
// the Base64 form of the floats' little-endian bytes, a bounded count parser and a decoder that
// keeps what it decoded before a bad character. Any thread; only the results allocate.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace Orn::Products::VOR4::Common::FloatListText
{
// RFC 4648 Base64 ("=" padding, no line breaks) of the values as 4-byte little-endian IEEE-754
// floats, first value first; empty for no values.
juce::String ToBase64(const std::vector<float>& values);

// A count: optional white space, an optional sign and decimal digits; whatever follows the
// digits is ignored and a field without digits is 0. -1 for a negative count or one above
// maxCount.
int ParseCount(const juce::String& field, int maxCount);

// Decodes Base64 text into the bytes of values (little-endian floats, first value first),
// writing at most values.size() × 4 bytes: further bytes are dropped and values not reached
// keep their contents. Decoding stops at the first character outside the Base64 alphabet
// ("=" padding included) and keeps what was written before it. Returns the bytes written.
std::size_t DecodeBase64Lenient(const juce::String& text, std::vector<float>& values);
} // namespace Orn::Products::VOR4::Common::FloatListText
