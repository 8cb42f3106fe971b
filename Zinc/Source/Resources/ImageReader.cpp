#include "Resources/ImageReader.h"

#include <png.h>

// jpeglib.h needs the size types declared before it.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace Orn::Zinc
{
namespace
{
// Deflate spends at least two bits on a copy of at most 258 bytes: no stream of n bytes inflates
// to more than about 1032 times n (plus a little for the stream's own framing).
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 1024;
// The libjpeg working memory (a progressive image's coefficients) and its scans.
constexpr long kMaxJpegMemory = 256L * 1024 * 1024;
constexpr int kMaxJpegScans = 1000;

const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const unsigned char* p) noexcept
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int BigEndian16(const unsigned char* p) noexcept
{
    return (p[0] << 8) | p[1];
}

ImageReadResult Refuse(const juce::String& reason)
{
    return {juce::Image(), reason};
}

// Empty when width x height is within the limits, else why not.
juce::String CheckSize(std::int64_t width, std::int64_t height, const ImageReadLimits& limits)
{
    if (width <= 0 || height <= 0)
        return "no pixels (" + juce::String(width) + " x " + juce::String(height) + ")";
    if (width > limits.maxWidth || height > limits.maxHeight)
        return "declares " + juce::String(width) + " x " + juce::String(height) + " pixels, more than "
               + juce::String(limits.maxWidth) + " x " + juce::String(limits.maxHeight);
    return {};
}

// Multiplies the colour of every pixel of an ARGB image by its alpha, as JUCE keeps them.
void Premultiply(juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* p = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x, p += pixels.pixelStride)
        {
            if (p[3] == 255)
                continue;
            // JUCE's own arithmetic, so that pixels match those JUCE's decoder makes.
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(p);
            pixel->setARGB(p[3], p[2], p[1], p[0]);
            pixel->premultiply();
        }
    }
}

// PNG ------------------------------------------------------------------------------------------

// The IHDR size and format, then the chunks up to IEND (a file cut short ends the walk): the image
// data they hold must be enough to inflate to the declared pixels.
juce::String CheckPngHeader(const unsigned char* data, std::size_t size, const ImageReadLimits& limits)
{
    if (size < 8 + 8 + 13 || BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return "no PNG header";
    const auto* header = data + 16;
    const std::int64_t width = BigEndian32(header);
    const std::int64_t height = BigEndian32(header + 4);
    if (const auto error = CheckSize(width, height, limits); error.isNotEmpty())
        return error;

    const int bitDepth = header[8];
    int channels = 0;
    switch (header[9])
    {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return "an unknown PNG colour type";
    }
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        return "an unknown PNG bit depth";

    std::uint64_t imageData = 0;
    for (std::size_t at = 8; at + 8 <= size;)
    {
        const std::uint64_t length = BigEndian32(data + at);
        if (length > 0x7fffffffu)
            return "a PNG chunk longer than the format allows";
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            imageData += std::min<std::uint64_t>(length, size - at - 8);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + static_cast<std::size_t>(length);
    }

    const auto rowBits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(channels * bitDepth);
    const auto pixelBytes = static_cast<std::uint64_t>(height) * ((rowBits + 7) / 8);
    if (imageData * kMaxInflateRatio + kInflateSlack < pixelBytes)
        return "too little PNG image data for " + juce::String(width) + " x " + juce::String(height) + " pixels";
    return {};
}

ImageReadResult ReadPng(const unsigned char* data, std::size_t size, const ImageReadLimits& limits)
{
    if (const auto error = CheckPngHeader(data, size, limits); error.isNotEmpty())
        return Refuse(error);

    // The simplified API catches libpng's errors itself and reports them in `message`.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const auto failed = [&png](const char* stage) {
        const juce::String reason = juce::String("damaged PNG (") + stage + ": " + juce::String(png.message) + ")";
        png_image_free(&png);
        return Refuse(reason);
    };
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return failed("header");
    if (const auto error = CheckSize(png.width, png.height, limits); error.isNotEmpty())
    {
        png_image_free(&png);
        return Refuse(error);
    }

    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, static_cast<int>(png.width),
                      static_cast<int>(png.height), false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        if (png_image_finish_read(&png, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
            return failed("pixels");
    }
    png_image_free(&png);

    if (alpha)
        Premultiply(image);
    image.getProperties()->set("originalImageHadAlpha", alpha);
    return {image, {}};
}

// JPEG -----------------------------------------------------------------------------------------

bool IsFrameMarker(int marker) noexcept
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The size of the first frame header (SOF), walking the markers before it.
juce::String CheckJpegHeader(const unsigned char* data, std::size_t size, const ImageReadLimits& limits)
{
    std::size_t at = 2;
    for (;;)
    {
        while (at < size && data[at] != 0xff)
            ++at;
        while (at < size && data[at] == 0xff)
            ++at;
        if (at >= size)
            return "no JPEG frame header";
        const int marker = data[at++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
            continue; // no length
        if (marker == 0xd9 || marker == 0xda)
            return "no JPEG frame header before the image data";
        if (at + 2 > size)
            return "no JPEG frame header";
        const auto length = static_cast<std::size_t>(BigEndian16(data + at));
        if (IsFrameMarker(marker))
        {
            if (length < 8 || at + 7 > size)
                return "a damaged JPEG frame header";
            return CheckSize(BigEndian16(data + at + 5), BigEndian16(data + at + 3), limits);
        }
        if (length < 2)
            return "a damaged JPEG marker";
        at += length;
    }
}

// libjpeg's error handler: keeps the message and jumps back into the reader's step that failed.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning (damaged or missing data that libjpeg would fill in) fails the image too; nothing is
// printed.
void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0)
        (*info->err->error_exit)(info);
}

void JpegOutputMessage(j_common_ptr) {}

// Stops an image with more scans than any real one (each scan passes over the whole image).
void JpegProgress(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
    {
        info->err->msg_code = JERR_BAD_PROGRESSION;
        (*info->err->error_exit)(info);
    }
}

// The steps between which libjpeg may jump out. Each holds no object with a destructor, so a
// jump skips nothing; false when libjpeg failed (the message is in errors).
bool JpegBegin(jpeg_decompress_struct& info, JpegErrors& errors, jpeg_progress_mgr& progress, const unsigned char* data,
               std::size_t size)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegMemory;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    return true;
}

bool JpegStart(jpeg_decompress_struct& info, JpegErrors& errors)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_start_decompress(&info);
    return true;
}

bool JpegPixels(jpeg_decompress_struct& info, JpegErrors& errors, unsigned char* pixels, int lineStride)
{
    if (setjmp(errors.jump) != 0)
        return false;
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.output_scanline) * lineStride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

ImageReadResult ReadJpeg(const unsigned char* data, std::size_t size, const ImageReadLimits& limits)
{
    if (const auto error = CheckJpegHeader(data, size, limits); error.isNotEmpty())
        return Refuse(error);

    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegEmitMessage;
    errors.manager.output_message = JpegOutputMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;

    juce::String reason;
    juce::Image image;
    if (!JpegBegin(info, errors, progress, data, size) || !JpegStart(info, errors))
        reason = "damaged JPEG (" + juce::String(errors.message) + ")";
    else if (const auto error = CheckSize(info.output_width, info.output_height, limits); error.isNotEmpty())
        reason = error;
    else if (info.output_components != 3)
        reason = "a JPEG in an unknown colour layout";
    else
    {
        image = juce::Image(juce::Image::RGB, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                            false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        if (pixels.pixelStride != 3 || !JpegPixels(info, errors, pixels.data, pixels.lineStride))
            reason = "damaged JPEG (" + juce::String(errors.message) + ")";
    }
    jpeg_destroy_decompress(&info);

    if (reason.isNotEmpty())
        return Refuse(reason);
    image.getProperties()->set("originalImageHadAlpha", false);
    return {image, {}};
}

} // namespace

ImageKind GetImageKind(const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return ImageKind::None;
    if (size >= 4 && std::memcmp(bytes, kPngSignature, 4) == 0)
        return ImageKind::Png;
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8)
        return ImageKind::Jpeg;
    if (size >= 3 && std::memcmp(bytes, "GIF", 3) == 0)
        return ImageKind::Gif;
    return ImageKind::None;
}

ImageReadResult ReadImage(const void* data, std::size_t size, const ImageReadLimits& limits)
{
    if (data == nullptr || size == 0)
        return Refuse("empty");
    if (size > limits.maxBytes)
        return Refuse("larger than " + juce::String(static_cast<juce::int64>(limits.maxBytes)) + " bytes");

    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (GetImageKind(data, size))
    {
        case ImageKind::Png:
            if (size < sizeof(kPngSignature) || std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) != 0)
                return Refuse("a damaged PNG signature");
            return ReadPng(bytes, size, limits);
        case ImageKind::Jpeg: return ReadJpeg(bytes, size, limits);
        case ImageKind::Gif:
            // JUCE's GIF reader writes past its buffers on damaged LZW data; nothing shipped is a GIF.
            return Refuse("GIF images are not read");
        case ImageKind::None: break;
    }
    return Refuse("no PNG, JPEG or GIF image");
}

ImageReadResult ReadImage(juce::InputStream& stream, const ImageReadLimits& limits)
{
    juce::MemoryBlock bytes;
    const auto wanted = static_cast<ssize_t>(std::min<std::size_t>(limits.maxBytes, 1u << 30)) + 1;
    stream.readIntoMemoryBlock(bytes, wanted);
    return ReadImage(bytes.getData(), bytes.getSize(), limits);
}

ImageReadResult ReadImageFile(const juce::File& file, const ImageReadLimits& limits)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return Refuse("cannot be opened (" + stream.getStatus().getErrorMessage() + ")");
    return ReadImage(stream, limits);
}
} // namespace Orn::Zinc
