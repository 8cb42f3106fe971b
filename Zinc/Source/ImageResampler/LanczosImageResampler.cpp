/*
 * Resamples an 8-bit JUCE image to a new size with a separable Lanczos filter of four lobes. Run
 * converts each source row to floats, unpremultiplying colour when the image has alpha. It pushes
 * the row into a RowResampler, which filters it horizontally and keeps it in a ring. It then
 * writes every destination row that the rows so far complete, converting back to bytes and
 * premultiplying again. Weights for each axis come from MakeAxisFilter, and byte conversions use
 * lookup tables built once on first use.
 */
#include "ImageResampler/LanczosImageResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Orn::Zinc
{
namespace
{
constexpr int kLobes = 4;
constexpr int kOutputSteps = 4096;
constexpr float kAlphaToFloat = 0.003921569f;

double Sinc(double x)
{
    // The limit of sin(x)/x at zero is 1; the division itself would give 0/0.
    if (x == 0.0)
        return 1.0;
    x *= juce::MathConstants<double>::pi;
    return std::sin(x) / x;
}

double Lanczos(double x)
{
    x = std::abs(x);
    // Zero beyond four lobes; the second Sinc, stretched by kLobes, is the window that tapers the
    // first.
    return x < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0;
}

// The weights of one axis: every destination sample is a contiguous run of source samples
// (samples beyond an edge count as the edge sample), with weights summing to 1.
struct AxisFilter
{
    int taps = 0;               // longest run
    std::vector<int> first;     // first source sample of each run
    std::vector<int> count;     // run lengths
    std::vector<float> weights; // taps entries per destination sample, zero past the run
};

AxisFilter MakeAxisFilter(int sourceSize, int destSize)
{
    // Destination samples per source sample; e.g. 100 to 50 gives 0.5.
    const double scale = static_cast<double>(destSize) / sourceSize;
    // Shrinking widens the kernel so that it also acts as the anti-aliasing filter.
    const double kernelScale = std::min(scale, 1.0);
    // Half-width of the kernel in source samples; e.g. at scale 0.5 it is 8 instead of 4.
    const double support = kLobes / kernelScale;

    AxisFilter filter;
    filter.first.resize(static_cast<size_t>(destSize));
    filter.count.resize(static_cast<size_t>(destSize));

    // Runs are accumulated in double and converted to float only once the longest run is known.
    std::vector<std::vector<double>> runs(static_cast<size_t>(destSize));
    for (int d = 0; d < destSize; ++d)
    {
        // Destination pixel centre mapped to source coordinates; e.g. at scale 0.5, d 0 maps to
        // 0.5, between source samples 0 and 1.
        const double centre = (d + 0.5) / scale - 0.5;
        // The end points leave out samples exactly at the support, where the kernel is zero; e.g.
        // centre 0.5 and support 8 give low -7 and high 8.
        const int low = static_cast<int>(std::floor(centre - support)) + 1;
        const int high = static_cast<int>(std::ceil(centre + support)) - 1;
        const int first = std::clamp(low, 0, sourceSize - 1);
        const int last = std::clamp(high, 0, sourceSize - 1);

        auto& run = runs[static_cast<size_t>(d)];
        run.assign(static_cast<size_t>(last - first + 1), 0.0);
        double sum = 0.0;
        for (int s = low; s <= high; ++s)
        {
            const double w = Lanczos((s - centre) * kernelScale);
            // Samples beyond the image add their weight to the edge sample; e.g. s = -3 adds to
            // sample 0, so no read leaves the image.
            run[static_cast<size_t>(std::clamp(s, 0, sourceSize - 1) - first)] += w;
            sum += w;
        }
        // Normalising makes the weights sum to 1, so a flat area stays flat; a zero sum leaves the
        // run as it is.
        if (sum != 0.0)
            for (auto& w : run)
                w /= sum;

        filter.first[static_cast<size_t>(d)] = first;
        filter.count[static_cast<size_t>(d)] = static_cast<int>(run.size());
        filter.taps = std::max(filter.taps, static_cast<int>(run.size()));
    }

    // Flat storage: row d's weights start at d * taps, and shorter runs are padded with zeros.
    filter.weights.assign(static_cast<size_t>(destSize) * static_cast<size_t>(filter.taps), 0.0f);
    for (int d = 0; d < destSize; ++d)
    {
        const auto& run = runs[static_cast<size_t>(d)];
        std::transform(run.begin(), run.end(), filter.weights.begin() + static_cast<std::ptrdiff_t>(d) * filter.taps,
                       [](double w) { return static_cast<float>(w); });
    }
    return filter;
}

// Streams source rows of Channels interleaved floats in and hands destination rows out as soon
// as the rows given so far complete them. Rows are filtered horizontally on the way in and kept
// in a ring as long as a pending destination row needs them. Every channel uses the same
// weights and the same order of operations.
template <int Channels>
class RowResampler
{
public:
    RowResampler(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
        : mSourceHeight(sourceHeight), mDestWidth(destWidth), mDestHeight(destHeight),
          mVertical(MakeAxisFilter(sourceHeight, destHeight))
    {
        // Horizontally every destination sample reads a window of mTaps source samples that
        // lies inside the row; the run sits in it at its own offset, padded with zero weights.
        const auto horizontal = MakeAxisFilter(sourceWidth, destWidth);
        mTaps = horizontal.taps;
        mWindowStart.resize(static_cast<size_t>(destWidth));
        mHorizontalWeights.assign(static_cast<size_t>(destWidth) * static_cast<size_t>(mTaps), 0.0f);
        for (int d = 0; d < destWidth; ++d)
        {
            const int first = horizontal.first[static_cast<size_t>(d)];
            // Near the right edge the window shifts left so that mTaps samples stay inside the
            // row; e.g. width 10, taps 5 and first 8 give start 5, and the run's weights begin at
            // offset 3.
            const int start = std::min(first, sourceWidth - mTaps);
            mWindowStart[static_cast<size_t>(d)] = start;
            const auto* from = horizontal.weights.data() + static_cast<std::ptrdiff_t>(d) * mTaps;
            std::copy(from, from + horizontal.count[static_cast<size_t>(d)],
                      mHorizontalWeights.begin() + static_cast<std::ptrdiff_t>(d) * mTaps + (first - start));
        }

        mRowSize = static_cast<size_t>(destWidth) * Channels;
        // The ring holds as many rows as the longest vertical run, enough for any one destination
        // row.
        mRingRows = mVertical.taps;
        mRing.resize(mRowSize * static_cast<size_t>(mRingRows));
        mOut.resize(mRowSize);
    }

    // Takes the next source row (source width x Channels floats). Refuses it (false) once every
    // source row was given, or when it would overwrite a row that a destination row not yet
    // taken with GetLine still needs.
    bool PutLine(const float* line)
    {
        if (mLinesIn >= mSourceHeight)
            return false;
        // This is the source row the new one would replace in the ring; the new row is refused
        // while the next pending destination row still starts at or before it.
        const int overwritten = mLinesIn - mRingRows;
        if (mNextOut < mDestHeight && overwritten >= mVertical.first[static_cast<size_t>(mNextOut)])
            return false;

        FilterRow(line, RingRow(mLinesIn));
        ++mLinesIn;
        return true;
    }

    // The next destination row (dest width x Channels floats in 0...1) when the rows given so far
    // complete it, else null. Valid until the next call.
    const float* GetLine()
    {
        if (mNextOut >= mDestHeight)
            return nullptr;
        const auto row = static_cast<size_t>(mNextOut);
        const int first = mVertical.first[row];
        const int count = mVertical.count[row];
        // The last row of the run must already be in; e.g. first 3 and count 5 need 8 rows.
        if (first + count > mLinesIn)
            return nullptr;

        const float* weights = mVertical.weights.data() + row * static_cast<size_t>(mVertical.taps);
        float* out = mOut.data();
        const float* source = RingRow(first);
        // The first weight assigns and the rest add, so mOut needs no clearing between rows.
        const float w0 = weights[0];
        for (size_t i = 0; i < mRowSize; ++i)
            out[i] = w0 * source[i];
        for (int k = 1; k < count; ++k)
        {
            source = RingRow(first + k);
            const float w = weights[k];
            for (size_t i = 0; i < mRowSize; ++i)
                out[i] += w * source[i];
        }
        // The negative lobes can overshoot the range 0 to 1, so results are clamped back into it.
        for (size_t i = 0; i < mRowSize; ++i)
            out[i] = std::min(std::max(out[i], 0.0f), 1.0f);

        ++mNextOut;
        return out;
    }

private:
    float* RingRow(int sourceRow) noexcept
    {
        // Source row n lives in slot n mod mRingRows; the refusal in PutLine keeps a row there
        // until no pending output needs it.
        return mRing.data() + static_cast<size_t>(sourceRow % mRingRows) * mRowSize;
    }

    void FilterRow(const float* line, float* dest) const
    {
        const float* weights = mHorizontalWeights.data();
        for (int x = 0; x < mDestWidth; ++x, weights += mTaps)
        {
            // Each destination sample reads its full window of mTaps samples; zero weights cover
            // the part outside its run.
            const float* source = line + static_cast<size_t>(mWindowStart[static_cast<size_t>(x)]) * Channels;
            std::array<float, Channels> sum{};
            for (int k = 0; k < mTaps; ++k)
            {
                const float w = weights[k];
                for (int c = 0; c < Channels; ++c)
                    sum[static_cast<size_t>(c)] += w * source[k * Channels + c];
            }
            for (int c = 0; c < Channels; ++c)
                dest[static_cast<size_t>(x) * Channels + static_cast<size_t>(c)] = sum[static_cast<size_t>(c)];
        }
    }

    int mSourceHeight;
    int mDestWidth;
    int mDestHeight;
    AxisFilter mVertical;
    int mTaps = 0;
    std::vector<int> mWindowStart;
    std::vector<float> mHorizontalWeights;
    size_t mRowSize = 0;
    int mRingRows = 0;
    std::vector<float> mRing;
    std::vector<float> mOut;
    int mLinesIn = 0;
    int mNextOut = 0;
};

// Byte to float, linear.
const std::array<float, 256>& InputTable()
{
    // Built once, on first use; initialising a function-local static is thread-safe in C++.
    static const auto table = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[static_cast<size_t>(v)] = static_cast<float>(v) / 255.0f;
        return t;
    }();
    return table;
}

// Filtered value, quantised to kOutputSteps steps, to byte.
const std::array<std::uint8_t, kOutputSteps>& OutputTable()
{
    static const auto table = [] {
        std::array<std::uint8_t, kOutputSteps> t{};
        for (int j = 0; j < kOutputSteps; ++j)
            t[static_cast<size_t>(j)] = static_cast<std::uint8_t>(static_cast<int>(j * 255.0 / kOutputSteps + 0.5));
        return t;
    }();
    return table;
}

// Premultiplied colour byte to straight colour byte, indexed [alpha * 256 + colour].
const std::vector<std::uint8_t>& UnpremultiplyTable()
{
    static const auto table = [] {
        std::vector<std::uint8_t> t(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
            {
                // Alpha 0 keeps no colour and alpha 255 needs no division; otherwise c*255/a,
                // capped at 255; e.g. a 128 and c 64 give 127.
                int v = c;
                if (a == 0)
                    v = 0;
                else if (a != 255)
                    v = std::min(c * 255 / a, 255);
                t[static_cast<size_t>(a * 256 + c)] = static_cast<std::uint8_t>(v);
            }
        return t;
    }();
    return table;
}

inline std::uint8_t ColourOut(float v, const std::array<std::uint8_t, kOutputSteps>& table) noexcept
{
    // Rounded to the nearest step, then clamped so the index stays inside the table.
    const int index = std::clamp(static_cast<int>(v * static_cast<float>(kOutputSteps) + 0.5f), 0, kOutputSteps - 1);
    return table[static_cast<size_t>(index)];
}

inline std::uint8_t AlphaOut(float v) noexcept
{
    // Alpha skips the step table and rounds straight to a byte.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255));
}

template <int Channels>
juce::Image Run(const juce::Image& source, int width, int height)
{
    constexpr bool hasAlpha = Channels == 4;
    constexpr int alphaIndex = juce::PixelARGB::indexA;

    const int sourceWidth = source.getWidth();
    const int sourceHeight = source.getHeight();

    // Left uncleared: every row is written before the image is returned, and an incomplete run
    // returns a null image.
    juce::Image dest(source.getFormat(), width, height, false);
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out(dest, juce::Image::BitmapData::writeOnly);
    // Each pixel needs at least Channels bytes for the per-channel indexing below.
    if (in.pixelStride < Channels || out.pixelStride < Channels)
        return {};

    const auto& inputTable = InputTable();
    const auto& outputTable = OutputTable();
    const auto& unpremultiply = UnpremultiplyTable();

    RowResampler<Channels> resampler(sourceWidth, sourceHeight, width, height);
    std::vector<float> line(static_cast<size_t>(sourceWidth) * Channels);
    int destRow = 0;

    for (int y = 0; y < sourceHeight; ++y)
    {
        const std::uint8_t* pixel = in.getLinePointer(y);
        float* value = line.data();
        for (int x = 0; x < sourceWidth; ++x, pixel += in.pixelStride, value += Channels)
        {
            if constexpr (hasAlpha)
            {
                // The table row that unpremultiplies colour bytes at this pixel's alpha.
                const std::uint8_t* row = unpremultiply.data() + pixel[alphaIndex] * 256;
                // Colour is unpremultiplied before filtering so that transparent neighbours do not
                // darken edges; alpha itself goes straight to float.
                for (int c = 0; c < Channels; ++c)
                    value[c] =
                        c == alphaIndex ? static_cast<float>(pixel[c]) * kAlphaToFloat : inputTable[row[pixel[c]]];
            }
            else
            {
                for (int c = 0; c < Channels; ++c)
                    value[c] = inputTable[pixel[c]];
            }
        }

        // A refused row ends the run with a null image.
        if (!resampler.PutLine(line.data()))
            return {};

        // Every destination row the rows so far complete is written out before the next source row
        // is read, which frees ring slots for PutLine.
        while (const float* filtered = resampler.GetLine())
        {
            std::uint8_t* destPixel = out.getLinePointer(destRow++);
            for (int x = 0; x < width; ++x, destPixel += out.pixelStride, filtered += Channels)
            {
                if constexpr (hasAlpha)
                {
                    const int alpha = AlphaOut(filtered[alphaIndex]);
                    for (int c = 0; c < Channels; ++c)
                    {
                        if (c == alphaIndex)
                        {
                            destPixel[c] = static_cast<std::uint8_t>(alpha);
                            continue;
                        }
                        const int colour = ColourOut(filtered[c], outputTable);
                        // Colour is premultiplied again by the filtered alpha, rounding and
                        // shifting by 8; e.g. colour 200 and alpha 128 give 100.
                        if (alpha == 0)
                            destPixel[c] = 0;
                        else if (alpha == 255)
                            destPixel[c] = static_cast<std::uint8_t>(colour);
                        else
                            destPixel[c] = static_cast<std::uint8_t>((colour * alpha + 127) >> 8);
                    }
                }
                else
                {
                    for (int c = 0; c < Channels; ++c)
                        destPixel[c] = ColourOut(filtered[c], outputTable);
                }
            }
        }
    }

    // Fewer rows than the height mean the filter never completed, so a null image is returned.
    return destRow == height ? dest : juce::Image();
}
} // namespace

juce::Image LanczosImageResampler::Resample(const juce::Image& source, int width, int height)
{
    // kMaxSide bounds every side of both the source and the destination.
    if (!source.isValid() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return {};
    if (std::max(source.getWidth(), source.getHeight()) > kMaxSide)
        return {};

    switch (source.getFormat())
    {
        // The channel count follows the format: four for ARGB, three for RGB, one for
        // single-channel images.
        case juce::Image::ARGB: return Run<4>(source, width, height);
        case juce::Image::RGB: return Run<3>(source, width, height);
        case juce::Image::SingleChannel: return Run<1>(source, width, height);
        case juce::Image::UnknownFormat:
        default: return {};
    }
}
} // namespace Orn::Zinc
