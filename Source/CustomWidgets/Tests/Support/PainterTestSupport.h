#pragma once

// Helpers of the painter tests and benchmarks: a resource manager over the test resources (with
// an optional image loader), a widget painted by one painter attached directly, rendering at a
// display scale, and pixel checks. Message thread only.

#include "LayoutTestSupport.h"

#include "ZincLayout/Modifiers/Base.h"
#include "ZincLayout/ResourceManager.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageLoader.h"
#include "Widgets/LambdaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace Orn::Test
{
// What painters load through: the test resources, their image cache and font cache, and an
// image loader when one is given.
class TestResourceManager : public Orn::ZincLayout::ResourceManager
{
public:
    explicit TestResourceManager(TestResources& resources, Orn::Zinc::ImageLoader* loader = nullptr)
        : mResources(resources), mLoader(loader)
    {
    }

    Orn::Zinc::ImageLoader* GetImageLoader() override { return mLoader; }
    Orn::Zinc::Resources::Ptr GetResourcesPtr() override { return mResources.GetResources(); }
    Orn::Zinc::ImageCache* GetImageCache() override { return &mResources.GetImageCache(); }
    Orn::Zinc::FontCache* GetFontCache() override { return &mResources.GetFontCache(); }
    Orn::ZincLayout::OpenGLImageConverter* GetOpenGLImageConverter() override { return nullptr; }

private:
    TestResources& mResources;
    Orn::Zinc::ImageLoader* mLoader;
};

// The component painted into an image at a display scale: (width × scale) × (height × scale)
// pixels, at least one, transparent where nothing is drawn.
inline juce::Image RenderAt(juce::Component& component, float scale)
{
    const int width = std::max(1, static_cast<int>(std::ceil(component.getWidth() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(component.getHeight() * scale)));
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, false);
    return image;
}

// A widget painted by one painter, attached as the layout engine attaches it: the painter is made
// on its own element (attributes given as text, as a panel gives them) and handed the widget.
// The paint function is cleared before the painter goes.
template <typename Widget, typename Painter>
class Painted
{
public:
    Painted(Orn::ZincLayout::ResourceManager* manager, const juce::Identifier& type, int width, int height,
            const std::map<juce::String, juce::String>& attributes = {})
        : tree(type)
    {
        for (const auto& [name, value] : attributes)
            tree.setProperty(juce::Identifier(name), value, nullptr);
        widget.setSize(width, height);
        painter = std::make_unique<Painter>(tree, manager);
        painter->SetWidget(&widget);
    }

    ~Painted()
    {
        widget.SetPaint({});
        painter.reset();
    }

    void Set(const juce::String& name, const juce::var& value)
    {
        tree.setProperty(juce::Identifier(name), value, nullptr);
    }
    juce::Image Render(float scale = 1.0f) { return RenderAt(widget, scale); }

    juce::ValueTree tree;
    Widget widget{MakeWidget()};
    std::unique_ptr<Painter> painter;

private:
    // The lambda widgets other than the plain component take a name.
    static Widget MakeWidget()
    {
        if constexpr (std::is_constructible_v<Widget, juce::String>)
            return Widget(juce::String());
        else
            return Widget();
    }
};

// Button states of the painter tables.
enum class ButtonState
{
    off,
    on,
    pressedOff,
    disabled
};

inline const char* NameOf(ButtonState state)
{
    switch (state)
    {
        case ButtonState::off: return "off";
        case ButtonState::on: return "on";
        case ButtonState::pressedOff: return "pressed but off";
        case ButtonState::disabled: return "disabled";
    }
    return "";
}

inline void Apply(juce::Button& button, ButtonState state)
{
    button.setEnabled(state != ButtonState::disabled);
    button.setToggleState(state == ButtonState::on, juce::dontSendNotification);
    button.setState(state == ButtonState::pressedOff ? juce::Button::buttonDown : juce::Button::buttonNormal);
}

// Colour distance of two pixels over the four channels.
inline int Distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
           + std::abs(a.getBlue() - b.getBlue()) + std::abs(a.getAlpha() - b.getAlpha());
}

// The number of pixels within `tolerance` of the colour (alpha compared too).
inline int CountNear(const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (Distance(image.getPixelAt(x, y), colour) <= tolerance)
                ++count;
    return count;
}

// The highest alpha in the area.
inline int MaxAlpha(const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int alpha = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    return alpha;
}

// An SVG of black shapes (each a path in the viewBox 0 0 10 10), as the painters' icons are.
inline juce::String BlackSvg(const juce::String& pathData)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">)"
           R"(<path fill="#000000" d=")"
           + pathData + R"("/></svg>)";
}
} // namespace Orn::Test
