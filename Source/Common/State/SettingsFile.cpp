#include "Common/State/SettingsFile.h"

#include "VexaLogger.h"

namespace Orn::Products::VOR4::Common::State
{
namespace
{
const juce::Identifier kPropertiesTag("PROPERTIES");
const juce::Identifier kValueTag("VALUE");
const juce::Identifier kNameAttribute("name");
const juce::Identifier kValueAttribute("val");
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
    for (const auto* value : xml.element->getChildWithTagNameIterator(kValueTag.toString()))
    {
        const auto name = value->getStringAttribute(kNameAttribute);

        if (name.isEmpty())
            continue;

        if (const auto* element = value->getFirstChildElement(); element != nullptr && !element->isTextElement())
            setValue(name, element->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            setValue(name, value->getStringAttribute(kValueAttribute));
    }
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
