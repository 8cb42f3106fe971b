// Lanczos image resampling of interface images beside libswscale (SWS_LANCZOS, 4 lobes), ARGB
// (memory order B, G, R, A on little-endian hosts, swscale's BGRA):
//   3420 x 2100 -> 1140 x 700 (largest editor back to the default size) and
//   1140 x 700 -> 1368 x 840 (the default size to 1.2 times).
// "Ours" makes a new image per call, filter set-up included; swscale runs once with a prepared
// context (the pure scaling cost) and once with the context made per call (set-up included).
#include "ImageResampler/LanczosImageResampler.h"

#include <benchmark/benchmark.h>

// The FFmpeg headers declare C functions, so they are included with C linkage.
extern "C"
{
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace
{
using Orn::Zinc::LanczosImageResampler;

struct Sizes
{
    int sourceWidth, sourceHeight, width, height;
};

// This is a factor of 3 down on both axes: 3420 / 1140 = 2100 / 700 = 3.
constexpr Sizes kDown{3420, 2100, 1140, 700};
constexpr Sizes kUp{1140, 700, 1368, 840};

// Opaque noise with some soft-edged transparent areas, premultiplied like every ARGB image.
juce::Image MakeSource(int width, int height)
{
    // The image is not cleared, since the loop below writes every byte of every pixel.
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    // A fixed seed gives the same noise on every run, so results stay comparable between runs.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A linear congruential step; the unsigned type makes it wrap modulo 2^32.
            state = state * 1664525u + 1013904223u;
            // Tiles of 64 x 64 whose tile row plus tile column is a multiple of 5 get an alpha
            // ramp along x. For example, x = 10, y = 10 lies in tile (0, 0) and gets alpha 40,
            // while x = 70 lies in tile (1, 0) and stays at 255.
            const int alpha = ((x / 64 + y / 64) % 5 == 0) ? static_cast<int>((x * 4) & 0xFF) : 255;
            auto* p = data.getPixelPointer(x, y);
            for (int c = 0; c < 4; ++c)
            {
                const int v = static_cast<int>((state >> (8 * c)) & 0xFF);
                // Colour bytes are scaled by alpha so that none exceeds it: v = 200 at alpha 40
                // becomes 31. The alpha byte takes the ramp value.
                p[c] = static_cast<std::uint8_t>(c == juce::PixelARGB::indexA ? alpha : v * alpha / 255);
            }
        }
    return image;
}

void Ours(benchmark::State& state, Sizes sizes)
{
    const auto source = MakeSource(sizes.sourceWidth, sizes.sourceHeight);
    for (auto _ : state)
    {
        auto result = LanczosImageResampler::Resample(source, sizes.width, sizes.height);
        benchmark::DoNotOptimize(result);
    }
    // Items are output pixels, so the rate compares across both sizes.
    state.SetItemsProcessed(state.iterations() * sizes.width * sizes.height);
}

struct SwsBuffers
{
    // sourceImage must be declared before source, since members are built in declaration order and
    // the bitmap data reads the image.
    explicit SwsBuffers(Sizes sizes)
        : sourceImage(MakeSource(sizes.sourceWidth, sizes.sourceHeight)),
          source(sourceImage, juce::Image::BitmapData::readOnly),
          dest(static_cast<size_t>(sizes.width) * static_cast<size_t>(sizes.height) * 4)
    {
        // BGRA is packed, so only plane 0 is set; the other entries stay null and zero.
        sourceLines[0] = source.getLinePointer(0);
        sourceStrides[0] = source.lineStride;
        destLines[0] = dest.data();
        // Destination rows are packed tightly at 4 bytes per pixel: 1140 * 4 = 4560 bytes per row
        // for the downscale.
        destStrides[0] = sizes.width * 4;
    }

    juce::Image sourceImage;
    juce::Image::BitmapData source;
    std::vector<std::uint8_t> dest;
    const std::uint8_t* sourceLines[4] = {};
    int sourceStrides[4] = {};
    std::uint8_t* destLines[4] = {};
    int destStrides[4] = {};
};

SwsContext* MakeContext(Sizes sizes)
{
    // The first parameter sets the Lanczos lobe count; the second is left at swscale's default.
    const double lanczosLobes[2] = {4.0, SWS_PARAM_DEFAULT};
    return sws_getContext(sizes.sourceWidth, sizes.sourceHeight, AV_PIX_FMT_BGRA, sizes.width, sizes.height,
                          AV_PIX_FMT_BGRA, SWS_LANCZOS, nullptr, nullptr, lanczosLobes);
}

void Swscale(benchmark::State& state, Sizes sizes)
{
    SwsBuffers buffers(sizes);
    SwsContext* context = MakeContext(sizes);
    if (context == nullptr)
    {
        // Returning before the loop reports the benchmark as an error instead of timing nothing.
        state.SkipWithError("sws_getContext failed");
        return;
    }
    for (auto _ : state)
    {
        // One call scales the whole source, as a single slice from row 0 over all sourceHeight
        // rows.
        const int rows = sws_scale(context, buffers.sourceLines, buffers.sourceStrides, 0, sizes.sourceHeight,
                                   buffers.destLines, buffers.destStrides);
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.SetItemsProcessed(state.iterations() * sizes.width * sizes.height);
}

void SwscaleWithSetup(benchmark::State& state, Sizes sizes)
{
    SwsBuffers buffers(sizes);
    for (auto _ : state)
    {
        // Context creation and release sit inside the loop, so the filter set-up is timed with
        // every call.
        SwsContext* context = MakeContext(sizes);
        const int rows = sws_scale(context, buffers.sourceLines, buffers.sourceStrides, 0, sizes.sourceHeight,
                                   buffers.destLines, buffers.destStrides);
        benchmark::DoNotOptimize(rows);
        benchmark::ClobberMemory();
        sws_freeContext(context);
    }
    state.SetItemsProcessed(state.iterations() * sizes.width * sizes.height);
}
} // namespace

BENCHMARK_CAPTURE(Ours, Down_3420x2100_to_1140x700, kDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, Down_3420x2100_to_1140x700, kDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleWithSetup, Down_3420x2100_to_1140x700, kDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Up_1140x700_to_1368x840, kUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Swscale, Up_1140x700_to_1368x840, kUp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwscaleWithSetup, Up_1140x700_to_1368x840, kUp)->Unit(benchmark::kMillisecond);
