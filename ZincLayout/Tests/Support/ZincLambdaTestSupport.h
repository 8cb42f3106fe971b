#pragma once

// Helpers of the tests of the toolkit-widget wrappers and the built-in modifiers: an image
// loader over the test resources set up as the program context sets it up ("@3x" variants at
// ratio 3), a builder equipped with it, and a custom factory that offers three test painters per
// lambda widget type. Message thread only.

#include "LayoutTestSupport.h"

#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Modifiers/Base.h"
#include "ZincLayout/Values.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageLoader.h"
#include "Widgets/LambdaButton.h"
#include "Widgets/LambdaComponent.h"
#include "Widgets/LambdaMeter.h"
#include "Widgets/LambdaSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Test
{
// An image loader over the test resources' image cache, with the program's "@3x" variants.
class ScaledImageLoader
{
public:
    explicit ScaledImageLoader(TestResources& resources) : mLoader(mScaleManager)
    {
        mLoader.SetImageCache(resources.GetImageCache());
        mLoader.SetHighResImagesSuffix("@3x");
        mLoader.SetHighResImagesRatio(3.0f);
    }

    Orn::Zinc::ImageLoader& Get() noexcept { return mLoader; }

private:
    Orn::Zinc::ScaleManager mScaleManager;
    Orn::Zinc::ImageLoader mLoader;
};

// A builder over a panel made from XML, with the resources, both caches and the loader.
class EquippedPanel
{
public:
    EquippedPanel(TestResources& resources, const juce::String& xml)
        : mLoader(resources), mPanel(Panel(xml)), mBuilder(&mHost, mPanel)
    {
        resources.Equip(mBuilder);
        mBuilder.SetImageLoader(&mLoader.Get());
        mBuilder.Rebuild();
    }

    Orn::ZincLayout::Interface::Builder& GetBuilder() noexcept { return mBuilder; }
    juce::Component& GetHost() noexcept { return mHost; }
    juce::ValueTree Tree(const juce::String& id) { return mBuilder.GetTreeForWidget(id); }
    juce::ValueTree ModifierTree(const juce::String& id, const juce::String& type)
    {
        return mBuilder.GetModifierTreeForWidget(id, type);
    }

    template <typename Widget>
    Widget* Get(const juce::String& id)
    {
        auto* widget = dynamic_cast<Widget*>(mBuilder.GetWidget(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

private:
    ScaledImageLoader mLoader;
    juce::Component mHost;
    juce::ValueTree mPanel;
    Orn::ZincLayout::Interface::Builder mBuilder;
};

// A painter of the test factory: writes its own colour as the default of "Colour" and a
// "Marker" default, and fills the widget with "Colour" read at each paint.
class TestPainter : public Orn::ZincLayout::Modifiers::Base
{
public:
    static inline int sLiving = 0;

    TestPainter(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager, juce::Colour colour)
        : Base(tree, manager)
    {
        ++sLiving;
        SetDefaultPropertyValue("Colour", Orn::ZincLayout::Values::ToText(colour));
        SetDefaultPropertyValue("Marker", tree.getType().toString());
    }
    ~TestPainter() override { --sLiving; }

    void SetWidget(juce::Component* widget) override
    {
        auto fill = [this](juce::Graphics& g) { g.fillAll(Orn::ZincLayout::Values::ToColour(mTree["Colour"])); };
        if (auto* component = dynamic_cast<Orn::Zinc::LambdaComponent*>(widget))
            component->SetPaint([fill](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { fill(g); });
        else if (auto* button = dynamic_cast<Orn::Zinc::LambdaButton*>(widget))
            button->SetPaint([fill](Orn::Zinc::LambdaButton*, juce::Graphics& g) { fill(g); });
        else if (auto* slider = dynamic_cast<Orn::Zinc::LambdaSlider*>(widget))
            slider->SetPaint([fill](Orn::Zinc::LambdaSlider*, juce::Graphics& g) { fill(g); });
        else if (auto* meter = dynamic_cast<Orn::Zinc::LambdaMeter*>(widget))
            meter->SetPaint([fill](Orn::Zinc::LambdaMeter*, juce::Graphics& g) { fill(g); });
    }
};

// Offers "<element type>Painter1" to "...Painter3" for the four lambda widget types; painter n
// fills red, green or blue.
class TestPainterFactory : public TestCustomFactory
{
public:
    static juce::Colour ColourOf(int n)
    {
        return n == 1 ? juce::Colour(0xffff0000) : n == 2 ? juce::Colour(0xff00ff00) : juce::Colour(0xff0000ff);
    }

    TestPainterFactory()
    {
        makeModifier =
            [](juce::ValueTree& tree,
               Orn::ZincLayout::ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Modifiers::Base> {
            const auto type = tree.getType().toString();
            for (int n = 1; n <= 3; ++n)
                for (const auto* widget :
                     {"ZincLambdaComponent", "ZincLambdaButton", "ZincLambdaSlider", "ZincLambdaMeter"})
                    if (type == juce::String(widget) + "Painter" + juce::String(n))
                        return std::make_unique<TestPainter>(tree, manager, ColourOf(n));
            return nullptr;
        };
    }

    juce::Array<juce::Identifier> GetAvailableModifiersForWrapper(juce::ValueTree& widgetTree) override
    {
        const auto type = widgetTree.getType().toString();
        if (!type.startsWith("ZincLambda"))
            return {};
        return {juce::Identifier(type + "Painter1"), juce::Identifier(type + "Painter2"),
                juce::Identifier(type + "Painter3")};
    }
};
} // namespace Orn::Test
