#pragma once

// Reads panel descriptions (XML text from the resources, which is outside input) into panel
// trees for the builder, through the toolkit's safe XML reader: a panel larger than
// scMaxPanelBytes, nested deeper than scMaxPanelDepth elements, with a document type
// declaration, invalid UTF-8 or not well-formed gives an invalid tree and, when asked for, the
// reason. Message thread only; allocates.

#include "Resources/Resources.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace Orn::ZincLayout::Interface
{
class PanelReader
{
public:
    static constexpr std::size_t scMaxPanelBytes = 4 * 1024 * 1024;
    static constexpr int scMaxPanelDepth = 64;

    // The panel tree of the XML bytes; an invalid tree when they are refused. error, when not
    // null, gets the reason, or an empty text when the panel was read.
    static juce::ValueTree Read(const void* data, std::size_t size, juce::String* error = nullptr);
    static juce::ValueTree Read(const juce::String& xml, juce::String* error = nullptr);

    // The panel tree of the file at path in the resources; an invalid tree when no source has
    // it or it is refused.
    static juce::ValueTree ReadFromResources(const Zinc::Resources& resources, const juce::String& path,
                                             juce::String* error = nullptr);

    PanelReader() = delete;
};
} // namespace Orn::ZincLayout::Interface
