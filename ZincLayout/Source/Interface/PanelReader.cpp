#include "ZincLayout/Interface/PanelReader.h"

#include "Resources/SafeXmlReader.h"

#include <memory>

namespace Orn::ZincLayout::Interface
{
namespace
{
// Every panel's XML is parsed here and nowhere else, by the safe reader.
std::unique_ptr<juce::XmlElement> ParseXml(const void* data, std::size_t size)
{
    Zinc::XmlReadLimits limits;
    limits.maxBytes = PanelReader::scMaxPanelBytes;
    limits.maxDepth = PanelReader::scMaxPanelDepth;
    return Zinc::ReadXml(data, size, limits).element;
}
} // namespace

juce::ValueTree PanelReader::Read(const void* data, std::size_t size)
{
    const auto xml = ParseXml(data, size);
    return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
}

juce::ValueTree PanelReader::Read(const juce::String& xml)
{
    return Read(xml.toRawUTF8(), xml.getNumBytesAsUTF8());
}

juce::ValueTree PanelReader::ReadFromResources(const Zinc::Resources& resources, const juce::String& path)
{
    const std::unique_ptr<juce::InputStream> stream(resources.GetFile(path));
    if (stream == nullptr)
        return {};

    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock(bytes, static_cast<ssize_t>(scMaxPanelBytes) + 1);
    if (bytes.getSize() > scMaxPanelBytes)
        return {};
    return Read(bytes.getData(), bytes.getSize());
}
} // namespace Orn::ZincLayout::Interface
