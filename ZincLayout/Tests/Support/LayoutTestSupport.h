#pragma once

// Helpers of the layout tests: a temporary resource folder with its resources, image cache and
// font cache (PNG images and the Roboto fonts copied in as the programs ship them), panels made
// from XML text, a custom factory installed for one test, and a wrapper and a modifier that
// record what the engine does with them. Message thread only.

#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/CustomFactory.h"
#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Interface/PanelReader.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Orn::Test
{
// A panel tree from XML text; fails the test when the text is refused.
inline juce::ValueTree Panel(const juce::String& xml)
{
    auto panel = Orn::ZincLayout::Interface::PanelReader::Read(xml);
    EXPECT_TRUE(panel.isValid()) << xml;
    return panel;
}

// A fresh resource folder (removed afterwards) and the caches over it.
class TestResources
{
public:
    TestResources()
        : mFolder(MakeTemporaryFolder("zinclayout-res")), mResources(new Orn::Zinc::Resources()),
          mImageCache(new Orn::Zinc::ImageCache(mResources)), mFontCache(new Orn::Zinc::FontCache(mResources))
    {
        mResources->AddPath(mFolder);
    }

    ~TestResources() { mFolder.deleteRecursively(); }

    // Writes the image as a PNG at the relative path. Paths must be unique in the process: JUCE's
    // image cache is shared.
    void AddPng(const juce::String& path, const juce::Image& image) const
    {
        const auto file = mFolder.getChildFile(path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(WritePng(file, image)) << path;
    }

    void AddText(const juce::String& path, const juce::String& text) const
    {
        const auto file = mFolder.getChildFile(path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text)) << path;
    }

    // The system's Roboto files copied below Fonts/Roboto/.
    void AddRoboto() const
    {
        const juce::File system("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
        const auto target = mFolder.getChildFile("Fonts/Roboto");
        target.createDirectory();
        for (const auto* name : {"Roboto-Regular.ttf", "Roboto-Bold.ttf"})
            ASSERT_TRUE(system.getChildFile(name).copyFileTo(target.getChildFile(name))) << name;
    }

    // Gives the builder the resources and both caches (no image loader).
    void Equip(Orn::ZincLayout::Interface::Builder& builder) const
    {
        builder.SetResources(mResources);
        builder.SetImageCache(mImageCache.get());
        builder.SetFontCache(mFontCache.get());
    }

    const juce::File& GetFolder() const noexcept { return mFolder; }
    Orn::Zinc::Resources::Ptr GetResources() const { return mResources; }
    Orn::Zinc::ImageCache& GetImageCache() const { return *mImageCache; }
    Orn::Zinc::FontCache& GetFontCache() const { return *mFontCache; }

private:
    juce::File mFolder;
    Orn::Zinc::Resources::Ptr mResources;
    Orn::Zinc::ImageCache::Ptr mImageCache;
    Orn::Zinc::FontCache::Ptr mFontCache;
};

// Installs a custom factory for its lifetime and removes it afterwards.
class ScopedCustomFactory
{
public:
    explicit ScopedCustomFactory(std::unique_ptr<Orn::ZincLayout::Interface::CustomFactory> factory)
    {
        Orn::ZincLayout::Interface::Factory::spCustomFactory = std::move(factory);
    }
    ~ScopedCustomFactory() { Orn::ZincLayout::Interface::Factory::spCustomFactory.reset(); }

    ScopedCustomFactory(const ScopedCustomFactory&) = delete;
    ScopedCustomFactory& operator=(const ScopedCustomFactory&) = delete;
};

// A custom factory whose answers are set by the test: a function per creation, a fixed modifier
// list. Everything it is not told to make is left to the built-in table.
class TestCustomFactory : public Orn::ZincLayout::Interface::CustomFactory
{
public:
    using WrapperMaker = std::function<std::unique_ptr<Orn::ZincLayout::Wrappers::Base>(
        juce::ValueTree&, Orn::ZincLayout::ResourceManager*)>;
    using ModifierMaker = std::function<std::unique_ptr<Orn::ZincLayout::Modifiers::Base>(
        juce::ValueTree&, Orn::ZincLayout::ResourceManager*)>;

    WrapperMaker makeWrapper;
    ModifierMaker makeModifier;
    juce::Array<juce::Identifier> modifiers;

    juce::Array<juce::Identifier> GetAvailableCategories() override { return {juce::Identifier("Test")}; }
    juce::Array<juce::Identifier> GetAvailableWrappers(const juce::Identifier&) override { return {}; }
    juce::Array<juce::Identifier> GetAvailableModifiersForWrapper(juce::ValueTree&) override { return modifiers; }

    std::unique_ptr<Orn::ZincLayout::Wrappers::Base> CreateWrapper(juce::ValueTree& tree,
                                                                   Orn::ZincLayout::ResourceManager* manager) override
    {
        return makeWrapper ? makeWrapper(tree, manager) : nullptr;
    }

    std::unique_ptr<Orn::ZincLayout::Modifiers::Base>
    CreateModifierWrapper(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager) override
    {
        return makeModifier ? makeModifier(tree, manager) : nullptr;
    }

    Orn::ZincLayout::PropertyComponents::Base* CreatePropertyComponent(juce::ValueTree,
                                                                       const juce::Identifier&) override
    {
        return nullptr;
    }

    Orn::ZincLayout::PropertyComponents::Base* CreatePropertyComponentForModifier(juce::ValueTree,
                                                                                  const juce::Identifier&) override
    {
        return nullptr;
    }
};
} // namespace Orn::Test
