// The painters of lambda components (gradient, SVG drawing, activity wheel), lambda sliders
// (generic, product and studio knobs, value texts) and lambda meters (LEDs, image, range and
// vertical bars). Widgets are painted off screen; drawings and pictures are made by the tests in
// a temporary resource folder.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_ActivityIndicator.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "Widgets/DynamicSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Test::CountNear;
using Orn::Test::InkBounds;
using Orn::Test::MaxAlpha;
using Orn::Test::Painted;
using Orn::Test::TestResourceManager;
using Orn::Test::TestResources;
using Orn::Zinc::LambdaComponent;
using Orn::Zinc::LambdaMeter;
using Knob = Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>;

// Knob angles below are in radians, so the product knob's arc ends are given as multiples of π.
constexpr float kPi = juce::MathConstants<float>::pi;

// Fixture for the component and meter tests; KnobPainters derives from it, so every test in this
// file reads the same resource folder.
class Painters : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the folder and its four files exist before any
    // fixture member below is built. The square drawing fills a 10 × 10 box and the corner drawing
    // only its upper-left triangle, which the SVG test tells apart by one pixel. The 50 × 10 fill
    // picture has the colour the image meter test looks for.
    static void SetUpTestSuite()
    {
        sResources = new TestResources();
        sResources->AddText("Drawings/square.svg", Orn::Test::BlackSvg("M0 0H10V10H0Z"));
        sResources->AddText("Drawings/corner.svg", Orn::Test::BlackSvg("M0 0H10L0 10Z"));
        sResources->AddPng("Drawings/picture.png", Orn::Test::SolidPng(10, 10, juce::Colours::white));
        sResources->AddPng("Meters/fill.png", Orn::Test::SolidPng(50, 10, juce::Colour(0xffff00ff)));
    }
    // Runs after the suite's last test; the pointer is reset so nothing refers to the deleted
    // folder.
    static void TearDownTestSuite()
    {
        delete sResources;
        sResources = nullptr;
    }

    // Built anew for each test from the shared folder, which is why SetUpTestSuite must have run
    // first; painters look up drawings and pictures through it.
    TestResourceManager manager{*sResources};
    // Owned by the fixture between SetUpTestSuite and TearDownTestSuite; null outside the suite.
    static TestResources* sResources;
};

TestResources* Painters::sResources = nullptr;

// Compares two colours by the support library's distance; the default allowance of 6 absorbs small
// differences, and tests pass a larger one where colours are blended, as the gradient's ends at
// 12.
bool Near(juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return Orn::Test::Distance(a, b) <= tolerance;
}

// ---------------------------------------------------------------------------------------------
// Component painters

TEST_F(Painters, TheGradientPainterFillsFromRedToGreenAndHalvesWhenDisabled)
{
    // A 100 × 40 component with the gradient painter; the two checks confirm the colours the tree
    // receives when no attributes are given.
    Painted<LambdaComponent, LambdaComponentPainterModifier> component(&manager, "LambdaComponentPainter", 100, 40);
    EXPECT_EQ(component.tree["StartColor"], juce::var("ffff0000"));
    EXPECT_EQ(component.tree["EndColor"], juce::var("ff008000"));

    auto image = component.Render();
    // The corner pixels sit at the gradient's two ends, so they must be close to the start and end
    // colours, within 12 for blending.
    EXPECT_TRUE(Near(image.getPixelAt(0, 0), juce::Colours::red, 12));
    EXPECT_TRUE(Near(image.getPixelAt(99, 39), juce::Colours::green, 12));
    // Square corners: the corner pixels are fully covered.
    EXPECT_GE(image.getPixelAt(99, 0).getAlpha(), 250);
    EXPECT_GE(image.getPixelAt(0, 39).getAlpha(), 250);

    // Disabling keeps the colours but halves the alpha: a full 255 becomes about 128, within 2.
    component.widget.setEnabled(false);
    image = component.Render();
    EXPECT_NEAR(image.getPixelAt(0, 0).getAlpha(), 128, 2);
    EXPECT_NEAR(image.getPixelAt(99, 39).getAlpha(), 128, 2);

    // With a radius of 10 the top-left pixel lies outside the rounded corner and stays
    // transparent; the widget is enabled again before rendering so the check is not made at half
    // alpha.
    component.Set("CornerRadius", 10);
    component.widget.setEnabled(true);
    EXPECT_EQ(component.Render().getPixelAt(0, 0).getAlpha(), 0);
}

TEST_F(Painters, TheGradientPaintersModesAndRadialFlag)
{
    // EndX and EndY are fractions of the size: 0.5 × 100 gives the horizontal end at x 50 and 0.25
    // × 40 the vertical end at y 10.
    Painted<LambdaComponent, LambdaComponentPainterModifier> component(&manager, "LambdaComponentPainter", 100, 40,
                                                                       {{"EndX", "0.5"}, {"EndY", "0.25"}});
    // Gradient(width, height, …) is called directly to check the end points without painting.
    auto& painter = *component.painter;

    // Horizontal wins when both are set.
    component.Set("IsHorizontal", "1");
    component.Set("IsVertical", "1");
    auto gradient = painter.Gradient(100.0f, 40.0f, true);
    EXPECT_EQ(gradient.point1, juce::Point<float>(0.0f, 0.0f));
    EXPECT_EQ(gradient.point2, juce::Point<float>(50.0f, 0.0f));
    auto image = component.Render();
    EXPECT_EQ(image.getPixelAt(20, 0), image.getPixelAt(20, 39)); // the same down each column

    // With only IsVertical left, the end point moves to the vertical one, (0, 10).
    component.Set("IsHorizontal", "0");
    gradient = painter.Gradient(100.0f, 40.0f, true);
    EXPECT_EQ(gradient.point2, juce::Point<float>(0.0f, 10.0f));

    // "1", "true" and the upper-case "YES" count as set, while "0", "false" and an empty text
    // leave the gradient linear.
    for (const auto& [text, radial] : std::vector<std::pair<const char*, bool>>{
             {"true", true}, {"YES", true}, {"1", true}, {"0", false}, {"false", false}, {"", false}})
    {
        component.Set("Radial", text);
        EXPECT_EQ(painter.Gradient(100.0f, 40.0f, true).isRadial, radial) << text;
    }
}

TEST_F(Painters, TheSvgPainterDrawsItsDrawingInTheOnColourAroundTheCentre)
{
    using Svg = Painted<LambdaComponent, LambdaComponentSvgModifier>;
    // A 10 × 10 drawing in a 40 × 30 component lands centred at (15, 10), and its inside is white,
    // the default on colour.
    Svg svg(&manager, "LambdaComponentSvg", 40, 30, {{"SVGPath", "Drawings/square.svg"}});
    auto image = svg.Render();
    EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(15, 10, 10, 10));
    EXPECT_EQ(image.getPixelAt(20, 15), juce::Colours::white);
    // The painter adds exactly one child component to the widget.
    EXPECT_EQ(svg.widget.ownedComponents.size(), 1);

    // Colours act at the next paint; the path only with a new painter.
    svg.Set("SVGOnColor", "ffff0000");
    svg.Set("SVGPath", "Drawings/corner.svg");
    image = svg.Render();
    // Pixel (23, 18) is (8, 8) inside the drawing, within the square but outside the triangle, so
    // red there shows the colour changed while the old square was still drawn.
    EXPECT_EQ(image.getPixelAt(23, 18), juce::Colours::red); // in the square only
    // A second painter over the same tree and widget reads the new path; the render after it shows
    // the triangle: (8, 8) empty and (1, 1) red.
    LambdaComponentSvgModifier second(svg.tree, &manager);
    second.SetWidget(&svg.widget);
    image = svg.Render();
    EXPECT_EQ(image.getPixelAt(23, 18).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(16, 11), juce::Colours::red);
    // Clears the paint function the second painter installed, so the first can be bound again
    // below.
    svg.widget.SetPaint({});

    // Offsets move the box; an alignment outside 0 ... 2 centres like 2.
    svg.painter->SetWidget(&svg.widget);
    svg.Set("SVGOffsetX", 5);
    svg.Set("SVGOffsetY", -5);
    // The centred box at (15, 10) moves by the offsets to (20, 5).
    EXPECT_EQ(InkBounds(svg.Render()), juce::Rectangle<int>(20, 5, 10, 10));
    // A box 30 wide leaves room for the alignment to move the drawing sideways, which the next
    // renders compare.
    svg.Set("SVGWidth", 30);
    const auto centred = svg.Render();
    svg.Set("SVGAlignmentX", 5);
    EXPECT_TRUE(Orn::Test::SameImages(svg.Render(), centred));
    svg.Set("SVGAlignmentX", 0);
    // Alignment 0 puts the ink to the left of the centred place.
    EXPECT_EQ(InkBounds(svg.Render()).getX(), 10);

    // Nothing to draw: no path, a missing file, a picture.
    for (const char* path : {"", "Drawings/missing.svg", "Drawings/picture.png"})
    {
        // Each case builds its own painter, as the path is only read when a painter is made.
        Svg none(&manager, "LambdaComponentSvg", 40, 30, {{"SVGPath", path}});
        EXPECT_TRUE(Orn::Test::AllTransparent(none.Render())) << path;
        EXPECT_EQ(none.painter->GetDrawing(), nullptr) << path;
    }
}

TEST_F(Painters, TheActivityWheelsFramesFollowTheClock)
{
    using Wheel = LambdaComponentActivityIndicatorModifier;
    // Each row gives a clock value and the frame it must produce with a stroke width of 4.
    struct Case
    {
        juce::uint32 t;
        int step;
        float start, end, rotation;
    };
    // The rows fit a step of t / 10 kept below 360 (3600 gives 0 again, 9 still 0), a rotation of
    // 1.125° per step (150 gives 168.75) and, at step 150 with stroke 4, an end of 150 − 292.5 +
    // 315 × 4 × 150 / 360 = 382.5.
    for (const auto& c : std::vector<Case>{{0, 0, 0.0f, 22.5f, 0.0f},
                                           {9, 0, 0.0f, 22.5f, 0.0f},
                                           {1500, 150, 150.0f, 382.5f, 168.75f},
                                           {2700, 270, 427.5f, 607.5f, 303.75f},
                                           {3600, 0, 0.0f, 22.5f, 0.0f}})
    {
        const auto frame = Wheel::Frame(c.t, 4.0f);
        EXPECT_EQ(frame.step, c.step) << c.t;
        EXPECT_NEAR(frame.startDegrees, c.start, 1.0e-3) << c.t;
        EXPECT_NEAR(frame.endDegrees, c.end, 1.0e-3) << c.t;
        EXPECT_NEAR(frame.rotationDegrees, c.rotation, 1.0e-3) << c.t;
    }
    // The growth of the second quarter follows the stroke width.
    EXPECT_NEAR(Wheel::Frame(1500, 2.0f).endDegrees, 150.0f - 292.5f + 315.0f * 2.0f * 150.0f / 360.0f, 1.0e-3);
    // The counter's wrap-around lands on a valid step.
    EXPECT_LT(Wheel::Frame(std::numeric_limits<juce::uint32>::max(), 4.0f).step, 360);

    // A 40 × 30 box gives radii of 15 and 10 around its centre (20, 15), so the ring follows the
    // box's shape.
    auto geometry = Wheel::Geometry({0, 0, 40, 30}, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(geometry.radiusX, 15.0f);
    EXPECT_FLOAT_EQ(geometry.radiusY, 10.0f);
    EXPECT_FLOAT_EQ(geometry.centreX, 20.0f);
    EXPECT_FLOAT_EQ(geometry.centreY, 15.0f);
    // A box only 9 wide gives a horizontal radius of 0, not a negative one, while its height of 40
    // still gives 15.
    geometry = Wheel::Geometry({0, 0, 9, 40}, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(geometry.radiusX, 0.0f);
    EXPECT_FLOAT_EQ(geometry.radiusY, 15.0f);

    // At t = 0 the sweep covers the ring from twelve o'clock to 22.5° clockwise.
    Painted<LambdaComponent, Wheel> wheel(&manager, "LambdaComponentActivityIndicator", 48, 48,
                                          {{"BackgroundColor", "ff0000ff"}, {"WheelColor", "ffff0000"}});
    // Cleared to transparent, so any alpha at the centre would come from the painter.
    juce::Image image(juce::Image::ARGB, 48, 48, true);
    {
        juce::Graphics g(image);
        // PaintAt takes the clock value, here 0, so the frame is fixed and the pixels do not
        // depend on when the test runs.
        wheel.painter->PaintAt(g, {0, 0, 48, 48}, 0);
    }
    // Ring radius 20 around (24, 24), stroke 4.
    EXPECT_TRUE(Near(image.getPixelAt(27, 4), juce::Colours::red));   // about 9° clockwise
    EXPECT_TRUE(Near(image.getPixelAt(20, 4), juce::Colours::blue));  // anticlockwise of the top
    EXPECT_TRUE(Near(image.getPixelAt(24, 44), juce::Colours::blue)); // the bottom
    // The ring leaves its middle unpainted.
    EXPECT_EQ(image.getPixelAt(24, 24).getAlpha(), 0);
}

// ---------------------------------------------------------------------------------------------
// Knob painters

class KnobPainters : public Painters
{
protected:
    // Builds a size × size knob with the given painter. The range 0 … 1 makes the value its own
    // normalised position, and dontSendNotification keeps listeners from firing during set-up.
    template <typename Painter>
    std::unique_ptr<Painted<Knob, Painter>> Make(const juce::Identifier& type, double value,
                                                 const std::map<juce::String, juce::String>& attributes = {},
                                                 int size = 80)
    {
        auto knob = std::make_unique<Painted<Knob, Painter>>(&manager, type, size, size, attributes);
        knob->widget.setRange(0.0, 1.0);
        knob->widget.setValue(value, juce::dontSendNotification);
        return knob;
    }
};

// Pixels of a hue: strong red and some green, little blue (the orange fill and its glow).
int CountOrange(const juce::Image& image)
{
    // The alpha floor of 40 leaves out the faintest edges of the glow.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (p.getAlpha() > 40 && p.getRed() > 150 && p.getGreen() > 50 && p.getBlue() < 80)
                ++count;
        }
    return count;
}

// Counts strongly red, fairly opaque pixels (alpha above 100, red above 200, green and blue below
// 40); the orange fill with its green of 101 is not counted.
int CountRed(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (p.getAlpha() > 100 && p.getRed() > 200 && p.getGreen() < 40 && p.getBlue() < 40)
                ++count;
        }
    return count;
}

TEST_F(KnobPainters, TheProductKnobsAnglesAndBands)
{
    // At is linear in the position: start + f × span, so 4.0219 + 0.5 × 4.5165 = 6.2802, and the
    // full span ends at 8.5385.
    const auto angles = KnobAngles::Of(1.2f * kPi, 2.8f * kPi);
    EXPECT_NEAR(angles.start, 4.0219f, 1.0e-4);
    EXPECT_NEAR(angles.span, 4.5165f, 1.0e-4);
    EXPECT_NEAR(angles.At(0.0f), 4.0219f, 1.0e-4);
    EXPECT_NEAR(angles.At(0.5f), 6.2802f, 1.0e-4);
    EXPECT_NEAR(angles.At(1.0f), 8.5385f, 1.0e-4);

    // At the minimum the default band is empty.
    auto knob = Make<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", 0.0);
    EXPECT_EQ(knob->widget.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    auto band = knob->painter->BandOf(knob->widget);
    EXPECT_FLOAT_EQ(band.from, band.to);

    // Precedence: bipolar, then inverted, then the limit band.
    struct Case
    {
        const char* bipolar;
        const char* invert;
        const char* trim;
        float from;
        bool limit;
    };
    // Limits and value are set once before the rows; the value 0.5 puts the band's end at At(0.5)
    // in every row but the limit one.
    knob->Set("LimitValue1", "0.25");
    knob->Set("LimitValue2", "0.75");
    knob->widget.setValue(0.5, juce::dontSendNotification);
    // Rows go from all three flags set to none, each turning off the flag that won the row before,
    // so the band's start shows which flag decides. Only the trim row yields the band from limit 1
    // to limit 2 with the limit flag set.
    for (const auto& c : std::vector<Case>{{"1", "1", "1", 6.2799f, false},
                                           {"0", "1", "1", 8.5399f, false},
                                           {"0", "0", "1", angles.At(0.25f), true},
                                           {"0", "0", "0", 4.0219f, false}})
    {
        knob->Set("Bipolar", c.bipolar);
        knob->Set("InvertDirection", c.invert);
        knob->Set("TrimVor3", c.trim);
        band = knob->painter->BandOf(knob->widget);
        // Names the row by its three flags, for example "001".
        SCOPED_TRACE(std::string(c.bipolar) + c.invert + c.trim);
        EXPECT_NEAR(band.from, c.from, 1.0e-3);
        EXPECT_NEAR(band.to, c.limit ? angles.At(0.75f) : angles.At(0.5f), 1.0e-3);
        EXPECT_EQ(band.limit, c.limit);
    }
    // The limit band is red.
    knob->Set("TrimVor3", "1");
    // Bipolar and invert stay off from the last row, so with trim on the render shows the limit
    // band, more than 30 red pixels.
    EXPECT_GT(CountRed(knob->Render()), 30);
}

TEST_F(KnobPainters, EqualLimitsGiveAnEmptyRedBandAndTheOrangePointer)
{
    // Both limits at the value give a band of zero length, which must paint no red pixel at all.
    auto knob = Make<LambdaSliderPainterModifierVOR4>(
        "LambdaSliderPainterVOR4", 0.5, {{"TrimVor3", "1"}, {"LimitValue1", "0.5"}, {"LimitValue2", "0.5"}});
    const auto image = knob->Render();
    EXPECT_EQ(CountRed(image), 0);
    // The pointer points up at the middle value, in the fill colour.
    EXPECT_TRUE(Near(image.getPixelAt(39, 20), juce::Colour(242, 101, 34), 12));
}

TEST_F(KnobPainters, DisabledKnobs)
{
    // Product and studio knobs: only the pointer, in dark grey, without glow.
    for (const bool studio : {false, true})
    {
        // Studio with no attributes, product with Bipolar on, both at 0.8 and then disabled.
        SCOPED_TRACE(studio ? "studio" : "product");
        const auto image =
            studio ? [&] {
                auto k = Make<LambdaSliderPainterModifierVOR4Studio>("LambdaSliderPainterVOR4Studio", 0.8);
                k->widget.setEnabled(false);
                return k->Render();
            }()
                   : [&] {
                         auto k = Make<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", 0.8,
                                                                        {{"Bipolar", "1"}});
                         k->widget.setEnabled(false);
                         return k->Render();
                     }();
        // Counts only pixels with alpha of at least 160 and requires each to be near (54, 54, 54)
        // once made opaque; the bounds of 20 and 80 leave room for the pointer and nothing more.
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                if (p.getAlpha() < 160)
                    continue;
                ++inked;
                EXPECT_TRUE(Near(p.withAlpha(1.0f), juce::Colour(54, 54, 54), 12)) << x << ", " << y;
            }
        EXPECT_GT(inked, 20);
        EXPECT_LT(inked, 80); // the pointer alone: about 2 × 18 pixels
        EXPECT_EQ(CountOrange(image), 0);
    }

    // The generic knob: track, body and ticks at half alpha, no value band.
    auto generic = Make<LambdaSliderPainterModifier>("LambdaSliderPainter", 1.0);
    // The generic knob is at its maximum, so while enabled its whole arc shows orange.
    const auto enabled = generic->Render();
    EXPECT_GT(CountOrange(enabled), 50);
    generic->widget.setEnabled(false);
    const auto disabled = generic->Render();
    EXPECT_EQ(CountOrange(disabled), 0);
    // The track at the bottom (below the body), the body in the middle.
    EXPECT_GE(enabled.getPixelAt(40, 71).getAlpha(), 245);
    EXPECT_NEAR(disabled.getPixelAt(40, 71).getAlpha(), 127, 5);
    // The body's fill at half alpha under its fixed shading.
    EXPECT_NE(disabled.getPixelAt(40, 40), enabled.getPixelAt(40, 40));
}

TEST_F(KnobPainters, TheGenericKnobsMiddleTickIsLongOnlyWhenBipolar)
{
    // Two 120-pixel knobs alike but for Bipolar, so any pixel that differs comes from that flag.
    auto plain = Make<LambdaSliderPainterModifier>("LambdaSliderPainter", 0.0, {}, 120);
    auto bipolar = Make<LambdaSliderPainterModifier>("LambdaSliderPainter", 0.0, {{"Bipolar", "1"}}, 120);
    const auto a = plain->Render();
    const auto b = bipolar->Render();
    // m = 60, ticks from radius 50: long 0.8 × 10, short 0.6 × 10. The middle tick is at twelve
    // o'clock with the default angles; only there do they differ.
    juce::Rectangle<int> differs;
    // Grows a box around every differing pixel, starting from the first one found.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                differs = differs.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : differs.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    // Stops the test here if nothing differs, as the bounds below would be meaningless.
    ASSERT_FALSE(differs.isEmpty());
    // The box must stay within x 57 … 63 and y 0 … 10 of the 120-pixel knob: the outer 10 pixels
    // at twelve o'clock.
    EXPECT_GE(differs.getX(), 57);
    EXPECT_LE(differs.getRight(), 63);
    EXPECT_GE(differs.getY(), 0);
    EXPECT_LE(differs.getBottom(), 10);
}

TEST_F(KnobPainters, ValueTextsAndWhatSwitchingPaintersKeeps)
{
    using P = LambdaSliderPainterModifierVOR4;
    // HzText switches to kHz only above 1000: 1000 stays "1000.0 Hz", while 1000.5 becomes "1.0
    // kHz", one decimal either way.
    for (const auto& [value, text] : std::vector<std::pair<float, const char*>>{
             {440.0f, "440.0 Hz"}, {1000.0f, "1000.0 Hz"}, {1000.5f, "1.0 kHz"}, {1500.0f, "1.5 kHz"}})
        EXPECT_EQ(P::HzText(value), text);
    // DbText keeps one decimal and the sign, so −0.04 rounds to "-0.0 dB".
    for (const auto& [value, text] :
         std::vector<std::pair<float, const char*>>{{-3.5f, "-3.5 dB"}, {6.0f, "6.0 dB"}, {-0.04f, "-0.0 dB"}})
        EXPECT_EQ(P::DbText(value), text);

    // HzLabel selects the Hz text; over 20 … 20000 the value 1500 reads "1.5 kHz".
    auto knob = Make<P>("LambdaSliderPainterVOR4", 0.5, {{"HzLabel", "1"}, {"KnobColor", "ff112233"}});
    knob->widget.setRange(20.0, 20000.0);
    EXPECT_EQ(knob->widget.getTextFromValue(1500.0), "1.5 kHz");
    // The value label's background as the product painter set it, kept to compare after the
    // generic painter is bound.
    const auto background = knob->widget.labelHandler.GetValueLabel().findColour(juce::Label::backgroundColourId);

    // The generic painter replaces the paint function only.
    juce::ValueTree genericTree("LambdaSliderPainter");
    // Bound to the same knob, the generic painter must leave the text function and the label
    // colour as the product painter set them.
    LambdaSliderPainterModifier generic(genericTree, &manager);
    generic.SetWidget(&knob->widget);
    EXPECT_EQ(knob->widget.getTextFromValue(1500.0), "1.5 kHz");
    EXPECT_EQ(knob->widget.labelHandler.GetValueLabel().findColour(juce::Label::backgroundColourId), background);
    // Clears the paint function the generic painter installed.
    knob->widget.SetPaint({});

    // The dB text by default; the studio knob too.
    auto db = Make<LambdaSliderPainterModifierVOR4Studio>("LambdaSliderPainterVOR4Studio", 0.0);
    // Without HzLabel the text is in dB, for the studio painter as well.
    db->widget.setRange(-24.0, 24.0);
    EXPECT_EQ(db->widget.getTextFromValue(-3.5), "-3.5 dB");
}

TEST_F(KnobPainters, TheOlderProductKnobTypePaintsAsTheProductKnob)
{
    // A type name of the older product knob with the product painter class must render pixel for
    // pixel the same, at scale 1 and at 2.
    auto vor4 = Make<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", 0.3);
    auto vor3 = Make<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR3", 0.3);
    EXPECT_TRUE(Orn::Test::SameImages(vor3->Render(), vor4->Render()));
    EXPECT_TRUE(Orn::Test::SameImages(vor3->Render(2.0f), vor4->Render(2.0f)));
    // The studio knob's band from the centre is red, its pointer orange.
    auto studio = Make<LambdaSliderPainterModifierVOR4Studio>("LambdaSliderPainterVOR4Studio", 0.1);
    // At 0.1 the studio knob's band runs from the centre, in (222, 55, 42).
    const auto image = studio->Render();
    int bandRed = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (Near(image.getPixelAt(x, y), juce::Colour(222, 55, 42), 10))
                ++bandRed;
    EXPECT_GT(bandRed, 20);
}

TEST_F(KnobPainters, KnobsPaintAtZeroSizesAndEveryScale)
{
    // Sizes down to 0 at scales 1 … 3; every render must give an image at least one pixel wide,
    // even where the knob has no area.
    for (const int size : {0, 1, 5, 12})
        for (const float scale : {1.0f, 2.0f, 3.0f})
        {
            auto generic = Make<LambdaSliderPainterModifier>("LambdaSliderPainter", 0.5, {{"Bipolar", "1"}}, size);
            auto product = Make<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", 0.5, {}, size);
            auto studio = Make<LambdaSliderPainterModifierVOR4Studio>("LambdaSliderPainterVOR4Studio", 0.5, {}, size);
            EXPECT_GE(generic->Render(scale).getWidth(), 1);
            EXPECT_GE(product->Render(scale).getWidth(), 1);
            EXPECT_GE(studio->Render(scale).getWidth(), 1);
        }
}

// ---------------------------------------------------------------------------------------------
// Meter painters

// A meter whose positions are its values, unlimited (levels above 1 and non-finite ones reach
// the painter as they would from a mapping that does not limit).
template <typename Painter>
std::unique_ptr<Painted<LambdaMeter, Painter>> MakeMeter(TestResourceManager& manager, const juce::Identifier& type,
                                                         int width, int height, float value,
                                                         const std::map<juce::String, juce::String>& attributes = {})
{
    auto meter = std::make_unique<Painted<LambdaMeter, Painter>>(&manager, type, width, height, attributes);
    // The identity mapping passes levels through unchanged, so 1.5, NaN and ±infinity reach the
    // painter as given.
    meter->widget.valueToNormFunc = [](float v) { return v; };
    meter->widget.SetValue(value);
    return meter;
}

// The LEDs (10 over 200 × 20: every 20 pixels, 10 wide) whose centre is lit.
int LitLeds(const juce::Image& image)
{
    int lit = 0;
    // LED i is sampled at its centre (20 i + 5, 5); anything not within 4 of the unlit (43, 43,
    // 43) counts as lit.
    for (int i = 0; i < 10; ++i)
        if (!Near(image.getPixelAt(20 * i + 5, 5), juce::Colour(43, 43, 43), 4))
            ++lit;
    return lit;
}

TEST_F(Painters, TheLedMeterLightsRoundedLevelsWithinItsLeds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rows fit rounding of level × 10: 0.55 gives 5.5 and 6 LEDs, 0.54 gives 5.4 and 5. Levels
    // above 1 stop at 10, while NaN, either infinity and negatives light none.
    for (const auto& [level, lit] : std::vector<std::pair<float, int>>{
             {0.55f, 6}, {0.54f, 5}, {0.0f, 0}, {1.5f, 10}, {1.0e9f, 10}, {nan, 0}, {inf, 0}, {-inf, 0}, {-0.5f, 0}})
    {
        // The count is checked both from MeterLevel::LitLeds and from the painted image, so helper
        // and painter must agree.
        EXPECT_EQ(MeterLevel::LitLeds(level, 10), lit) << level;
        auto meter = MakeMeter<LambdaMeterModifire>(manager, "LambdaMeter", 200, 20, level, {{"LedNumber", "10"}});
        EXPECT_EQ(LitLeds(meter->Render()), lit) << level;
    }
    // Zero LEDs give zero lit, whatever the level.
    EXPECT_EQ(MeterLevel::LitLeds(0.5f, 0), 0);

    // No LEDs: nothing drawn.
    auto none = MakeMeter<LambdaMeterModifire>(manager, "LambdaMeter", 200, 20, 0.5f);
    // Without LedNumber the meter paints nothing, not even unlit LEDs.
    EXPECT_TRUE(Orn::Test::AllTransparent(none->Render()));

    // Level-test colouring: grey in the left half, green in the right.
    auto levelTest = MakeMeter<LambdaMeterModifire>(manager, "LambdaMeter", 200, 20, 1.0f,
                                                    {{"LedNumber", "10"}, {"LevelTest", "1"}});
    // At full level with LevelTest, LEDs 0 … 4 must be grey and 5 … 9 green.
    const auto image = levelTest->Render();
    for (int i = 0; i < 10; ++i)
    {
        const auto centre = image.getPixelAt(20 * i + 5, 5);
        EXPECT_TRUE(Near(centre, i < 5 ? juce::Colour(193, 193, 193) : juce::Colour(152, 212, 115))) << i;
    }
}

TEST_F(Painters, TheRangeBarSpansFromTheValueToTheSecondValue)
{
    // Range meter 100 wide: the value 0.2 and second value 0.6 span x 20 … 60, so x 40 is blue
    // while x 10 and 70 keep the dark background.
    auto meter = MakeMeter<LambdaDynamicRangeMeterModifire>(manager, "LambdaMeterDynamicRange", 100, 10, 0.2f);
    meter->widget.SetSecondValue(0.6f);
    auto image = meter->Render();
    EXPECT_EQ(image.getPixelAt(40, 5), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(10, 5), juce::Colour(41, 41, 41));
    EXPECT_EQ(image.getPixelAt(70, 5), juce::Colour(41, 41, 41));

    // A second value below the first paints no blue pixel, counted within a distance of 60.
    meter->widget.SetSecondValue(0.1f);
    image = meter->Render();
    EXPECT_EQ(CountNear(image, juce::Colours::blue, 60), 0);
}

TEST_F(Painters, TheVerticalBarAndItsTick)
{
    // Both gradient colours are red, so every bar pixel is plain red wherever it lies.
    auto meter = MakeMeter<LambdaMeterVerticalModifier>(manager, "LambdaMeterVerticalPainter", 40, 108, 0.5f,
                                                        {{"StartColor", "ffff0000"}, {"EndColor", "ffff0000"}});
    auto image = meter->Render();
    // Bar from y 54 to 104 and x 4 to 36 on the blue background.
    EXPECT_EQ(image.getPixelAt(20, 80), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(4, 103), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(35, 56), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(20, 104), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(3, 80), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(36, 80), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(20, 52), juce::Colours::blue);

    // The tick alone (no background): a white line at y 54 from x 4 to 36.
    meter->Set("DrawBackground", false);
    meter->Set("Tick", true);
    image = meter->Render();
    const auto ink = InkBounds(image);
    EXPECT_EQ(ink.getX(), 4);
    EXPECT_EQ(ink.getRight(), 36);
    // The line may spread over y 53 … 55 through antialiasing.
    EXPECT_GE(ink.getY(), 53);
    EXPECT_LE(ink.getBottom(), 55);
    EXPECT_EQ(image.getPixelAt(20, 54).withAlpha(1.0f), juce::Colours::white);

    // At 0.005 the bar would be half a pixel of the 100; the test expects nothing painted, tick
    // included.
    meter->widget.SetValue(0.005f);
    EXPECT_TRUE(Orn::Test::AllTransparent(meter->Render()));
    // A NaN level paints nothing.
    meter->widget.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(Orn::Test::AllTransparent(meter->Render()));
    meter->widget.SetValue(1.0e30f); // far above: the tick is off the top, nothing hangs
    EXPECT_TRUE(Orn::Test::AllTransparent(meter->Render()));
}

TEST_F(Painters, TheImageMetersTickAndPicture)
{
    // Image meter 100 × 10 at level 0, with the tick on, a black background and the fill picture
    // from the Meters folder.
    auto meter = MakeMeter<LambdaImageMeterModifire>(manager, "LambdaMeterImage", 100, 10, 0.0f,
                                                     {{"Tick", "1"},
                                                      {"BackgroundColours", "ff000000"},
                                                      {"CornerRadius", "0"},
                                                      {"ImagesFolder", "Meters"},
                                                      {"ImageNames", "fill.png"}});
    auto image = meter->Render();
    // At level 0 the 2-pixel tick is centred on x 0, so only column 0 shows; column 1 is the black
    // background.
    EXPECT_EQ(image.getPixelAt(0, 5), juce::Colours::white); // half of the 2-pixel line
    EXPECT_EQ(image.getPixelAt(1, 5), juce::Colours::black);

    meter->Set("Tick", false);
    // With the tick off, half level shows the picture over x 0 … 49 of the 100, and x 50 is
    // background.
    meter->widget.SetValue(0.5f);
    image = meter->Render();
    EXPECT_EQ(image.getPixelAt(20, 5), juce::Colour(0xffff00ff));
    EXPECT_EQ(image.getPixelAt(49, 5), juce::Colour(0xffff00ff));
    EXPECT_EQ(image.getPixelAt(50, 5), juce::Colours::black);
}

TEST_F(Painters, AMeterWithoutARangeShowsLevelZero)
{
    // Built without MakeMeter, so the meter keeps its own mapping; with no range set, 0.7 shows as
    // level 0 and the bar's area stays background.
    Painted<LambdaMeter, LambdaMeterVerticalModifier> vertical(&manager, "LambdaMeterVerticalPainter", 40, 108);
    vertical.widget.SetValue(0.7f);
    EXPECT_EQ(vertical.Render().getPixelAt(20, 80), juce::Colours::blue);

    Painted<LambdaMeter, LambdaMeterModifire> leds(&manager, "LambdaMeter", 200, 20, {{"LedNumber", "10"}});
    leds.widget.SetValue(0.7f);
    EXPECT_EQ(LitLeds(leds.Render()), 0);

    // With a range the level shows.
    Orn::Zinc::NonlinearRange range(0.0, 1.0);
    range.addPoint(0.0, 0.0);
    range.addPoint(1.0, 1.0);
    leds.widget.SetRange(range);
    leds.widget.SetValue(0.7f);
    EXPECT_EQ(LitLeds(leds.Render()), 7);
}
} // namespace
