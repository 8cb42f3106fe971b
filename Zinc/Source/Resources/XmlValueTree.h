#pragma once

// juce::ValueTree::fromXml for what ReadXml returns: text elements, which a tree cannot hold
// (JUCE asserts on them and leaves them out), are left out without the assertion. Recursive:
// for trees whose depth the reader bounded. Any thread; allocates.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace Orn::Zinc
{
// The tree of `xml` (an element; a text element gives an invalid tree).
juce::ValueTree TreeFromXml(const juce::XmlElement& xml);
} // namespace Orn::Zinc
