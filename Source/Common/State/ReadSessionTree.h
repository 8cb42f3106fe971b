#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace Orn::Products::VOR4::Common::State
{
// Nesting limit of stored trees: host sessions read by ReadSessionTree and preset files.
constexpr int kMaxStoredTreeDepth = 32;

// Reads a tree in the binary form of juce::ValueTree::writeToStream (a host session), like
// juce::ValueTree::readFromData but bounded: every count and size is checked against the
// bytes left, trees and arrays nest at most kMaxStoredTreeDepth levels, and nothing is
// reserved or allocated beyond what the data holds. Damaged data of any kind (truncated,
// oversized counts, sizes that disagree with their content, UTF-8 that is not strictly
// valid, empty names, a property named twice, a double that is not finite)
// gives an invalid tree rather than a partial one. Bytes after the tree are ignored.
// Message thread (the tree is a juce::ValueTree); allocates.
juce::ValueTree ReadSessionTree(const void* data, size_t size);
} // namespace Orn::Products::VOR4::Common::State
