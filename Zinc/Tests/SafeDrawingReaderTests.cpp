#include "Resources/SafeDrawingReader.h"

#include "HostileDrawings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Orn::Test
{
void PrintTo(const HostileDrawing& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace Orn::Test

namespace
{
using Orn::Zinc::DrawingReadLimits;
using Orn::Zinc::ReadDrawing;

// The drawing painted into an image: how many pixels it covers.
int CoveredPixels(juce::Drawable& drawing)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        drawing.draw(g, 1.0f);
    }
    int covered = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            covered += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return covered;
}

class HostileDrawingTable : public ::testing::TestWithParam<Orn::Test::HostileDrawing>
{
};

// The work a drawing costs is bounded by the reader's caps, not measured in time: a refused one
// names the cap that stopped it, a drawn one holds no more than the caps allow.
TEST_P(HostileDrawingTable, GivesNoDrawingOrADrawingOfWhatIsValidWithinTheCaps)
{
    const auto& c = GetParam();
    const DrawingReadLimits limits;
    auto read = ReadDrawing(c.bytes.getData(), c.bytes.getSize(), limits);
    ASSERT_EQ(read.drawable != nullptr, c.drawn) << read.error;
    EXPECT_EQ(read.error.isEmpty(), c.drawn);
    if (c.refusal != nullptr)
        EXPECT_TRUE(read.error.contains(c.refusal)) << read.error;
    if (c.drawn)
    {
        EXPECT_NE(dynamic_cast<juce::DrawableComposite*>(read.drawable.get()), nullptr);
        EXPECT_GT(CoveredPixels(*read.drawable), 0);
        const auto work = Orn::Test::MeasureWork(*read.drawable);
        EXPECT_LE(work.drawables, limits.maxExpandedElements);
        EXPECT_LE(work.pathElements, limits.maxExpandedPathBytes);
    }
}

// The caps are what refuses the large drawings: lowered below a drawing's size, they refuse it.
TEST(SafeDrawingReader, ElementAndPathDataCapsBoundTheDrawing)
{
    const auto path = Orn::Test::LongPath(4096);
    DrawingReadLimits limits;
    EXPECT_NE(ReadDrawing(path.data(), path.size(), limits).drawable, nullptr);
    limits.maxExpandedPathBytes = 4000;
    EXPECT_TRUE(ReadDrawing(path.data(), path.size(), limits).error.contains("too much path data"));

    const auto chain = Orn::Test::SvgOpen() + Orn::Test::UseChainBody(10) + "</svg>";
    limits = {};
    const auto read = ReadDrawing(chain.data(), chain.size(), limits);
    ASSERT_NE(read.drawable, nullptr) << read.error;
    limits.maxExpandedElements = Orn::Test::MeasureWork(*read.drawable).drawables / 2;
    EXPECT_TRUE(ReadDrawing(chain.data(), chain.size(), limits).error.contains("too many elements"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDrawingTable, ::testing::ValuesIn(Orn::Test::HostileDrawings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeDrawingReader, ReadsImagesAndSvgDocumentsAndRefusesTheRestWithAReason)
{
    juce::Image dot(juce::Image::ARGB, 6, 4, true);
    dot.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream png;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(dot, png));
    auto image = ReadDrawing(png.getData(), png.getDataSize());
    auto* drawableImage = dynamic_cast<juce::DrawableImage*>(image.drawable.get());
    ASSERT_NE(drawableImage, nullptr);
    EXPECT_EQ(drawableImage->getImage().getWidth(), 6);

    const std::string svg = Orn::Test::SvgOpen() + R"(<rect width="4" height="4"/></svg>)";
    juce::MemoryInputStream stream(svg.data(), svg.size(), false);
    EXPECT_NE(Orn::Zinc::ReadSvgDrawing(stream), nullptr);
    juce::MemoryInputStream pngStream(png.getData(), png.getDataSize(), false);
    EXPECT_EQ(Orn::Zinc::ReadSvgDrawing(pngStream), nullptr); // an image is no SVG drawing

    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"no SVG document", "<html/>"},
        {"document type", R"(<!DOCTYPE svg [<!ENTITY a "b">]><svg xmlns="http://www.w3.org/2000/svg">&a;</svg>)"},
    };
    for (const auto& [what, text] : refused)
    {
        const auto read = ReadDrawing(text.data(), text.size());
        EXPECT_EQ(read.drawable, nullptr) << what;
        EXPECT_TRUE(read.error.isNotEmpty()) << what;
    }

    // Coordinates within the limit draw; beyond it, either sign, the drawing is refused.
    const auto path = [](const char* x) { return Orn::Test::SvgOpen() + "<path d=\"M0 0 L" + x + " 4 L4 4\"/></svg>"; };
    for (const char* x : {"1000000", "-1000000"})
        EXPECT_NE(ReadDrawing(path(x).data(), path(x).size()).drawable, nullptr) << x;
    for (const char* x : {"1000100", "-10000000", "2222222222222222222222"})
    {
        const auto read = ReadDrawing(path(x).data(), path(x).size());
        EXPECT_EQ(read.drawable, nullptr) << x;
        EXPECT_TRUE(read.error.contains("coordinates beyond")) << x << ": " << read.error;
    }

    // Only numbers that place or size something count; a scale counts as one.
    const std::string named = Orn::Test::SvgOpen() + R"(<rect id="r12345678" width="4" height="4"/></svg>)";
    EXPECT_NE(ReadDrawing(named.data(), named.size()).drawable, nullptr);
    const std::string scaled =
        Orn::Test::SvgOpen() + R"svg(<g transform="scale(1e7)"><rect width="1" height="1"/></g></svg>)svg";
    EXPECT_TRUE(ReadDrawing(scaled.data(), scaled.size()).error.contains("in \"transform\""));

    // A stream is read no further than one byte past the limit.
    DrawingReadLimits small;
    small.maxBytes = svg.size() - 1;
    juce::MemoryInputStream tooLong(svg.data(), svg.size(), false);
    const auto cut = ReadDrawing(tooLong, small);
    EXPECT_EQ(cut.drawable, nullptr);
    EXPECT_TRUE(cut.error.contains("larger than")) << cut.error;
    EXPECT_EQ(tooLong.getPosition(), static_cast<juce::int64>(svg.size()));
}

// References that multiply: allowed while the expanded drawing stays within the element limit.
TEST(SafeDrawingReader, ReferencesAreCountedAsCopiesOfTheirTargets)
{
    // Three levels, each naming the one before twice: 2^3 rectangles and the groups and uses.
    std::string body = Orn::Test::SvgOpen() + R"(<defs><rect id="d0" width="1" height="1"/>)";
    for (int i = 1; i <= 3; ++i)
        body += "<g id=\"d" + std::to_string(i) + "\"><use xlink:href=\"#d" + std::to_string(i - 1)
                + "\"/><use xlink:href=\"#d" + std::to_string(i - 1) + "\"/></g>";
    body += R"(</defs><use xlink:href="#d3"/></svg>)";

    DrawingReadLimits limits;
    EXPECT_NE(ReadDrawing(body.data(), body.size(), limits).drawable, nullptr);
    limits.maxExpandedElements = 20;
    const auto refused = ReadDrawing(body.data(), body.size(), limits);
    EXPECT_EQ(refused.drawable, nullptr);
    EXPECT_TRUE(refused.error.contains("too many elements")) << refused.error;

    // Path data counts once per copy: a short path named 200 times is as much as a long one.
    const std::string shortPath = Orn::Test::LongPath(1000);
    const auto d = shortPath.substr(shortPath.find("d=\""));
    std::string copies = Orn::Test::SvgOpen() + "<defs><path id=\"p\" " + d.substr(0, d.find("/>")) + "/></defs>";
    for (int i = 0; i < 200; ++i)
        copies += R"(<use xlink:href="#p"/>)";
    copies += "</svg>";
    EXPECT_NE(ReadDrawing(copies.data(), copies.size(), DrawingReadLimits()).drawable, nullptr);
    DrawingReadLimits tight;
    tight.maxExpandedPathBytes = 150 * 1000;
    const auto tooMuch = ReadDrawing(copies.data(), copies.size(), tight);
    EXPECT_EQ(tooMuch.drawable, nullptr);
    EXPECT_TRUE(tooMuch.error.contains("path data")) << tooMuch.error;
}
} // namespace
