#include "Common/State/SettingsFile.h"

#include "VexaLogger.h"

#include <cstring>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
const juce::Identifier kPropertiesTag("PROPERTIES");
const juce::Identifier kValueTag("VALUE");
const juce::Identifier kNameAttribute("name");
const juce::Identifier kValueAttribute("val");

// Characters JUCE's XML writer writes as they are; everything else it escapes.
bool IsPlainXmlCharacter(juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c < 128 && std::strchr(" .,;:-()_+=?!$#@[]/|*%~{}'\\", static_cast<int>(c)) != nullptr);
}

// Text escaped as JUCE's XML writer escapes it: in attributes line ends become references too.
void WriteEscaped(juce::MemoryOutputStream& out, const juce::String& text, bool inAttribute)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (IsPlainXmlCharacter(c))
            out << static_cast<char>(c);
        else if (c == '&')
            out << "&amp;";
        else if (c == '"')
            out << "&quot;";
        else if (c == '>')
            out << "&gt;";
        else if (c == '<')
            out << "&lt;";
        else if ((c == '\n' || c == '\r') && !inAttribute)
            out << static_cast<char>(c);
        else
            out << "&#" << static_cast<int>(c) << ';';
    }
}

// The element as one line of XML text, as juce::PropertiesFile keeps a value stored as an
// element (JUCE's single-line writer, which crashes on some mixed content). False for an
// element that holds text beside elements, at any depth: no writer of settings makes one.
bool WriteElementText(juce::MemoryOutputStream& out, const juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        WriteEscaped(out, element.getText(), false);
        return true;
    }

    out << '<' << element.getTagName();
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        out << ' ' << element.getAttributeName(i) << "=\"";
        WriteEscaped(out, element.getAttributeValue(i), true);
        out << '"';
    }

    const auto* first = element.getFirstChildElement();
    if (first == nullptr)
    {
        out << "/>";
        return true;
    }

    out << '>';
    for (const auto* child = first; child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement() != first->isTextElement())
            return false;
        if (!WriteElementText(out, *child))
            return false;
    }
    out << "</" << element.getTagName() << '>';
    return true;
}

// The text of a "VALUE" element: its first child element as XML text when it holds one, else
// its "val" attribute. False when the value cannot be turned into text.
bool ValueText(const juce::XmlElement& value, juce::String& text)
{
    const juce::XmlElement* element = nullptr;
    bool hasText = false;
    for (const auto* child : value.getChildIterator())
    {
        hasText = hasText || child->isTextElement();
        if (element == nullptr && !child->isTextElement())
            element = child;
    }

    if (element == nullptr)
    {
        text = value.getStringAttribute(kValueAttribute);
        return true;
    }

    juce::MemoryOutputStream out;
    if (hasText || !WriteElementText(out, *element))
        return false;
    text = out.toUTF8();
    return true;
}
} // namespace

SettingsFile::SettingsFile(const juce::File& file) : mFile(file)
{
    Load();
}

void SettingsFile::Load()
{
    if (mFile == juce::File() || !mFile.exists())
        return;

    Orn::Zinc::XmlReadLimits limits;
    limits.maxBytes = kMaxBytes;
    limits.maxDepth = kMaxDepth;
    const auto xml = Orn::Zinc::ReadXmlFile(mFile, limits);

    if (xml.element == nullptr)
    {
        SetAside(xml.error);
        return;
    }

    if (!xml.element->hasTagName(kPropertiesTag.toString()))
    {
        SetAside("its root is not " + kPropertiesTag.toString());
        return;
    }

    // As juce::PropertiesFile reads it: a value that is an element is kept as its XML text.
    // Nothing is kept from a file with a value that cannot be read.
    juce::StringPairArray values(false);
    for (const auto* value : xml.element->getChildWithTagNameIterator(kValueTag.toString()))
    {
        const auto name = value->getStringAttribute(kNameAttribute);

        if (name.isEmpty())
            continue;

        juce::String text;
        if (!ValueText(*value, text))
        {
            SetAside("the value of '" + name + "' mixes text and elements");
            return;
        }
        values.set(name, text);
    }

    for (int i = 0; i < values.size(); ++i)
        setValue(values.getAllKeys()[i], values.getAllValues()[i]);
}

void SettingsFile::SetAside(const juce::String& reason)
{
    const juce::File aside(mFile.getFullPathName() + ".damaged");
    const auto target = aside.exists() ? aside.getNonexistentSibling(true) : aside;

    if (mFile.moveFileTo(target))
    {
        mDamagedCopy = target;
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "SESSION: Settings file '" + mFile.getFullPathName() + "' refused ("
                                                       + reason + "); kept as '" + target.getFullPathName()
                                                       + "', starting from defaults.");
        return;
    }

    // What cannot be moved aside is left alone and never overwritten.
    mMayOverwrite = false;
    ORN_DEBUG_LOG(VexaLogger::Severity::Error, "SESSION: Settings file '" + mFile.getFullPathName() + "' refused ("
                                                   + reason
                                                   + ") and could not be moved aside; starting from defaults, "
                                                     "settings will not be saved.");
}

bool SettingsFile::Save()
{
    if (!mMayOverwrite || mFile == juce::File() || mFile.isDirectory())
        return false;

    juce::XmlElement root(kPropertiesTag.toString());
    const juce::ScopedLock lock(getLock());
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = root.createNewChildElement(kValueTag.toString());
        value->setAttribute(kNameAttribute, values.getAllKeys()[i]);
        value->setAttribute(kValueAttribute, values.getAllValues()[i]);
    }

    return mFile.getParentDirectory().createDirectory().wasOk() && root.writeTo(mFile);
}
} // namespace Orn::Products::VOR4::Common::State
