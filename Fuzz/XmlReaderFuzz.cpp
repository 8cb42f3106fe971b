// Presets, panels and other XML: what the safe reader accepts, as a tree, writes back as XML that
// reads again to a tree of the same text (the preset round trip); it holds no more control
// characters than the input has character references; the input as a CDATA section reads back
// as it is; font attributes give a height within the font cache's range.
#include "FuzzSupport.h"
#include "Resources/FontCache.h"
#include "Resources/SafeXmlReader.h"
#include "Resources/XmlValueTree.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <string_view>

namespace
{
// C0 control characters other than tab, line feed and carriage return in the element's
// attributes and texts, its children's included.
std::size_t CountControls(const juce::XmlElement& element)
{
    const auto count = [](const juce::String& text) {
        std::size_t n = 0;
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            n += c < 0x20 && c != '\t' && c != '\n' && c != '\r' ? 1 : 0;
        }
        return n;
    };
    // A text element keeps its text as its only attribute.
    if (element.isTextElement())
        return count(element.getText());
    std::size_t n = 0;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        n += count(element.getAttributeValue(i));
    for (const auto* child : element.getChildIterator())
        n += CountControls(*child);
    return n;
}

// Font attributes of panel widgets ("LabelFont", "Font", ...) go through the font cache's parser.
void CheckFonts(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i).endsWith("Font"))
        {
            const auto desc = Orn::Zinc::FontCache::Parse(element.getAttributeValue(i));
            ORN_FUZZ_CHECK(desc.height >= 1.0f && desc.height <= 1000.0f);
        }
    for (const auto* child : element.getChildIterator())
        CheckFonts(*child);
}

// The input inside a CDATA section reads back unchanged but for XML's line ends (CR LF and CR
// read as LF); text that is only white space is dropped.
void CheckCData(const uint8_t* data, size_t size, const Orn::Zinc::XmlReadLimits& limits)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.find("]]>") != std::string_view::npos)
        return;
    const std::string document = "<r><![CDATA[" + std::string(input) + "]]></r>";
    const auto read = Orn::Zinc::ReadXml(document.data(), document.size(), limits);
    if (read.element == nullptr)
        return;

    std::string expected;
    for (size_t i = 0; i < size; ++i)
        if (input[i] != '\r')
            expected += input[i];
        else if (i + 1 == size || input[i + 1] != '\n')
            expected += '\n';
    if (expected.find_first_not_of(" \t\n") == std::string::npos)
        expected.clear();
    ORN_FUZZ_CHECK(read.element->getAllSubText().toStdString() == expected);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orn::Zinc::XmlReadLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxDepth = 32;

    CheckCData(data, size, limits);

    const auto read = Orn::Zinc::ReadXml(data, size, limits);
    ORN_FUZZ_CHECK((read.element == nullptr) != read.error.isEmpty());
    if (read.element == nullptr)
        return 0;

    // Each control character comes from a reference ("&#1;") of its own.
    size_t references = 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (auto at = input.find("&#"); at != std::string_view::npos; at = input.find("&#", at + 2))
        ++references;
    ORN_FUZZ_CHECK(CountControls(*read.element) <= references);

    CheckFonts(*read.element);

    // As the product's readers build their trees.
    const auto tree = Orn::Zinc::TreeFromXml(*read.element);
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
    ORN_FUZZ_CHECK(Orn::Zinc::TreeFromXml(*again.element).toXmlString() == tree.toXmlString());
    return 0;
}
