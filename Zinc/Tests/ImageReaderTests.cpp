// The image reader: PNG (with and without alpha) and JPEG decode to the pixels they hold, GIF is
// refused;
// the damaged and oversized files are refused with a reason through every path that decodes
// images (the reader, the drawing reader, the image cache with its refusal log, the image
// store), and the size limits hold.
#include "ResourceTestSupport.h"

#include "Resources/ImageCache.h"
#include "Resources/ImageReader.h"
#include "Resources/Resources.h"
#include "Resources/SafeDrawingReader.h"
#include "Resources/SharedImageStore.h"

#include "HostileImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace Orn::Test
{
// Declared in Orn::Test, the namespace of HostileImage, so gtest finds it by argument-dependent
// lookup.
void PrintTo(const HostileImage& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace Orn::Test

namespace
{
using Orn::Test::HostileImage;
using Orn::Zinc::ImageReadLimits;
using Orn::Zinc::ReadImage;

// The largest difference of any channel between the two images' pixels (which must be of one
// size), unpremultiplied.
int LargestDifference(const juce::Image& a, const juce::Image& b)
{
    // b is read at a's coordinates, so b must be at least a's size.
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            // Each channel is compared separately; the largest absolute difference over all pixels
            // is kept.
            largest = std::max({largest, std::abs(p.getAlpha() - q.getAlpha()), std::abs(p.getRed() - q.getRed()),
                                std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue())});
        }
    return largest;
}

juce::Image JuceDecode(const std::string& bytes)
{
    // false means the stream does not copy the bytes, so bytes must outlive the stream.
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    // JUCE's own decoder serves as the reference for the pixels.
    return juce::ImageFileFormat::loadFrom(stream);
}

TEST(ImageReader, DecodesPngAndJpegToThePixelsTheyHoldAndRefusesGif)
{
    for (const bool alpha : {true, false})
    {
        const auto png = Orn::Test::NoisePng(24, 16, alpha);
        // A success is a valid image with an empty error string.
        const auto read = ReadImage(png.data(), png.size());
        ASSERT_TRUE(read.image.isValid()) << read.error;
        EXPECT_TRUE(read.error.isEmpty());
        EXPECT_EQ(read.image.getBounds(), juce::Rectangle<int>(24, 16));
        // Without alpha the image is RGB, with alpha ARGB.
        EXPECT_EQ(read.image.getFormat(), alpha ? juce::Image::ARGB : juce::Image::RGB);
        // The default is !alpha, so a missing property fails the check in both rounds.
        EXPECT_EQ(static_cast<bool>(read.image.getProperties()->getWithDefault("originalImageHadAlpha", !alpha)),
                  alpha);
        // Translucent pixels are kept premultiplied, as JUCE's own decoder keeps them.
        EXPECT_EQ(LargestDifference(read.image, JuceDecode(png)), 0) << "alpha " << alpha;
    }

    const auto jpeg = Orn::Test::NoiseJpeg(16, 16);
    const auto readJpeg = ReadImage(jpeg.data(), jpeg.size());
    ASSERT_TRUE(readJpeg.image.isValid()) << readJpeg.error;
    EXPECT_EQ(readJpeg.image.getBounds(), juce::Rectangle<int>(16, 16));
    // JPEG decoders can round differently, so up to 2 per channel is allowed where the PNG had to
    // match exactly.
    EXPECT_LE(LargestDifference(readJpeg.image, JuceDecode(jpeg)), 2);

    // JUCE's GIF reader writes past its buffers on damaged data: even a sound GIF is refused.
    const auto gif = Orn::Test::SmallGif();
    const auto readGif = ReadImage(gif.data(), gif.size());
    EXPECT_FALSE(readGif.image.isValid());
    // The exact reason text is checked, not just that an error exists.
    EXPECT_EQ(readGif.error, "GIF images are not read");
}

TEST(ImageReader, SizeLimitsAreCheckedBeforeDecoding)
{
    const auto png = Orn::Test::NoisePng(24, 16, true);
    ImageReadLimits limits;
    limits.maxWidth = 24;
    limits.maxHeight = 16;
    // Limits equal to the image's 24 x 16 still pass: they are inclusive.
    EXPECT_TRUE(ReadImage(png.data(), png.size(), limits).image.isValid());

    limits.maxWidth = 23;
    auto read = ReadImage(png.data(), png.size(), limits);
    EXPECT_FALSE(read.image.isValid());
    // The reason names the image's real size.
    EXPECT_TRUE(read.error.contains("24 x 16")) << read.error;

    limits.maxWidth = 24;
    limits.maxHeight = 15;
    // Height alone over its limit refuses the image too.
    EXPECT_FALSE(ReadImage(png.data(), png.size(), limits).image.isValid());

    ImageReadLimits bytes;
    // One byte under the file's size; the stream overload checks this limit.
    bytes.maxBytes = png.size() - 1;
    juce::MemoryInputStream stream(png.data(), png.size(), false);
    read = ReadImage(stream, bytes);
    EXPECT_FALSE(read.image.isValid());
    EXPECT_TRUE(read.error.contains("larger than")) << read.error;

    // Empty input, plain text and SVG text are each refused with a reason.
    for (const std::string text : {"", "hello", "<svg/>"})
    {
        read = ReadImage(text.data(), text.size());
        EXPECT_FALSE(read.image.isValid()) << text;
        EXPECT_TRUE(read.error.isNotEmpty()) << text;
    }
    // A file that does not exist gives an error string, not a null result alone.
    EXPECT_TRUE(Orn::Zinc::ReadImageFile(juce::File("/nonexistent/picture.png")).error.isNotEmpty());
}

class HostileImageTable : public ::testing::TestWithParam<HostileImage>
{
};

TEST_P(HostileImageTable, EveryImagePathRefusesItWithAReasonOrReadsItWhole)
{
    const auto& c = GetParam();

    // The reader first: decodes must match both a valid image and an empty error.
    const auto read = ReadImage(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(read.image.isValid(), c.decodes) << read.error;
    EXPECT_EQ(read.error.isEmpty(), c.decodes);
    if (c.decodes)
    {
        // Only the PNG of 24 x 16 pixels loses nothing of its pixels to its damage.
        EXPECT_EQ(read.image.getBounds(), juce::Rectangle<int>(24, 16));
        return;
    }

    // Bytes the reader refuses are refused when read as a drawing too.
    const auto drawing = Orn::Zinc::ReadDrawing(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(drawing.drawable, nullptr);
    EXPECT_TRUE(drawing.error.isNotEmpty());

    // The same bytes embedded in a drawing refuse the drawing.
    const auto svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
                     R"(<image width="4" height="4" xlink:href="data:image/png;base64,)"
                     + juce::Base64::toBase64(c.bytes.data(), c.bytes.size()).toStdString() + R"("/></svg>)";
    // The same bytes as a base64 data URI inside an <image> element; the refusal must name the
    // embedded image.
    const auto embedded = Orn::Zinc::ReadDrawing(svg.data(), svg.size());
    EXPECT_EQ(embedded.drawable, nullptr);
    EXPECT_TRUE(embedded.error.contains("embedded image")) << embedded.error;

    Orn::Test::TemporaryHome home;
    const auto folder = home.MakeFolder("Images");
    const auto path = "Hostile/" + c.name + ".png";
    // Written as "Hostile/<name>.png" so the cache and the store read it as a file.
    Orn::Test::WriteFile(folder.getChildFile(path), c.bytes);

    Orn::Zinc::Resources::Ptr resources(new Orn::Zinc::Resources());
    resources->AddPath(folder);
    Orn::Zinc::ImageCache::Ptr cache(new Orn::Zinc::ImageCache(resources));
    juce::StringArray logged;
    // logged lives in this scope, as long as cache, so the captured reference stays valid.
    cache->SetRefusalLog([&logged](const juce::String& line) { logged.add(line); });
    EXPECT_FALSE(cache->getImage(path).isValid());
    // Exactly one log line for one refused getImage.
    ASSERT_EQ(logged.size(), 1);
    // The line starts with the quoted path and "refused (", the reason following.
    EXPECT_TRUE(logged[0].startsWith("Image '" + path + "' refused (")) << logged[0];

    juce::String error;
    // The store fills the error string for a refused file.
    EXPECT_FALSE(Orn::Zinc::SharedImageStore::GetFromFile(folder.getChildFile(path), &error).isValid());
    EXPECT_TRUE(error.isNotEmpty());
}

// Each case is named by its own name field.
INSTANTIATE_TEST_SUITE_P(Cases, HostileImageTable, ::testing::ValuesIn(Orn::Test::HostileImages()),
                         [](const auto& info) { return info.param.name; });

TEST(ImageReader, EmbeddedImagesOfADrawingAreReadAndBoundedInSize)
{
    const auto png = Orn::Test::NoisePng(4, 4, true);
    const auto base64 = juce::Base64::toBase64(png.data(), png.size()).toStdString();
    // Builds a 20 x 20 drawing holding one 4 x 4 PNG with the given size attributes.
    const auto svg = [&base64](const std::string& size) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)"
               R"(<image )"
               + size + R"( xlink:href="data:image/png;base64,)" + base64 + R"("/></svg>)";
    };
    // No size at all, or 8 x 8, is accepted.
    for (const std::string size : {"", R"(width="8" height="8")"})
    {
        const auto text = svg(size);
        const auto read = Orn::Zinc::ReadDrawing(text.data(), text.size());
        EXPECT_NE(read.drawable, nullptr) << size << ": " << read.error;
    }
    // JUCE resamples the picture to the size it is drawn at.
    for (const std::string size : {R"(width="8193" height="8")", R"(width="8" height="0.5")", R"(height="-3")"})
    {
        const auto text = svg(size);
        const auto read = Orn::Zinc::ReadDrawing(text.data(), text.size());
        EXPECT_EQ(read.drawable, nullptr) << size;
        // Each of these sizes is refused with the same reason.
        EXPECT_TRUE(read.error.contains("embedded image drawn at a size")) << read.error;
    }
}
} // namespace
