/*
 * Caps a panel's size and nesting depth before parsing, turns the parsed element into a tree, and
 * reports the reason for any refusal through the optional error text.
 */
#include "ZincLayout/Interface/PanelReader.h"

#include "Resources/SafeXmlReader.h"
#include "Resources/XmlValueTree.h"

#include <memory>

namespace Orn::ZincLayout::Interface
{
namespace
{
void Report(juce::String* error, const juce::String& reason)
{
    if (error != nullptr)
        *error = reason;
}
} // namespace

juce::ValueTree PanelReader::Read(const void* data, std::size_t size, juce::String* error)
{
    Zinc::XmlReadLimits limits;
    limits.maxBytes = scMaxPanelBytes;
    limits.maxDepth = scMaxPanelDepth;

    const auto result = Zinc::ReadXml(data, size, limits);
    if (result.element == nullptr)
    {
        Report(error, result.error);
        return {};
    }
    // The error text is cleared on success, so a caller that reuses one string never sees an old
    // reason.
    Report(error, {});
    return Zinc::TreeFromXml(*result.element);
}

juce::ValueTree PanelReader::Read(const juce::String& xml, juce::String* error)
{
    // The limit counts UTF-8 bytes, not characters: "é" counts as two.
    return Read(xml.toRawUTF8(), xml.getNumBytesAsUTF8(), error);
}

juce::ValueTree PanelReader::ReadFromResources(const Zinc::Resources& resources, const juce::String& path,
                                               juce::String* error)
{
    // The stream from the resources is owned here and deleted on every return.
    const std::unique_ptr<juce::InputStream> stream(resources.GetFile(path));
    if (stream == nullptr)
    {
        Report(error, "no resource " + path);
        return {};
    }

    // One byte more than allowed, so that an oversized panel is refused rather than cut.
    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock(bytes, static_cast<ssize_t>(scMaxPanelBytes) + 1);
    return Read(bytes.getData(), bytes.getSize(), error);
}
} // namespace Orn::ZincLayout::Interface
