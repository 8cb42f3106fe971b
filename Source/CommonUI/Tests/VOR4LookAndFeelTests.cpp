// The product look-and-feel: popup item sizes with and without a target, the separator, the
// colours of ticked, highlighted and inactive items with the tick drawing, tooltip placement
// inside the screen area, the product's font family mapped onto the three faces, the combo
// box's text area and placeholder, and the singleton's life. Drawing is probed by pixels.
#include "Common/Constants.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"

#include "ContextTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using Orn::Products::VOR4::Common::LookAndFeel::VOR4LookAndFeel;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;

// Reads a face file from the test context into memory and builds a typeface from those bytes. A
// failed read is only a non-fatal expectation that carries the face name, so the fixture still
// runs and the later typeface comparisons are what fail.
juce::Font LoadFace(const juce::String& face)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(Orn::Test::Context::SystemRobotoFile(face).loadFileAsData(data)) << face;
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()));
}

// Compares all four channels, alpha included, each on the 0..255 scale, so a transparent pixel
// never passes for an opaque one of the same hue. For example, (r 250, g 128, b 0, a 255) against
// (252, 130, 1, 254) passes at the default tolerance of 2.
bool Near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getAlpha() - b.getAlpha()) <= tolerance && std::abs(a.getRed() - b.getRed()) <= tolerance
           && std::abs(a.getGreen() - b.getGreen()) <= tolerance && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

std::string Text(juce::Colour c)
{
    // Writes the colour with its alpha so that failure messages show how transparent a pixel was.
    return c.toDisplayString(true).toStdString();
}

// The pixel of the area that differs most from `background` (text ink over a fill).
juce::Colour StrongestInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Starts from the background itself, so an empty area returns the background colour unchanged.
    juce::Colour best = background;
    // Starting at -1 means the first pixel is always taken, even when it equals the background
    // (distance 0).
    int bestDistance = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            // Distance is the sum of the four channel differences, from 0 up to 4 * 255 = 1020.
            const int d = std::abs(p.getRed() - background.getRed()) + std::abs(p.getGreen() - background.getGreen())
                          + std::abs(p.getBlue() - background.getBlue())
                          + std::abs(p.getAlpha() - background.getAlpha());
            // A strictly greater test keeps the first pixel in row order when several are equally
            // far from the background.
            if (d > bestDistance)
            {
                bestDistance = d;
                best = p;
            }
        }
    return best;
}

// Each test gets its own look-and-feel object, not the shared instance. SetUp gives it the three
// faces before any drawing or measuring happens.
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The argument order of SetFonts is default face, regular, bold; the font test checks that
        // this Medium face serves as the default.
        mDefault = LoadFace("Medium");
        mRegular = LoadFace("Regular");
        mBold = LoadFace("Bold");
        mLookAndFeel.SetFonts(mDefault, mRegular, mBold);
    }

    // A black square: ticked items show it in orange.
    static std::unique_ptr<juce::Drawable> BlackSquare()
    {
        // Any filled shape works as the tick icon; black makes a recolouring to orange easy to
        // see.
        auto square = std::make_unique<juce::DrawableRectangle>();
        square->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 40.0f, 40.0f)));
        square->setFill(juce::Colours::black);
        // A zero stroke means only the fill is drawn, so the square's centre is a solid probe
        // point.
        square->setStrokeThickness(0.0f);
        return square;
    }

    // Drawn `scale` times enlarged: text strokes then cover whole pixels.
    juce::Image DrawItem(int width, int height, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                         const juce::String& text, int scale = 1)
    {
        // The image is cleared to transparent, so any pixel with alpha above zero was drawn by the
        // look-and-feel.
        juce::Image image(juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // The look-and-feel works in item coordinates while each item pixel covers scale by scale
        // image pixels.
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        // The blue per-item text colour makes it visible whether that colour reaches the pixels.
        // None of the expected text colours in the tests is blue.
        const juce::Colour perItem = juce::Colours::blue;
        // The false argument is the submenu flag, and there is no icon drawable. The per-item
        // colour is passed by address.
        mLookAndFeel.drawPopupMenuItem(g, {0, 0, width, height}, isSeparator, isActive, isHighlighted, isTicked, false,
                                       text, "Ctrl+X", nullptr, &perItem);
        return image;
    }

    juce::Font mDefault;
    juce::Font mRegular;
    juce::Font mBold;
    VOR4LookAndFeel mLookAndFeel;
};

//==============================================================================
// Popup menu items

TEST_F(LookAndFeelTest, ItemsAreAsWideAsTheTargetUnlessTheirTextNeedsMore)
{
    // The target's width, 180, is the width a short item is expected to take.
    juce::ComboBox box;
    box.setSize(180, 24);
    const auto options = juce::PopupMenu::Options().withTargetComponent(&box);
    const auto& menuFont = mLookAndFeel.GetMenuFont();

    const juce::String shortText = "Linear";
    const juce::String longText = "Minimum phase, long filter, smoothing 1/3 octave";
    // These guards make the cases meaningful. With 60 added for padding, the short text fits in
    // 180 and the long text does not. For example, a long text 200 wide gives an item 260 wide.
    ASSERT_LE(menuFont.getStringWidth(shortText), 120);
    ASSERT_GT(menuFont.getStringWidth(longText), 120);

    struct Case
    {
        juce::String text;
        bool separator;
        int width;
        int height;
    };
    // Separators are 5 high and as wide as the target, whatever text they carry. A normal item is
    // 24 high even though 40 is passed as the standard height.
    for (const auto& c :
         {Case{shortText, false, 180, 24}, Case{longText, false, menuFont.getStringWidth(longText) + 60, 24},
          Case{"", true, 180, 5}, Case{longText, true, 180, 5}})
    {
        // The -1 start values reveal an output the call left untouched.
        int width = -1;
        int height = -1;
        mLookAndFeel.getIdealPopupMenuItemSizeWithOptions(c.text, c.separator, 40, width, height, options);
        EXPECT_EQ(width, c.width) << c.text << " separator " << c.separator;
        EXPECT_EQ(height, c.height) << c.text << " separator " << c.separator;
    }
}

TEST_F(LookAndFeelTest, WithoutTargetItemsAreAtLeast100Wide)
{
    // Both sizing entry points are checked: the one with empty options and the one without
    // options. They must agree.
    for (const bool withOptions : {true, false})
    {
        int width = -1;
        int height = -1;
        const auto size = [&](const juce::String& text, bool separator) {
            if (withOptions)
                mLookAndFeel.getIdealPopupMenuItemSizeWithOptions(text, separator, 40, width, height, {});
            else
                mLookAndFeel.getIdealPopupMenuItemSize(text, separator, 40, width, height);
        };
        // "On" plus 60 padding stays under 100, so the 100 minimum applies.
        size("On", false);
        EXPECT_EQ(width, 100);
        EXPECT_EQ(height, 24);
        size("", true);
        EXPECT_EQ(width, 100);
        EXPECT_EQ(height, 5);
        // A text wider than 40 pixels makes width plus 60 exceed 100, so the text decides the
        // width.
        size("A rather long entry of a menu", false);
        EXPECT_EQ(width, mLookAndFeel.GetMenuFont().getStringWidth("A rather long entry of a menu") + 60);
        EXPECT_GT(width, 100);
    }
}

TEST_F(LookAndFeelTest, MenusWithDifferentTargetsAreSizedIndependently)
{
    juce::ComboBox narrow;
    juce::ComboBox wide;
    narrow.setSize(180, 24);
    wide.setSize(260, 24);
    const auto narrowMenu = juce::PopupMenu::Options().withTargetComponent(&narrow);
    const auto wideMenu = juce::PopupMenu::Options().withTargetComponent(&wide);

    // Opening one menu (asking for its parent) does not change how the other one is sized.
    for (int round = 0; round < 2; ++round)
    {
        int width = 0;
        int height = 0;
        // Options that only name a target are expected to give no parent component. Asking for it
        // must not change how the next menu is sized.
        EXPECT_EQ(mLookAndFeel.getParentComponentForMenuOptions(wideMenu), nullptr);
        mLookAndFeel.getIdealPopupMenuItemSizeWithOptions("A", false, 40, width, height, narrowMenu);
        EXPECT_EQ(width, 180);
        EXPECT_EQ(mLookAndFeel.getParentComponentForMenuOptions(narrowMenu), nullptr);
        mLookAndFeel.getIdealPopupMenuItemSizeWithOptions("A", false, 40, width, height, wideMenu);
        EXPECT_EQ(width, 260);
    }

    // A target deleted after its menu leaves nothing behind.
    {
        // The box is destroyed at the end of this block, after its menu was sized at 300.
        juce::ComboBox gone;
        gone.setSize(300, 24);
        int width = 0;
        int height = 0;
        mLookAndFeel.getIdealPopupMenuItemSizeWithOptions("A", false, 40, width, height,
                                                          juce::PopupMenu::Options().withTargetComponent(&gone));
        EXPECT_EQ(width, 300);
    }
    int width = 0;
    int height = 0;
    // Sizing without a target then gives 100 again, so nothing of the 300-wide target is kept.
    mLookAndFeel.getIdealPopupMenuItemSize("A", false, 40, width, height);
    EXPECT_EQ(width, 100);

    juce::Component parent;
    // Explicit parent components are passed through as given.
    EXPECT_EQ(mLookAndFeel.getParentComponentForMenuOptions(juce::PopupMenu::Options().withParentComponent(&parent)),
              &parent);
}

TEST_F(LookAndFeelTest, SeparatorIsAThinGreyLineFiveInFromEachSide)
{
    // The "ignored" text must not appear; every pixel outside the line is checked for zero alpha.
    const auto image = DrawItem(200, 5, true, true, false, false, "ignored");
    // The line is expected to be light grey at 30% opacity.
    const auto line = juce::Colour(192, 192, 192).withAlpha(0.3f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // Only the middle row of the 5-pixel item is drawn, from column 5 through column 194.
            // That is 190 pixels, leaving 5 clear on each side of 200.
            const bool inside = y == 2 && x >= 5 && x < 195;
            const auto pixel = image.getPixelAt(x, y);
            if (inside)
                ASSERT_TRUE(Near(pixel, line)) << x << "," << y << " " << Text(pixel);
            else
                ASSERT_EQ(pixel.getAlpha(), 0) << x << "," << y;
        }

    // Areas too small for the line draw nothing outside themselves.
    for (const auto& size : {juce::Point<int>(8, 5), juce::Point<int>(200, 0), juce::Point<int>(200, 1)})
    {
        // The canvas is larger than the item, which sits at (10, 10), so any ink outside the item
        // area would be seen.
        juce::Image small(juce::Image::ARGB, 220, 20, true, juce::SoftwareImageType());
        juce::Graphics g(small);
        // The sizes are 8 wide (less than the two 5-pixel insets), 0 high and 1 high.
        mLookAndFeel.drawPopupMenuItem(g, {10, 10, size.x, size.y}, true, true, false, false, false, "", "", nullptr,
                                       nullptr);
        const auto ink = Orn::Test::InkBounds(small);
        // Drawing nothing at all is acceptable; drawing outside the item is not.
        EXPECT_TRUE(ink.isEmpty() || juce::Rectangle<int>(10, 10, size.x, size.y).contains(ink))
            << size.x << "x" << size.y << " ink " << ink.toString();
    }
}

TEST_F(LookAndFeelTest, TickedItemsAreOrangeAndHighlightOnlyWhenActive)
{
    mLookAndFeel.SetIcon(BlackSquare());
    // The highlighted tick colour is the palette's orange made 20% brighter.
    const auto brighter = ColourPalette::mainOrange.brighter(0.2f);
    const auto highlight = mLookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    // Drawn four times enlarged; probes in enlarged pixels.
    constexpr int scale = 4;
    // The text area in item coordinates is x 40..190, y 1..23, scaled to enlarged pixels (160, 4,
    // 600, 88).
    const juce::Rectangle<int> textArea(40 * scale, 1 * scale, 150 * scale, 22 * scale);
    // The icon is fitted into (8, 8, 19, 8): its centre is orange.
    const juce::Point<int> iconCentre(17 * scale, 12 * scale);
    // Item point (195, 3), right of the text, where only the highlight fill can appear.
    const juce::Point<int> fillProbe(195 * scale, 3 * scale);

    struct Case
    {
        const char* name;
        bool active;
        bool highlighted;
        bool ticked;
        bool filled;
        juce::Colour text;
        juce::Colour icon;
    };
    // A ticked item that is highlighted but inactive gets no fill and keeps plain orange text, yet
    // its icon still uses the brighter orange. A plain inactive item's text is the grey at half
    // opacity.
    const Case cases[] = {
        {"ticked highlighted active", true, true, true, true, brighter, brighter},
        {"ticked highlighted inactive", false, true, true, false, ColourPalette::mainOrange, brighter},
        {"ticked plain", true, false, true, false, ColourPalette::mainOrange, ColourPalette::mainOrange},
        {"highlighted active", true, true, false, true,
         mLookAndFeel.findColour(juce::PopupMenu::highlightedTextColourId), juce::Colours::transparentBlack},
        {"plain active", true, false, false, false, juce::Colour(192, 192, 192), juce::Colours::transparentBlack},
        {"plain inactive", false, false, false, false, juce::Colour(192, 192, 192).withAlpha(0.5f),
         juce::Colours::transparentBlack},
    };
    for (const auto& c : cases)
    {
        const auto image = DrawItem(200, 24, false, c.active, c.highlighted, c.ticked, "IIIIII", scale);
        // Items drawn without a fill are expected to leave the background transparent.
        const auto background = c.filled ? highlight : juce::Colours::transparentBlack;
        EXPECT_TRUE(Near(image.getPixelAt(fillProbe.x, fillProbe.y), background))
            << c.name << ": " << Text(image.getPixelAt(fillProbe.x, fillProbe.y));
        // No fill on the item's one-pixel frame.
        EXPECT_EQ(image.getPixelAt(100 * scale, 1).getAlpha(), 0) << c.name;
        // The pixel farthest from the background inside the text area is taken as the text colour;
        // at four times enlargement the strokes have fully covered pixels.
        const auto ink = StrongestInk(image, textArea, background);
        EXPECT_TRUE(Near(ink, c.text, 4)) << c.name << ": text " << Text(ink) << " expected " << Text(c.text);
        const auto icon = image.getPixelAt(iconCentre.x, iconCentre.y);
        // Unticked items must show only the background at the icon's centre.
        if (c.ticked)
            EXPECT_TRUE(Near(icon, c.icon)) << c.name << ": icon " << Text(icon);
        else
            EXPECT_TRUE(Near(icon, background)) << c.name << ": no icon " << Text(icon);
    }
}

TEST_F(LookAndFeelTest, TickedItemWithoutIconShowsNoIconAndIgnoresThePerItemColour)
{
    // This test never calls SetIcon, so the fixture's fresh look-and-feel has no icon.
    const auto image = DrawItem(200, 24, false, true, false, true, "I");
    // Item point (17, 12) is the icon's centre in unscaled pixels; it stays fully transparent.
    EXPECT_EQ(image.getPixelAt(17, 12).getAlpha(), 0);
    // Only the orange text: nothing blue anywhere.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            // Orange has more red than blue, so any drawn pixel where blue exceeds red could only
            // come from the blue per-item colour.
            ASSERT_FALSE(p.getAlpha() > 0 && p.getBlue() > p.getRed()) << x << "," << y << " " << Text(p);
        }
}

TEST_F(LookAndFeelTest, SectionHeadersAreWhiteBoldCentredInsideTheirArea)
{
    // Four times enlarged.
    juce::Image image(juce::Image::ARGB, 200 * 4, 24 * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(4.0f));
        // The header is drawn at four times size into a 200 by 24 item.
        mLookAndFeel.drawPopupMenuSectionHeader(g, {0, 0, 200, 24}, "HHH");
    }
    const auto ink = Orn::Test::InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The ink's centre must lie within 6 enlarged pixels (1.5 item pixels) of the item's centre on
    // each axis.
    EXPECT_NEAR(ink.getCentreX(), 100 * 4, 6);
    EXPECT_NEAR(ink.getCentreY(), 12 * 4, 6);
    // The ink is expected to be white.
    EXPECT_TRUE(Near(StrongestInk(image, ink, juce::Colours::transparentBlack), juce::Colours::white));
    // Bold: wider strokes than the regular face gives the same text.
    const auto bold = Orn::Test::InkBounds(image).getWidth();
    juce::Image regular(juce::Image::ARGB, 200 * 4, 24 * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g(regular);
        g.addTransform(juce::AffineTransform::scale(4.0f));
        // The reference uses the regular face at 12 points, drawn centred in the same area, to
        // compare stroke widths.
        g.setFont(mRegular.withPointHeight(12.0f));
        g.setColour(juce::Colours::white);
        g.drawText("HHH", juce::Rectangle<int>(0, 0, 200, 24), juce::Justification::centred);
    }
    // The same text set bold comes out wider than in the regular face.
    EXPECT_GT(bold, Orn::Test::InkBounds(regular).getWidth());

    // An area too small for the one-pixel inset draws nothing outside itself.
    juce::Image small(juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g(small);
        // A 1 by 1 area leaves nothing once a one-pixel inset is taken from each side.
        mLookAndFeel.drawPopupMenuSectionHeader(g, {10, 10, 1, 1}, "HHH");
    }
    const auto smallInk = Orn::Test::InkBounds(small);
    EXPECT_TRUE(smallInk.isEmpty() || juce::Rectangle<int>(10, 10, 1, 1).contains(smallInk)) << smallInk.toString();
}

TEST_F(LookAndFeelTest, TickShapeIsACircleFillingTheSquare)
{
    // The heights cover a fractional size, 30.5, and a tiny one, 1.
    for (const float height : {1.0f, 14.0f, 30.5f})
    {
        const auto shape = mLookAndFeel.getTickShape(height);
        const auto bounds = shape.getBounds();
        // The shape's bounds start at the origin and span the given height in both directions,
        // within 0.1%.
        EXPECT_NEAR(bounds.getX(), 0.0f, 1e-4f);
        EXPECT_NEAR(bounds.getY(), 0.0f, 1e-4f);
        EXPECT_NEAR(bounds.getWidth(), height, 1e-3f * height);
        EXPECT_NEAR(bounds.getHeight(), height, 1e-3f * height);
        // The corners are outside, the centre inside.
        EXPECT_TRUE(shape.contains(height / 2.0f, height / 2.0f));
        // A point 5% in from the corner lies outside a circle but would lie inside a square. For
        // height 14 the probe is at (0.7, 0.7), about 8.9 from the centre (7, 7), which is beyond
        // the radius of 7.
        EXPECT_FALSE(shape.contains(height * 0.05f, height * 0.05f));
    }
}

//==============================================================================
// Tooltips

TEST_F(LookAndFeelTest, TooltipsSitBelowRightOfTheMouseAndStayInsideTheArea)
{
    const juce::Rectangle<int> screen(0, 0, 1000, 700);
    const juce::String tip = "Drag to move the point";
    // The tooltip's size comes from this text layout.
    const auto layout = mLookAndFeel.layoutTooltipText(tip, juce::Colours::white);
    // The tests expect 50 pixels of horizontal padding and 10 of vertical padding around the
    // layout.
    const int w = static_cast<int>(layout.getWidth() + 50.0f);
    const int h = static_cast<int>(layout.getHeight() + 10.0f);

    // With room to spare, the box sits 15 pixels right of and 16 pixels below the mouse: (100,
    // 200) gives (115, 216).
    EXPECT_EQ(mLookAndFeel.getTooltipBounds(tip, {100, 200}, screen), juce::Rectangle<int>(115, 216, w, h));

    // The points are the bottom-right pixel, the point just outside the exclusive area, a spot
    // near the top-right, and a spot left of the area. In every case the box must be moved inside,
    // not shrunk.
    for (const auto& corner : {juce::Point<int>(999, 699), juce::Point<int>(1000, 700), juce::Point<int>(990, 10),
                               juce::Point<int>(-50, 699)})
    {
        const auto bounds = mLookAndFeel.getTooltipBounds(tip, corner, screen);
        EXPECT_TRUE(screen.contains(bounds)) << corner.toString() << " " << bounds.toString();
        EXPECT_EQ(bounds.getWidth(), w);
        EXPECT_EQ(bounds.getHeight(), h);
    }

    // An area that does not start at the origin (a second screen).
    const juce::Rectangle<int> second(1000, 100, 800, 600);
    // The area's right and bottom edges are 1800 and 700, so the box must end flush against both.
    const auto bounds = mLookAndFeel.getTooltipBounds(tip, {1799, 699}, second);
    EXPECT_EQ(bounds, juce::Rectangle<int>(1800 - w, 700 - h, w, h));
}

TEST_F(LookAndFeelTest, TooltipsWiderThanTheAreaTakeItsWidth)
{
    const juce::String tip = "This correction filter cannot be computed because the measurement has no data in the "
                             "chosen frequency range; widen the range or load another analysis result.";
    const juce::Rectangle<int> narrow(20, 30, 200, 500);
    // The layout is wider than this 200-wide area, so the box takes the area's full width and its
    // left edge.
    const auto bounds = mLookAndFeel.getTooltipBounds(tip, {150, 40}, narrow);
    EXPECT_EQ(bounds.getWidth(), 200);
    EXPECT_EQ(bounds.getX(), 20);
    EXPECT_TRUE(narrow.contains(bounds)) << bounds.toString();

    // Lines are balanced and at most 400 wide, so the text takes several lines.
    const auto layout = mLookAndFeel.layoutTooltipText(tip, juce::Colours::white);
    // Wrapping keeps lines at most 400 wide, so this long text breaks into several lines.
    EXPECT_LE(layout.getWidth(), 400.0f);
    EXPECT_GT(layout.getNumLines(), 1);

    const juce::Rectangle<int> low(0, 0, 800, 12);
    // An area only 12 high caps the box's height at 12 and pins it to the area's top.
    const auto flat = mLookAndFeel.getTooltipBounds(tip, {10, 5}, low);
    EXPECT_EQ(flat.getHeight(), 12);
    EXPECT_EQ(flat.getY(), 0);
}

TEST_F(LookAndFeelTest, TooltipIsARoundedBlackBoxWithCentredLightText)
{
    // Four times enlarged.
    juce::Image image(juce::Image::ARGB, 160 * 4, 30 * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(4.0f));
        // The box is drawn into 160 by 30 at four times size.
        mLookAndFeel.drawTooltip(g, "IIII", 160, 30);
    }
    // Rounded corners stay clear; the inside is black.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    // Enlarged (20, 60) is item point (5, 15), inside the box near its left edge.
    EXPECT_TRUE(Near(image.getPixelAt(20, 60), juce::Colours::black));
    // A 16-pixel enlarged margin (4 item pixels) keeps the rounded edge out of the text probe.
    const auto ink = StrongestInk(image, image.getBounds().reduced(16), juce::Colours::black);
    EXPECT_TRUE(Near(ink, ColourPalette::secondaryText, 4)) << Text(ink);
    // Centred: the text's ink is around the middle.
    juce::Rectangle<int> inkArea;
    // The box is black, with red 0, so only the light text has red above 60; these pixels' union
    // gives the text's extent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getRed() > 60)
                inkArea = inkArea.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : inkArea.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    ASSERT_FALSE(inkArea.isEmpty());
    // The text's centre must lie within 8 enlarged pixels (2 item pixels) of the box's centre.
    EXPECT_NEAR(inkArea.getCentreX(), 80 * 4, 8);
    EXPECT_NEAR(inkArea.getCentreY(), 15 * 4, 8);
}

//==============================================================================
// Fonts

TEST_F(LookAndFeelTest, ProductFamilyMapsOntoTheThreeFaces)
{
    // Builds a 14-point font of the given family and style and asks the look-and-feel which
    // typeface it resolves to.
    const auto typeface = [&](const char* family, const char* style) {
        return mLookAndFeel.getTypefaceForFont(juce::Font(family, style, 14.0f));
    };
    // Guards the comparisons below against a face that failed to load.
    ASSERT_NE(mDefault.getTypefacePtr(), nullptr);
    // Regular and Bold map to their own faces; any other style of the family, such as Light or
    // Italic, maps to the Medium default face.
    EXPECT_EQ(typeface("Roboto", "Regular"), mRegular.getTypefacePtr());
    EXPECT_EQ(typeface("Roboto", "Bold"), mBold.getTypefacePtr());
    EXPECT_EQ(typeface("Roboto", "Light"), mDefault.getTypefacePtr());
    EXPECT_EQ(typeface("Roboto", "Italic"), mDefault.getTypefacePtr());
    // The three faces are different typefaces, so the mapping is observable.
    EXPECT_NE(mRegular.getTypefacePtr(), mBold.getTypefacePtr());
    EXPECT_NE(mRegular.getTypefacePtr(), mDefault.getTypefacePtr());

    // Other families go to JUCE's lookup.
    const auto other = typeface("DejaVu Sans", "Regular");
    EXPECT_NE(other, mRegular.getTypefacePtr());
    EXPECT_NE(other, mDefault.getTypefacePtr());

    // The derived fonts follow the faces.
    EXPECT_EQ(mLookAndFeel.GetMenuFont().getTypefacePtr(), mRegular.getTypefacePtr());
    EXPECT_FLOAT_EQ(mLookAndFeel.GetMenuFont().getHeightInPoints(), 12.0f);
    EXPECT_EQ(mLookAndFeel.GetComboBoxFont().getTypefacePtr(), mDefault.getTypefacePtr());
    EXPECT_FLOAT_EQ(mLookAndFeel.GetComboBoxFont().getHeightInPoints(), 12.0f);
}

TEST(LookAndFeelFonts, WithoutFontsTheFamilyResolvesToTheDefaultFont)
{
    // SetFonts is never called on this object.
    VOR4LookAndFeel lookAndFeel;
    const auto fallback = juce::Font().getTypefacePtr();
    ASSERT_NE(fallback, nullptr);
    // Each style of the family is expected to resolve to a typeface with the default font's name.
    // Names are compared rather than pointers.
    for (const auto* style : {"Regular", "Bold", "Light"})
    {
        const auto typeface = lookAndFeel.getTypefaceForFont(juce::Font("Roboto", style, 14.0f));
        ASSERT_NE(typeface, nullptr) << style;
        EXPECT_EQ(typeface->getName(), fallback->getName()) << style;
    }
}

//==============================================================================
// Combo boxes

TEST_F(LookAndFeelTest, ComboTextIsCentredWith30PixelsLessWidthAndNeverSqueezed)
{
    juce::ComboBox box;
    // The expected left edge, w / 2 - (w - 30) / 2 in integer division, comes to 15 for all three
    // widths. For 180 it is 90 - 75, for 101 it is 50 - 35, and for 31 it is 15 - 0, which leaves
    // a label only 1 wide.
    for (const auto& size : {juce::Point<int>(180, 24), juce::Point<int>(101, 30), juce::Point<int>(31, 10)})
    {
        box.setSize(size.x, size.y);
        juce::Label label;
        mLookAndFeel.positionComboBoxText(box, label);
        const int w = size.x;
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(w / 2 - (w - 30) / 2, 0, w - 30, size.y)) << w;
        EXPECT_EQ(label.getFont(), mLookAndFeel.GetComboBoxFont());
    }

    // The returned label is owned by the caller, here the unique_ptr.
    std::unique_ptr<juce::Label> textBox(mLookAndFeel.createComboBoxTextBox(box));
    ASSERT_NE(textBox, nullptr);
    // A minimum horizontal scale of 1 means the text is never squeezed to fit.
    EXPECT_FLOAT_EQ(textBox->getMinimumHorizontalScale(), 1.0f);

    // The box itself paints nothing visible.
    juce::Image image(juce::Image::ARGB, 180, 24, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        // The button area is given as the right-hand 30 by 24 part of the box.
        mLookAndFeel.drawComboBox(g, 180, 24, true, 150, 0, 30, 24, box);
    }
    EXPECT_TRUE(Orn::Test::AllTransparent(image));
}

TEST_F(LookAndFeelTest, PlaceholderStarts30PixelsInAndFadesWhenDisabled)
{
    juce::ComboBox box;
    box.setSize(230, 40);
    box.setTextWhenNothingSelected("HHHH");
    juce::Label label;
    label.setSize(200, 40);
    label.setFont(juce::Font(28.0f));
    // The label's left border of 6 is where the placeholder's 30-pixel offset starts from.
    label.setBorderSize({2, 6, 2, 6});

    for (const bool enabled : {true, false})
    {
        box.setEnabled(enabled);
        juce::Image image(juce::Image::ARGB, 200, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            mLookAndFeel.drawComboBoxTextWhenNothingSelected(g, box, label);
        }
        const auto ink = Orn::Test::InkBounds(image);
        ASSERT_FALSE(ink.isEmpty()) << enabled;
        // The border's 6 px plus 30; the "H" starts with a small side bearing.
        EXPECT_GE(ink.getX(), 36) << enabled;
        EXPECT_LE(ink.getX(), 40) << enabled;

        // The strongest alpha shows the placeholder's opacity.
        int alpha = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        // Disabled placeholders are drawn at 30% opacity, which is 77 of 255 after rounding.
        EXPECT_NEAR(alpha, enabled ? 255 : juce::roundToInt(255 * 0.3f), 2) << enabled;
        const auto colour = StrongestInk(image, image.getBounds(), juce::Colours::transparentBlack);
        // Alpha is set to full before comparing, so only the hue is checked against the main text
        // colour.
        EXPECT_TRUE(Near(colour.withAlpha(1.0f), ColourPalette::mainText[0], 3)) << Text(colour);
    }
}

//==============================================================================
// Colours and instance

TEST(LookAndFeelInstance, ColoursAreTheProductPalette)
{
    VOR4LookAndFeel lookAndFeel;
    // The popup background is the palette colour at 99% opacity.
    const auto popup = lookAndFeel.findColour(juce::PopupMenu::backgroundColourId);
    EXPECT_EQ(popup.withAlpha(1.0f), ColourPalette::backGroundPopup[0]);
    EXPECT_NEAR(popup.getFloatAlpha(), 0.99f, 0.003f);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::textColourId), ColourPalette::mainText[0]);
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::headerTextColourId), ColourPalette::secondaryText);
    EXPECT_EQ(lookAndFeel.findColour(juce::ComboBox::textColourId), ColourPalette::mainText[0]);
    EXPECT_EQ(lookAndFeel.findColour(juce::TooltipWindow::backgroundColourId), ColourPalette::backGroundCombo);
    EXPECT_EQ(lookAndFeel.findColour(juce::TooltipWindow::textColourId), ColourPalette::secondaryText);
    // The highlight is visibly brighter than the background.
    EXPECT_GT(lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId).getBrightness(),
              popup.getBrightness() + 0.1f);
}

TEST(LookAndFeelInstance, OneSharedInstanceThatCanBeMadeAgainAfterDeletion)
{
    // The first call creates the shared instance, and later calls return the same one. The call
    // without creating never makes one.
    auto* first = VOR4LookAndFeel::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VOR4LookAndFeel::getInstance(), first);
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), first);

    // Deleting it by other means (as JUCE's shutdown does) clears the pointer.
    delete first;
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), nullptr);
    auto* second = VOR4LookAndFeel::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), second);

    // A separate object does not touch the shared pointer when it goes.
    {
        // Destroying an object made separately must leave the shared pointer as it was.
        VOR4LookAndFeel local;
    }
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), second);
    // Ends with no shared instance, so tests that run afterwards start without one.
    VOR4LookAndFeel::deleteInstance();
    EXPECT_EQ(VOR4LookAndFeel::getInstanceWithoutCreating(), nullptr);
}
} // namespace
