#pragma once

#include <cstddef>

namespace Orn::Products::VOR4::Common::State
{
// Checks preset text before it is handed to juce::XmlDocument, whose parser recurses once
// per element level and expands document-type entities (even from other files). Accepts
// only the plain well-formed XML that juce::XmlElement::writeTo produces: valid UTF-8 (an
// optional byte-order mark), an optional XML declaration, comments and processing
// instructions, one root element whose elements nest at most `maxDepth` levels (the root
// is level 1), matching end tags, quoted attributes, character data and CDATA sections,
// and only the five predefined and numeric character references. A document type
// declaration, or anything else, is refused. Any thread; allocates nothing.
bool IsPlainXmlWithinDepth(const char* text, size_t numBytes, int maxDepth) noexcept;
} // namespace Orn::Products::VOR4::Common::State
