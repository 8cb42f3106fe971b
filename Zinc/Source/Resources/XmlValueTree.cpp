/*
 * Builds a juce::ValueTree from an XML element by recursion. Each attribute becomes a property,
 * and each child that is not a text element becomes a child tree.
 */
#include "Resources/XmlValueTree.h"

namespace Orn::Zinc
{
juce::ValueTree TreeFromXml(const juce::XmlElement& xml)
{
    if (xml.isTextElement())
        return {};

    juce::ValueTree tree(xml.getTagName());
    // As JUCE reads them: "base64:<name>" holding valid base64 is a binary <name>.
    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        const auto name = xml.getAttributeName(i);
        const auto value = xml.getAttributeValue(i);
        juce::MemoryBlock binary;
        // A "base64:" attribute whose value does not decode keeps its full name, prefix included,
        // and stays text. For example, "base64:data" decodes to a binary property "data", or else
        // stays "base64:data".
        if (name.startsWith("base64:") && binary.fromBase64Encoding(value))
            tree.setProperty(name.substring(7), juce::var(binary), nullptr);
        else
            tree.setProperty(name, value, nullptr);
    }

    for (const auto* child : xml.getChildIterator())
        if (!child->isTextElement())
            tree.appendChild(TreeFromXml(*child), nullptr);

    return tree;
}
} // namespace Orn::Zinc
