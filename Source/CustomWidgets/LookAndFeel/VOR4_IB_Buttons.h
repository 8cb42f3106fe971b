#pragma once

// The product's painters of "ZincLambdaButton" elements, in the order the custom factory lists
// them: glow, arrow, next/back, image tile, plain, top (tab) button and the configurable text
// painter. Each is a modifier on its child element: the constructor writes the defaults of its
// properties, SetWidget installs a paint function on the Orn::Zinc::LambdaButton, and the paint
// function reads the element at every paint (what a painter reads once when it attaches is said
// with the class). ButtonFrame holds the rules all of them share: lit, the curved corners of
// connected edges and the face rectangle. Text rendered off screen (with a glow) is kept per
// painter for the states it was last drawn in, so a repaint does not blur it again.
//
// Construction, attachment and property changes: message thread. Painting: where JUCE paints
// the button (the message thread, or the OpenGL render thread under the message-manager lock);
// painting allocates (paths, off-screen images). The wrapper destroys the button, or clears its
// paint function, before it deletes the painter, so a paint function never outlives its painter.

#include "ZincLayout/Modifiers/Base.h"

#include "Graphics/GlowEffect.h"
#include "Widgets/LambdaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace Orn::Tools::InterfaceBuilder
{
namespace ButtonFrame
{
// The states the painters draw: on is the toggle state, pressed the button being held down, lit
// either of them.
struct State
{
    bool on = false;
    bool pressed = false;
    bool lit = false;
    bool enabled = true;
};

State StateOf(const juce::Button& button);

// A rounded rectangle whose corners are curved unless an edge next to them is connected (the
// juce::Button connected-edge flags: left 1, right 2, top 4, bottom 8).
juce::Path RoundedRectangle(juce::Rectangle<float> area, float radius, int connectedEdges);

// The face of a W × H button: 2 pixels in from every unconnected side, flush with a connected
// one; never negative.
juce::Rectangle<float> FaceRectangle(int width, int height, int connectedEdges);

// The physical pixel scale of the context (2 on a double-density display).
float PixelScale(juce::Graphics& g);
} // namespace ButtonFrame

// The last few off-screen text images of a painter, found by everything that decides their
// pixels: text, font, colours, glow size, image size and where the text lies in the image.
// Used by one painter on the thread that paints it.
class RenderedTextCache
{
public:
    struct Key
    {
        juce::String text;
        juce::Font font;
        juce::uint32 colour = 0;
        juce::uint32 glowColour = 0;
        int glowSize = 0; // 0: no glow
        int width = 0;
        int height = 0;
        juce::Rectangle<float> textArea;

        bool operator==(const Key& other) const;
    };

    // The image stored under the key, or a null image.
    juce::Image Find(const Key& key) const;
    // Keeps the image, dropping the oldest entry beyond four.
    void Store(const Key& key, const juce::Image& image);

private:
    std::vector<std::pair<Key, juce::Image>> mEntries;
};

// "LambdaButtonTextPainter": background colours, a PNG picture, SVG icons for off and on, a text
// with an optional orange glow when on, and a drop-down triangle. The icons and the font are read
// when it attaches, again whenever "SVGOffPath", "SVGOnPath" or "TextFont" change; the painter
// owns the icons. Everything else, the PNG paths included, is read at every paint.
class LambdaButtonTextPainterModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier BackgroundOffColor{"BackgroundOffColor"};
    static inline const juce::Identifier BackgroundOnColor{"BackgroundOnColor"};
    static inline const juce::Identifier TextOffColor{"TextOffColor"};
    static inline const juce::Identifier TextOnColor{"TextOnColor"};
    static inline const juce::Identifier TextFont{"TextFont"};
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier Text2{"Text2"};
    static inline const juce::Identifier TextFontSize{"TextFontSize"};
    static inline const juce::Identifier TextInsectFromCentre{"TextInsectFromCentre"};
    static inline const juce::Identifier DrawBackground{"DrawBackground"};
    static inline const juce::Identifier ArrowX{"ArrowX"};
    static inline const juce::Identifier ArrowY{"ArrowY"};
    static inline const juce::Identifier ArrowWidth{"ArrowWidth"};
    static inline const juce::Identifier ArrowHeight{"ArrowHeight"};
    static inline const juce::Identifier SVGOffPath{"SVGOffPath"};
    static inline const juce::Identifier SVGOnPath{"SVGOnPath"};
    static inline const juce::Identifier SVGOffColor{"SVGOffColor"};
    static inline const juce::Identifier SVGOnColor{"SVGOnColor"};
    static inline const juce::Identifier SVGWidth{"SVGWidth"};
    static inline const juce::Identifier SVGHeight{"SVGHeight"};
    static inline const juce::Identifier SVGInset{"ComboSVGInset"};
    static inline const juce::Identifier PngOffPath{"PngOffPath"};
    static inline const juce::Identifier PngOnPath{"PngOnPath"};
    static inline const juce::Identifier PngExpandedWidth{"PngExpandedWidth"};
    static inline const juce::Identifier PngExpandedHeight{"PngExpandedHeight"};
    static inline const juce::Identifier InsertText2{"InsertText2"};
    static inline const juce::Identifier EnableGlow{"EnableGlow"};
    static inline const juce::Identifier TransparentWhenDisabled{"TransparentWhenDisabled"};

    LambdaButtonTextPainterModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaButtonTextPainterModifier() override;

    // Loads the icons and the font and installs the paint function (replacing the icons of an
    // earlier attach).
    void SetWidget(juce::Component* widget) override;
    // "SVGOffPath", "SVGOnPath" and "TextFont" attach again.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    void Paint(Zinc::LambdaButton& button, juce::Graphics& g);

    // The icons of the last attach (null when missing).
    const juce::Drawable* GetOffIcon() const noexcept { return mOffIcon.get(); }
    const juce::Drawable* GetOnIcon() const noexcept { return mOnIcon.get(); }

private:
    void PaintText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                   bool on);

    Zinc::LambdaButton* mButton = nullptr;
    std::unique_ptr<juce::Drawable> mOffIcon;
    std::unique_ptr<juce::Drawable> mOnIcon;
    juce::Font mFont;
    Zinc::GlowEffect mGlow;
    RenderedTextCache mRenderedText;
};

// "LambdaButton": a plain rounded face, light when lit, with centred text.
class LambdaButtonModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};

    LambdaButtonModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaButtonModifier() override = default;

    // Reads the font once and installs the paint function.
    void SetWidget(juce::Component* widget) override;
};

// "LambdaButtonGlowPainter": a dark face, light when lit, whose text glows in "GlowColor" when
// lit, with glowing side edges when on.
class LambdaButtonGlowPainterModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier GlowColor{"GlowColor"};

    LambdaButtonGlowPainterModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaButtonGlowPainterModifier() override = default;

    void SetWidget(juce::Component* widget) override;

    void Paint(Zinc::LambdaButton& button, juce::Graphics& g);

private:
    Zinc::GlowEffect mGlow;
    RenderedTextCache mRenderedText;
};

// "LambdaButtonArrowVOR4": a face with a right-pointing triangle and the text shifted right.
class LambdaButtonArrowModifierVOR4 : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};
    static inline const juce::Identifier ArrowX{"ArrowX"};
    static inline const juce::Identifier ArrowY{"ArrowY"};
    static inline const juce::Identifier ArrowWidth{"ArrowWidth"};
    static inline const juce::Identifier ArrowHeight{"ArrowHeight"};

    LambdaButtonArrowModifierVOR4(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaButtonArrowModifierVOR4() override = default;

    // Reads the font once and installs the paint function.
    void SetWidget(juce::Component* widget) override;
};

// "LambdaButtonNextBackVOR4": an outlined button with a chevron (left for back, right for next)
// and a hover highlight; the toggle state plays no part.
class LambdaButtonNextBackModifierVOR4 : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};
    static inline const juce::Identifier ArrowX{"ArrowX"};
    static inline const juce::Identifier ArrowY{"ArrowY"};
    static inline const juce::Identifier ArrowWidth{"ArrowWidth"};
    static inline const juce::Identifier ArrowHeight{"ArrowHeight"};
    static inline const juce::Identifier TextX{"TextX"};
    static inline const juce::Identifier TextY{"TextY"};
    static inline const juce::Identifier LeftArrow{"LeftArrow"};
    static inline const juce::Identifier CornersRadius{"CornersRadius"};

    LambdaButtonNextBackModifierVOR4(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaButtonNextBackModifierVOR4() override = default;

    // Reads the font once and installs the paint function.
    void SetWidget(juce::Component* widget) override;

    // The chevron's three points for its box (ax, ay, aw, ah): back points left, next right.
    static juce::Path Chevron(float ax, float ay, float aw, float ah, bool left);
};

// "LambdaImageButtonVOR4": a selectable tile with an orange outline when lit, a picture from an
// image folder and one or two lines of text. The font and the picture are read when it
// attaches; a change of "Text" or "TextBelow" repaints the tile.
class LambdaImageButtonModifierVOR4 : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};
    static inline const juce::Identifier TextBelow{"TextBelow"};
    static inline const juce::Identifier ImagesFolder{"ImagesFolder"};
    static inline const juce::Identifier ImageNames{"ImageNames"};

    LambdaImageButtonModifierVOR4(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaImageButtonModifierVOR4() override = default;

    void SetWidget(juce::Component* widget) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    // The tile's face for a W × H button: 3 pixels in on the left (2 when connected), 2 at the
    // top and bottom, 3 on the right (2 when connected).
    static juce::Rectangle<float> Face(int width, int height, int connectedEdges);

private:
    juce::Component* mButton = nullptr;
};

// "LambdaTopButton": the tab button of bars: a rounded rectangle with an SVG icon, a label and
// the button's own text, or a plain filled triangle pointing left, right or down. The font and
// the icon are read when it attaches; the painter owns the icon.
class LambdaTopButtonModifier : public ZincLayout::Modifiers::Base
{
public:
    static inline const juce::Identifier Text{"Text"};
    static inline const juce::Identifier InsertText2{"InsertText2"};
    static inline const juce::Identifier Font{"Font"};
    static inline const juce::Identifier FontSize{"FontSize"};
    static inline const juce::Identifier RoundedRectangle{"RoundedRectangle"};
    static inline const juce::Identifier SVGPath{"SVGPath"};
    static inline const juce::Identifier SVGAndTextOffColor{"SVGAndTextOffColor"};
    static inline const juce::Identifier SVGAndTextOnColor{"SVGAndTextOnColor"};
    static inline const juce::Identifier ButtonOffColor{"ButtonOffColor"};
    static inline const juce::Identifier ButtonOnColor{"ButtonOnColor"};
    static inline const juce::Identifier SVGWidth{"SVGWidth"};
    static inline const juce::Identifier SVGHeight{"SVGHeight"};
    static inline const juce::Identifier SVGOffsetX{"SVGOffsetX"};
    static inline const juce::Identifier SVGOffsetY{"SVGOffsetY"};
    static inline const juce::Identifier SVGAlignmentX{"SVGAlignmentX"};
    static inline const juce::Identifier SVGAlignmentY{"SVGAlignmentY"};
    static inline const juce::Identifier TextPositionX{"TextPositionX"};
    static inline const juce::Identifier TextPositionY{"TextPositionY"};
    static inline const juce::Identifier Text2{"Text2"};
    static inline const juce::Identifier Rectangle{"Rectangle"};
    static inline const juce::Identifier TriangleRight{"TriangleRight"};
    static inline const juce::Identifier TriangleBottom{"TriangleBottom"};
    static inline const juce::Identifier Triangle{"Triangle"};
    static inline const juce::Identifier MiniRect{"MiniRect"};

    LambdaTopButtonModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LambdaTopButtonModifier() override;

    void SetWidget(juce::Component* widget) override;

    void Paint(Zinc::LambdaButton& button, juce::Graphics& g);

    // The juce::RectanglePlacement flags of the alignment numbers (0 left/top, 1 right/bottom,
    // 2 centre; other numbers: no flag on that axis).
    static int PlacementFlags(int alignmentX, int alignmentY);

private:
    std::unique_ptr<juce::Drawable> mIcon;
    juce::Font mFont;
};
} // namespace Orn::Tools::InterfaceBuilder
