/*
 * Blurs images in place by repeated box filtering, first along each row and then down each column,
 * and draws a blurred copy through JUCE's effect hook. Each pass builds running (prefix) sums, so
 * a window's total costs one subtraction whatever the radius. BuildWindows precomputes each
 * position's window bounds and reciprocal, and BlurImage rebuilds these tables only when the
 * radius, size or channel count changes. applyEffect copies the source into a reused image, blurs
 * it and draws it. The alpha gain is applied only by the vertical passes.
 */
#include "Graphics/BlurEffect.h"

#include <algorithm>
#include <cstring>

namespace Orn::Zinc
{
namespace
{
// Columns of bytes handled together by a vertical pass (keeps its running sums in cache).
constexpr int kStripBytes = 256;

// Truncates sum × reciprocal toward zero; the sums here are never negative, so this floors.
// Example: a sum of 5 over a window of 3 gives 1.67, stored as 1.
inline uint8_t Average(int32_t sum, float reciprocal) noexcept
{
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(sum) * reciprocal));
}

// Limited to 0...255; with a gain of 1 the same as Average.
inline uint8_t AverageWithGain(int32_t sum, float reciprocal, float gain) noexcept
{
    const float v = static_cast<float>(sum) * reciprocal * gain;
    // A negative product or a NaN fails v > 0 and yields 0; a product of 300 is clamped to 255.
    return static_cast<uint8_t>(v > 0.0f ? static_cast<int>(std::min(v, 255.0f)) : 0);
}
} // namespace

// The radius is kept at 0 or more; passes come straight from the Quality value, and GetPasses
// raises anything below 1 to 1.
BlurEffect::BlurEffect(int r, Quality p, float gain)
    : passes(static_cast<int>(p)), radius(juce::jmax(0, r)), alphaGain(gain)
{
}

// Fills, for each position, its bounds into the prefix sums and one over the window length.
// Example: length 5 and r 1 give x = 0 → (0, 1, 1), x = 2 → (0, 3, 1/3) and x = 4 → (2, 4, 1/2).
void BlurEffect::BuildWindows(Windows& windows, int length, int r)
{
    windows.start.resize(static_cast<size_t>(length));
    windows.end.resize(static_cast<size_t>(length));
    windows.reciprocal.resize(static_cast<size_t>(length));
    if (length < 2)
        return; // such an axis is not blurred along

    // With r at least length, every window already starts at 0 and ends at length − 1, and
    // clamping keeps x + r within int range.
    r = std::min(r, length); // a larger radius gives the same windows
    for (int x = 0; x < length; ++x)
    {
        const int start = std::max(0, x - r - 1);
        const int end = std::min(x + r, length - 1);
        windows.start[static_cast<size_t>(x)] = start;
        windows.end[static_cast<size_t>(x)] = end;
        windows.reciprocal[static_cast<size_t>(x)] = 1.0f / static_cast<float>(end - start);
    }
}

// The window of position x holds the values after start(x) up to end(x), so the first value of a
// row or column contributes to no output. Positions whose window lies wholly inside the line all
// share the window length 2r + 1 and are computed without the tables.
template <int Channels, int GainChannel>
void BlurEffect::Blur(juce::Image::BitmapData& data)
{
    const int width = data.width;
    const int height = data.height;
    const int numPasses = GetPasses();
    const size_t rowBytes = static_cast<size_t>(width) * Channels;

    if (width > 1)
    {
        sums.resize(rowBytes);
        // Clamped the same way as in BuildWindows, so the inner formula agrees with the tables.
        const int r = std::min(radius, width);
        const int firstInner = r + 1;   // first x with x - r - 1 >= 0
        const int endInner = width - r; // one past the last x with x + r <= width - 1
        const float innerReciprocal = 1.0f / static_cast<float>(2 * r + 1);
        const auto edge = [this](uint8_t* line, const int32_t* s, int x) {
            const int32_t* high = s + static_cast<size_t>(rows.end[static_cast<size_t>(x)]) * Channels;
            const int32_t* low = s + static_cast<size_t>(rows.start[static_cast<size_t>(x)]) * Channels;
            const float reciprocal = rows.reciprocal[static_cast<size_t>(x)];
            uint8_t* out = line + static_cast<size_t>(x) * Channels;
            for (int c = 0; c < Channels; ++c)
                out[c] = Average(high[c] - low[c], reciprocal);
        };

        for (int y = 0; y < height; ++y)
        {
            uint8_t* line = data.getLinePointer(y);
            for (int pass = 0; pass < numPasses; ++pass)
            {
                int32_t* s = sums.data();
                int32_t running[Channels] = {}; // kept in registers, not reloaded from s
                // Each pass turns the whole row into prefix sums first, so the averages below can
                // overwrite line in place without reading an already blurred value.
                for (size_t k = 0; k < rowBytes; k += Channels)
                    for (int c = 0; c < Channels; ++c)
                        s[k + static_cast<size_t>(c)] = running[c] += line[k + static_cast<size_t>(c)];

                // Only when 2r + 1 < width is each edge zone clamped on one side alone: left-zone
                // windows end before the last pixel, and right-zone windows start at or after 0.
                // Otherwise the lambda reads every bound from the tables.
                if (firstInner < endInner)
                {
                    // Left edge: windows start at 0. Inside: full windows. Right edge: windows
                    // end at the last position.
                    const size_t ahead = static_cast<size_t>(r) * Channels;
                    // The byte offsets keep the channel. A pixel's window ends r pixels ahead and
                    // starts r + 1 behind, giving the length 2r + 1.
                    const size_t behind = static_cast<size_t>(r + 1) * Channels;
                    const size_t kInner = static_cast<size_t>(firstInner) * Channels;
                    const size_t kEnd = static_cast<size_t>(endInner) * Channels;
                    const float* reciprocal = rows.reciprocal.data();
                    // s[k % Channels] is the prefix at pixel 0 of the same channel, where every
                    // left-edge window starts.
                    for (size_t k = 0; k < kInner; ++k)
                        line[k] = Average(s[k + ahead] - s[k % Channels], reciprocal[k / Channels]);
                    for (size_t k = kInner; k < kEnd; ++k)
                        line[k] = Average(s[k + ahead] - s[k - behind], innerReciprocal);
                    // The last pixel's prefix sums, where every right-edge window ends.
                    const int32_t* last = s + rowBytes - Channels;
                    for (size_t k = kEnd; k < rowBytes; ++k)
                        line[k] = Average(last[k % Channels] - s[k - behind], reciprocal[k / Channels]);
                }
                else
                {
                    for (int x = 0; x < width; ++x)
                        edge(line, s, x);
                }
            }
        }
    }

    if (height > 1)
    {
        // Strips hold whole pixels (255 bytes for RGB, 256 otherwise), so byte j of a strip is
        // always channel j % Channels.
        const size_t stripBytes = static_cast<size_t>(kStripBytes / Channels) * Channels;
        // Gain per byte of a strip: the alpha gain on the gain channel, 1 elsewhere.
        float laneGain[kStripBytes];
        // With GainChannel −1 no lane matches and every gain is 1. The gain is applied on every
        // vertical pass, so with High the alpha byte is scaled three times, with clamping after
        // each pass.
        for (size_t j = 0; j < stripBytes; ++j)
            laneGain[j] = static_cast<int>(j % Channels) == GainChannel ? alphaGain : 1.0f;

        // Prefix sums down each column of the strip, with row y at y × stripBytes; the last strip
        // may use fewer than stripBytes of each row.
        sums.resize(static_cast<size_t>(height) * stripBytes);
        for (size_t k0 = 0; k0 < rowBytes; k0 += stripBytes)
        {
            const size_t n = std::min(stripBytes, rowBytes - k0);
            for (int pass = 0; pass < numPasses; ++pass)
            {
                const uint8_t* first = data.getLinePointer(0) + k0;
                for (size_t j = 0; j < n; ++j)
                    sums[j] = first[j];
                for (int y = 1; y < height; ++y)
                {
                    const uint8_t* line = data.getLinePointer(y) + k0;
                    const int32_t* previous = sums.data() + static_cast<size_t>(y - 1) * stripBytes;
                    int32_t* current = sums.data() + static_cast<size_t>(y) * stripBytes;
                    for (size_t j = 0; j < n; ++j)
                        current[j] = previous[j] + line[j];
                }

                for (int y = 0; y < height; ++y)
                {
                    const int32_t* high =
                        sums.data() + static_cast<size_t>(columns.end[static_cast<size_t>(y)]) * stripBytes;
                    const int32_t* low =
                        sums.data() + static_cast<size_t>(columns.start[static_cast<size_t>(y)]) * stripBytes;
                    const float reciprocal = columns.reciprocal[static_cast<size_t>(y)];
                    uint8_t* out = data.getLinePointer(y) + k0;
                    for (size_t j = 0; j < n; ++j)
                        out[j] = AverageWithGain(high[j] - low[j], reciprocal, laneGain[j]);
                }
            }
        }
    }
}

void BlurEffect::BlurImage(juce::Image& image)
{
    if (radius <= 0 || !image.isValid())
        return;

    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const int channels = data.pixelStride;
    if (channels != 4 && channels != 3 && channels != 1)
        return;

    // Row windows depend on the width and column windows on the height. Each table is rebuilt only
    // when its own length, the radius or the channel count has changed.
    if (builtRadius != radius || builtWidth != data.width || builtChannels != channels)
        BuildWindows(rows, data.width, radius);
    if (builtRadius != radius || builtHeight != data.height || builtChannels != channels)
        BuildWindows(columns, data.height, radius);
    builtRadius = radius;
    builtWidth = data.width;
    builtHeight = data.height;
    builtChannels = channels;

    switch (channels)
    {
        case 4: Blur<4, 3>(data); break;  // ARGB: the alpha byte takes the gain
        case 3: Blur<3, -1>(data); break; // RGB: no alpha
        default: Blur<1, 0>(data); break; // single channel
    }
}

void BlurEffect::applyEffect(juce::Image& source, juce::Graphics& g, float, float alpha)
{
    if (!source.isValid())
        return;

    const auto format = source.getFormat();
    // A reference count above 1 means another juce::Image still shares these pixels, and blurring
    // in place would change that image too.
    if (!copy.isValid() || copy.getFormat() != format || copy.getWidth() != source.getWidth()
        || copy.getHeight() != source.getHeight() || copy.getReferenceCount() > 1)
        copy = juce::Image(format, source.getWidth(), source.getHeight(), false, juce::SoftwareImageType());

    // The braces end both BitmapData objects before copy is cleared, drawn into or blurred.
    bool copied = false;
    {
        const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(copy, juce::Image::BitmapData::writeOnly);
        if (from.pixelStride == to.pixelStride)
        {
            // Rows are copied one by one because the two images' line strides may differ.
            const size_t bytes = static_cast<size_t>(to.width) * static_cast<size_t>(to.pixelStride);
            for (int y = 0; y < to.height; ++y)
                std::memcpy(to.getLinePointer(y), from.getLinePointer(y), bytes);
            copied = true;
        }
    }
    if (!copied)
    {
        // Differing pixel formats are converted by drawing. Clearing first keeps the reused copy's
        // old content from showing through transparent source pixels.
        copy.clear(copy.getBounds());
        juce::Graphics(copy).drawImageAt(source, 0, 0);
    }

    BlurImage(copy);
    g.setOpacity(alpha);
    g.drawImageAt(copy, 0, 0);
}
} // namespace Orn::Zinc
