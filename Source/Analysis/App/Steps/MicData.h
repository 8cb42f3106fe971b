#pragma once

// The microphone table of the microphone selection page: one row per card, in card order (the
// three microphones of the system's range, then the generic measurement microphone), with the
// card's picture, optional drawing, texts and the root property and value its click writes.
// Built once on first use (thread-safe), read-only afterwards; the first call allocates.

#include <juce_core/juce_core.h>

#include <vector>

namespace Orn::Products::VOR4::Analysis::Steps
{
struct MicData
{
    juce::String imagePath;      // picture, read through the image loader
    juce::String svgPath;        // optional drawing; used when it ends with "svg"
    juce::String name;           // title at the top of the card
    juce::String label;          // text at the bottom of the card
    juce::Identifier propertyId; // root property the card selects; empty: not bound
    juce::String propertyValue;  // value a click writes
};

const std::vector<MicData>& GetMics();
} // namespace Orn::Products::VOR4::Analysis::Steps
