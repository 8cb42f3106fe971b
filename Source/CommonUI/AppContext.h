#pragma once

// The context of one program instance (one per plug-in instance, one in the application): its
// resources, image and font caches, image loader, scale manager, user settings, root state
// node and fonts, and the panel builders, layouts and drawings made from its resources. The
// settings are read once, at construction, and written at destruction when the root node's
// values differ from what was read. Builders and their widgets must be destroyed before the
// context.
//
// Message thread only (the image loader's own thread reads images through the image cache and
// is stopped before the caches and resources are released). Allocates and touches files.

#include "Common/State/Node.h"
#include "Common/State/SettingsFile.h"
#include "CommonUI/AppInfo.h"
#include "Layout/ScaleManager.h"
#include "Resources/FontCache.h"
#include "Resources/ImageCache.h"
#include "Resources/ImageLoader.h"
#include "Resources/Resources.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace Orn::Products::VOR4::Common
{
class AppContext
{
public:
    // The largest drawing CreateSVG reads, and how deeply its elements may nest.
    static constexpr std::size_t scMaxDrawingBytes = 4 * 1024 * 1024;
    static constexpr int scMaxDrawingDepth = 64;
    // The longest chain of references ("#id" links, "url(#id)") a drawing may hold.
    static constexpr int scMaxDrawingReferenceChain = 16;

    // Builds everything in member order, adds the resources location when it exists, loads the
    // five fonts, resolves JUCE's system font list and default font names (once, here, so that
    // no window's first text races another thread for them) and then the root node's settings.
    explicit AppContext(const AppInfo& info);
    // Writes the settings when the root node changed them, waits until the image loader's
    // thread has stopped, then releases the members in reverse order. Virtual: the programs'
    // contexts derive from this one.
    virtual ~AppContext();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // A builder for the layout "Panels/" + panelName, for the parent component, with the image
    // resources, image cache, font cache and image loader set; nothing is built yet. Null when
    // the layout is missing or refused.
    std::unique_ptr<ZincLayout::Interface::Builder> CreatePanelBuilder(juce::Component* parent,
                                                                       const juce::String& panelName);

    // The layout "Panels/" + panelName (exactly: no extension is added), or null when it is
    // missing or refused by the panel reader.
    std::unique_ptr<juce::XmlElement> GetPanelXml(const juce::String& panelName) const;

    // The drawing at path in the font resources, read by the safe drawing reader
    // (Zinc::ReadDrawing): an image the image formats decode, or an SVG document. Null when the
    // file is missing; null with an error line in the debug log when it is larger than
    // scMaxDrawingBytes, neither, or an SVG whose references loop, chain deeper than scMaxDrawingReferenceChain or
    // expand to too many elements. Links of "image" elements to files are dropped: drawings only
    // embed their images.
    std::unique_ptr<juce::Drawable> CreateSVG(const juce::String& path) const;

    juce::Font GetRegularFont() const { return mRegularFont; }
    juce::Font GetBoldFont() const { return mBoldFont; }
    juce::Font GetLightFont() const { return mLightFont; }
    juce::Font GetMediumFont() const { return mMediumFont; }

    const AppInfo& GetAppInfo() const noexcept { return mAppInfo; }
    State::Node& GetRootNode() noexcept { return rootNode; }
    Zinc::ScaleManager& GetScaleManager() noexcept { return scaleManager; }
    Zinc::ImageLoader& GetImageLoader() noexcept { return mImageLoader; }
    // The settings the root node was loaded from and is saved to.
    State::SettingsFile* GetUserSettings() noexcept { return mSettings.get(); }

    // The settings file of a program: $XDG_CONFIG_HOME (when absolute, else ~/.config) /
    // "Ornwell" / name / name + ".properties". No file for an empty name or one that is not a
    // single folder name.
    static juce::File GetSettingsFileFor(const juce::String& name);

    // Font paths inside the resources, in load order, and the folder of the panel layouts.
    static inline const juce::String scRegularFontPath{"Fonts/Roboto/Roboto-Regular.ttf"};
    static inline const juce::String scBoldFontPath{"Fonts/Roboto/Roboto-Bold.ttf"};
    static inline const juce::String scLightFontPath{"Fonts/Roboto/Roboto-Light.ttf"};
    static inline const juce::String scItalicFontPath{"Fonts/Roboto/Roboto-Italic.ttf"};
    static inline const juce::String scMediumFontPath{"Fonts/Roboto/Roboto-Medium.ttf"};
    static inline const juce::String scPanelsFolder{"Panels/"};

private:
    AppInfo mAppInfo;

public:
    Zinc::ScaleManager scaleManager;

private:
    Zinc::ImageLoader mImageLoader;
    Zinc::Resources::Ptr mImageResources; // images and panels
    Zinc::Resources::Ptr mFontResources;  // fonts and drawings
    Zinc::ImageCache::Ptr mImageCache;
    Zinc::FontCache::Ptr mFontCache;
    std::unique_ptr<State::SettingsFile> mSettings;
    juce::StringPairArray mLoadedSettings;

public:
    State::Node rootNode;

private:
    juce::Font mRegularFont;
    juce::Font mBoldFont;
    juce::Font mLightFont;
    juce::Font mItalicFont;
    juce::Font mMediumFont;
};

// SetupMeasurementComboBox (State::Node&, …) on the context's root node: the plug-in's
// measurement boxes list the neutral entry, the application's (withNeutral false) do not.
void SetupMeasurementComboBox(AppContext& context, juce::ComboBox* box, juce::Identifier property,
                              bool withNeutral = true);
} // namespace Orn::Products::VOR4::Common
