/*
 * Painters for Zinc::LambdaButton widgets. Each modifier writes defaults into its value tree when
 * constructed, and on SetWidget installs a paint lambda that reads the tree on every paint;
 * widgets that are not LambdaButtons get no painter. The ButtonFrame helpers derive the lit, on
 * and enabled state, inset the face and square off the corners on connected edges. The text and
 * glow painters render text off screen at device resolution and keep the last four renders in a
 * RenderedTextCache, so an unchanged button reuses its image instead of blurring again. Icons,
 * fonts and pictures are resolved at attach time and captured or stored.
 */
#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"

#include "ZincLayout/Values.h"

#include "Resources/SafeDrawingReader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Orn::Tools::InterfaceBuilder
{
namespace Values = ZincLayout::Values;

namespace
{
// Width in logical pixels that the text glow may reach beyond the text: three passes of a blur of
// 4 pixels, and one more for rounding.
constexpr float kTextGlowReach = 13.0f;

// Sides of off-screen images beyond any display are not rendered.
constexpr double kMaxOffscreenSide = 32768.0;

// A layout number as a pixel position: limited so that it converts to int.
int Pixels(float value)
{
    // Only NaN compares unequal to itself, so a NaN layout value becomes position 0.
    if (!(value == value))
        return 0;
    // Converting a float outside the int range is undefined behaviour, so the value is clamped
    // first; for example 3e9 becomes 100000000, which fits.
    return static_cast<int>(juce::jlimit(-1.0e8f, 1.0e8f, value));
}

// Yields null for a null widget or any other component type, which each SetWidget treats as
// nothing to paint.
Zinc::LambdaButton* AsLambdaButton(juce::Component* widget)
{
    return dynamic_cast<Zinc::LambdaButton*>(widget);
}

// The font of a "Font" description with the point height of a "FontSize" text.
juce::Font AttachFont(ZincLayout::ResourceManager* manager, const juce::var& description, const juce::var& size)
{
    // The size goes through text before ToFloat, so both numbers and strings such as "12" work; it
    // sets the height in points.
    return Values::ToFont(manager, description.toString()).withPointHeight(Values::ToFloat(size.toString()));
}

// A composite drawing read from the resources by the safe drawing reader; null when the path is
// empty, the file is missing, refused or is no SVG drawing.
std::unique_ptr<juce::Drawable> LoadIcon(ZincLayout::ResourceManager* manager, const juce::String& path)
{
    // An empty path or a missing manager gives no icon, and the painters then skip the icon step.
    if (path.isEmpty() || manager == nullptr)
        return nullptr;
    const auto resources = manager->GetResourcesPtr();
    if (resources == nullptr)
        return nullptr;
    // The unique_ptr owns the stream from here on and deletes it when the function returns,
    // whether or not a drawing is read.
    std::unique_ptr<juce::InputStream> stream(resources->GetFile(path));
    if (stream == nullptr)
        return nullptr;
    return Zinc::ReadSvgDrawing(*stream);
}

// Draws a copy of the icon with its black turned into `colour`.
void DrawIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, juce::Colour colour,
              juce::RectanglePlacement placement)
{
    // The negated comparisons also reject NaN sizes, so a zero, negative or NaN area draws nothing
    // and makes no copy.
    if (!(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f))
        return;
    // The stored icon is reused for every paint and for both colours, so only a copy is
    // recoloured; recolouring the original would leave it non-black after the first paint.
    const auto copy = icon.createCopy();
    copy->replaceColour(juce::Colours::black, colour);
    copy->drawWithin(g, area, placement, 1.0f);
}

// Text drawn centred into the integer rectangle, with an ellipsis when too long.
void DrawCentredText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    // The float rectangle is truncated toward zero (x 2.7 becomes 2), and the final true lets JUCE
    // shorten overlong text with an ellipsis.
    g.drawText(text,
               juce::Rectangle<int>(static_cast<int>(area.getX()), static_cast<int>(area.getY()),
                                    static_cast<int>(area.getWidth()), static_cast<int>(area.getHeight())),
               juce::Justification::centred, true);
}

// Colours shared by the plain, glow, arrow and next/back painters: lit face, text on a lit face,
// text on an unlit face, unlit face, outline grey and disabled outline.
const juce::Colour kLitFace(188, 188, 188);
const juce::Colour kLitText(20, 20, 20);
const juce::Colour kText(168, 168, 168);
const juce::Colour kDarkFace(46, 46, 46);
const juce::Colour kGreyLine(177, 177, 177);
const juce::Colour kDisabledLine(70, 70, 70);

// The defaults the arrow and next/back painters share, in the order they are set.
std::vector<std::pair<juce::Identifier, juce::var>> SharedArrowDefaults()
{
    using Arrow = LambdaButtonArrowModifierVOR4;
    // FontSize is stored as the text "12" and the arrow box as numbers; AttachFont and ToFloat
    // accept either form.
    return {{Arrow::Text, "Hello"}, {Arrow::Font, "Font"},   {Arrow::FontSize, "12"}, {Arrow::ArrowX, 15},
            {Arrow::ArrowY, 20},    {Arrow::ArrowWidth, 20}, {Arrow::ArrowHeight, 20}};
}
} // namespace

//==============================================================================
// ButtonFrame

namespace ButtonFrame
{
// Lit is true while the button is toggled on or held down, so a momentary press looks like on for
// face colours, while painters that test `on` still tell the two apart.
State StateOf(const juce::Button& button)
{
    State state;
    state.on = button.getToggleState();
    state.pressed = button.isDown();
    state.lit = state.on || state.pressed;
    state.enabled = button.isEnabled();
    return state;
}

// A corner is rounded only if neither adjoining edge is connected: ConnectedOnLeft squares the
// top-left and bottom-left corners, and ConnectedOnTop the two top corners.
juce::Path RoundedRectangle(juce::Rectangle<float> area, float radius, int connectedEdges)
{
    const bool left = (connectedEdges & juce::Button::ConnectedOnLeft) != 0;
    const bool right = (connectedEdges & juce::Button::ConnectedOnRight) != 0;
    const bool top = (connectedEdges & juce::Button::ConnectedOnTop) != 0;
    const bool bottom = (connectedEdges & juce::Button::ConnectedOnBottom) != 0;
    juce::Path path;
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                             !(left || top), !(right || top), !(left || bottom), !(right || bottom));
    return path;
}

// Insets the face 2 px on each unconnected side and 2 px top and bottom. For 100x30 with no
// connections, w goes 98 then 96 and x is 2, giving 2,2,96,26; connected on both sides it is
// 0,2,100,26.
juce::Rectangle<float> FaceRectangle(int width, int height, int connectedEdges)
{
    const bool left = (connectedEdges & juce::Button::ConnectedOnLeft) != 0;
    const bool right = (connectedEdges & juce::Button::ConnectedOnRight) != 0;
    int w = width;
    if (!right)
        w = std::max(width, 0) - 2;
    w = std::max(w, 0);
    if (!left)
        w = std::max(w - 2, 0);
    const int h = std::max(height - 4, 0);
    return {left ? 0.0f : 2.0f, 2.0f, static_cast<float>(w), static_cast<float>(h)};
}

// Ratio of device pixels to logical pixels, for example 2 on a double-density display; the
// off-screen text images are sized with it.
float PixelScale(juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}
} // namespace ButtonFrame

//==============================================================================
// Rendered text

bool RenderedTextCache::Key::operator==(const Key& other) const
{
    // Every field that changes the rendered pixels takes part, so any difference in text, font,
    // colours, glow or size makes a separate entry.
    return text == other.text && font == other.font && colour == other.colour && glowColour == other.glowColour
           && glowSize == other.glowSize && width == other.width && height == other.height
           && textArea == other.textArea;
}

// Linear search over at most four entries; a miss returns a null image, which callers detect with
// isValid.
juce::Image RenderedTextCache::Find(const Key& key) const
{
    for (const auto& [stored, image] : mEntries)
        if (stored == key)
            return image;
    return {};
}

// Once four entries are held the first stored is dropped. Find does not reorder entries, so a hit
// does not keep an image longer. Callers store only after a miss, so a key is not stored twice.
void RenderedTextCache::Store(const Key& key, const juce::Image& image)
{
    if (mEntries.size() >= 4)
        mEntries.erase(mEntries.begin());
    mEntries.emplace_back(key, image);
}

//==============================================================================
// Text painter

LambdaButtonTextPainterModifier::LambdaButtonTextPainterModifier(juce::ValueTree& tree,
                                                                 ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // Defaults for every property the painter reads; colours are kept as text through
    // Values::ToText and turned back with ToColour while painting.
    SetDefaultPropertyValue(CornerRadius, 8);
    SetDefaultPropertyValue(BackgroundOffColor, Values::ToText(juce::Colours::grey));
    SetDefaultPropertyValue(BackgroundOnColor, Values::ToText(juce::Colours::grey));
    SetDefaultPropertyValue(TextOffColor, Values::ToText(juce::Colour(114, 114, 114)));
    SetDefaultPropertyValue(TextOnColor, Values::ToText(juce::Colour(255, 130, 42)));
    SetDefaultPropertyValue(TextFont, "");
    SetDefaultPropertyValue(Text, "Text");
    SetDefaultPropertyValue(Text2, "Text");
    SetDefaultPropertyValue(TextFontSize, 20);
    // Read in Paint as the left inset of the text area.
    SetDefaultPropertyValue(TextInsectFromCentre, 0);
    SetDefaultPropertyValue(DrawBackground, true);
    SetDefaultPropertyValue(ArrowX, 0);
    SetDefaultPropertyValue(ArrowY, 0);
    SetDefaultPropertyValue(ArrowWidth, 0);
    SetDefaultPropertyValue(ArrowHeight, 0);
    SetDefaultPropertyValue(SVGOffPath, "");
    SetDefaultPropertyValue(SVGOnPath, "");
    SetDefaultPropertyValue(SVGOffColor, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(SVGOnColor, Values::ToText(juce::Colours::white));
    SetDefaultPropertyValue(SVGWidth, 10);
    SetDefaultPropertyValue(SVGHeight, 10);
    SetDefaultPropertyValue(SVGInset, 10);
    SetDefaultPropertyValue(PngOffPath, "");
    SetDefaultPropertyValue(PngOnPath, "");
    SetDefaultPropertyValue(PngExpandedWidth, 20);
    SetDefaultPropertyValue(PngExpandedHeight, 20);
    SetDefaultPropertyValue(InsertText2, false);
    SetDefaultPropertyValue(EnableGlow, true);
    SetDefaultPropertyValue(TransparentWhenDisabled, true);
}

LambdaButtonTextPainterModifier::~LambdaButtonTextPainterModifier() = default;

// Icons and font are resolved here once and kept in members for Paint. valueTreePropertyChanged
// calls this again with the same button to reload them. The lambda captures `this`, so the painter
// must outlive the button's use of it.
void LambdaButtonTextPainterModifier::SetWidget(juce::Component* widget)
{
    mButton = AsLambdaButton(widget);
    mOffIcon = LoadIcon(mResourceManager, mTree[SVGOffPath].toString());
    mOnIcon = LoadIcon(mResourceManager, mTree[SVGOnPath].toString());
    const auto fontName = mTree[TextFont].toString();
    mFont = Values::ToFont(mResourceManager, fontName);
    if (mButton != nullptr)
        mButton->SetPaint([this](Zinc::LambdaButton* button, juce::Graphics& g) { Paint(*button, g); });
}

// Only the two icon paths and the font are cached in members; every other property is read during
// each paint, so only these three need a reload.
void LambdaButtonTextPainterModifier::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (mButton != nullptr && (property == SVGOffPath || property == SVGOnPath || property == TextFont))
        SetWidget(mButton);
}

void LambdaButtonTextPainterModifier::Paint(Zinc::LambdaButton& button, juce::Graphics& g)
{
    // Layers are drawn in order background, picture, text, icon and arrow, so each later one
    // covers the earlier ones.
    const auto state = ButtonFrame::StateOf(button);
    const int width = button.getWidth();
    const int height = button.getHeight();
    const int edges = button.getConnectedEdgeFlags();

    // 1. Dimming of a disabled button.
    const float alpha = state.enabled ? 1.0f : 0.3f;
    // A disabled button's text colours get 30 % of their alpha; the icon colour below is dimmed
    // the same way.
    const auto offTextColour = Values::ToColour(mTree[TextOffColor]).withMultipliedAlpha(alpha);
    const auto onTextColour = Values::ToColour(mTree[TextOnColor]).withMultipliedAlpha(alpha);

    // 2. Background, never dimmed.
    g.setColour(Values::ToColour(mTree[state.lit ? BackgroundOnColor : BackgroundOffColor]));
    // Fills the full bounds, not an inset face, with corners squared on connected edges.
    g.fillPath(ButtonFrame::RoundedRectangle({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
                                             Values::ToFloat(mTree[CornerRadius]), edges));

    // 3. Picture of the state, read afresh: code may swap it between paints.
    const auto pngPath = mTree[state.lit ? PngOnPath : PngOffPath].toString();
    if (pngPath.isNotEmpty())
    {
        const auto image = Values::LoadImage(mResourceManager, pngPath);
        // The picture reaches this far beyond each side. A 100x30 button with 20 and 20 gets the
        // target -20,-20,140,70. A negative value shrinks it, and max keeps the size non-negative
        // so isEmpty skips it.
        const double expandX = Values::ToInt(mTree[PngExpandedWidth]);
        const double expandY = Values::ToInt(mTree[PngExpandedHeight]);
        const juce::Rectangle<double> target(-expandX, -expandY, std::max(0.0, width + 2.0 * expandX),
                                             std::max(0.0, height + 2.0 * expandY));
        if (image.isValid() && !target.isEmpty())
        {
            // With the mask set, JUCE fills the picture's alpha with the current colour, so a
            // disabled button shows it as a black shape at 80 % alpha; otherwise opaque black only
            // sets full opacity for the image.
            const bool mask = Values::ToBool(mTree[TransparentWhenDisabled]) && !state.enabled;
            g.setColour(mask ? juce::Colours::black.withMultipliedAlpha(0.8f) : juce::Colours::black);
            g.drawImage(image, target.toFloat(), juce::RectanglePlacement::stretchToFit, mask);
        }
    }

    // 4. Text.
    const auto text = mTree[Text].toString();
    const auto text2 = mTree[Text2].toString();
    // The whole conjunction is the condition: Text2 shows only when toggled on, not merely
    // pressed, InsertText2 is true and Text2 is not empty.
    const auto shown = state.on && Values::ToBool(mTree[InsertText2]) && text2.isNotEmpty() ? text2 : text;
    if (shown.isNotEmpty())
    {
        // The inset trims the left side: width 100 with inset 20 gives x 20, width 80. A negative
        // inset keeps x at 0 and widens the area, so -10 gives width 110.
        const double inset = Values::ToInt(mTree[TextInsectFromCentre]);
        const juce::Rectangle<float> area(static_cast<float>(std::max(inset, 0.0)), 0.0f,
                                          static_cast<float>(std::max(0.0, width - inset)), static_cast<float>(height));
        // The colour follows `on`, not `lit`, so a pressed button that is off keeps the off text
        // colour over the on background.
        PaintText(g, shown, area, state.on ? onTextColour : offTextColour, state.on);
    }

    // 5. Icon of the toggle state in the colour of lit.
    if (const auto* icon = state.on ? mOnIcon.get() : mOffIcon.get())
    {
        const float iconWidth = Values::ToFloat(mTree[SVGWidth]);
        const float iconHeight = Values::ToFloat(mTree[SVGHeight]);
        const auto colour = Values::ToColour(mTree[state.lit ? SVGOnColor : SVGOffColor]).withMultipliedAlpha(alpha);
        // The icon is centred on the integer half of the bounds and shifted right by SVGInset:
        // width 100, SVGWidth 10, inset 10 gives x = 50 - 5 + 10 = 55.
        const juce::Rectangle<float> area(static_cast<float>(width / 2) - 0.5f * iconWidth
                                              + Values::ToFloat(mTree[SVGInset]),
                                          static_cast<float>(height / 2) - 0.5f * iconHeight, iconWidth, iconHeight);
        DrawIcon(g, *icon, area, colour, juce::RectanglePlacement::centred);
    }

    // 6. Drop-down triangle; negative positions count from the right and bottom edges.
    int arrowX = Values::ToInt(mTree[ArrowX]);
    int arrowY = Values::ToInt(mTree[ArrowY]);
    // For example ArrowX -20 on a 100-wide button places the triangle at x 80.
    if (arrowX < 0)
        arrowX += width;
    if (arrowY < 0)
        arrowY += height;
    const float arrowWidth = Values::ToFloat(mTree[ArrowWidth]);
    const float arrowHeight = Values::ToFloat(mTree[ArrowHeight]);
    if (arrowWidth > 0.0f && arrowHeight > 0.0f)
    {
        const auto x = static_cast<float>(arrowX);
        const auto y = static_cast<float>(arrowY);
        juce::Path triangle;
        // A downward triangle: top edge from x to x + width, apex at the middle of the bottom.
        triangle.addTriangle(x, y, x + 0.5f * arrowWidth, y + arrowHeight, x + arrowWidth, y);
        // withAlpha replaces the alpha rather than multiplying it, so the arrow shows at 0.9 or
        // 0.2 whatever the 0.3 dimming gave the text.
        g.setColour((state.on ? onTextColour : offTextColour).withAlpha(state.enabled ? 0.9f : 0.2f));
        g.fillPath(triangle);
    }
}

void LambdaButtonTextPainterModifier::PaintText(juce::Graphics& g, const juce::String& text,
                                                juce::Rectangle<float> area, juce::Colour colour, bool on)
{
    // Without glow the text goes straight to the target at the font's point height; the off-screen
    // path below is used only for glow.
    const float size = Values::ToFloat(mTree[TextFontSize]);
    if (!Values::ToBool(mTree[EnableGlow]))
    {
        g.setFont(mFont.withPointHeight(size));
        g.setColour(colour);
        g.drawText(text, area, juce::Justification::centred, true);
        return;
    }

    // Off screen at device resolution. Only the part of the area that can show is rendered
    // (the text keeps its place in the whole area); an empty part renders nothing.
    const float scale = ButtonFrame::PixelScale(g);
    // The clip is grown by the glow reach, so text just outside the clip whose glow spills into it
    // is still rendered.
    const auto visible = area.getIntersection(g.getClipBounds().toFloat().expanded(kTextGlowReach));
    if (visible.isEmpty())
        return;
    // Device bounds are snapped outward: visible x from 10.3 to 50.6 at scale 2 becomes 20 to 102,
    // an image 82 pixels wide.
    const double left = std::floor(static_cast<double>(visible.getX()) * scale);
    const double top = std::floor(static_cast<double>(visible.getY()) * scale);
    const double right = std::ceil(static_cast<double>(visible.getRight()) * scale);
    const double bottom = std::ceil(static_cast<double>(visible.getBottom()) * scale);
    // The negated comparisons also reject NaN; an image narrower than one pixel or larger than the
    // limit is not drawn at all.
    if (!(right - left >= 1.0) || !(bottom - top >= 1.0) || right - left > kMaxOffscreenSide
        || bottom - top > kMaxOffscreenSide)
        return;
    const int imageWidth = static_cast<int>(right - left);
    const int imageHeight = static_cast<int>(bottom - top);

    RenderedTextCache::Key key;
    key.text = text;
    // The font height is multiplied by the scale because the image is in device pixels.
    key.font = mFont.withHeight(size * scale);
    key.colour = colour.getARGB();
    key.glowColour = juce::Colours::orange.getARGB();
    // Zero when off, so on and off renders of the same text get different keys.
    key.glowSize = on ? static_cast<int>(4.0f * scale) : 0;
    key.width = imageWidth;
    key.height = imageHeight;
    // Places the whole area relative to the image origin in device pixels, keeping the text where
    // it would be even when only part is rendered: area x 20 at scale 2 with left 40 gives 0.
    key.textArea = {static_cast<float>(area.getX() * scale - left), static_cast<float>(area.getY() * scale - top),
                    area.getWidth() * scale, area.getHeight() * scale};

    // A hit skips both the text drawing and the blur, the costly part of this painter.
    auto image = mRenderedText.Find(key);
    if (!image.isValid())
    {
        // The final true clears the new image to transparent, so only text and glow end up in it.
        image = juce::Image(juce::Image::ARGB, imageWidth, imageHeight, true);
        {
            juce::Graphics ig(image);
            ig.setColour(colour);
            ig.setFont(key.font);
            ig.drawText(text, key.textArea, juce::Justification::centred, true);
            if (on)
            {
                // The copy holds the text alone and is the glow source; ig draws the result into
                // the image that already holds the text.
                auto copy = image.createCopy();
                mGlow.SetGlowIntensity(1.0f);
                mGlow.SetGlowProperties(key.glowSize, juce::Colours::orange);
                mGlow.SetGlowSmoothness(Zinc::BlurEffect::High);
                mGlow.applyEffect(copy, ig, scale, 1.0f);
            }
        }
        mRenderedText.Store(key, image);
    }
    g.setOpacity(1.0f);
    // Drawn back at logical coordinates by dividing by the scale, so with left 40 at scale 2 the
    // image starts at x 20 and one image pixel maps to one device pixel.
    g.drawImage(image,
                juce::Rectangle<float>(static_cast<float>(left / scale), static_cast<float>(top / scale),
                                       static_cast<float>(imageWidth / scale), static_cast<float>(imageHeight / scale)),
                juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
// Plain painter

LambdaButtonModifier::LambdaButtonModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // FontSize is kept as text; AttachFont reads it back through toString.
    SetDefaultPropertyValue(Text, "Hello");
    SetDefaultPropertyValue(Font, "Font");
    SetDefaultPropertyValue(FontSize, "12");
}

void LambdaButtonModifier::SetWidget(juce::Component* widget)
{
    auto* lambdaButton = AsLambdaButton(widget);
    if (lambdaButton == nullptr)
        return;
    // The font is resolved at attach time and captured by value, whereas the text is read from the
    // tree on each paint.
    const auto font = AttachFont(mResourceManager, mTree[Font], mTree[FontSize]);
    lambdaButton->SetPaint([this, font](Zinc::LambdaButton* button, juce::Graphics& g) {
        const auto state = ButtonFrame::StateOf(*button);
        const auto face =
            ButtonFrame::FaceRectangle(button->getWidth(), button->getHeight(), button->getConnectedEdgeFlags());
        // The face is filled and stroked in the same colour; the 2 px stroke reaches 1 px past the
        // face on each side.
        const auto path = ButtonFrame::RoundedRectangle(face, 3.0f, button->getConnectedEdgeFlags());
        g.setColour(state.lit ? kLitFace : juce::Colour(52, 52, 52));
        g.fillPath(path);
        g.strokePath(path, juce::PathStrokeType(2.0f));

        g.setFont(font);
        g.setColour(state.lit ? kLitText : kText);
        DrawCentredText(g, mTree[Text].toString(), face);
    });
}

//==============================================================================
// Glow painter

LambdaButtonGlowPainterModifier::LambdaButtonGlowPainterModifier(juce::ValueTree& tree,
                                                                 ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(Text, "Hello");
    SetDefaultPropertyValue(GlowColor, Values::ToText(juce::Colour(255, 130, 42)));
}

void LambdaButtonGlowPainterModifier::SetWidget(juce::Component* widget)
{
    // Any other widget is left without this painter.
    if (auto* lambdaButton = AsLambdaButton(widget))
        lambdaButton->SetPaint([this](Zinc::LambdaButton* button, juce::Graphics& g) { Paint(*button, g); });
}

void LambdaButtonGlowPainterModifier::Paint(Zinc::LambdaButton& button, juce::Graphics& g)
{
    const auto glowColour = Values::ToColour(mTree[GlowColor]);
    const auto state = ButtonFrame::StateOf(button);
    const int edges = button.getConnectedEdgeFlags();
    const auto face = ButtonFrame::FaceRectangle(button.getWidth(), button.getHeight(), edges);

    const auto path = ButtonFrame::RoundedRectangle(face, 3.0f, edges);
    g.setColour(state.lit ? kLitFace : kDarkFace);
    g.fillPath(path);
    g.setColour(juce::Colours::black);
    // A black outline, unlike the plain painter, which strokes in the face colour.
    g.strokePath(path, juce::PathStrokeType(2.0f));

    // The text, off screen at device resolution, glowing when lit. An empty face renders nothing.
    const float scale = ButtonFrame::PixelScale(g);
    // The image has the face's size in device pixels, truncated: a 96x26 face at scale 1.5 gives
    // 144x39.
    const double scaledWidth = static_cast<double>(face.getWidth()) * scale;
    const double scaledHeight = static_cast<double>(face.getHeight()) * scale;
    if (scaledWidth >= 1.0 && scaledHeight >= 1.0 && scaledWidth <= kMaxOffscreenSide
        && scaledHeight <= kMaxOffscreenSide)
    {
        const int imageWidth = static_cast<int>(scaledWidth);
        const int imageHeight = static_cast<int>(scaledHeight);
        RenderedTextCache::Key key;
        key.text = mTree[Text].toString();
        // Text height is 30 % of the button height in device pixels: 30 high at scale 2 gives 18.
        key.font = juce::Font().withHeight(0.3f * scale * static_cast<float>(button.getHeight()));
        key.colour = (state.lit ? kLitText : kText).getARGB();
        key.glowColour = glowColour.getARGB();
        // Four logical pixels of glow when lit, zero otherwise, as in the text painter's key.
        key.glowSize = state.lit ? static_cast<int>(4.0f * scale) : 0;
        key.width = imageWidth;
        key.height = imageHeight;
        key.textArea = {face.getX(), face.getY(), face.getWidth() * scale, face.getHeight() * scale};

        auto image = mRenderedText.Find(key);
        if (!image.isValid())
        {
            image = juce::Image(juce::Image::ARGB, imageWidth, imageHeight, true);
            {
                juce::Graphics ig(image);
                ig.setColour(juce::Colour(key.colour));
                ig.setFont(key.font);
                ig.drawText(key.text, key.textArea, juce::Justification::centred, true);
                if (state.lit)
                {
                    auto copy = image.createCopy();
                    mGlow.SetGlowIntensity(1.0f);
                    mGlow.SetGlowProperties(key.glowSize, glowColour);
                    mGlow.SetGlowSmoothness(Zinc::BlurEffect::High);
                    mGlow.applyEffect(copy, ig, scale, 1.0f);
                }
            }
            mRenderedText.Store(key, image);
        }
        g.setOpacity(1.0f);
        // Stretched back into the logical face, so device-resolution pixels land one to one.
        g.drawImage(image, face, juce::RectanglePlacement::stretchToFit);
    }

    // Glowing inner side edges when on.
    if (state.on)
    {
        // A vertical gradient, transparent at top and bottom and full glow colour halfway, painted
        // as two 1 px strips on the face's inner left and right edges.
        auto gradient = juce::ColourGradient(juce::Colours::transparentBlack, face.getX(), face.getY(),
                                             juce::Colours::transparentBlack, face.getX(), face.getBottom(), false);
        gradient.addColour(0.5, glowColour);
        g.setGradientFill(gradient);
        g.fillRect(face.withWidth(1.0f));
        g.fillRect(face.withX(face.getRight() - 1.0f).withWidth(1.0f));
    }
}

//==============================================================================
// Arrow painter

LambdaButtonArrowModifierVOR4::LambdaButtonArrowModifierVOR4(juce::ValueTree& tree,
                                                             ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // Same defaults as the next/back painter, from the shared list.
    for (const auto& [property, value] : SharedArrowDefaults())
        SetDefaultPropertyValue(property, value);
}

void LambdaButtonArrowModifierVOR4::SetWidget(juce::Component* widget)
{
    auto* lambdaButton = AsLambdaButton(widget);
    if (lambdaButton == nullptr)
        return;
    const auto font = AttachFont(mResourceManager, mTree[Font], mTree[FontSize]);
    lambdaButton->SetPaint([this, font](Zinc::LambdaButton* button, juce::Graphics& g) {
        const auto state = ButtonFrame::StateOf(*button);
        const int edges = button->getConnectedEdgeFlags();
        const auto face = ButtonFrame::FaceRectangle(button->getWidth(), button->getHeight(), edges);
        g.setColour(state.lit ? kLitFace : kDarkFace);
        g.fillPath(ButtonFrame::RoundedRectangle(face, 3.0f, edges));

        const float x = Values::ToFloat(mTree[ArrowX]);
        const float y = Values::ToFloat(mTree[ArrowY]);
        const float w = Values::ToFloat(mTree[ArrowWidth]);
        const float h = Values::ToFloat(mTree[ArrowHeight]);
        if (w > 0.0f && h > 0.0f)
        {
            juce::Path triangle;
            // A right-pointing triangle in the right half of the arrow box: x 15, y 20, size 20
            // gives points 25,20, 35,30 and 25,40.
            triangle.addTriangle(x + 0.5f * w, y, x + w, y + 0.5f * h, x + 0.5f * w, y + h);
            // Grey is always filled and stroked; the dark colour is drawn over it only when lit,
            // because the break ends the loop before it otherwise.
            for (const auto colour : {kGreyLine, juce::Colour(27, 27, 27)})
            {
                if (colour != kGreyLine && !state.lit)
                    break;
                g.setColour(colour);
                g.fillPath(triangle);
                g.strokePath(triangle, juce::PathStrokeType(2.0f));
            }
        }

        g.setFont(font);
        g.setColour(state.lit ? kLitText : kText);
        // The box is moved 17.5 px right and 1 px down without shrinking, so it runs past the
        // face's right side and the text centres in the moved box.
        g.drawText(mTree[Text].toString(),
                   juce::Rectangle<int>(static_cast<int>(face.getX() + 17.5f), static_cast<int>(face.getY() + 1.0f),
                                        static_cast<int>(face.getWidth()), static_cast<int>(face.getHeight())),
                   juce::Justification::centred, true);
    });
}

//==============================================================================
// Next/back painter

LambdaButtonNextBackModifierVOR4::LambdaButtonNextBackModifierVOR4(juce::ValueTree& tree,
                                                                   ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // Shared defaults first, then those only this painter reads.
    for (const auto& [property, value] : SharedArrowDefaults())
        SetDefaultPropertyValue(property, value);
    SetDefaultPropertyValue(TextX, 15);
    SetDefaultPropertyValue(TextY, 20);
    SetDefaultPropertyValue(LeftArrow, false);
    SetDefaultPropertyValue(CornersRadius, 20);
}

// An open two-segment path that is stroked, not filled. Right form: tip at ax + aw, arms near ax +
// aw/2. Left form: tip at ax + aw - 20, so with the default width 20 the tip sits at ax and the
// arms at ax + 10; with aw 30 the tip is at ax + 10 and the arms at ax + 15.
juce::Path LambdaButtonNextBackModifierVOR4::Chevron(float ax, float ay, float aw, float ah, bool left)
{
    juce::Path chevron;
    if (left)
    {
        chevron.startNewSubPath(ax + 0.5f * aw, ay);
        chevron.lineTo(ax - 20.0f + aw, ay + 0.5f * ah);
        chevron.lineTo(ax + 0.5f * aw, ay + ah);
    }
    else
    {
        chevron.startNewSubPath(ax + 0.5f * aw - 1.0f, ay);
        chevron.lineTo(ax + aw, ay + 0.5f * ah);
        chevron.lineTo(ax + 0.5f * aw - 0.9f, ay + ah);
    }
    return chevron;
}

void LambdaButtonNextBackModifierVOR4::SetWidget(juce::Component* widget)
{
    auto* lambdaButton = AsLambdaButton(widget);
    if (lambdaButton == nullptr)
        return;
    const auto font = AttachFont(mResourceManager, mTree[Font], mTree[FontSize]);
    lambdaButton->SetPaint([this, font](Zinc::LambdaButton* button, juce::Graphics& g) {
        const int edges = button->getConnectedEdgeFlags();
        // Width drops 1 px per unconnected side and height by 6: 120x40 with no connections gives
        // w 118, h 34, and the outline becomes 2,2,116,32.
        int w = button->getWidth();
        if ((edges & juce::Button::ConnectedOnRight) == 0)
            w = std::max(w - 1, 0);
        if ((edges & juce::Button::ConnectedOnLeft) == 0)
            w = std::max(w - 1, 0);
        const int h = std::max(button->getHeight() - 6, 0);

        // A button too small for its outline has none.
        juce::Path outline;
        // An empty path fills and strokes nothing, so the hover fill and outline vanish for tiny
        // buttons.
        if (w > 2 && h > 2)
            outline.addRoundedRectangle(2.0f, 2.0f, static_cast<float>(w - 2), static_cast<float>(h - 2),
                                        Values::ToFloat(mTree[CornersRadius]));

        const bool enabled = button->isEnabled();
        const auto line = enabled ? kGreyLine : kDisabledLine;
        // Passing false leaves out child components, so only the pointer over the button itself
        // adds the hover fill.
        if (enabled && button->isMouseOver(false))
        {
            g.setColour(juce::Colours::lightgrey.withAlpha(0.2f));
            g.fillPath(outline);
        }
        // No colour is set after this, so the text and chevron below are drawn in the outline
        // grey, darker when disabled.
        g.setColour(line);
        g.strokePath(outline, juce::PathStrokeType(2.2f));

        g.setFont(font);
        // Pixels keeps the layout numbers convertible to int even when they are NaN or huge.
        g.drawText(mTree[Text].toString(),
                   juce::Rectangle<int>(Pixels(Values::ToFloat(mTree[TextX].toString())),
                                        Pixels(Values::ToFloat(mTree[TextY].toString())), w, h),
                   juce::Justification::centred, true);

        const float ax = Values::ToFloat(mTree[ArrowX]);
        const float ay = Values::ToFloat(mTree[ArrowY]);
        const float aw = Values::ToFloat(mTree[ArrowWidth]);
        const float ah = Values::ToFloat(mTree[ArrowHeight]);
        if (aw > 0.0f && ah > 0.0f)
        {
            // getProperty falls back to true only if the property is absent from the tree; the
            // constructor's default is false.
            const bool left = Values::ToBool(mTree.getProperty(LeftArrow, true));
            g.strokePath(Chevron(ax, ay, aw, ah, left), juce::PathStrokeType(1.6f));
        }
    });
}

//==============================================================================
// Image tile painter

LambdaImageButtonModifierVOR4::LambdaImageButtonModifierVOR4(juce::ValueTree& tree,
                                                             ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(Text, "Hello");
    SetDefaultPropertyValue(Font, "Font");
    SetDefaultPropertyValue(FontSize, "12");
    SetDefaultPropertyValue(TextBelow, "Hello");
    SetDefaultPropertyValue(ImagesFolder, "ImagesFolder");
    SetDefaultPropertyValue(ImageNames, "ImageNames");
}

// Like FaceRectangle with other insets: 100 wide with no connections gives w 96, then 95, then 94
// at x 3, spanning 3 to 97; connected on both sides it is 96 wide at x 2.
juce::Rectangle<float> LambdaImageButtonModifierVOR4::Face(int width, int height, int connectedEdges)
{
    const bool left = (connectedEdges & juce::Button::ConnectedOnLeft) != 0;
    const bool right = (connectedEdges & juce::Button::ConnectedOnRight) != 0;
    int w = width - 4;
    if (!right)
        w = std::max(width - 4, 0) - 1;
    w = std::max(w, 0);
    if (!left)
        w = std::max(w - 1, 0);
    return {left ? 2.0f : 3.0f, 2.0f, static_cast<float>(w), static_cast<float>(std::max(height - 4, 0))};
}

void LambdaImageButtonModifierVOR4::SetWidget(juce::Component* widget)
{
    auto* lambdaButton = AsLambdaButton(widget);
    // Stored even when null, so property changes are then ignored in valueTreePropertyChanged.
    mButton = lambdaButton;
    if (lambdaButton == nullptr)
        return;

    const auto font = AttachFont(mResourceManager, mTree[Font], mTree[FontSize]);
    // Looked up once as folder + "/" + name; with no manager or image cache the picture stays
    // invalid and is never drawn.
    juce::Image picture;
    if (mResourceManager != nullptr)
        if (auto* cache = mResourceManager->GetImageCache())
            picture = cache->getImage(mTree[ImagesFolder].toString() + "/" + mTree[ImageNames].toString());

    lambdaButton->SetPaint([this, font, picture](Zinc::LambdaButton* button, juce::Graphics& g) {
        // Function-local statics: built once and shared by every painter's lambda.
        static const juce::Colour orangeHighlight(255, 130, 46);
        static const juce::Colour orangeText(252, 90, 3);
        static const juce::Colour GreyText(177, 177, 177);
        static const juce::Colour GreyOutline(66, 66, 66);

        const auto state = ButtonFrame::StateOf(*button);
        const int edges = button->getConnectedEdgeFlags();
        const auto face = Face(button->getWidth(), button->getHeight(), edges);
        const auto path = ButtonFrame::RoundedRectangle(face, 2.0f, edges);
        if (state.lit)
        {
            g.setColour(orangeHighlight.withAlpha(0.1f));
            g.fillPath(path);
            g.setColour(juce::Colour(247, 87, 12));
        }
        else
        {
            g.setColour(juce::Colours::darkgrey.withAlpha(0.1f));
            g.fillPath(path);
            // Filling twice builds up the 10 % grey to about 19 % (1 - 0.9 x 0.9).
            g.fillPath(path);
            g.setColour(GreyOutline);
        }
        g.strokePath(path, juce::PathStrokeType(3.5f));

        g.setColour(state.lit ? orangeText : GreyText);
        const auto text = mTree[Text].toString();
        const auto below = mTree[TextBelow].toString();
        if (text.isNotEmpty() && below.isNotEmpty())
        {
            // The main text gets the top 55 % of the face and the second text the rest: a face 100
            // high splits at 55. The second font is 80 % as tall but at least 8, so height 12
            // gives 9.6 and 9 gives 8.
            const float split = std::min(0.55f * face.getHeight(), face.getHeight());
            g.setFont(font);
            g.drawText(text, face.withHeight(split), juce::Justification::centred, true);
            g.setFont(font.withHeight(std::max(0.8f * font.getHeight(), 8.0f)));
            g.drawText(below, face.withTrimmedTop(split), juce::Justification::centred, true);
        }
        else
        {
            // One of them is empty: the other takes the whole face.
            g.setFont(font);
            g.drawText(text, face, juce::Justification::centred, true);
            // Both calls cover the whole face; the empty text draws nothing.
            g.drawText(below, face, juce::Justification::centred, true);
        }

        // The picture, over the text.
        const juce::Rectangle<int> source(0, 0, picture.getWidth() - 20, picture.getHeight() - 20);
        const juce::Rectangle<int> target(static_cast<int>(face.getX() + 40.5f), 47,
                                          static_cast<int>(face.getWidth() - 91.0f),
                                          static_cast<int>(face.getHeight() - 89.0f));
        g.setOpacity(1.0f);
        if (picture.isValid() && !source.isEmpty() && !target.isEmpty())
            g.drawImage(picture, target.getX(), target.getY(), target.getWidth(), target.getHeight(), source.getX(),
                        source.getY(), source.getWidth(), source.getHeight());
    });
}

// Only the two texts are read during painting here, so only they need a repaint; font and picture
// were captured at attach time.
void LambdaImageButtonModifierVOR4::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (mButton != nullptr && (property == Text || property == TextBelow))
        mButton->repaint();
}

//==============================================================================
// Top button painter

LambdaTopButtonModifier::LambdaTopButtonModifier(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // Here InsertText2 holds the replacement label and Text2 is the flag that enables it.
    SetDefaultPropertyValue(Text, "Hello");
    SetDefaultPropertyValue(InsertText2, "Hello");
    SetDefaultPropertyValue(Font, "Font");
    SetDefaultPropertyValue(FontSize, "12");
    // The corner radius, read as text and converted with ToFloat; Rectangle is the flag that picks
    // the rectangle mode.
    SetDefaultPropertyValue(RoundedRectangle, "3");
    SetDefaultPropertyValue(SVGPath, "");
    SetDefaultPropertyValue(SVGAndTextOffColor, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(SVGAndTextOnColor, Values::ToText(juce::Colours::white));
    SetDefaultPropertyValue(ButtonOffColor, Values::ToText(juce::Colours::black));
    SetDefaultPropertyValue(ButtonOnColor, Values::ToText(juce::Colours::white));
    SetDefaultPropertyValue(SVGWidth, 10);
    SetDefaultPropertyValue(SVGHeight, 10);
    SetDefaultPropertyValue(SVGOffsetX, 0);
    SetDefaultPropertyValue(SVGOffsetY, 0);
    SetDefaultPropertyValue(SVGAlignmentX, 2);
    SetDefaultPropertyValue(SVGAlignmentY, 2);
    SetDefaultPropertyValue(TextPositionX, 0);
    SetDefaultPropertyValue(TextPositionY, 0);
    SetDefaultPropertyValue(Text2, false);
    SetDefaultPropertyValue(Rectangle, true);
    SetDefaultPropertyValue(TriangleRight, false);
    SetDefaultPropertyValue(TriangleBottom, false);
    SetDefaultPropertyValue(Triangle, false);
    SetDefaultPropertyValue(MiniRect, false);
}

LambdaTopButtonModifier::~LambdaTopButtonModifier() = default;

// Codes 0, 1 and 2 mean left or top, right or bottom, and middle; any other code adds no flag for
// that axis. For example 2 and 0 give xMid | yTop.
int LambdaTopButtonModifier::PlacementFlags(int alignmentX, int alignmentY)
{
    int flags = 0;
    if (alignmentX == 0)
        flags |= juce::RectanglePlacement::xLeft;
    else if (alignmentX == 1)
        flags |= juce::RectanglePlacement::xRight;
    else if (alignmentX == 2)
        flags |= juce::RectanglePlacement::xMid;
    if (alignmentY == 0)
        flags |= juce::RectanglePlacement::yTop;
    else if (alignmentY == 1)
        flags |= juce::RectanglePlacement::yBottom;
    else if (alignmentY == 2)
        flags |= juce::RectanglePlacement::yMid;
    return flags;
}

void LambdaTopButtonModifier::SetWidget(juce::Component* widget)
{
    auto* lambdaButton = AsLambdaButton(widget);
    if (lambdaButton == nullptr)
        return;
    // Font and icon are resolved once here and used by every later paint.
    mFont = AttachFont(mResourceManager, mTree[Font], mTree[FontSize]);
    mIcon = LoadIcon(mResourceManager, mTree[SVGPath].toString());
    lambdaButton->SetPaint([this](Zinc::LambdaButton* button, juce::Graphics& g) { Paint(*button, g); });
}

void LambdaTopButtonModifier::Paint(Zinc::LambdaButton& button, juce::Graphics& g)
{
    const auto state = ButtonFrame::StateOf(button);
    const int width = button.getWidth();
    const int height = button.getHeight();
    // A property missing from the tree reads as true.
    const auto flag = [this](const juce::Identifier& name) { return Values::ToBool(mTree.getProperty(name, true)); };
    const auto offColour = Values::ToColour(mTree[ButtonOffColor]);

    // The rectangle mode returns after drawing, so the triangle shapes below appear only when
    // Rectangle is false.
    if (flag(Rectangle))
    {
        const int edges = button.getConnectedEdgeFlags();
        const auto face = ButtonFrame::FaceRectangle(width, height, edges);
        const auto path =
            ButtonFrame::RoundedRectangle(face, Values::ToFloat(mTree[RoundedRectangle].toString()), edges);
        // Disabled takes priority over lit, giving a fixed dark grey face.
        g.setColour(!state.enabled ? juce::Colour(40, 40, 40)
                    : state.lit    ? Values::ToColour(mTree[ButtonOnColor])
                                   : offColour);
        g.fillPath(path);
        g.strokePath(path, juce::PathStrokeType(2.0f));

        if (mIcon != nullptr)
        {
            const float iconWidth = Values::ToFloat(mTree[SVGWidth]);
            const float iconHeight = Values::ToFloat(mTree[SVGHeight]);
            // The area is SVGWidth x SVGHeight centred on the integer half of the bounds plus the
            // offsets; the alignment then places the icon inside that area.
            const juce::Rectangle<float> area(
                static_cast<float>(width / 2) - 0.5f * iconWidth + Values::ToFloat(mTree[SVGOffsetX]),
                static_cast<float>(height / 2) - 0.5f * iconHeight + Values::ToFloat(mTree[SVGOffsetY]), iconWidth,
                iconHeight);
            // The icon colour follows lit and is not changed for a disabled button, unlike the
            // text.
            const auto colour = Values::ToColour(mTree[state.lit ? SVGAndTextOnColor : SVGAndTextOffColor]);
            DrawIcon(g, *mIcon, area, colour,
                     juce::RectanglePlacement(
                         PlacementFlags(Values::ToInt(mTree[SVGAlignmentX]), Values::ToInt(mTree[SVGAlignmentY]))));
        }

        juce::Colour textColour;
        // When lit and the Text2 flag is set, the InsertText2 label replaces Text.
        juce::String label = mTree[Text].toString();
        if (!state.enabled)
            textColour = juce::Colour(90, 90, 90);
        else if (state.lit)
        {
            textColour = Values::ToColour(mTree[SVGAndTextOnColor]);
            if (flag(Text2))
                label = mTree[InsertText2].toString();
        }
        else
            textColour = Values::ToColour(mTree[SVGAndTextOffColor]);

        g.setFont(mFont);
        g.setColour(textColour);
        // The box starts at the configured position and has the face's size.
        g.drawText(label,
                   juce::Rectangle<int>(Pixels(Values::ToFloat(mTree[TextPositionX])),
                                        Pixels(Values::ToFloat(mTree[TextPositionY])),
                                        static_cast<int>(face.getWidth()), static_cast<int>(face.getHeight())),
                   juce::Justification::centred, true);
        // The button's own text is drawn as well, fitted into the face on one line in the same
        // colour.
        g.drawFittedText(button.getButtonText(), static_cast<int>(face.getX()), static_cast<int>(face.getY()),
                         static_cast<int>(face.getWidth()), static_cast<int>(face.getHeight()),
                         juce::Justification::centred, 1, 0.0f);

        // The small square takes the current text colour.
        if (flag(MiniRect))
            g.fillRect(5, 5, 10, 10);
        return;
    }

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    juce::Path triangle;
    juce::Colour colour = offColour;
    // Checked in priority order Triangle, TriangleRight, TriangleBottom; with none set nothing is
    // drawn. Triangle points left to 0, h/2; TriangleRight points right to w - 1, h/2.
    if (flag(Triangle))
        triangle.addTriangle(w, 0.0f, w, h, 0.0f, 0.5f * h);
    else if (flag(TriangleRight))
        triangle.addTriangle(0.0f, 0.0f, 0.0f, h, w - 1.0f, 0.5f * h);
    else if (flag(TriangleBottom))
    {
        triangle.addTriangle(0.0f, 0.0f, w, 0.0f, 0.5f * w, h);
        // Only the downward triangle switches to the on colour when lit; the others always use the
        // off colour.
        if (state.lit)
            colour = Values::ToColour(mTree[ButtonOnColor]);
    }
    else
        return;
    g.setColour(colour);
    g.fillPath(triangle);
}
} // namespace Orn::Tools::InterfaceBuilder
