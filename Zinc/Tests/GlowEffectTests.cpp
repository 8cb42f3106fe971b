// Glow: what the setters pass to the blur, the area DrawForPath renders (nothing for a path far
// enough beside the clip), the scale it renders at, and one golden image of applyEffect's shape.
#include "Graphics/GlowEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::BlurEffect;
using Orn::Zinc::GlowEffect;

// A software renderer that records the images drawn into it and where they went (a glow is
// drawn through the image's alpha channel used as a clip).
struct RecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        Record(image, transform);
        juce::LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

    void clipToImageAlpha(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        Record(image, transform);
        juce::LowLevelGraphicsSoftwareRenderer::clipToImageAlpha(image, transform);
    }

    void setFill(const juce::FillType& fill) override
    {
        ++fills;
        juce::LowLevelGraphicsSoftwareRenderer::setFill(fill);
    }

    void Record(const juce::Image& image, const juce::AffineTransform& transform)
    {
        images.push_back(image);
        areas.push_back(image.getBounds().toFloat().transformedBy(transform));
    }

    std::vector<juce::Image> images;
    std::vector<juce::Rectangle<float>> areas; // in the Graphics' logical coordinates
    int fills = 0;
};

GlowEffect PainterGlow(int size)
{
    GlowEffect glow;
    glow.SetGlowIntensity(1.0f);
    glow.SetGlowProperties(size, juce::Colours::orange);
    glow.SetGlowSmoothness(BlurEffect::High);
    return glow;
}

// The golden source: a white rounded rectangle on transparent ARGB.
juce::Image GoldenSource()
{
    juce::Image source(juce::Image::ARGB, 40, 28, true, juce::SoftwareImageType());
    juce::Graphics g(source);
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(12.0f, 8.0f, 16.0f, 12.0f, 3.0f);
    return source;
}

juce::Image ApplyGolden()
{
    auto source = GoldenSource();
    juce::Image target(juce::Image::ARGB, source.getWidth(), source.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(target);
    auto glow = PainterGlow(3);
    glow.applyEffect(source, g, 1.0f, 1.0f);
    return target;
}

std::string AlphaRows(const juce::Image& image)
{
    std::string text;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        text += "        \"";
        for (int x = 0; x < image.getWidth(); ++x)
            text += juce::String::toHexString(image.getPixelAt(x, y).getAlpha()).paddedLeft('0', 2).toStdString();
        text += "\",\n";
    }
    return text;
}

// Alpha of applyEffect on GoldenSource with the painters' configuration (intensity 1, size 3,
// smoothness 3): the source's opaque shape inside a glow that fades over about 9 pixels.
// Print a new table with ORN_PRINT_GLOW_GOLDEN=1 after a deliberate change of the look.
const char* const kGoldenAlpha[] = {
    "00000000000000000000000102030405060607070707070506040302010000000000000000000000",
    "000000000000000000010203040607090a0b0c0c0d0b0c0a09070604030200010000000000000000",
    "000000000000000000020406080a0d0f10111213141211100f0d0a08060402000000000000000000",
    "0000000000000000020406090d101316181a1b1c1d1b1a181613100d090604020000000000000000",
    "000000000000000103060a0e12161b1f22242627282624221f1b16120e0a06030100000000000000",
    "0000000000000003060a10161c232a2f3437393b3c3937342f2a231c16100a060300000000000000",
    "0000000000000105090f171f29323b42494d505253504d49423b32291f170f090501000000000000",
    "00000000000003070d151f2a37434e5860666a6c6d6a6660584e43372a1f150d0703000000000000",
    "000000000001040a111c283649bceeffffffffffffffffffffedc04636281c110a04010000000000",
    "000000000001060c15223142baffffffffffffffffffffffffffffba423122150c06010000000000",
    "000000000002070f19283a4deeffffffffffffffffffffffffffffee4d3a28190f07020000000000",
    "00000000000208111d2d4156ffffffffffffffffffffffffffffffff56412d1d1108020000000000",
    "00000000000309121f31465cffffffffffffffffffffffffffffffff5c46311f1209030000000000",
    "000000000003091320324860ffffffffffffffffffffffffffffffff604832201309030000000000",
    "000000000003091320324860ffffffffffffffffffffffffffffffff604832201309030000000000",
    "00000000000309121f31465dffffffffffffffffffffffffffffffff5d46311f1209030000000000",
    "00000000000208111d2d4156ffffffffffffffffffffffffffffffff56412d1d1108020000000000",
    "000000000002070f19283a4deeffffffffffffffffffffffffffffee4d3a28190f07020000000000",
    "000000000001060c15223143bbffffffffffffffffffffffffffffbb433122150c06010000000000",
    "000000000001040a111c283746bef0fffffffffffffffffffff0be4637281c110a04010000000000",
    "00000000000003070d151f2b37434e5860666a6c6d6a6660584e43372b1f150d0703000000000000",
    "0000000000000105090f172029323b42484d505253504d48423b322920170f090501000000000000",
    "0000000000000003060a0f161c23292f3337393a3b3937332f29231c160f0a060300000000000000",
    "00000000000000010306090e12161b1e21242526272524211e1b16120e0906030100000000000000",
    "0000000000000000010305080a0d1012141617181818161412100d0a080503010000000000000000",
    "00000000000000000001030406080a0b0d0e0f0f100e0f0d0b0a0806040301000000000000000000",
    "00000000000000000000010203040506070809090909090706050403020100000000000000000000",
    "00000000000000000000000101020203030404040404040402030102000100000000000000000000",
};

TEST(GlowEffect, ApplyEffectMatchesTheGoldenShape)
{
    const auto image = ApplyGolden();
    if (std::getenv("ORN_PRINT_GLOW_GOLDEN") != nullptr)
        std::printf("%s", AlphaRows(image).c_str());

    ASSERT_EQ(image.getHeight(), static_cast<int>(std::size(kGoldenAlpha)));
    int worst = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const juce::String row(kGoldenAlpha[y]);
        ASSERT_EQ(row.length(), image.getWidth() * 2);
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int golden = row.substring(x * 2, x * 2 + 2).getHexValue32();
            const int actual = image.getPixelAt(x, y).getAlpha();
            worst = std::max(worst, std::abs(actual - golden));
            EXPECT_NEAR(actual, golden, 3) << "pixel " << x << ", " << y;
        }
    }
    RecordProperty("largest alpha difference", worst);
}

TEST(GlowEffect, ApplyEffectColoursTheGlowAndKeepsTheSource)
{
    const auto image = ApplyGolden();
    const auto source = GoldenSource();
    // Inside the shape: the source as it was (white, opaque).
    EXPECT_EQ(image.getPixelAt(20, 14).getARGB(), juce::Colours::white.getARGB());
    // Beside it: glow in the glow colour only.
    const auto glow = image.getPixelAt(8, 14);
    ASSERT_GT(glow.getAlpha(), 16);
    EXPECT_EQ(source.getPixelAt(8, 14).getAlpha(), 0);
    const auto unpremultiplied = glow; // getPixelAt undoes the premultiplication
    EXPECT_NEAR(unpremultiplied.getRed(), 255, 8);
    EXPECT_NEAR(unpremultiplied.getGreen(), 165, 8);
    EXPECT_NEAR(unpremultiplied.getBlue(), 0, 8);

    // An invalid source draws nothing.
    juce::Image target(juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    juce::Image none;
    PainterGlow(3).applyEffect(none, g, 1.0f, 1.0f);
    EXPECT_EQ(target.getPixelAt(4, 4).getARGB(), 0u);
}

// ---------------------------------------------------------------------------------------------
// DrawForPath: with size 2 and smoothness 3 the blur reaches m = 6 pixels; the area drawn is the
// path's bounds inside the clip widened by m + 1 = 7.

constexpr int kReach = 7;
const juce::Rectangle<int> kClip{60, 40, 80, 40};

struct Side
{
    const char* name;
    // A 10 x 10 square at distance d beside the clip.
    juce::Rectangle<float> (*square)(int d);
};

const Side kSides[] = {
    {"right", [](int d) { return juce::Rectangle<float>(float(kClip.getRight() + d), 50.0f, 10.0f, 10.0f); }},
    {"left", [](int d) { return juce::Rectangle<float>(float(kClip.getX() - d - 10), 50.0f, 10.0f, 10.0f); }},
    {"below", [](int d) { return juce::Rectangle<float>(90.0f, float(kClip.getBottom() + d), 10.0f, 10.0f); }},
    {"above", [](int d) { return juce::Rectangle<float>(90.0f, float(kClip.getY() - d - 10), 10.0f, 10.0f); }},
};

// How often the glow set its colour on the context: 0 when it stopped before drawing. (Images
// entirely outside the clip are skipped by the context itself, so counting them would not tell.)
int GlowDraws(juce::Rectangle<float> square)
{
    juce::Image target(juce::Image::ARGB, 200, 120, true, juce::SoftwareImageType());
    RecordingRenderer renderer(target);
    juce::Graphics g(renderer);
    g.reduceClipRegion(kClip);
    auto glow = PainterGlow(2);
    juce::Path path;
    path.addRectangle(square);
    glow.DrawForPath(g, path);
    return renderer.fills;
}

TEST(GlowEffectDrawForPath, DrawsNothingForAPathTwiceTheReachBesideTheClip)
{
    for (const auto& side : kSides)
    {
        SCOPED_TRACE(side.name);
        EXPECT_EQ(GlowDraws(side.square(2 * kReach)), 0);
        EXPECT_EQ(GlowDraws(side.square(2 * kReach + 5)), 0);
        EXPECT_EQ(GlowDraws(side.square(2 * kReach - 1)), 1);
        EXPECT_EQ(GlowDraws(side.square(0)), 1);
    }
}

TEST(GlowEffectDrawForPath, RendersTheReachableAreaAtThePhysicalScale)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        juce::Image target(juce::Image::ARGB, 400, 240, true, juce::SoftwareImageType());
        RecordingRenderer renderer(target);
        juce::Graphics g(renderer);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.reduceClipRegion(kClip);

        // Crosses the clip's right edge: the area stops m + 1 beyond it.
        juce::Path path;
        path.addRectangle(100.3f, 50.6f, 60.0f, 10.0f);
        auto glow = PainterGlow(2);
        glow.DrawForPath(g, path);

        ASSERT_EQ(renderer.images.size(), 1u);
        const juce::Rectangle<float> area(100.0f - kReach, 50.0f - kReach, 140.0f + kReach - (100.0f - kReach),
                                          61.0f + kReach - (50.0f - kReach));
        EXPECT_EQ(renderer.images[0].getWidth(), static_cast<int>(area.getWidth() * scale));
        EXPECT_EQ(renderer.images[0].getHeight(), static_cast<int>(area.getHeight() * scale));
        EXPECT_EQ(renderer.areas[0], area);

        // Orange glow around the path, nothing far away.
        const auto near = target.getPixelAt(static_cast<int>(102 * scale), static_cast<int>(47 * scale));
        EXPECT_GT(near.getAlpha(), 0);
        EXPECT_GT(near.getRed(), near.getBlue());
        EXPECT_EQ(target.getPixelAt(static_cast<int>(70 * scale), static_cast<int>(70 * scale)).getAlpha(), 0);
    }
}

TEST(GlowEffectDrawForPath, LeavesTheBlurRadiusAtTheGlowSize)
{
    // After drawing at scale 2 (blur radius 2 x size), applyEffect blurs with the size again.
    auto used = PainterGlow(3);
    {
        juce::Image target(juce::Image::ARGB, 200, 120, true, juce::SoftwareImageType());
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        juce::Path path;
        path.addEllipse(20.0f, 20.0f, 30.0f, 20.0f);
        used.DrawForPath(g, path);
    }
    auto source = GoldenSource();
    juce::Image a(juce::Image::ARGB, 40, 28, true, juce::SoftwareImageType());
    juce::Image b(juce::Image::ARGB, 40, 28, true, juce::SoftwareImageType());
    {
        juce::Graphics g(a);
        used.applyEffect(source, g, 1.0f, 1.0f);
    }
    {
        juce::Graphics g(b);
        PainterGlow(3).applyEffect(source, g, 1.0f, 1.0f);
    }
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(a.getPixelAt(x, y).getARGB(), b.getPixelAt(x, y).getARGB()) << x << ", " << y;
}
} // namespace
