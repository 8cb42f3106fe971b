#pragma once

// Damaged and oversized PNG, JPEG and GIF files (GIF is refused whole; its cases stay so that every
// path keeps refusing what JUCE's GIF reader mishandles) for the tests of every path that decodes images
// (the image reader, the drawing reader, the image cache, the image store) and the fuzz seeds:
// each must be refused with a reason, without a crash and without allocating what it declares.
// Any thread.

#include <juce_graphics/juce_graphics.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orn::Test
{
struct HostileImage
{
    std::string name;
    std::string bytes;
    // Damage that leaves every pixel there (a bad CRC of an ancillary chunk, no IEND): the image is
    // read whole. Otherwise it is refused.
    bool decodes = false;
};

inline void AppendBigEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// A PNG chunk with its length and CRC.
inline std::string PngChunk(const char* type, const std::string& data)
{
    std::string chunk;
    AppendBigEndian32(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    AppendBigEndian32(chunk, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                              static_cast<uInt>(body.size()))));
    return chunk;
}

inline std::string PngSignature()
{
    return std::string("\x89PNG\r\n\x1a\n", 8);
}

inline std::string PngHeader(std::uint32_t width, std::uint32_t height)
{
    std::string data;
    AppendBigEndian32(data, width);
    AppendBigEndian32(data, height);
    data += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, not interlaced
    return PngChunk("IHDR", data);
}

// A PNG of noise (so that its image data does not shrink to nothing), written by JUCE.
inline std::string NoisePng(int width, int height, bool alpha)
{
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint32>(random.nextInt()))
                                 .withAlpha(alpha ? static_cast<juce::uint8>(random.nextInt(256)) : juce::uint8{255}));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

inline std::string NoiseJpeg(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Random random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt())));
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

// The offsets of the chunks of a PNG (after the signature), each chunk's start.
inline std::vector<std::size_t> PngChunkStarts(const std::string& png)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 8; at + 8 <= png.size();)
    {
        starts.push_back(at);
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const std::size_t length =
            (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
        at += 12 + length;
    }
    return starts;
}

// A sound 2 x 2 GIF of a black and a white diagonal (global palette black, white).
inline std::string SmallGif()
{
    return std::string("GIF89a\x02\x00\x02\x00\x80\x00\x00"
                       "\x00\x00\x00\xff\xff\xff"
                       ",\x00\x00\x00\x00\x02\x00\x02\x00\x00"
                       "\x02\x03\x0c\x10\x05\x00;",
                       6 + 7 + 6 + 10 + 6 + 1);
}

// The damaged files: the first five were each enough to crash a program or to have it allocate
// gigabytes through JUCE's own readers.
inline std::vector<HostileImage> HostileImages()
{
    std::vector<HostileImage> cases;
    // libpng refuses it ("PNG file corrupted by ASCII conversion").
    cases.push_back({"PngSignatureOnly", std::string("\x89\x50\x4e\x47\xdc", 5)});
    const auto png = NoisePng(24, 16, true);
    const auto starts = PngChunkStarts(png);
    // libpng reads the header, then runs out of image data.
    cases.push_back({"PngCutInItsImageData", png.substr(0, starts[1] + 20)});
    // SOI and an SOF0 with a zero sampling factor: libjpeg divides by it unless its error handler
    // leaves.
    cases.push_back(
        {"JpegZeroSamplingFactor", std::string("\xff\xd8\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x00\x00"
                                               "\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\xff\xd9",
                                               27)});
    cases.push_back({"GifOf65535x65535",
                     std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00", 23)});
    cases.push_back({"PngOf30000x30000", PngSignature() + PngHeader(30000, 30000)
                                             + PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9))
                                             + PngChunk("IEND", "")});

    // PNG: cut inside and after each chunk, a bad CRC in each chunk, zero and huge sizes.
    for (std::size_t i = 0; i < starts.size(); ++i)
    {
        const auto type = png.substr(starts[i] + 4, 4);
        const bool last = i + 1 == starts.size();
        // Once all image data is there, a cut leaves every pixel.
        const bool pixelsRead = type == "IEND";
        cases.push_back({"PngCutIn" + type, png.substr(0, starts[i] + 6), pixelsRead});
        if (!last)
            cases.push_back(
                {"PngCutAfter" + type, png.substr(0, starts[i + 1]), png.substr(starts[i + 1] + 4, 4) == "IEND"});
        // libpng skips an ancillary chunk (lower-case first letter) whose CRC is wrong, and never
        // reads the CRC of IEND.
        auto badCrc = png;
        const auto end = last ? png.size() : starts[i + 1];
        badCrc[end - 1] = static_cast<char>(badCrc[end - 1] ^ 0x5a);
        cases.push_back({"PngBadCrcIn" + type, badCrc, (type[0] >= 'a' && type[0] <= 'z') || type == "IEND"});
    }
    cases.push_back({"PngCutInTheSignature", png.substr(0, 6)});
    const auto imageData = png.substr(starts[1]);
    cases.push_back({"PngOfWidth0", PngSignature() + PngHeader(0, 16) + imageData});
    cases.push_back({"PngOfHeight0", PngSignature() + PngHeader(24, 0) + imageData});
    cases.push_back({"PngOf8193x1", PngSignature() + PngHeader(8193, 1) + imageData});
    cases.push_back({"PngOf4294967295x1", PngSignature() + PngHeader(0xffffffffu, 1) + imageData});
    // Within the limits, but far more pixels than its image data can hold.
    cases.push_back({"PngOf8192x8192WithLittleData", PngSignature() + PngHeader(8192, 8192) + imageData});

    // JPEG: cut at a third and two thirds, huge and zero sizes in a real frame header.
    const auto jpeg = NoiseJpeg(16, 16);
    cases.push_back({"JpegSoiOnly", jpeg.substr(0, 2)});
    cases.push_back({"JpegCutInItsHeaders", jpeg.substr(0, jpeg.size() / 3)});
    cases.push_back({"JpegCutInItsImageData", jpeg.substr(0, jpeg.size() - 40)});
    const auto frame = jpeg.find("\xff\xc0");
    if (frame != std::string::npos)
    {
        auto huge = jpeg;
        huge.replace(frame + 5, 4, std::string("\xff\xdc\xff\xdc", 4)); // 65500 x 65500
        cases.push_back({"JpegOf65500x65500", huge});
        auto zero = jpeg;
        zero.replace(frame + 5, 4, std::string("\x00\x00\x00\x10", 4));
        cases.push_back({"JpegOfHeight0", zero});
    }

    // GIF: zero and huge screens and images, cut short, no image at all.
    const auto gif = SmallGif();
    auto zeroScreen = gif;
    zeroScreen.replace(6, 4, std::string(4, '\0'));
    cases.push_back({"GifScreenOf0x0", zeroScreen});
    auto hugeImage = gif;
    hugeImage.replace(19 + 5, 4, std::string("\xff\xff\x02\x00", 4));
    cases.push_back({"GifImageOf65535x2InAScreenOf2x2", hugeImage});
    auto zeroImage = gif;
    zeroImage.replace(19 + 5, 4, std::string(4, '\0'));
    cases.push_back({"GifImageOf0x0", zeroImage});
    // Found by fuzzing: JUCE's reader shifts by the LZW code size unchecked (and overruns its
    // stack of codes on damaged LZW data).
    for (const char size : {'\x00', '\x01', '\x09', '\x49'})
    {
        auto codeSize = gif;
        codeSize[29] = size;
        cases.push_back({"GifCodeSizeOf" + std::to_string(static_cast<int>(size)) + "Bits", codeSize});
    }
    cases.push_back({"GifCutBeforeItsImageData", gif.substr(0, 29)});
    cases.push_back({"GifCutInItsScreen", gif.substr(0, 9)});
    cases.push_back({"GifCutInItsPalette", gif.substr(0, 16)});
    cases.push_back({"GifWithoutAnImage", gif.substr(0, 19) + ";"});
    cases.push_back({"GifSignatureOnly", std::string("GIF8")});
    return cases;
}
} // namespace Orn::Test
