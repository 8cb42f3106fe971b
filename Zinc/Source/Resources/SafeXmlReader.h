#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one XML reader for everything read from disk or handed over by a host (presets, the
// info entry of analysis files, settings files, panel layouts). libexpat parses the bytes and
// the tree is built iteratively, so JUCE's own XML parser never sees outside bytes. Refused:
// more bytes than the limit, invalid UTF-8 (strict), any document type declaration (so no
// entities but the predefined ones), nesting deeper than the limit, more attributes on one
// element than the limit, and anything that is not well-formed XML. Comments and processing
// instructions are dropped; text that is not only white space becomes text elements, as
// juce::XmlDocument does. References to C0 control characters ("&#1;") in text and attributes,
// which XML 1.0 forbids but JUCE's writer produces, are read as those characters; CDATA sections
// keep such text as written, and every other character (private-use ones included) reads as
// itself. Any thread; allocates.
namespace Orn::Zinc
{
struct XmlReadLimits
{
    std::size_t maxBytes = 1 << 20;
    int maxDepth = 32;
    int maxAttributes = 1024; // per element
};

struct XmlReadResult
{
    std::unique_ptr<juce::XmlElement> element; // null when refused
    juce::String error;                        // why, when refused
};

XmlReadResult ReadXml(const void* data, std::size_t size, const XmlReadLimits& limits);

// The bytes of a regular file (a FIFO or device is refused), read bounded by maxBytes, then
// ReadXml. A file that changes size while it is read is refused.
XmlReadResult ReadXmlFile(const juce::File& file, const XmlReadLimits& limits);
} // namespace Orn::Zinc
