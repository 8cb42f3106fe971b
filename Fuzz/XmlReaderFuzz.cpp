// Presets and other XML: what the safe reader accepts, as a tree, writes back as XML that reads
// again to a tree of the same text (the preset round trip).
#include "FuzzSupport.h"
#include "Resources/SafeXmlReader.h"

#include <juce_data_structures/juce_data_structures.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orn::Zinc::XmlReadLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxDepth = 32;

    const auto read = Orn::Zinc::ReadXml(data, size, limits);
    ORN_FUZZ_CHECK((read.element == nullptr) != read.error.isEmpty());
    if (read.element == nullptr)
        return 0;

    const auto tree = juce::ValueTree::fromXml(*read.element);
    ORN_FUZZ_CHECK(tree.isValid());

    // JUCE's writer appends each child by walking its siblings: documents with more elements
    // than any preset has are not written back.
    const auto countElements = [](const juce::ValueTree& t, const auto& self) -> int {
        int count = 1;
        for (const auto& child : t)
            count += self(child, self);
        return count;
    };
    if (countElements(tree, countElements) > 10000)
        return 0;
    const auto xml = tree.createXml();
    ORN_FUZZ_CHECK(xml != nullptr);
    const auto text = xml->toString();

    // Written text grows by escapes; allow for them.
    limits.maxBytes = std::max<size_t>(limits.maxBytes, text.getNumBytesAsUTF8() + 1);
    const auto again = Orn::Zinc::ReadXml(text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
    ORN_FUZZ_CHECK(again.element != nullptr);
    // Compared as text: JUCE's own equality calls memcmp on null for empty binary values.
    ORN_FUZZ_CHECK(juce::ValueTree::fromXml(*again.element).toXmlString() == tree.toXmlString());
    return 0;
}
