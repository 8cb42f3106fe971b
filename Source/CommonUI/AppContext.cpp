#include "CommonUI/AppContext.h"

#include "Common/Constants.h"
#include "Common/MeasurementList.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"
#include "Resources/SafeXmlReader.h"
#include "VexaLogger.h"
#include "ZincLayout/Interface/PanelReader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kLoaderStopWarningMs = 10000;

//==============================================================================
// Drawings. JUCE's SVG parser reads an "image" element's link as a file path, and follows "#id"
// links and "url(#id)" clip paths by recursion without any guard, so a drawing must not link
// to files, and its references must neither loop nor chain deeply.

using IdSet = std::unordered_set<std::string>;

// The ids that "url(#id)" anywhere in text may name, read both up to the first and up to the
// last ")" of its declaration (JUCE takes the last).
void AddUrlReferences(const juce::String& text, IdSet& ids)
{
    for (int start = text.indexOfIgnoreCase("url("); start >= 0; start = text.indexOfIgnoreCase(start + 4, "url("))
    {
        auto rest = text.substring(start + 4);
        const auto hash = rest.indexOfChar('#');
        if (hash < 0)
            continue;
        rest = rest.substring(hash + 1);
        ids.insert(rest.upToFirstOccurrenceOf(")", false, false).trim().toStdString());
        ids.insert(
            rest.upToFirstOccurrenceOf(";", false, false).upToLastOccurrenceOf(")", false, false).trim().toStdString());
        ids.insert(rest.upToLastOccurrenceOf(")", false, false).trim().toStdString());
    }
}

bool IsImageElement(const juce::XmlElement& element)
{
    return element.getTagNameWithoutNamespace().equalsIgnoreCase("image");
}

class DrawingReferences
{
public:
    // Drops file links of "image" elements, then false when the references loop or chain too
    // deeply.
    bool MakeSafe(juce::XmlElement& root)
    {
        CollectStyleRules(root);
        std::vector<const std::string*> openIds;
        Walk(root, openIds, 0);

        for (const auto& [id, targets] : mEdges)
            if (Depth(id, 0) < 0)
                return false;
        return true;
    }

private:
    // Ids that the element itself refers to, directly or through its classes' style rules.
    IdSet OwnReferences(juce::XmlElement& element)
    {
        IdSet ids;

        if (IsImageElement(element))
        {
            for (const auto* name : {"xlink:href", "href"})
                if (element.hasAttribute(name) && !element.getStringAttribute(name).startsWith("data:"))
                    element.removeAttribute(name);
        }

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto value = element.getAttributeValue(i);
            if (element.getAttributeName(i).endsWith("href") && value.startsWithChar('#'))
                ids.insert(value.substring(1).toStdString());
            AddUrlReferences(value, ids);
        }

        const auto classes = juce::StringArray::fromTokens(element.getStringAttribute("class"), true);
        for (const auto& rule : mStyleRules)
            for (const auto& name : classes)
                if (name.isNotEmpty() && rule.first.contains("." + name))
                    ids.insert(rule.second.begin(), rule.second.end());
        return ids;
    }

    // Every element's references count for each enclosing element that has an id: following a
    // reference parses the target with everything inside it.
    void Walk(juce::XmlElement& element, std::vector<const std::string*>& openIds, int depth)
    {
        if (depth > AppContext::scMaxDrawingDepth)
            return;

        const std::string* own = nullptr;
        if (element.hasAttribute("id"))
        {
            const auto [entry, added] = mEdges.try_emplace(element.getStringAttribute("id").toStdString());
            own = &entry->first;
            openIds.push_back(own);
        }

        const auto ids = OwnReferences(element);
        for (const auto* open : openIds)
            mEdges[*open].insert(ids.begin(), ids.end());

        for (auto* child : element.getChildIterator())
            Walk(*child, openIds, depth + 1);

        if (own != nullptr)
            openIds.pop_back();
    }

    // The style rules of every "style" element: selector text and the ids its body names.
    void CollectStyleRules(const juce::XmlElement& element)
    {
        if (element.getTagNameWithoutNamespace() == "style")
        {
            for (const auto& rule : juce::StringArray::fromTokens(element.getAllSubText(), "}", ""))
            {
                IdSet ids;
                AddUrlReferences(rule.fromFirstOccurrenceOf("{", false, false), ids);
                if (!ids.empty())
                    mStyleRules.emplace_back(rule.upToFirstOccurrenceOf("{", false, false), std::move(ids));
            }
            return;
        }
        for (const auto* child : element.getChildIterator())
            CollectStyleRules(*child);
    }

    // The longest chain of references from id, or -1 when it loops or is longer than allowed.
    int Depth(const std::string& id, int level)
    {
        if (level > AppContext::scMaxDrawingReferenceChain)
            return -1;

        auto& state = mState[id];
        if (state.onPath)
            return -1;
        if (state.depth < 0)
        {
            int depth = 0;
            if (const auto edges = mEdges.find(id); edges != mEdges.end())
            {
                state.onPath = true;
                for (const auto& target : edges->second)
                {
                    const auto below = Depth(target, level + 1);
                    if (below < 0)
                        return -1;
                    depth = std::max(depth, below + 1);
                }
                state.onPath = false;
            }
            state.depth = depth;
        }
        return state.depth > AppContext::scMaxDrawingReferenceChain ? -1 : state.depth;
    }

    struct State
    {
        bool onPath = false;
        int depth = -1;
    };

    std::unordered_map<std::string, IdSet> mEdges;
    std::unordered_map<std::string, State> mState;
    std::vector<std::pair<juce::String, IdSet>> mStyleRules;
};

std::unique_ptr<juce::Drawable> CreateDrawable(const juce::MemoryBlock& bytes, const juce::String& path)
{
    const auto image = juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
    if (image.isValid())
        return std::make_unique<juce::DrawableImage>(image);

    Zinc::XmlReadLimits limits;
    limits.maxBytes = AppContext::scMaxDrawingBytes;
    limits.maxDepth = AppContext::scMaxDrawingDepth;
    auto xml = Zinc::ReadXml(bytes.getData(), bytes.getSize(), limits);

    if (xml.element == nullptr)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: Drawing '" + path + "' refused (" + xml.error + ")");
        return nullptr;
    }
    if (!xml.element->hasTagNameIgnoringNamespace("svg"))
        return nullptr;
    if (!DrawingReferences().MakeSafe(*xml.element))
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "GUI: Drawing '" + path + "' refused (its references loop or chain too deeply)");
        return nullptr;
    }
    return juce::Drawable::createFromSVG(*xml.element);
}

bool IsFolderName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\") && !name.containsChar(0);
}
} // namespace

AppContext::AppContext(const AppInfo& info)
    : mAppInfo(info), mImageLoader(scaleManager), mImageResources(new Zinc::Resources()),
      mFontResources(new Zinc::Resources()), mImageCache(new Zinc::ImageCache(mImageResources)),
      mFontCache(new Zinc::FontCache(mFontResources)), rootNode(info.rootNodeType)
{
    // Fitted text is never squeezed sideways, in the whole process.
    juce::Font::setDefaultMinimumHorizontalScaleFactor(1.0f);
    // Every panel built from here on knows the product's widget types.
    Tools::InterfaceBuilder::SetupCustomWidgets();

    scaleManager.SetDefaultSize(mAppInfo.defaultWidth, mAppInfo.defaultHeight, 1.0f);
    scaleManager.SetMinimumScale(mAppInfo.minimumScale);
    scaleManager.SetMaximumScale(mAppInfo.maximumScale);

    if (mAppInfo.resources.exists())
    {
        mImageResources->AddPath(mAppInfo.resources);
        mFontResources->AddPath(mAppInfo.resources);
    }

    mImageLoader.SetLowResImagesSuffix({});
    mImageLoader.SetHighResImagesRatio(3.0f);
    mImageLoader.SetHighResImagesSuffix("@3x");
    mImageLoader.SetImageCache(*mImageCache);

    mRegularFont = mFontCache->GetFont(scRegularFontPath);
    mBoldFont = mFontCache->GetFont(scBoldFontPath);
    mLightFont = mFontCache->GetFont(scLightFontPath);
    mItalicFont = mFontCache->GetFont(scItalicFontPath);
    mMediumFont = mFontCache->GetFont(scMediumFontPath);

    // A settings file that is refused is moved aside by SettingsFile; the node keeps its defaults.
    mSettings = std::make_unique<State::SettingsFile>(GetSettingsFileFor(mAppInfo.name));
    mLoadedSettings = mSettings->getAllProperties();
    rootNode.LoadPropertiesFromSettings(mSettings.get());
}

AppContext::~AppContext()
{
    rootNode.SavePropertiesToSettings(mSettings.get());
    if (mSettings->getAllProperties() != mLoadedSettings && !mSettings->Save())
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "SESSION: Settings could not be saved to '" + mSettings->GetFile().getFullPathName() + "'");

    // The caches and resources below go only once the loader's thread has really stopped.
    mImageLoader.signalThreadShouldExit();
    mImageLoader.notify();
    if (!mImageLoader.waitForThreadToExit(kLoaderStopWarningMs))
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Warning, "GUI: Waiting for the image loader to finish its image");
        mImageLoader.waitForThreadToExit(-1);
    }
    mImageLoader.ForceStopThread();
}

std::unique_ptr<ZincLayout::Interface::Builder> AppContext::CreatePanelBuilder(juce::Component* parent,
                                                                               const juce::String& panelName)
{
    auto panel = ZincLayout::Interface::PanelReader::ReadFromResources(*mImageResources, scPanelsFolder + panelName);
    if (!panel.isValid())
        return nullptr;

    auto builder = std::make_unique<ZincLayout::Interface::Builder>(parent, panel);
    builder->SetResources(mImageResources);
    builder->SetImageCache(mImageCache.get());
    builder->SetFontCache(mFontCache.get());
    builder->SetImageLoader(&mImageLoader);
    return builder;
}

std::unique_ptr<juce::XmlElement> AppContext::GetPanelXml(const juce::String& panelName) const
{
    const auto panel =
        ZincLayout::Interface::PanelReader::ReadFromResources(*mImageResources, scPanelsFolder + panelName);
    return panel.isValid() ? panel.createXml() : nullptr;
}

std::unique_ptr<juce::Drawable> AppContext::CreateSVG(const juce::String& path) const
{
    const std::unique_ptr<juce::InputStream> stream(mFontResources->GetFile(path));
    if (stream == nullptr)
        return nullptr;

    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock(bytes, static_cast<ssize_t>(scMaxDrawingBytes) + 1);
    if (bytes.getSize() > scMaxDrawingBytes)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: Drawing '" + path + "' refused (larger than "
                                                       + juce::String(scMaxDrawingBytes) + " bytes)");
        return nullptr;
    }
    return CreateDrawable(bytes, path);
}

juce::File AppContext::GetSettingsFileFor(const juce::String& name)
{
    if (!IsFolderName(name))
        return {};

    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath(configHome)
                          ? juce::File(configHome)
                          : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile(Config::vendorName).getChildFile(name).getChildFile(name + ".properties");
}

void SetupMeasurementComboBox(AppContext& context, juce::ComboBox* box, juce::Identifier property, bool withNeutral)
{
    SetupMeasurementComboBox(context.rootNode, box, property, withNeutral);
}
} // namespace Orn::Products::VOR4::Common
