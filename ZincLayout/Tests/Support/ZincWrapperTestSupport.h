#pragma once

// Helpers of the tests of the toolkit widget wrappers: a panel built from XML text over the test
// resources (optionally with an image loader that serves "@3x" images at ratio 3 from the test
// folder's image cache), typed access to its widgets and elements, and a wrapper made directly
// over an element for calls that the builder does not expose. Message thread only.

#include "LayoutTestSupport.h"

#include "ZincLayout/Interface/Builder.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace Orn::Test
{
class ZincPanel : public ::testing::Test
{
protected:
    // Builds the panel; with `withLoader` the builder also gets the "@3x" image loader.
    void Build(const juce::String& xml, bool withLoader = false)
    {
        builder.reset();
        panel = Panel(xml);
        builder = std::make_unique<Orn::ZincLayout::Interface::Builder>(&host, panel);
        resources.Equip(*builder);
        if (withLoader)
            builder->SetImageLoader(&Loader());
        builder->Rebuild();
    }

    template <typename Widget>
    Widget& Get(const juce::String& id)
    {
        auto* widget = dynamic_cast<Widget*>(builder->GetWidget(id));
        EXPECT_NE(widget, nullptr) << id;
        if (widget == nullptr)
            throw std::runtime_error("no widget of that type");
        return *widget;
    }

    juce::ValueTree Tree(const juce::String& id) { return builder->GetTreeForWidget(id); }

    // The loader of the "@3x" images, made on first use.
    Orn::Zinc::ImageLoader& Loader()
    {
        if (loader == nullptr)
        {
            loader = std::make_unique<Orn::Zinc::ImageLoader>(scaleManager);
            loader->SetHighResImagesSuffix("@3x");
            loader->SetHighResImagesRatio(3.0f);
            loader->SetImageCache(resources.GetImageCache());
        }
        return *loader;
    }

    // Writes the image below a folder named after the running test (the image store, shared by the
    // whole process, is keyed by path) and returns its resource path.
    juce::String AddPng(const juce::String& name, const juce::Image& image)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto folder = (juce::String(test->test_suite_name()) + "." + test->name()).replaceCharacter('/', '_');
        const auto path = "Tests/" + folder + "/" + name;
        resources.AddPng(path, image);
        return path;
    }

    // The image the test folder's cache holds for the exact path.
    juce::Image Cached(const juce::String& path) { return resources.GetImageCache().getImage(path); }

    void TearDown() override
    {
        builder.reset();
        if (loader != nullptr)
            loader->ForceStopThread();
    }

    TestResources resources;
    Orn::Zinc::ScaleManager scaleManager;
    std::unique_ptr<Orn::Zinc::ImageLoader> loader;
    juce::Component host;
    juce::ValueTree panel;
    std::unique_ptr<Orn::ZincLayout::Interface::Builder> builder;
};
} // namespace Orn::Test
