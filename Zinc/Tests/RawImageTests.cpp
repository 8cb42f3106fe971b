// Raw images served from a mapped archive: used in place of the PNG when well formed, checked
// against the entry, read without a copy, and copied before the first write so the archive file
// never changes.
#include "ResourceTestSupport.h"

#include "Resources/ImageCache.h"
#include "Resources/MemoryMappedCoreGraphicsImage.h"
#include "Resources/MemoryMappedPNGFormat.h"
#include "Resources/Pak.h"
#include "Resources/Resources.h"
#include "Resources/SharedImageStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace
{
using Orn::Test::Bytes;
using Orn::Test::MakePng;
using Orn::Test::ReadFile;
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::ImageCache;
using Orn::Zinc::MemoryMappedCoreGraphicsImage;
using Orn::Zinc::MemoryMappedPNGFormat;
using Orn::Zinc::Pak;
using Orn::Zinc::Resources;

// Premultiplied BGRA pixels of a width x height raw image, distinct per pixel.
std::string RawPixels(int width, int height)
{
    // Each pixel is four bytes: 0x10 * x, 0x20 * y + 1, 0x30 and an alpha of 0xFF, except the last
    // column, which gets 0x80. Pixel (0, 1) is therefore 00 21 30 FF, and a 3 x 2 image gives 24
    // bytes.
    std::string pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto alpha = static_cast<char>(x == width - 1 ? 0x80 : 0xFF);
            pixels += {static_cast<char>(0x10 * x), static_cast<char>(0x20 * y + 1), 0x30, alpha};
        }
    return pixels;
}

std::string RawEntry(int width, int height, std::uint8_t hasAlpha, const std::string& pixels)
{
    // The width and height, one byte flagging alpha, then the pixel bytes, with no check that the
    // pixels match the size.
    return Bytes().I32(width).I32(height).Byte(hasAlpha).Text(pixels).Data();
}

MemoryMappedCoreGraphicsImage* RawData(const juce::Image& image)
{
    // Null when the image holds ordinary pixel data, which is how the tests tell a decoded PNG
    // from a raw image.
    return dynamic_cast<MemoryMappedCoreGraphicsImage*>(image.getPixelData());
}

// The image's pixels, row by row, as stored in the raw format.
std::string PixelBytes(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::string bytes;
    for (int y = 0; y < image.getHeight(); ++y)
        bytes.append(reinterpret_cast<const char*>(data.getLinePointer(y)), static_cast<size_t>(image.getWidth()) * 4);
    return bytes;
}

// Every PNG is filled with this one colour, so a magenta pixel shows the PNG was decoded rather
// than the raw entry.
const juce::Colour kPngColour = juce::Colours::magenta;

class RawImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops images left in the shared store by earlier tests, so each test loads from its own
        // archive.
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();

        const auto packed = mHome.MakeFolder("packed");
        auto put = [&packed](const char* path, const std::string& content) {
            WriteFile(packed.getChildFile(path), content);
        };
        // The cache is asked for the .png path and should use the .raw entry with the same stem
        // when it is valid. Each fallback entry below differs from a valid one in one way.
        put("Images/icon.png", MakePng(3, 2, kPngColour));
        put("Images/icon.raw", RawEntry(3, 2, 1, RawPixels(3, 2)));
        put("Images/flat.png", MakePng(3, 2, kPngColour));
        put("Images/flat.raw", RawEntry(3, 2, 0, RawPixels(3, 2)));
        put("Images/plain.png", MakePng(2, 2, kPngColour));
        put("Images/huge.png", MakePng(2, 2, kPngColour));
        // The header claims 20000 pixels across, but only four are stored.
        put("Images/huge.raw", RawEntry(20000, 1, 1, RawPixels(4, 1)));
        put("Images/tall.png", MakePng(2, 2, kPngColour));
        // Zero width, a height of 16385 and no pixels.
        put("Images/tall.raw", RawEntry(0, 16385, 1, ""));
        put("Images/short.png", MakePng(2, 2, kPngColour));
        // 20 of the 24 pixel bytes, one pixel short.
        put("Images/short.raw", RawEntry(3, 2, 1, RawPixels(3, 2).substr(0, 20)));
        put("Images/stub.png", MakePng(2, 2, kPngColour));
        // Only five bytes in all.
        put("Images/stub.raw", std::string("\3\0\0\0\2", 5));
        put("Images/negative.png", MakePng(2, 2, kPngColour));
        put("Images/negative.raw", RawEntry(-1, 2, 1, RawPixels(3, 2)));
        // No PNG beside it; it is loaded through LoadRawImage directly.
        put("Images/empty.raw", RawEntry(0, 5, 1, ""));

        mArchive = mHome.GetHome().getChildFile("Res.pak");
        ASSERT_TRUE(Pak::Build(packed, mArchive));
        // Kept so that tests can show the archive file is byte-for-byte unchanged after images are
        // written.
        mArchiveBytes = ReadFile(mArchive);

        mResources = new Resources();
        mResources->AddPath(mArchive);
        mSource = std::make_unique<MemoryMappedPNGFormat>();
        // A source of its own for the tests that call LoadRawImage or inspect the mapping
        // directly.
        ASSERT_TRUE(mSource->AddArchive(mArchive));
    }

    void TearDown() override { Orn::Zinc::SharedImageStore::ReleaseUnusedImages(); }

    // A cache over the archive with the raw-image source installed.
    ImageCache::Ptr MakeCache()
    {
        ImageCache::Ptr cache(new ImageCache(mResources));
        // Each cache gets a separate source over the same archive, so dropping the cache leaves
        // mSource alone.
        auto source = std::make_unique<MemoryMappedPNGFormat>();
        EXPECT_TRUE(source->AddArchive(mArchive));
        cache->SetRawImageSource(std::move(source));
        return cache;
    }

    bool PointsIntoMapping(const juce::Image& image) const
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        // True when the pixel pointer lies within the first archive's mapped range, so the image
        // reads straight from the file mapping.
        const auto& mapping = *mSource->GetArchives().front().mapping;
        const auto* begin = static_cast<const juce::uint8*>(mapping.getData());
        return data.data >= begin && data.data < begin + mapping.getSize();
    }

    TemporaryHome mHome;
    juce::File mArchive;
    std::string mArchiveBytes;
    Resources::Ptr mResources;
    std::unique_ptr<MemoryMappedPNGFormat> mSource;
};

TEST_F(RawImageTest, RawEntryIsServedInPlaceOfThePng)
{
    auto cache = MakeCache();

    const auto icon = cache->getImage("Images/icon.png");
    ASSERT_TRUE(icon.isValid());
    ASSERT_NE(RawData(icon), nullptr);
    EXPECT_TRUE(RawData(icon)->IsMapped());
    EXPECT_EQ(icon.getWidth(), 3);
    EXPECT_EQ(icon.getHeight(), 2);
    EXPECT_EQ(icon.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(PixelBytes(icon), RawPixels(3, 2));
    EXPECT_TRUE(icon.getProperties()->getWithDefault("originalImageHadAlpha", false).isBool());
    // The alpha byte of 1 surfaces as the originalImageHadAlpha property holding a bool true.
    EXPECT_TRUE(static_cast<bool>(icon.getProperties()->getWithDefault("originalImageHadAlpha", false)));

    const auto flat = cache->getImage("Images/flat.png");
    ASSERT_NE(RawData(flat), nullptr);
    // The default here is true, so only a stored false passes: the alpha byte of 0 in flat.raw.
    EXPECT_FALSE(static_cast<bool>(flat.getProperties()->getWithDefault("originalImageHadAlpha", true)));

    // Cached like any other image.
    EXPECT_EQ(cache->getImage("Images/icon.png").getPixelData(), icon.getPixelData());
}

TEST_F(RawImageTest, WithoutTheSourceThePngIsDecoded)
{
    // No raw-image source is installed, so the PNG is decoded and the first pixel is magenta.
    ImageCache cache(mResources);
    const auto icon = cache.getImage("Images/icon.png");
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(RawData(icon), nullptr);
    EXPECT_EQ(icon.getPixelAt(0, 0), kPngColour);
}

struct FallbackCase
{
    const char* name;
    const char* pngPath;
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

class RawImageFallback : public RawImageTest, public ::testing::WithParamInterface<FallbackCase>
{
};

TEST_P(RawImageFallback, PngIsDecodedInstead)
{
    auto cache = MakeCache();
    // Each bad or missing raw entry must give the 2 x 2 magenta PNG instead, with no mapped pixel
    // data.
    const auto image = cache->getImage(GetParam().pngPath);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(RawData(image), nullptr);
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getPixelAt(1, 1), kPngColour);
}

const FallbackCase kFallbacks[] = {
    {"NoRawEntry", "Images/plain.png"},          {"WidthTooLarge", "Images/huge.png"},
    {"HeightTooLarge", "Images/tall.png"},       {"PixelsShorterThanTheSize", "Images/short.png"},
    {"ShorterThanTheHeader", "Images/stub.png"}, {"NegativeWidth", "Images/negative.png"},
};

INSTANTIATE_TEST_SUITE_P(BadOrMissingRaw, RawImageFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawImageTest, LoadRawImageSearchesTheArchivesInOrder)
{
    const auto otherFolder = mHome.MakeFolder("other");
    WriteFile(otherFolder.getChildFile("Images/other.raw"), RawEntry(1, 1, 1, RawPixels(1, 1)));
    const auto other = mHome.GetHome().getChildFile("Other.pak");
    ASSERT_TRUE(Pak::Build(otherFolder, other));

    MemoryMappedPNGFormat source;
    // A missing file is refused, and the archives added after it still work.
    EXPECT_FALSE(source.AddArchive(mHome.GetHome().getChildFile("Absent.pak")));
    ASSERT_TRUE(source.AddArchive(other));
    ASSERT_TRUE(source.AddArchive(mArchive));

    // Entries are found in whichever archive holds them; a name in different case, ICON.raw, is
    // not found.
    EXPECT_EQ(source.LoadRawImage("Images/icon.raw").getWidth(), 3);
    EXPECT_EQ(source.LoadRawImage("Images/other.raw").getWidth(), 1);
    EXPECT_FALSE(source.LoadRawImage("Images/plain.raw").isValid());
    EXPECT_FALSE(source.LoadRawImage("Images/ICON.raw").isValid());
}

// JUCE has no zero-sized image: an entry of zero width loads as no image, without an assertion.
TEST_F(RawImageTest, ZeroWidthImageLoadsAsNoImage)
{
    EXPECT_FALSE(mSource->LoadRawImage("Images/empty.raw").isValid());
}

TEST_F(RawImageTest, ReadingPointsIntoTheMapping)
{
    const auto image = mSource->LoadRawImage("Images/icon.raw");
    ASSERT_NE(RawData(image), nullptr);

    EXPECT_TRUE(PointsIntoMapping(image));
    // Pixel (0, 1) is stored as 00 21 30 FF; read as blue, green, red, alpha, that is red 0x30,
    // green 0x21, blue 0.
    EXPECT_EQ(image.getPixelAt(0, 1), juce::Colour(0x30, 0x21, 0x00));
    EXPECT_TRUE(RawData(image)->IsMapped());
}

TEST_F(RawImageTest, DrawingWorksAndLeavesTheArchiveUnchanged)
{
    auto cache = MakeCache();
    auto image = cache->getImage("Images/icon.png");
    ASSERT_NE(RawData(image), nullptr);

    {
        // Drawing needs write access, which turns the image's pixel data into a private copy
        // before anything is written.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::blue);
        g.setColour(juce::Colours::yellow);
        g.fillRect(0, 0, 1, 1);
    }

    EXPECT_FALSE(RawData(image)->IsMapped());
    EXPECT_FALSE(PointsIntoMapping(image));
    EXPECT_EQ(image.getPixelAt(2, 1), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::yellow);

    // Neither the file nor a fresh load from the mapping sees the drawing.
    EXPECT_EQ(ReadFile(mArchive), mArchiveBytes);
    EXPECT_EQ(PixelBytes(mSource->LoadRawImage("Images/icon.raw")), RawPixels(3, 2));
}

TEST_F(RawImageTest, WriteAccessCopiesThePixelsFirst)
{
    auto image = mSource->LoadRawImage("Images/icon.raw");
    ASSERT_NE(RawData(image), nullptr);

    {
        // Taking readWrite access alone, before any write, already ends the mapping; the copy
        // starts with the same 24 bytes, 3 x 2 pixels x 4.
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
        EXPECT_FALSE(RawData(image)->IsMapped());
        EXPECT_EQ(std::memcmp(data.data, RawPixels(3, 2).data(), 24), 0);
    }

    image.setPixelAt(1, 0, juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(1, 0), juce::Colours::red);
    // Pixel (1, 0) occupies bytes 4 to 7, so from byte 8 on the image must still match the raw
    // entry.
    EXPECT_EQ(PixelBytes(image).substr(8), RawPixels(3, 2).substr(8));
    EXPECT_EQ(ReadFile(mArchive), mArchiveBytes);
}

TEST_F(RawImageTest, CopiesShareTheMappingUntilWritten)
{
    const auto original = mSource->LoadRawImage("Images/icon.raw");
    // createCopy gives a new pixel data object that still reads from the mapping.
    auto copy = original.createCopy();
    ASSERT_NE(RawData(copy), nullptr);
    EXPECT_NE(copy.getPixelData(), original.getPixelData());
    EXPECT_TRUE(RawData(copy)->IsMapped());
    EXPECT_EQ(PixelBytes(copy), RawPixels(3, 2));

    copy.setPixelAt(0, 0, juce::Colours::green);
    // Writing to the copy unmaps only the copy; the original keeps reading the archive.
    EXPECT_TRUE(RawData(original)->IsMapped());
    EXPECT_EQ(PixelBytes(original), RawPixels(3, 2));

    // A copy of a written image carries the change.
    const auto copyOfCopy = copy.createCopy();
    EXPECT_EQ(copyOfCopy.getPixelAt(0, 0), juce::Colours::green);
    EXPECT_EQ(ReadFile(mArchive), mArchiveBytes);
}

TEST_F(RawImageTest, ImagesOutliveTheirSource)
{
    auto cache = MakeCache();
    const auto image = cache->getImage("Images/icon.png");
    ASSERT_NE(RawData(image), nullptr);

    // The cache, its source and mSource are all released; the image must still read its pixels
    // afterwards.
    cache->SetRawImageSource(nullptr);
    cache = nullptr;
    mSource.reset();

    EXPECT_EQ(PixelBytes(image), RawPixels(3, 2));
}

TEST_F(RawImageTest, MappedConstructorRefusesPixelsOutsideTheEntryOrFile)
{
    const auto mapping = mSource->GetArchives().front().mapping;
    const auto mappedSize = static_cast<std::int64_t>(mapping->getSize());
    // The entry's offset and size within the archive file, the same pair form used for the bad
    // ranges below.
    const auto icon = mSource->GetArchives().front().archive->GetFileInfo("Images/icon.raw");

    const std::pair<std::int64_t, std::int64_t> bad[] = {
        {mappedSize - 5, 100},         // past the end of the file
        {icon.first, icon.second - 1}, // entry one byte short
        {-1, -1},                      // cannot be opened
    };
    for (const auto& entry : bad)
    {
        // Width 3, height 2, alpha on; a range the mapping cannot serve leaves the image unmapped,
        // holding 24 zero bytes.
        const juce::Image image(
            juce::ImagePixelData::Ptr(new MemoryMappedCoreGraphicsImage(mapping, mArchive, entry, 3, 2, true)));
        EXPECT_FALSE(RawData(image)->IsMapped()) << entry.first;
        EXPECT_EQ(PixelBytes(image), std::string(24, '\0')) << entry.first;
    }

    // The exact entry range maps and reads back the raw pixels.
    const juce::Image fits(
        juce::ImagePixelData::Ptr(new MemoryMappedCoreGraphicsImage(mapping, mArchive, icon, 3, 2, true)));
    EXPECT_TRUE(RawData(fits)->IsMapped());
    EXPECT_EQ(PixelBytes(fits), RawPixels(3, 2));
}
} // namespace
