// Lanczos image resampler: uniform colours survive every byte value, alpha handling, format and
// size limits, identity and positioning of the filter.
#include "ImageResampler/LanczosImageResampler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::LanczosImageResampler;

// Channel count doubles as the expected pixel stride; ARGB maps to 4, RGB to 3, and any other
// format (SingleChannel in these tests) to 1.
int BytesPerPixel(juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::ARGB: return 4;
        case juce::Image::RGB: return 3;
        default: return 1;
    }
}

const char* FormatName(juce::Image::PixelFormat format)
{
    switch (format)
    {
        case juce::Image::ARGB: return "ARGB";
        case juce::Image::RGB: return "RGB";
        default: return "SingleChannel";
    }
}

// Sets every pixel of image from bytes(x, y, channel), channels in memory order.
void Fill(juce::Image& image, const std::function<std::uint8_t(int, int, int)>& bytes)
{
    // getPixelPointer applies the line stride for each row, so any row padding is never written.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    const int channels = BytesPerPixel(image.getFormat());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto* pixel = data.getPixelPointer(x, y);
            for (int c = 0; c < channels; ++c)
                pixel[c] = bytes(x, y, c);
        }
}

// The channel is a byte offset inside the pixel, not a colour name, so ARGB alpha is read with
// kAlpha rather than a fixed index.
std::uint8_t Byte(const juce::Image& image, int x, int y, int channel)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    return data.getPixelPointer(x, y)[channel];
}

// All bytes of the image, row by row, without padding.
std::vector<std::uint8_t> Bytes(const juce::Image& image)
{
    // Copying pixel by pixel leaves out line padding, so two images with equal pixels compare
    // equal as vectors even if their strides differ.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    const int channels = BytesPerPixel(image.getFormat());
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                bytes.push_back(data.getPixelPointer(x, y)[c]);
    return bytes;
}

// The true argument clears the image, so bytes not set by Fill stay 0; the test on an empty ARGB
// image relies on this to get a fully transparent source.
juce::Image Make(juce::Image::PixelFormat format, int width, int height)
{
    return juce::Image(format, width, height, true, juce::SoftwareImageType());
}

// Reproducible noise.
std::uint8_t Noise(int x, int y, int c)
{
    // Each coordinate and the channel is multiplied by its own constant and XORed. Channel is
    // taken as c + 1 so that channel 0 still changes the hash. The shifts and multiply below fold
    // high bits into the low byte that is returned. The result depends only on (x, y, c), so every
    // run sees the same image.
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u
             ^ static_cast<std::uint32_t>(c + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::uint8_t>(h & 0xFF);
}

// Byte offset of alpha within an ARGB pixel in memory, taken from juce instead of assuming a
// position.
constexpr int kAlpha = juce::PixelARGB::indexA;

struct SizeCase
{
    const char* name;
    int sourceWidth, sourceHeight, width, height;
};

// "up" enlarges both axes, "down" shrinks both, and "mixed" shrinks the width (40 to 13) while
// enlarging the height (9 to 27). None of the ratios is an integer. The static vector is built
// once and then shared by the tests.
const std::vector<SizeCase>& ScaleCases()
{
    static const std::vector<SizeCase> cases = {
        {"up", 37, 23, 90, 61},
        {"down", 37, 23, 11, 7},
        {"mixed", 40, 9, 13, 27},
    };
    return cases;
}

// ---------------------------------------------------------------------------------------------

TEST(LanczosImageResampler, UniformOpaqueImagesKeepEveryByteValue)
{
    // 3 formats times 3 sizes times 256 values gives 2304 resamples, so every byte value passes
    // through every format and scale direction.
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
        for (const auto& size : ScaleCases())
            for (int value = 0; value < 256; ++value)
            {
                SCOPED_TRACE(std::string(FormatName(format)) + " " + size.name + " value " + std::to_string(value));
                // Every channel gets a different byte so that swapped channels show.
                const auto colour = [format, value](int c) -> std::uint8_t {
                    // Opaque alpha means the premultiplied colour bytes equal the intended colour.
                    // Other channels are offset by 85 per channel: value 200 gives 200, 29 (285 &
                    // 0xFF) and 114 (370 & 0xFF).
                    if (format == juce::Image::ARGB && c == kAlpha)
                        return 255;
                    return static_cast<std::uint8_t>((value + 85 * c) & 0xFF);
                };
                auto source = Make(format, size.sourceWidth, size.sourceHeight);
                Fill(source, [&](int, int, int c) { return colour(c); });

                const auto result = LanczosImageResampler::Resample(source, size.width, size.height);
                ASSERT_TRUE(result.isValid());
                const int channels = BytesPerPixel(format);
                // Mismatches are counted instead of asserted one by one, so a failing value
                // reports one line instead of thousands; ASSERT_EQ then stops at the first failing
                // value.
                int wrong = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                        for (int c = 0; c < channels; ++c)
                            wrong += Byte(result, x, y, c) != colour(c) ? 1 : 0;
                ASSERT_EQ(wrong, 0);
            }
}

TEST(LanczosImageResampler, KeepsTheSourceFormatAndSize)
{
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
    {
        SCOPED_TRACE(FormatName(format));
        auto source = Make(format, 20, 10);
        Fill(source, Noise);
        // 20x10 to 33x17 enlarges both axes by non-integer ratios.
        const auto result = LanczosImageResampler::Resample(source, 33, 17);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.getFormat(), format);
        EXPECT_EQ(result.getWidth(), 33);
        EXPECT_EQ(result.getHeight(), 17);
        const juce::Image::BitmapData data(result, juce::Image::BitmapData::readOnly);
        // A stride equal to the channel count shows the result was not widened, for example RGB
        // was not stored as 4 bytes per pixel.
        EXPECT_EQ(data.pixelStride, BytesPerPixel(format));
    }
}

TEST(LanczosImageResampler, LeavesTheSourceUnchanged)
{
    // Semi-transparent pixels are un-premultiplied for filtering: not in the caller's image.
    auto source = Make(juce::Image::ARGB, 16, 12);
    Fill(source, [](int x, int y, int c) -> std::uint8_t {
        // OR with 1 makes alpha at least 1, and taking the colour modulo alpha + 1 keeps each
        // colour byte at or below alpha, which is valid premultiplied data. For example, alpha 7
        // and noise 200 give 200 % 8 = 0.
        const auto alpha = static_cast<std::uint8_t>(Noise(x, y, kAlpha) | 1);
        return c == kAlpha ? alpha : static_cast<std::uint8_t>(Noise(x, y, c) % (alpha + 1));
    });
    const auto before = Bytes(source);
    // 16x12 to 7x30 shrinks one axis and enlarges the other.
    ASSERT_TRUE(LanczosImageResampler::Resample(source, 7, 30).isValid());
    EXPECT_EQ(Bytes(source), before);
}

TEST(LanczosImageResampler, OpaqueArgbColoursEqualTheRgbResult)
{
    for (const auto& size : ScaleCases())
    {
        SCOPED_TRACE(size.name);
        auto argb = Make(juce::Image::ARGB, size.sourceWidth, size.sourceHeight);
        auto rgb = Make(juce::Image::RGB, size.sourceWidth, size.sourceHeight);
        Fill(argb, [](int x, int y, int c) -> std::uint8_t { return c == kAlpha ? 255 : Noise(x, y, c); });
        Fill(rgb, [](int x, int y, int c) -> std::uint8_t {
            // The same colour byte for the same colour component.
            const int component = c == juce::PixelRGB::indexR   ? juce::PixelARGB::indexR
                                  : c == juce::PixelRGB::indexG ? juce::PixelARGB::indexG
                                                                : juce::PixelARGB::indexB;
            return Noise(x, y, component);
        });

        const auto fromArgb = LanczosImageResampler::Resample(argb, size.width, size.height);
        const auto fromRgb = LanczosImageResampler::Resample(rgb, size.width, size.height);
        ASSERT_TRUE(fromArgb.isValid());
        ASSERT_TRUE(fromRgb.isValid());

        const juce::Image::BitmapData a(fromArgb, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(fromRgb, juce::Image::BitmapData::readOnly);
        int different = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
            {
                const auto* p = a.getPixelPointer(x, y);
                const auto* q = b.getPixelPointer(x, y);
                // Opaque input must stay exactly opaque after filtering.
                EXPECT_EQ(p[kAlpha], 255);
                different += p[juce::PixelARGB::indexR] != q[juce::PixelRGB::indexR] ? 1 : 0;
                different += p[juce::PixelARGB::indexG] != q[juce::PixelRGB::indexG] ? 1 : 0;
                different += p[juce::PixelARGB::indexB] != q[juce::PixelRGB::indexB] ? 1 : 0;
            }
        EXPECT_EQ(different, 0);
    }
}

TEST(LanczosImageResampler, TransparentPixelsComeOutAsZeroBytes)
{
    // Left third opaque noise, the rest fully transparent (premultiplied: all bytes 0).
    for (const auto& size : ScaleCases())
    {
        SCOPED_TRACE(size.name);
        auto source = Make(juce::Image::ARGB, size.sourceWidth, size.sourceHeight);
        // The opaque strip is 12 columns for "up" and "down" (37 / 3) and 13 for "mixed" (40 / 3).
        const int opaqueWidth = size.sourceWidth / 3;
        Fill(source, [opaqueWidth](int x, int y, int c) -> std::uint8_t {
            if (x >= opaqueWidth)
                return 0;
            return c == kAlpha ? 255 : Noise(x, y, c);
        });

        const auto result = LanczosImageResampler::Resample(source, size.width, size.height);
        ASSERT_TRUE(result.isValid());
        int transparent = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
            {
                const int alpha = Byte(result, x, y, kAlpha);
                for (int c = 0; c < 4; ++c)
                    if (c != kAlpha)
                    {
                        // Valid premultiplied output: no colour byte above alpha.
                        ASSERT_LE(Byte(result, x, y, c), alpha) << "at " << x << "," << y;
                        // Fully transparent output must carry no colour, not just colour at or
                        // below alpha.
                        if (alpha == 0)
                            ASSERT_EQ(Byte(result, x, y, c), 0) << "at " << x << "," << y;
                    }
                transparent += alpha == 0 ? 1 : 0;
            }
        // The far right lies beyond the filter's reach of the opaque part.
        EXPECT_GT(transparent, 0);
        // The top-right destination pixel centre maps far from the strip: for "mixed", (12.5) * 40
        // / 13 - 0.5 is about 37.96 source columns, while the opaque part ends at column 12.
        EXPECT_EQ(Byte(result, size.width - 1, 0, kAlpha), 0);
    }

    // Make clears the image, so this source is transparent throughout, and every output byte,
    // colour and alpha, must be 0.
    auto empty = Make(juce::Image::ARGB, 25, 25);
    const auto result = LanczosImageResampler::Resample(empty, 60, 9);
    ASSERT_TRUE(result.isValid());
    for (const auto byte : Bytes(result))
        ASSERT_EQ(byte, 0);
}

TEST(LanczosImageResampler, SameSizeGivesTheSameBytes)
{
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel})
    {
        SCOPED_TRACE(FormatName(format));
        auto source = Make(format, 31, 17);
        Fill(source, [format](int x, int y, int c) -> std::uint8_t {
            return format == juce::Image::ARGB && c == kAlpha ? 255 : Noise(x, y, c);
        });
        // Same width and height must reproduce the source byte for byte, whatever the format.
        const auto result = LanczosImageResampler::Resample(source, 31, 17);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(Bytes(result), Bytes(source));
    }
}

TEST(LanczosImageResampler, SamplesAtPixelCentres)
{
    // A horizontal ramp: destination pixel x shows the source at (x + 0.5) / scale - 0.5. A
    // half-pixel slip shifts the whole row by several byte values.
    constexpr int sourceWidth = 64;
    auto source = Make(juce::Image::SingleChannel, sourceWidth, 4);
    // The ramp steps by 4 per column, so values run from 0 to 252 and never wrap.
    Fill(source, [](int x, int, int) { return static_cast<std::uint8_t>(x * 4); });

    // 160 enlarges by 2.5, and 40 shrinks by 0.625.
    for (const int width : {160, 40})
    {
        SCOPED_TRACE(width);
        const auto result = LanczosImageResampler::Resample(source, width, 4);
        ASSERT_TRUE(result.isValid());
        const double scale = static_cast<double>(width) / sourceWidth;
        // Reach in source pixels: 4 when enlarging, widened by 1 / scale when shrinking; for width
        // 40 it is 6.4.
        const double support = 4.0 / std::min(scale, 1.0);
        for (int x = 0; x < width; ++x)
        {
            // Source position of the destination pixel centre. For width 160 and x 40, 40.5 / 2.5
            // - 0.5 = 15.7, so the expected byte is 62.8 give or take 1.
            const double at = (x + 0.5) / scale - 0.5;
            // Pixels whose filter window crosses either edge are skipped. For width 160, x 10 maps
            // to 3.7, and 3.7 - 4 < 0 skips it.
            if (at - support < 0.0 || at + support > sourceWidth - 1)
                continue; // the clamped border bends the ramp
            EXPECT_NEAR(Byte(result, x, 2, 0), at * 4.0, 1.0) << "at x " << x;
        }
    }
}

// valid is the expected isValid() of the result; sizes are checked only when it is true.
struct LimitCase
{
    const char* name;
    int sourceWidth, sourceHeight;
    int width, height;
    bool valid;
};

// Gives googletest a readable value to print for a failing parameter instead of its raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty fixture, only needed so TEST_P can take LimitCase parameters.
class LanczosImageResamplerLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(LanczosImageResamplerLimits, RefusesOutOfRangeSizes)
{
    const auto& c = GetParam();
    auto source = Make(juce::Image::ARGB, c.sourceWidth, c.sourceHeight);
    Fill(source, [](int x, int y, int ch) -> std::uint8_t { return ch == kAlpha ? 255 : Noise(x, y, ch); });
    const auto result = LanczosImageResampler::Resample(source, c.width, c.height);
    ASSERT_EQ(result.isValid(), c.valid);
    if (c.valid)
    {
        EXPECT_EQ(result.getWidth(), c.width);
        EXPECT_EQ(result.getHeight(), c.height);
    }
}

// The table puts the accepted side length at 16384 and the refused one at 16385, for both source
// and target and both axes. It also covers zero and negative targets and 1x1 at either end. The
// last argument makes each case's name field the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Table, LanczosImageResamplerLimits,
                         ::testing::Values(LimitCase{"source_16384x1", 16384, 1, 100, 1, true},
                                           LimitCase{"source_1x16384", 1, 16384, 1, 100, true},
                                           LimitCase{"source_16385x1", 16385, 1, 100, 1, false},
                                           LimitCase{"source_1x16385", 1, 16385, 1, 100, false},
                                           LimitCase{"target_width_0", 10, 10, 0, 5, false},
                                           LimitCase{"target_height_0", 10, 10, 5, 0, false},
                                           LimitCase{"target_negative", 10, 10, -3, 5, false},
                                           LimitCase{"target_16384", 2, 2, 16384, 1, true},
                                           LimitCase{"target_16385", 2, 2, 16385, 1, false},
                                           LimitCase{"one_pixel_up", 1, 1, 9, 4, true},
                                           LimitCase{"to_one_pixel", 30, 20, 1, 1, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(LanczosImageResampler, NullSourceGivesNull)
{
    // A default-constructed juce::Image has no pixel data; the result must be invalid, not an
    // image of the requested size.
    EXPECT_FALSE(LanczosImageResampler::Resample(juce::Image(), 10, 10).isValid());
}
} // namespace
