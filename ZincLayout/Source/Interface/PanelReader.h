#pragma once

// Reads panel descriptions (XML text from the resources, which is outside input) into panel
// trees for the builder, through the safe XML reader. A panel larger than scMaxPanelBytes,
// nested deeper than scMaxPanelDepth, or that the reader refuses (not well-formed, invalid
// UTF-8, a document type) gives an invalid tree. Message thread only; allocates.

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

    // The panel tree of the XML bytes; an invalid tree when they are refused.
    static juce::ValueTree Read(const void* data, std::size_t size);
    static juce::ValueTree Read(const juce::String& xml);

    // The panel tree of the file at path in the resources; an invalid tree when no source has
    // it or it is refused.
    static juce::ValueTree ReadFromResources(const Zinc::Resources& resources, const juce::String& path);

    PanelReader() = delete;
};
} // namespace Orn::ZincLayout::Interface
