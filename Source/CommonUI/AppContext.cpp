#include "CommonUI/AppContext.h"

#include "Common/Constants.h"
#include "Common/MeasurementList.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"
#include "Resources/SafeDrawingReader.h"
#include "VexaLogger.h"
#include "ZincLayout/Interface/PanelReader.h"

#include <utility>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kLoaderStopWarningMs = 10000;

Zinc::DrawingReadLimits DrawingLimits()
{
    Zinc::DrawingReadLimits limits;
    limits.maxBytes = AppContext::scMaxDrawingBytes;
    limits.maxDepth = AppContext::scMaxDrawingDepth;
    limits.maxReferenceChain = AppContext::scMaxDrawingReferenceChain;
    return limits;
}

bool IsFolderName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\") && !name.containsChar(0);
}

// JUCE builds its list of the system's fonts, and the names it puts behind the default
// sans-serif, serif and monospaced placeholders, the first time a thread needs them, without a
// lock; the names are kept for the life of the process. Resolving them here, on the thread that
// loads the program's own fonts, fixes them before any window or editor exists. Logs when the
// system offers no sans-serif face (text in the default font then has no face).
void ResolveSystemFonts()
{
    const auto sans = juce::Font::getDefaultTypefaceForFont(
        juce::Font(juce::Font::getDefaultSansSerifFontName(), juce::Font::getDefaultStyle(), 12.0f));
    if (sans == nullptr || sans->getName().isEmpty())
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: no sans-serif system font found for the default font");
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
    // A damaged picture in the archive is left out with a line in the debug log.
    mImageCache->SetRefusalLog(
        [](const juce::String& line) { ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: " + line); });

    mRegularFont = mFontCache->GetFont(scRegularFontPath);
    mBoldFont = mFontCache->GetFont(scBoldFontPath);
    mLightFont = mFontCache->GetFont(scLightFontPath);
    mItalicFont = mFontCache->GetFont(scItalicFontPath);
    mMediumFont = mFontCache->GetFont(scMediumFontPath);
    ResolveSystemFonts();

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

    auto read = Zinc::ReadDrawing(*stream, DrawingLimits());
    if (read.drawable == nullptr)
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: Drawing '" + path + "' refused (" + read.error + ")");
    return std::move(read.drawable);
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
