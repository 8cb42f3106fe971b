// The button painters: the shared frame (face rectangle, curved corners of connected edges), the
// text painter's states, geometry and live property writes, the plain, glow, arrow and next/back
// painters, the image tile and the top button, and every painter at zero sizes and scales 1 to 3.
// Buttons are painted off screen; icons and pictures are made by the tests in a temporary
// resource folder.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Test::ButtonState;
using Orn::Test::CountNear;
using Orn::Test::InkBounds;
using Orn::Test::MaxAlpha;
using Orn::Test::Painted;
using Orn::Test::SolidPng;
using Orn::Test::TestResourceManager;
using Orn::Test::TestResources;
using Orn::Zinc::LambdaButton;

// Shorthands for juce::Button's connected-edge flags, combined with | for buttons joined on
// several sides.
constexpr int kLeft = juce::Button::ConnectedOnLeft;
constexpr int kRight = juce::Button::ConnectedOnRight;
constexpr int kTop = juce::Button::ConnectedOnTop;
constexpr int kBottom = juce::Button::ConnectedOnBottom;

// Pure colours given to the painters as attribute strings and searched for in rendered pixels.
const juce::Colour kRed(0xffff0000);
const juce::Colour kGreen(0xff00ff00);
const juce::Colour kBlue(0xff0000ff);
const juce::Colour kYellow(0xffffff00);

// Orange-ish glow pixels: strong red, medium green, little blue.
int CountGlow(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            // The thresholds reject every pure test colour: kGreen and kBlue fail red > 150, kRed
            // fails green > 60 and kYellow fails green < 220, so only blended glow pixels count.
            if (pixel.getAlpha() > 20 && pixel.getRed() > 150 && pixel.getGreen() > 60 && pixel.getGreen() < 220
                && pixel.getBlue() < 90)
                ++count;
        }
    return count;
}

class ButtonPainters : public ::testing::Test
{
protected:
    // Runs once for the suite: every test reads from the same resource folder, deleted again in
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        sResources = new TestResources();
        sResources->AddText("Icons/square.svg", Orn::Test::BlackSvg("M0 0H10V10H0Z"));
        // Icons are drawn by their shapes' bounds: both fill the whole box.
        sResources->AddText("Icons/corner.svg", Orn::Test::BlackSvg("M0 0H10L0 10Z"));
        // A truncated file and one that is no SVG at all, for checking that a bad icon path leaves
        // no icon.
        sResources->AddText("Icons/empty.svg", "<svg");
        sResources->AddText("Icons/broken.svg", "not a drawing");
        // Solid magenta and cyan squares for the off and on pictures; their exact colours are
        // searched for in rendered images.
        sResources->AddPng("Pictures/off.png", SolidPng(10, 10, juce::Colour(0xffff00ff)));
        sResources->AddPng("Pictures/on.png", SolidPng(10, 10, juce::Colour(0xff00ffff)));
        // A 120 × 100 picture for the image tile, larger than the area it is drawn into.
        sResources->AddPng("Pictures/tile.png", SolidPng(120, 100, juce::Colour(0xffff00ff)));
        // The Roboto fonts the text-layout and font-change tests load by path.
        sResources->AddRoboto();
    }
    static void TearDownTestSuite()
    {
        delete sResources;
        sResources = nullptr;
    }

    // Each test gets its own manager, built after SetUpTestSuite, so sResources is already set.
    TestResourceManager manager{*sResources};
    static TestResources* sResources;
};

TestResources* ButtonPainters::sResources = nullptr;

// ---------------------------------------------------------------------------------------------
// The shared frame, on the plain painter

struct FrameCase
{
    // A test name, the connected-edge flags, the face FaceRectangle should give for a 100 × 40
    // button, and which corners of the painted face must be square.
    const char* name;
    int edges;
    juce::Rectangle<float> face;
    bool squareTopLeft, squareTopRight, squareBottomLeft, squareBottomRight;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class Frame : public ButtonPainters, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(Frame, FaceAndCornersFollowTheConnectedEdges)
{
    const auto& c = GetParam();
    // The face is inset by 2 on each free side and reaches the button's edge on a connected left
    // or right side; top and bottom connections keep the inset and only square those corners.
    EXPECT_EQ(ButtonFrame::FaceRectangle(100, 40, c.edges), c.face);

    // Empty text, so only the frame puts ink on the image.
    Painted<LambdaButton, LambdaButtonModifier> plain(&manager, "LambdaButton", 100, 40, {{"Text", ""}});
    plain.widget.setConnectedEdges(c.edges);
    const auto image = plain.Render();
    // The face is filled and stroked 2 pixels wide: one pixel beyond it, within the button.
    const auto ink = c.face.expanded(1.0f).getIntersection({0.0f, 0.0f, 100.0f, 40.0f}).toNearestInt();
    EXPECT_EQ(InkBounds(image), ink);
    // A square corner's pixel is covered (a mitred stroke leaves it at 253 or more), a rounded
    // one's at most half.
    const auto corner = [&](int x, int y, bool square) {
        const int alpha = image.getPixelAt(x, y).getAlpha();
        return square ? alpha >= 250 : alpha <= 128;
    };
    // Each corner pixel of the ink bounds is checked against the case's square or rounded
    // expectation.
    EXPECT_TRUE(corner(ink.getX(), ink.getY(), c.squareTopLeft));
    EXPECT_TRUE(corner(ink.getRight() - 1, ink.getY(), c.squareTopRight));
    EXPECT_TRUE(corner(ink.getX(), ink.getBottom() - 1, c.squareBottomLeft));
    EXPECT_TRUE(corner(ink.getRight() - 1, ink.getBottom() - 1, c.squareBottomRight));
}

// The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, Frame,
    ::testing::Values(FrameCase{"Unconnected", 0, {2, 2, 96, 36}, false, false, false, false},
                      FrameCase{"Left", kLeft, {0, 2, 98, 36}, true, false, true, false},
                      FrameCase{"Right", kRight, {2, 2, 98, 36}, false, true, false, true},
                      FrameCase{"Top", kTop, {2, 2, 96, 36}, true, true, false, false},
                      FrameCase{"Bottom", kBottom, {2, 2, 96, 36}, false, false, true, true},
                      FrameCase{"LeftAndRight", kLeft | kRight, {0, 2, 100, 36}, true, true, true, true}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonPainters, ThePlainPaintersTextBoxFollowsTheFace)
{
    // A text too long for its box ends in an ellipsis at the box's right edge.
    for (const int edges : {0, kLeft, kRight})
    {
        // Thirty W glyphs overflow any of the three faces, forcing an ellipsis.
        Painted<LambdaButton, LambdaButtonModifier> plain(
            &manager, "LambdaButton", 100, 40,
            {{"Text", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}, {"Font", "Fonts/Roboto/Roboto-Regular.ttf"}});
        plain.widget.setConnectedEdges(edges);
        const auto image = plain.Render();
        const auto face = ButtonFrame::FaceRectangle(100, 40, edges).toNearestInt();
        // Text pixels are light grey on the dark face.
        juce::Rectangle<int> text;
        // Collects the bounds of every pixel with red above 110, taken as the text.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt(x, y).getRed() > 110)
                    text = text.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : text.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        ASSERT_FALSE(text.isEmpty()) << edges;
        // The text starts within 8 pixels of the face's left edge and ends within 8 of its right
        // edge, so it follows the face as connections widen it.
        EXPECT_GE(text.getX(), face.getX()) << edges;
        // An ellipsised text leaves less than a glyph free, split between both ends.
        EXPECT_LE(text.getX(), face.getX() + 8) << edges;
        EXPECT_LE(text.getRight(), face.getRight()) << edges;
        EXPECT_GE(text.getRight(), face.getRight() - 8) << edges;
    }
}

// ---------------------------------------------------------------------------------------------
// Text painter

class TextPainter : public ButtonPainters
{
protected:
    using Button = Painted<LambdaButton, LambdaButtonTextPainterModifier>;

    // A 160 × 40 button on a transparent background: text in green (off) or blue (on) in the
    // middle, the icon in (135, 15, 10, 10) (a square when off, its top-left half when on), the
    // triangle at (2, 2) 10 × 8.
    std::unique_ptr<Button> Make(const std::map<juce::String, juce::String>& extra = {})
    {
        // Transparent backgrounds, so only the text, the icon and the triangle put ink on the
        // image.
        std::map<juce::String, juce::String> attributes{{"BackgroundOffColor", "0"},
                                                        {"BackgroundOnColor", "0"},
                                                        {"TextOffColor", "ff00ff00"},
                                                        {"TextOnColor", "ff0000ff"},
                                                        {"Text", "WWW"},
                                                        {"TextFontSize", "20"},
                                                        {"SVGOffPath", "Icons/square.svg"},
                                                        {"SVGOnPath", "Icons/corner.svg"},
                                                        {"SVGOffColor", "ffff0000"},
                                                        {"SVGOnColor", "ffffff00"},
                                                        {"ComboSVGInset", "60"},
                                                        {"ArrowX", "2"},
                                                        {"ArrowY", "2"},
                                                        {"ArrowWidth", "10"},
                                                        {"ArrowHeight", "8"}};
        // Extra attributes override these by name.
        for (const auto& [name, value] : extra)
            attributes[name] = value;
        return std::make_unique<Button>(&manager, "LambdaButtonTextPainter", 160, 40, attributes);
    }

    // The region searched for text pixels; it leaves out the triangle at x 2 to 12 and the icon at
    // x 135 to 145.
    static inline const juce::Rectangle<int> kTextArea{30, 0, 100, 40};
};

TEST_F(TextPainter, DefaultsAreWrittenInOrder)
{
    juce::ValueTree tree("LambdaButtonTextPainter");
    // Constructing the painter on an empty tree writes its defaults into it.
    LambdaButtonTextPainterModifier painter(tree, &manager);
    const std::vector<std::pair<const char*, juce::var>> defaults{{"CornerRadius", 8},
                                                                  {"BackgroundOffColor", "ff808080"},
                                                                  {"BackgroundOnColor", "ff808080"},
                                                                  {"TextOffColor", "ff727272"},
                                                                  {"TextOnColor", "ffff822a"},
                                                                  {"TextFont", ""},
                                                                  {"Text", "Text"},
                                                                  {"Text2", "Text"},
                                                                  {"TextFontSize", 20},
                                                                  {"TextInsectFromCentre", 0},
                                                                  {"DrawBackground", true},
                                                                  {"ArrowX", 0},
                                                                  {"ArrowY", 0},
                                                                  {"ArrowWidth", 0},
                                                                  {"ArrowHeight", 0},
                                                                  {"SVGOffPath", ""},
                                                                  {"SVGOnPath", ""},
                                                                  {"SVGOffColor", "ff000000"},
                                                                  {"SVGOnColor", "ffffffff"},
                                                                  {"SVGWidth", 10},
                                                                  {"SVGHeight", 10},
                                                                  {"ComboSVGInset", 10},
                                                                  {"PngOffPath", ""},
                                                                  {"PngOnPath", ""},
                                                                  {"PngExpandedWidth", 20},
                                                                  {"PngExpandedHeight", 20},
                                                                  {"InsertText2", false},
                                                                  {"EnableGlow", true},
                                                                  {"TransparentWhenDisabled", true}};
    // Exactly 29 properties, compared by index, so a new, dropped or reordered default fails here.
    ASSERT_EQ(tree.getNumProperties(), static_cast<int>(defaults.size()));
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(i).toString(), defaults[static_cast<size_t>(i)].first);
        EXPECT_EQ(tree[tree.getPropertyName(i)], defaults[static_cast<size_t>(i)].second);
    }
    // The static member is named SVGInset, but its property is stored as "ComboSVGInset".
    EXPECT_EQ(LambdaButtonTextPainterModifier::SVGInset.toString(), "ComboSVGInset");
}

TEST_F(TextPainter, StatesDecideColoursIconGlowAndDimming)
{
    struct Expected
    {
        ButtonState state;
        juce::Colour text;
        int textAlpha;
        bool glow;
        juce::Colour icon;
        bool onIcon;
        int iconAlpha;
        int triangleAlpha;
    };
    // pressedOff keeps the off text colour but already shows the lit icon colour; disabled dims
    // text and icon to alpha 77 and the triangle to 51, while an enabled triangle sits at 229.
    for (const auto& e : std::vector<Expected>{{ButtonState::off, kGreen, 255, false, kRed, false, 255, 229},
                                               {ButtonState::on, kBlue, 255, true, kYellow, true, 255, 229},
                                               {ButtonState::pressedOff, kGreen, 255, false, kYellow, false, 255, 229},
                                               {ButtonState::disabled, kGreen, 77, false, kRed, false, 77, 51}})
    {
        SCOPED_TRACE(Orn::Test::NameOf(e.state));
        auto button = Make();
        Orn::Test::Apply(button->widget, e.state);
        const auto image = button->Render();

        // Text: its colour only, dimmed when disabled; the glow only when on.
        EXPECT_GT(CountNear(image, e.text.withAlpha(static_cast<juce::uint8>(e.textAlpha)), 8, kTextArea), 10);
        // The middle 50 pixels of the text area (x 55 to 105) hold the text's strongest alpha.
        EXPECT_NEAR(MaxAlpha(image, kTextArea.withTrimmedLeft(25).withTrimmedRight(25)), e.textAlpha, 2);
        // No pixel near the other state's text colour, even with the loose tolerance of 60.
        EXPECT_EQ(CountNear(image, e.text == kGreen ? kBlue : kGreen, 60, kTextArea), 0);
        if (e.glow)
            EXPECT_GT(CountGlow(image, {20, 0, 110, 40}), 50);
        else
            EXPECT_EQ(CountGlow(image, {20, 0, 110, 40}), 0);

        // Icon: the square when off, the corner when on, coloured by lit.
        const auto inBoth = image.getPixelAt(137, 17);
        const auto inSquareOnly = image.getPixelAt(143, 23);
        EXPECT_LE(Orn::Test::Distance(inBoth.withAlpha(1.0f), e.icon), 6);
        EXPECT_NEAR(inBoth.getAlpha(), e.iconAlpha, 2);
        EXPECT_EQ(inSquareOnly.getAlpha() > 0, !e.onIcon);

        // Triangle (2, 2)-(12, 2)-(7, 10) in the text colour at its own alpha.
        const auto triangle = image.getPixelAt(7, 4);
        // The triangle follows the toggle state, not lit: blue only when on, green when
        // pressedOff.
        EXPECT_LE(Orn::Test::Distance(triangle.withAlpha(1.0f), e.state == ButtonState::on ? kBlue : kGreen), 6);
        EXPECT_NEAR(triangle.getAlpha(), e.triangleAlpha, 2);
    }
}

TEST_F(TextPainter, BackgroundFollowsLitAndIsNeverDimmed)
{
    for (const auto state : {ButtonState::off, ButtonState::on, ButtonState::pressedOff, ButtonState::disabled})
    {
        auto button = Make({{"BackgroundOffColor", "ff204060"}, {"BackgroundOnColor", "ff806040"}});
        Orn::Test::Apply(button->widget, state);
        // Lit means on or pressed; disabled counts as not lit and keeps the off colour at full
        // alpha.
        const bool lit = state == ButtonState::on || state == ButtonState::pressedOff;
        // (80, 37) lies near the bottom of the face, clear of the text.
        EXPECT_EQ(button->Render().getPixelAt(80, 37), juce::Colour(lit ? 0xff806040 : 0xff204060))
            << Orn::Test::NameOf(state);
    }
}

TEST_F(TextPainter, PicturesFollowLitAndBecomeAMaskWhenDisabled)
{
    // Text, icons and triangle are removed, so only the picture inks the button.
    auto button = Make({{"Text", ""},
                        {"SVGOffPath", ""},
                        {"SVGOnPath", ""},
                        {"ArrowWidth", "0"},
                        {"PngOffPath", "Pictures/off.png"},
                        {"PngOnPath", "Pictures/on.png"},
                        {"PngExpandedWidth", "-10"},
                        {"PngExpandedHeight", "0"}});
    // From x 10 to 150 (expanded by -10 on each side).
    auto image = button->Render();
    EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(10, 0, 140, 40));
    EXPECT_EQ(image.getPixelAt(80, 20), juce::Colour(0xffff00ff));

    // pressedOff already shows the on picture.
    Orn::Test::Apply(button->widget, ButtonState::pressedOff);
    EXPECT_EQ(button->Render().getPixelAt(80, 20), juce::Colour(0xff00ffff));

    Orn::Test::Apply(button->widget, ButtonState::disabled);
    image = button->Render();
    // Disabled with TransparentWhenDisabled draws the picture as a black mask at alpha 204.
    EXPECT_EQ(image.getPixelAt(80, 20).withAlpha(1.0f), juce::Colours::black);
    EXPECT_NEAR(image.getPixelAt(80, 20).getAlpha(), 204, 2);

    button->Set("TransparentWhenDisabled", false);
    // Without that flag, disabled shows the off picture unchanged.
    EXPECT_EQ(button->Render().getPixelAt(80, 20), juce::Colour(0xffff00ff));

    // An empty path of the state draws nothing: there is no fallback to the other one.
    Orn::Test::Apply(button->widget, ButtonState::on);
    button->Set("PngOnPath", "");
    EXPECT_TRUE(Orn::Test::AllTransparent(button->Render()));
}

TEST_F(TextPainter, GeometryOfTriangleTextAreaAndPicture)
{
    const std::map<juce::String, juce::String> bare{
        {"Text", ""}, {"SVGOffPath", ""}, {"SVGOnPath", ""}, {"ArrowWidth", "0"}};

    // Triangle 20 from the right edge of a 100-pixel button.
    Painted<LambdaButton, LambdaButtonTextPainterModifier> arrow(&manager, "LambdaButtonTextPainter", 100, 40,
                                                                 {{"BackgroundOffColor", "0"},
                                                                  {"Text", ""},
                                                                  {"ArrowX", "-20"},
                                                                  {"ArrowY", "-30"},
                                                                  {"ArrowWidth", "10"},
                                                                  {"ArrowHeight", "8"}});
    EXPECT_EQ(InkBounds(arrow.Render()), juce::Rectangle<int>(80, 10, 10, 8));
    // A zero width, or a height that is not a number, draws no triangle.
    arrow.Set("ArrowWidth", 0);
    EXPECT_TRUE(Orn::Test::AllTransparent(arrow.Render()));
    arrow.Set("ArrowWidth", "10");
    arrow.Set("ArrowHeight", "abc");
    EXPECT_TRUE(Orn::Test::AllTransparent(arrow.Render()));

    // The text area starts at a positive inset; a negative one widens it to the right.
    for (const auto& [inset, left, right] :
         std::vector<std::tuple<const char*, int, int>>{{"30", 30, 100}, {"-30", 0, 130}, {"0", 0, 100}})
    {
        // The glow setting must not move the text.
        for (const char* glow : {"1", "0"})
        {
            Painted<LambdaButton, LambdaButtonTextPainterModifier> text(&manager, "LambdaButtonTextPainter", 100, 40,
                                                                        {{"BackgroundOffColor", "0"},
                                                                         {"Text", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
                                                                         {"TextFontSize", "14"},
                                                                         {"TextInsectFromCentre", inset},
                                                                         {"EnableGlow", glow}});
            const auto ink = InkBounds(text.Render());
            SCOPED_TRACE(juce::String("inset ") + inset + " glow " + glow);
            EXPECT_GE(ink.getX(), left);
            // Ellipsised text starts within 8 pixels of the area's left end.
            EXPECT_LE(ink.getX(), left + 8);
            // Within 100 pixels the ellipsis ends short of the area's right edge; a wider area
            // runs past the button.
            if (right > 100)
                EXPECT_EQ(ink.getRight(), 100);
            else
                EXPECT_GE(ink.getRight(), right - 12);
        }
    }

    // A picture narrowed to nothing.
    Painted<LambdaButton, LambdaButtonTextPainterModifier> picture(
        &manager, "LambdaButtonTextPainter", 100, 40,
        {{"BackgroundOffColor", "0"}, {"Text", ""}, {"PngOffPath", "Pictures/off.png"}, {"PngExpandedWidth", "-100"}});
    EXPECT_TRUE(Orn::Test::AllTransparent(picture.Render()));

    // Six hexadecimal digits: no alpha, transparent.
    Painted<LambdaButton, LambdaButtonTextPainterModifier> sixDigits(&manager, "LambdaButtonTextPainter", 100, 40,
                                                                     {{"BackgroundOffColor", "808080"}, {"Text", ""}});
    EXPECT_TRUE(Orn::Test::AllTransparent(sixDigits.Render()));
    sixDigits.Set("BackgroundOffColor", "ff808080");
    EXPECT_EQ(sixDigits.Render().getPixelAt(50, 20), juce::Colour(0xff808080));
}

TEST_F(TextPainter, TheSecondTextShowsOnlyWhenOnSwitchedOnAndNotEmpty)
{
    // Each call builds a fresh button, so the comparisons share no cached state.
    auto render = [&](const char* insert, const char* text2, ButtonState state) {
        auto button = Make({{"InsertText2", insert}, {"Text2", text2}, {"Text", "WWW"}});
        Orn::Test::Apply(button->widget, state);
        return button->Render();
    };
    const auto plain = render("0", "", ButtonState::on);
    // InsertText2 with an empty Text2 renders the same as with it switched off.
    EXPECT_TRUE(Orn::Test::SameImages(render("1", "", ButtonState::on), plain));
    EXPECT_FALSE(Orn::Test::SameImages(render("1", "II", ButtonState::on), plain));
    // Pressed but not toggled on, the second text is not shown either.
    EXPECT_TRUE(
        Orn::Test::SameImages(render("1", "II", ButtonState::pressedOff), render("0", "", ButtonState::pressedOff)));

    // No text at all: nothing in the middle.
    auto empty = Make({{"Text", ""}, {"Text2", ""}, {"InsertText2", "1"}});
    Orn::Test::Apply(empty->widget, ButtonState::on);
    // Empty texts leave the text area fully transparent, glow included.
    EXPECT_EQ(MaxAlpha(empty->Render(), kTextArea), 0);
}

TEST_F(TextPainter, LiveWritesShowAtTheNextPaint)
{
    auto button = Make({{"BackgroundOnColor", "ff112233"}});
    Orn::Test::Apply(button->widget, ButtonState::on);
    // (80, 37) is in the face, clear of the text.
    EXPECT_EQ(button->Render().getPixelAt(80, 37), juce::Colour(0xff112233));
    button->Set("BackgroundOnColor", "ff445566");
    EXPECT_EQ(button->Render().getPixelAt(80, 37), juce::Colour(0xff445566));

    // A picture path written after attachment.
    button->Set("PngExpandedWidth", "0");
    button->Set("PngExpandedHeight", "0");
    button->Set("PngOnPath", "Pictures/on.png");
    EXPECT_EQ(button->Render().getPixelAt(80, 37), juce::Colour(0xff00ffff));

    // A font written after attachment.
    const auto before = button->Render();
    button->Set("TextFont", "Fonts/Roboto/Roboto-Bold.ttf");
    // The bold font changes the pixels at the next paint.
    EXPECT_FALSE(Orn::Test::SameImages(button->Render(), before));
}

TEST_F(TextPainter, RenderedTextIsKeptOnlyWhileNothingThatShowsChanges)
{
    auto button = Make();
    Orn::Test::Apply(button->widget, ButtonState::on);
    // Scale 2 renders a 320 × 80 image; a second render must match it exactly.
    const auto first = button->Render(2.0f);
    EXPECT_TRUE(Orn::Test::SameImages(button->Render(2.0f), first));

    // A fresh painter renders the same.
    auto fresh = Make();
    Orn::Test::Apply(fresh->widget, ButtonState::on);
    // A fresh painter with nothing cached gives identical pixels, so the cache holds what a fresh
    // paint draws.
    EXPECT_TRUE(Orn::Test::SameImages(fresh->Render(2.0f), first));

    // Text, colour, size, state and scale each give new pixels.
    button->Set("Text", "MMM");
    EXPECT_FALSE(Orn::Test::SameImages(button->Render(2.0f), first));
    button->Set("Text", "WWW");
    // Restoring the text restores the first image.
    EXPECT_TRUE(Orn::Test::SameImages(button->Render(2.0f), first));
    button->Set("TextOnColor", "ffff0000");
    // Checked at scale 1, where kTextArea matches the image's coordinates.
    EXPECT_GT(CountNear(button->Render(), kRed, 8, kTextArea), 10);
    button->Set("TextOnColor", "ff0000ff");
    button->Set("TextFontSize", "26");
    EXPECT_FALSE(Orn::Test::SameImages(button->Render(2.0f), first));
    button->Set("TextFontSize", "20");
    // Off at scale 2: the glow region is the scale-1 one doubled, and no glow may remain from the
    // on paint.
    Orn::Test::Apply(button->widget, ButtonState::off);
    EXPECT_EQ(CountGlow(button->Render(2.0f), {40, 0, 220, 80}), 0);
    Orn::Test::Apply(button->widget, ButtonState::on);
    EXPECT_TRUE(Orn::Test::SameImages(button->Render(2.0f), first));
    // Scale 3 gives 160 × 3 = 480 pixels across.
    EXPECT_EQ(button->Render(3.0f).getWidth(), 480);
}

TEST_F(TextPainter, RewritingTheIconPathKeepsOnlyTheLastIcons)
{
    auto button = Make();
    Orn::Test::Apply(button->widget, ButtonState::on);
    // Children the button owns before the rewrites; the rewrites must not add any.
    const int owned = button->widget.ownedComponents.size();

    const auto rewrite = [&](int times) {
        for (int i = 0; i < times; ++i)
            button->Set("SVGOnPath", i % 2 == 0 ? "Icons/square.svg" : "Icons/corner.svg");
    };
    // The first writes may fill caches that stay allocated; they are kept out of the count.
    rewrite(4); // warm-up: caches fill once
    Orn::Test::AllocationCounter counter;
    rewrite(96);
    // Allocations minus frees over 96 writes; replaced icons that stayed alive would pile up here.
    const auto live =
        static_cast<std::int64_t>(counter.GetAllocations()) - static_cast<std::int64_t>(counter.GetDeallocations());
    EXPECT_LT(live, 20); // one icon's blocks would be more than this, times 96
    EXPECT_EQ(button->widget.ownedComponents.size(), owned);

    // The last write (the corner) shows.
    const auto image = button->Render();
    // i = 95 is odd, so the last write was the corner: its pixel is inked and the square-only one
    // is not.
    EXPECT_GT(image.getPixelAt(137, 17).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(143, 23).getAlpha(), 0);

    // A file that is no drawing, or is missing, leaves no icon; an empty drawing draws nothing.
    for (const auto* path : {"Icons/broken.svg", "Icons/missing.svg", "Icons/empty.svg"})
    {
        button->Set("SVGOnPath", path);
        // A broken or missing file leaves the on icon null; the empty drawing is only checked to
        // draw nothing.
        if (juce::String(path) != "Icons/empty.svg")
            EXPECT_EQ(button->painter->GetOnIcon(), nullptr) << path;
        EXPECT_EQ(button->Render().getPixelAt(137, 17).getAlpha(), 0) << path;
    }
}

// ---------------------------------------------------------------------------------------------
// Glow, arrow and next/back painters

TEST_F(ButtonPainters, TheGlowPainterLightsTheTextWhenLitAndTheEdgesWhenOn)
{
    Painted<LambdaButton, LambdaButtonGlowPainterModifier> glow(&manager, "LambdaButtonGlowPainter", 120, 40,
                                                                {{"Text", "WWW"}, {"GlowColor", "ffff0000"}});
    // (2, 20) is on the left edge and (8, 20) inside the face.
    const auto edge = [](const juce::Image& image) { return image.getPixelAt(2, 20); };
    const auto face = [](const juce::Image& image) { return image.getPixelAt(8, 20); };
    // Red glow pixels around the text.
    const auto glowPixels = [](const juce::Image& image) {
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 20; x < 100; ++x)
                if (const auto p = image.getPixelAt(x, y); p.getRed() > p.getGreen() + 40)
                    ++count;
        return count;
    };

    auto image = glow.Render();
    // Off: dark face, no glow, and a black outline at the edge.
    EXPECT_EQ(face(image), juce::Colour(46, 46, 46));
    EXPECT_EQ(glowPixels(image), 0);

    EXPECT_EQ(edge(image), juce::Colours::black); // the face's outline

    Orn::Test::Apply(glow.widget, ButtonState::pressedOff);
    image = glow.Render();
    // pressedOff lightens the face and lights the text's glow but draws no edge line.
    EXPECT_EQ(face(image), juce::Colour(188, 188, 188));
    EXPECT_GT(glowPixels(image), 20);
    EXPECT_EQ(edge(image), juce::Colours::black); // no edge line

    Orn::Test::Apply(glow.widget, ButtonState::on);
    image = glow.Render();
    EXPECT_GT(glowPixels(image), 20);
    // On adds red edge lines on both sides, strongest at half height.
    EXPECT_GT(edge(image).getRed(), 220); // the red edge line at half height
    EXPECT_LT(edge(image).getGreen(), 40);
    EXPECT_GT(image.getPixelAt(117, 20).getRed(), 220); // and on the right
    EXPECT_LT(image.getPixelAt(2, 5).getRed(), 100);    // fading out towards the top
}

TEST_F(ButtonPainters, TheArrowPaintersTriangleEndsDarkWhenLit)
{
    Painted<LambdaButton, LambdaButtonArrowModifierVOR4> arrow(&manager, "LambdaButtonArrowVOR4", 120, 60,
                                                               {{"Text", ""}});
    // Triangle box (15, 20, 20, 20): right-pointing, its middle around (30, 30).
    EXPECT_EQ(arrow.Render().getPixelAt(30, 30), juce::Colour(177, 177, 177));
    Orn::Test::Apply(arrow.widget, ButtonState::on);
    // On: the triangle is near-black on the lit face.
    EXPECT_EQ(arrow.Render().getPixelAt(30, 30), juce::Colour(27, 27, 27));
    arrow.Set("ArrowHeight", "0");
    // With zero height no triangle draws and the lit face's colour shows.
    EXPECT_EQ(arrow.Render().getPixelAt(30, 30), juce::Colour(188, 188, 188));
}

TEST_F(ButtonPainters, TheBackChevronWithAWideBoxPointsRight)
{
    // A 60-wide box at (10, 5) gives corners (40, 5), (50, 15) and (40, 25): the tip is at ax + 40
    // and the open side at ax + 30, so this back chevron points right.
    const auto path = LambdaButtonNextBackModifierVOR4::Chevron(10.0f, 5.0f, 60.0f, 20.0f, true);
    juce::Path::Iterator points(path);
    std::vector<juce::Point<float>> corners;
    // Each path element's first point is one corner; three elements make an open polyline.
    while (points.next())
        corners.emplace_back(points.x1, points.y1);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[1], juce::Point<float>(50.0f, 15.0f)); // ax + 40
    EXPECT_EQ(corners[0], juce::Point<float>(40.0f, 5.0f));
    EXPECT_EQ(corners[2], juce::Point<float>(40.0f, 25.0f));

    // The default box (20 wide): back points left to ax, next right to ax + aw.
    EXPECT_EQ(LambdaButtonNextBackModifierVOR4::Chevron(15.0f, 20.0f, 20.0f, 20.0f, true).getBounds().getX(), 15.0f);
    EXPECT_EQ(LambdaButtonNextBackModifierVOR4::Chevron(15.0f, 20.0f, 20.0f, 20.0f, false).getBounds().getRight(),
              35.0f);

    Painted<LambdaButton, LambdaButtonNextBackModifierVOR4> back(&manager, "LambdaButtonNextBackVOR4", 160, 50,
                                                                 {{"Text", ""},
                                                                  {"LeftArrow", "1"},
                                                                  {"ArrowX", "100"},
                                                                  {"ArrowY", "10"},
                                                                  {"ArrowWidth", "60"},
                                                                  {"ArrowHeight", "20"},
                                                                  {"CornersRadius", "0"}});
    // Outline at (2, 2) 157 × 42; the chevron's tip at x 140 (stroke 1.6).
    const auto image = back.Render();
    // The chevron runs from (130, 10) to its tip (140, 20) to (130, 30): the tip is inked, the
    // pixels past it and inside the V are not.
    EXPECT_GT(image.getPixelAt(139, 20).getAlpha(), 100);
    EXPECT_EQ(image.getPixelAt(143, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(130, 20).getAlpha(), 0);
}

TEST_F(ButtonPainters, TheNextBackPainterIgnoresTheToggleStateAndGreysOutWhenDisabled)
{
    Painted<LambdaButton, LambdaButtonNextBackModifierVOR4> next(&manager, "LambdaButtonNextBackVOR4", 160, 50,
                                                                 {{"Text", ""}, {"CornersRadius", "0"}});
    const auto off = next.Render();
    // Not hovered: only the grey outline is drawn.
    EXPECT_EQ(off.getPixelAt(80, 2), juce::Colour(177, 177, 177)); // the outline's top edge
    EXPECT_EQ(off.getPixelAt(80, 20).getAlpha(), 0);               // not hovered: no fill
    Orn::Test::Apply(next.widget, ButtonState::on);
    // The toggle state changes nothing.
    EXPECT_TRUE(Orn::Test::SameImages(next.Render(), off));
    Orn::Test::Apply(next.widget, ButtonState::disabled);
    // Disabled darkens the outline.
    EXPECT_EQ(next.Render().getPixelAt(80, 2), juce::Colour(70, 70, 70));
}

// ---------------------------------------------------------------------------------------------
// Image tile and top button

TEST_F(ButtonPainters, TheImageTileSplitsItsTextAndPlacesItsPicture)
{
    // The tile's face is inset 3 horizontally and 2 vertically; connections on the left and right
    // only narrow the horizontal inset to 2.
    EXPECT_EQ(LambdaImageButtonModifierVOR4::Face(180, 150, 0), juce::Rectangle<float>(3, 2, 174, 146));
    EXPECT_EQ(LambdaImageButtonModifierVOR4::Face(180, 150, kLeft | kRight), juce::Rectangle<float>(2, 2, 176, 146));

    Painted<LambdaButton, LambdaImageButtonModifierVOR4> tile(
        &manager, "LambdaImageButtonVOR4", 180, 150,
        {{"Text", "IIIIII"}, {"TextBelow", "IIIIII"}, {"ImagesFolder", "Pictures"}, {"ImageNames", "tile.png"}});
    auto image = tile.Render();
    // The picture, source 100 × 80 of the 120 × 100 image, at (43, 47), 83 × 57.
    juce::Rectangle<int> picture;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 180; ++x)
            if (image.getPixelAt(x, y) == juce::Colour(0xffff00ff))
                picture = picture.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : picture.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    EXPECT_EQ(picture, juce::Rectangle<int>(43, 47, 83, 57));

    // The picture was loaded when the painter attached; changing ImageNames later keeps it.
    tile.Set("ImageNames", "none.png"); // the picture was read when it attached
    EXPECT_EQ(tile.Render().getPixelAt(60, 60), juce::Colour(0xffff00ff));

    // Without a picture: the rows holding grey text, above and below the split at 2 + 80.3.
    Painted<LambdaButton, LambdaImageButtonModifierVOR4> words(&manager, "LambdaImageButtonVOR4", 180, 150,
                                                               {{"Text", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"},
                                                                {"TextBelow", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH"},
                                                                {"ImagesFolder", "Pictures"},
                                                                {"ImageNames", "missing.png"}});
    // Every row from 5 to 145 with a pixel of red above 120 in x 10 to 169.
    const auto textRows = [](const juce::Image& rendered) {
        std::vector<int> rows;
        for (int y = 5; y < 146; ++y)
            for (int x = 10; x < 170; ++x)
                if (rendered.getPixelAt(x, y).getRed() > 120)
                {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    auto rows = textRows(words.Render());
    ASSERT_FALSE(rows.empty());
    std::vector<int> upper, lower;
    for (const int y : rows)
        (y < 82 ? upper : lower).push_back(y);
    ASSERT_FALSE(upper.empty());
    ASSERT_FALSE(lower.empty());
    EXPECT_GT(upper.front(), 20); // centred in 2 ... 82.3
    EXPECT_LT(upper.back(), 65);
    EXPECT_GT(lower.front(), 95); // centred in 82.3 ... 148
    EXPECT_LT(lower.back(), 135);
    // The lower text's rows span fewer pixels than the upper's, so it uses a smaller font.
    EXPECT_LT(lower.back() - lower.front(), upper.back() - upper.front()); // the smaller font

    // One line only: centred in the whole face, at the full size.
    words.Set("TextBelow", "");
    rows = textRows(words.Render());
    ASSERT_FALSE(rows.empty());
    // The face from 2 to 148 has its middle at 75; the single line keeps the upper text's height.
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, 75.0, 4.0);
    EXPECT_EQ(rows.back() - rows.front(), upper.back() - upper.front());
}

TEST_F(ButtonPainters, TheImageTileRepaintsWhenItsTextsChange)
{
    Painted<LambdaButton, LambdaImageButtonModifierVOR4> tile(&manager, "LambdaImageButtonVOR4", 180, 150);
    // Visible, so repaints reach the cached image that counts them.
    tile.widget.setVisible(true);
    int repaints = 0;
    tile.widget.setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    // Counting starts from zero after the setup.
    repaints = 0;
    tile.Set("Text", "Quick");
    // Each text change repaints once; the font change below does not repaint.
    EXPECT_EQ(repaints, 1);
    tile.Set("TextBelow", "Mode");
    EXPECT_EQ(repaints, 2);
    tile.Set("Font", "Fonts/Roboto/Roboto-Bold.ttf");
    EXPECT_EQ(repaints, 2);
    // Removed before rendering off screen.
    tile.widget.setCachedComponentImage(nullptr);

    // Lit: orange outline; not lit: grey.
    EXPECT_EQ(tile.Render().getPixelAt(90, 2), juce::Colour(66, 66, 66));
    Orn::Test::Apply(tile.widget, ButtonState::pressedOff);
    // Lit: the outline turns orange.
    EXPECT_EQ(tile.Render().getPixelAt(90, 2), juce::Colour(247, 87, 12));
}

TEST_F(ButtonPainters, TheTopButtonDrawsItsShapeByTheFlags)
{
    using Top = Painted<LambdaButton, LambdaTopButtonModifier>;
    const std::map<juce::String, juce::String> common{{"Text", "WW"},
                                                      {"InsertText2", "II"},
                                                      {"FontSize", "14"},
                                                      {"SVGPath", "Icons/square.svg"},
                                                      {"SVGWidth", "10"},
                                                      {"SVGHeight", "10"},
                                                      {"SVGOffsetX", "30"},
                                                      {"TextPositionX", "-30"},
                                                      {"ButtonOffColor", "ff203040"},
                                                      {"ButtonOnColor", "ff405060"},
                                                      {"SVGAndTextOffColor", "ffff0000"},
                                                      {"SVGAndTextOnColor", "ff00ff00"}};
    // Icon at (65, 15, 10, 10) on a 80 × 40 button; the label box from x -30.
    Top top(&manager, "LambdaTopButton", 80, 40, common);
    auto image = top.Render();
    // Off: the off face at (40, 37) and the icon at (70, 20) in the off colour.
    EXPECT_EQ(image.getPixelAt(40, 37), juce::Colour(0xff203040));
    EXPECT_EQ(image.getPixelAt(70, 20), kRed);

    Orn::Test::Apply(top.widget, ButtonState::on);
    image = top.Render();
    EXPECT_EQ(image.getPixelAt(40, 37), juce::Colour(0xff405060));
    EXPECT_EQ(image.getPixelAt(70, 20), kGreen);

    // Disabled and on: grey face, icon in the on colour, label grey.
    Orn::Test::Apply(top.widget, ButtonState::disabled);
    // Disabled with the toggle still on.
    top.widget.setToggleState(true, juce::dontSendNotification);
    image = top.Render();
    EXPECT_EQ(image.getPixelAt(40, 37), juce::Colour(40, 40, 40));
    EXPECT_EQ(image.getPixelAt(70, 20), kGreen);
    // The left half holds grey label pixels and none near the on colour.
    EXPECT_GT(CountNear(image, juce::Colour(90, 90, 90), 6, {0, 0, 50, 40}), 5);
    EXPECT_EQ(CountNear(image, kGreen, 60, {0, 0, 50, 40}), 0);

    // The mark at (5, 5) in the label's colour.
    top.Set("MiniRect", "1");
    EXPECT_EQ(top.Render().getPixelAt(8, 8), juce::Colour(90, 90, 90));

    // A left triangle in the off colour, even when on; no icon, no label.
    Top triangle(&manager, "LambdaTopButton", 80, 40, common);
    // Rectangle off and Triangle on draw a left triangle in the off colour even when on: the icon
    // position shows the face colour and the top-left corner outside the triangle stays empty.
    triangle.Set("Rectangle", false);
    triangle.Set("Triangle", true);
    Orn::Test::Apply(triangle.widget, ButtonState::on);
    image = triangle.Render();
    EXPECT_EQ(image.getPixelAt(70, 20), juce::Colour(0xff203040));
    EXPECT_EQ(image.getPixelAt(5, 20), juce::Colour(0xff203040));
    EXPECT_EQ(image.getPixelAt(5, 3).getAlpha(), 0);

    // The downward triangle follows lit.
    triangle.Set("Triangle", false);
    triangle.Set("TriangleBottom", true);
    // The downward triangle uses the on colour when on.
    EXPECT_EQ(triangle.Render().getPixelAt(40, 5), juce::Colour(0xff405060));

    // No shape at all.
    triangle.Set("TriangleBottom", false);
    EXPECT_TRUE(Orn::Test::AllTransparent(triangle.Render()));
}

TEST_F(ButtonPainters, TheTopButtonsIconPlacementFlags)
{
    // x 0 gives xLeft, y 1 gives yBottom, 2 on both axes centres; 5 and −1 give no flags at all.
    EXPECT_EQ(LambdaTopButtonModifier::PlacementFlags(2, 2), juce::RectanglePlacement::centred);
    EXPECT_EQ(LambdaTopButtonModifier::PlacementFlags(0, 1),
              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yBottom);
    EXPECT_EQ(LambdaTopButtonModifier::PlacementFlags(5, -1), 0);

    // A square icon in a wide box: left, centred or right.
    // The box is (30, 15, 40, 10).
    for (const auto& [alignment, left] : std::vector<std::pair<const char*, int>>{{"0", 30}, {"2", 45}, {"1", 60}})
    {
        Painted<LambdaButton, LambdaTopButtonModifier> top(&manager, "LambdaTopButton", 100, 40,
                                                           {{"Text", ""},
                                                            {"InsertText2", ""},
                                                            {"ButtonOffColor", "0"},
                                                            {"SVGPath", "Icons/square.svg"},
                                                            {"SVGWidth", "40"},
                                                            {"SVGHeight", "10"},
                                                            {"SVGAlignmentX", alignment},
                                                            {"SVGAndTextOffColor", "ffff0000"}});
        EXPECT_EQ(InkBounds(top.Render()), juce::Rectangle<int>(left, 15, 10, 10)) << alignment;
    }
}

// ---------------------------------------------------------------------------------------------
// Every painter at zero sizes, empty texts and scales 1 to 3

TEST_F(ButtonPainters, ZeroSizesAndEmptyTextsPaintAtEveryScale)
{
    // Zero and tiny sizes, each scale, and empty and short texts: every painter must paint each
    // state without failing.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 0}, {0, 40}, {100, 0}, {1, 1}, {3, 5}})
        for (const float scale : {1.0f, 2.0f, 3.0f})
            for (const char* text : {"", "Text"})
            {
                SCOPED_TRACE(juce::String(width) + " x " + juce::String(height) + " at " + juce::String(scale));
                const std::map<juce::String, juce::String> attributes{
                    {"Text", text}, {"Text2", text}, {"TextBelow", text}};
                // A generic lambda taking any Painted type; each temporary below lives until paint
                // returns.
                const auto paint = [&](auto&& painted) {
                    for (const auto state :
                         {ButtonState::off, ButtonState::on, ButtonState::pressedOff, ButtonState::disabled})
                    {
                        Orn::Test::Apply(painted.widget, state);
                        const auto image = painted.Render(scale);
                        // Only a minimal check; the test's point is that each painter gets through
                        // every combination.
                        EXPECT_GE(image.getWidth(), 1);
                    }
                };
                paint(Painted<LambdaButton, LambdaButtonTextPainterModifier>(&manager, "LambdaButtonTextPainter", width,
                                                                             height, attributes));
                paint(Painted<LambdaButton, LambdaButtonModifier>(&manager, "LambdaButton", width, height, attributes));
                paint(Painted<LambdaButton, LambdaButtonGlowPainterModifier>(&manager, "LambdaButtonGlowPainter", width,
                                                                             height, attributes));
                paint(Painted<LambdaButton, LambdaButtonArrowModifierVOR4>(&manager, "LambdaButtonArrowVOR4", width,
                                                                           height, attributes));
                paint(Painted<LambdaButton, LambdaButtonNextBackModifierVOR4>(&manager, "LambdaButtonNextBackVOR4",
                                                                              width, height, attributes));
                paint(Painted<LambdaButton, LambdaImageButtonModifierVOR4>(&manager, "LambdaImageButtonVOR4", width,
                                                                           height, attributes));
                paint(Painted<LambdaButton, LambdaTopButtonModifier>(&manager, "LambdaTopButton", width, height,
                                                                     attributes));
            }
}
} // namespace
