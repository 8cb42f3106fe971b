// Box blur: radius 0, the spread of one value through one pass, the value that lies in no window,
// the alpha gain over several passes, one-pixel rows and columns, reuse of the window tables and
// the drawn effect. Each case runs on ARGB (4 bytes, gain on the fourth), RGB (3 bytes, no gain)
// and single-channel (1 byte, gain on it) images.
#include "Graphics/BlurEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::BlurEffect;

struct Format
{
    juce::Image::PixelFormat format;
    int channels;
    int gainChannel; // -1: none
    const char* name;
};

const Format kFormats[] = {
    {juce::Image::ARGB, 4, 3, "ARGB"},
    {juce::Image::RGB, 3, -1, "RGB"},
    {juce::Image::SingleChannel, 1, 0, "SingleChannel"},
};

void PrintTo(const Format& f, std::ostream* os)
{
    *os << f.name;
}

class Blur : public ::testing::TestWithParam<Format>
{
protected:
    juce::Image Make(int width, int height) const
    {
        juce::Image image(GetParam().format, width, height, true, juce::SoftwareImageType());
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        EXPECT_EQ(data.pixelStride, GetParam().channels) << "pixel stride of " << GetParam().name;
        return image;
    }

    // Sets every channel of pixel (x, y) to v.
    static void Set(juce::Image& image, int x, int y, uint8_t v)
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
        for (int c = 0; c < data.pixelStride; ++c)
            data.getPixelPointer(x, y)[c] = v;
    }

    static uint8_t Get(const juce::Image& image, int x, int y, int channel)
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        return data.getPixelPointer(x, y)[channel];
    }

    static std::vector<uint8_t> Bytes(const juce::Image& image)
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < data.height; ++y)
            bytes.insert(bytes.end(), data.getLinePointer(y), data.getLinePointer(y) + data.width * data.pixelStride);
        return bytes;
    }

    static juce::Image Noise(juce::Image image, int seed)
    {
        juce::Random random(seed);
        juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < data.height; ++y)
            for (int k = 0; k < data.width * data.pixelStride; ++k)
                data.getLinePointer(y)[k] = static_cast<uint8_t>(random.nextInt(256));
        return image;
    }

    // One row (length along x) or one column (along y): a single axis is blurred.
    juce::Image Line(int length, bool row) const { return row ? Make(length, 1) : Make(1, length); }
    static void SetAt(juce::Image& line, bool row, int i, uint8_t v) { row ? Set(line, i, 0, v) : Set(line, 0, i, v); }
    static uint8_t GetAt(const juce::Image& line, bool row, int i, int c)
    {
        return row ? Get(line, i, 0, c) : Get(line, 0, i, c);
    }
};

TEST_P(Blur, RadiusZeroChangesNothing)
{
    auto image = Noise(Make(17, 9), 1);
    const auto before = Bytes(image);
    BlurEffect blur(0, BlurEffect::High, 3.0f);
    blur.BlurImage(image);
    EXPECT_EQ(Bytes(image), before);
}

TEST_P(Blur, OnePassSpreadsAValueOverItsWindowsEachDividedByTheWindowLength)
{
    // Radius 3 on 21 positions: windows hold 2r + 1 = 7 values inside, fewer at the start.
    // expected[i] for a value 210 at position m: the windows containing m are those of
    // m - 3 ... m + 3; the window of x holds positions max(0, x - 4) + 1 ... min(x + 3, 20).
    struct Case
    {
        int position;
        std::vector<int> expected; // positions 0 ... 20
    };
    const Case cases[] = {
        {10, {0, 0, 0, 0, 0, 0, 0, 30, 30, 30, 30, 30, 30, 30, 0, 0, 0, 0, 0, 0, 0}},
        // Near the start: window lengths 3, 4, 5, 6, 7, 7 for x = 0 ... 5 (210 / 4 = 52.5 truncated).
        {2, {70, 52, 42, 35, 30, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Near the end: windows of x = 17 ... 20 reach position 20 and hold 7, 6, 5, 4 values.
        {19, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 30, 35, 42, 52}},
    };
    for (const bool row : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(row ? "row" : "column") + ", value at " + std::to_string(c.position));
            auto line = Line(21, row);
            SetAt(line, row, c.position, 210);
            BlurEffect blur(3, BlurEffect::Low, 1.0f);
            blur.BlurImage(line);
            for (int ch = 0; ch < GetParam().channels; ++ch)
                for (int i = 0; i < 21; ++i)
                    EXPECT_EQ(GetAt(line, row, i, ch), c.expected[static_cast<size_t>(i)])
                        << "position " << i << " channel " << ch;
        }
}

TEST_P(Blur, AValueAtTheFirstPositionVanishes)
{
    for (const bool row : {true, false})
    {
        auto line = Line(12, row);
        SetAt(line, row, 0, 255);
        BlurEffect blur(2, BlurEffect::Low, 1.0f);
        blur.BlurImage(line);
        EXPECT_EQ(Bytes(line), std::vector<uint8_t>(static_cast<size_t>(12 * GetParam().channels), 0))
            << (row ? "row" : "column");
    }
}

TEST_P(Blur, AlphaGainAppliesOncePerPassTruncatedAndLimited)
{
    // A uniform column keeps its level through the averaging, so only the gain changes it.
    struct Case
    {
        uint8_t level;
        float gain;
        BlurEffect::Quality passes;
        int withGain; // expected value of the gain channel
    };
    const Case cases[] = {
        {100, 1.5f, BlurEffect::Low, 150},  {100, 1.5f, BlurEffect::Medium, 225},
        {100, 1.5f, BlurEffect::High, 255}, // 337.5 limited
        {5, 1.5f, BlurEffect::Medium, 10},  // 7.5 -> 7 -> 10.5 -> 10 (not 11.25 -> 11)
        {200, 0.5f, BlurEffect::High, 25},  // 100 -> 50 -> 25
        {200, -1.0f, BlurEffect::Low, 0},   // a negative gain gives 0, not a wrapped byte
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + " gain " + std::to_string(c.gain) + " passes "
                     + std::to_string(static_cast<int>(c.passes)));
        auto column = Make(1, 9);
        for (int y = 0; y < 9; ++y)
            Set(column, 0, y, c.level);
        BlurEffect blur(2, c.passes, c.gain);
        blur.BlurImage(column);
        for (int y = 0; y < 9; ++y)
            for (int ch = 0; ch < GetParam().channels; ++ch)
                EXPECT_EQ(Get(column, 0, y, ch), ch == GetParam().gainChannel ? c.withGain : c.level)
                    << "y " << y << " channel " << ch;
    }

    // The horizontal passes apply no gain.
    auto row = Make(9, 1);
    for (int x = 0; x < 9; ++x)
        Set(row, x, 0, 100);
    BlurEffect blur(2, BlurEffect::High, 1.5f);
    blur.BlurImage(row);
    EXPECT_EQ(Bytes(row), std::vector<uint8_t>(static_cast<size_t>(9 * GetParam().channels), 100));
}

TEST_P(Blur, OnePixelRowsAndColumnsAreBlurredAlongTheirLengthOnly)
{
    // 1 x 1: nothing to blur along either axis.
    auto single = Make(1, 1);
    Set(single, 0, 0, 77);
    BlurEffect blur(4, BlurEffect::High, 1.0f);
    blur.BlurImage(single);
    EXPECT_EQ(Get(single, 0, 0, 0), 77);

    // A row and a column with the same values give the same result (gain 1).
    auto row = Make(15, 1);
    auto column = Make(1, 15);
    juce::Random random(7);
    for (int i = 0; i < 15; ++i)
    {
        const auto v = static_cast<uint8_t>(random.nextInt(256));
        Set(row, i, 0, v);
        Set(column, 0, i, v);
    }
    BlurEffect rowBlur(3, BlurEffect::High, 1.0f), columnBlur(3, BlurEffect::High, 1.0f);
    rowBlur.BlurImage(row);
    columnBlur.BlurImage(column);
    EXPECT_EQ(Bytes(row), Bytes(column));
    EXPECT_NE(Get(row, 7, 0, 0), 0);
}

TEST_P(Blur, TwoDimensionsAreRowsThenColumns)
{
    // One value in the middle: the horizontal pass leaves a segment in its row, the vertical
    // pass spreads each segment value down its column.
    auto image = Make(15, 11);
    Set(image, 7, 5, 240);
    BlurEffect blur(2, BlurEffect::Low, 1.0f);
    blur.BlurImage(image);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
        {
            const int horizontal = (x >= 5 && x <= 9) ? 48 : 0; // 240 / 5
            const int expected =
                (y >= 3 && y <= 7) ? static_cast<int>(static_cast<float>(horizontal) * (1.0f / 5.0f)) : 0;
            ASSERT_EQ(Get(image, x, y, 0), expected) << "x " << x << " y " << y;
        }
}

TEST_P(Blur, WindowTablesFollowSizeAndRadius)
{
    // One object used on images of several sizes and radii gives what a fresh object gives.
    BlurEffect reused(1, BlurEffect::Medium, 1.0f);
    struct Step
    {
        int width, height, radius;
    };
    const Step steps[] = {{20, 10, 2}, {20, 10, 2}, {20, 16, 2}, {31, 16, 2}, {31, 16, 5}, {8, 3, 40}};
    int seed = 10;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height) + " r " + std::to_string(s.radius));
        auto a = Noise(Make(s.width, s.height), seed);
        auto b = Noise(Make(s.width, s.height), seed++);
        reused.SetRadius(s.radius);
        reused.BlurImage(a);
        BlurEffect fresh(s.radius, BlurEffect::Medium, 1.0f);
        fresh.BlurImage(b);
        EXPECT_EQ(Bytes(a), Bytes(b));
    }
}

// The algorithm written out position by position, one channel at a time.
void ReferenceBlur(juce::Image& image, int r, int passes, float gain, int gainChannel)
{
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const int channels = data.pixelStride;
    const auto blurLine = [&](int length, auto at, bool vertical) {
        if (length < 2)
            return;
        for (int c = 0; c < channels; ++c)
            for (int pass = 0; pass < passes; ++pass)
            {
                std::vector<int> sum(static_cast<size_t>(length));
                int running = 0;
                for (int i = 0; i < length; ++i)
                    sum[static_cast<size_t>(i)] = running += at(i)[c];
                for (int i = 0; i < length; ++i)
                {
                    const int start = std::max(0, i - r - 1);
                    const int end = std::min(i + r, length - 1);
                    const float reciprocal = 1.0f / static_cast<float>(end - start);
                    float v = static_cast<float>(sum[static_cast<size_t>(end)] - sum[static_cast<size_t>(start)])
                              * reciprocal;
                    if (vertical && c == gainChannel)
                        v *= gain;
                    at(i)[c] = static_cast<uint8_t>(vertical ? std::clamp(static_cast<int>(std::min(v, 255.0f)), 0, 255)
                                                             : static_cast<int>(v));
                }
            }
    };
    for (int y = 0; y < data.height; ++y)
        blurLine(
            data.width, [&](int x) { return data.getPixelPointer(x, y); }, false);
    for (int x = 0; x < data.width; ++x)
        blurLine(
            data.height, [&](int y) { return data.getPixelPointer(x, y); }, true);
}

TEST_P(Blur, MatchesTheAlgorithmWrittenOutPositionByPosition)
{
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {37, 23}, {300, 5}, {5, 90}};
    BlurEffect reused(1, BlurEffect::Low, 1.0f); // also exercises rebuilt window tables
    int seed = 100;
    for (const auto& size : sizes)
        for (const int r : {1, 2, 5, 40})
            for (const auto passes : {BlurEffect::Low, BlurEffect::High})
                for (const float gain : {1.0f, 1.7f, 0.6f})
                {
                    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " r "
                                 + std::to_string(r) + " passes " + std::to_string(static_cast<int>(passes)) + " gain "
                                 + std::to_string(gain));
                    auto ours = Noise(Make(size.width, size.height), seed);
                    auto reference = Noise(Make(size.width, size.height), seed++);
                    reused.SetRadius(r);
                    reused.SetQuality(passes);
                    reused.SetAlphaGain(gain);
                    reused.BlurImage(ours);
                    ReferenceBlur(reference, r, static_cast<int>(passes), gain, GetParam().gainChannel);
                    ASSERT_EQ(Bytes(ours), Bytes(reference));
                }
}

INSTANTIATE_TEST_SUITE_P(Formats, Blur, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlurEffect, HugeRadiusAveragesTheWholeLineButTheFirstValue)
{
    juce::Image row(juce::Image::SingleChannel, 5, 1, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data(row, juce::Image::BitmapData::readWrite);
        const uint8_t values[] = {200, 10, 20, 30, 40};
        for (int x = 0; x < 5; ++x)
            data.getLinePointer(0)[x] = values[x];
    }
    BlurEffect blur(std::numeric_limits<int>::max(), BlurEffect::Low, 1.0f);
    blur.BlurImage(row);
    const juce::Image::BitmapData data(row, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(data.getLinePointer(0)[x], 25) << x; // (10 + 20 + 30 + 40) / 4
}

TEST(BlurEffect, ApplyEffectDrawsOnlyTheBlurredCopyWithTheOpacity)
{
    juce::Image source(juce::Image::ARGB, 24, 12, true, juce::SoftwareImageType());
    {
        juce::Graphics g(source);
        g.setColour(juce::Colours::white);
        g.fillRect(8, 3, 8, 6);
    }
    const auto sourceCopy = source.createCopy();

    juce::Image expected = source.createCopy();
    BlurEffect reference(2, BlurEffect::High, 1.0f);
    reference.BlurImage(expected);

    BlurEffect blur(2, BlurEffect::High, 1.0f);
    for (const float alpha : {1.0f, 0.5f})
    {
        SCOPED_TRACE(alpha);
        juce::Image target(juce::Image::ARGB, 24, 12, true, juce::SoftwareImageType());
        {
            juce::Graphics g(target);
            blur.applyEffect(source, g, 1.0f, alpha);
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
            {
                EXPECT_NEAR(target.getPixelAt(x, y).getAlpha(), expected.getPixelAt(x, y).getAlpha() * alpha, 1.0)
                    << x << ", " << y;
                EXPECT_EQ(source.getPixelAt(x, y).getARGB(), sourceCopy.getPixelAt(x, y).getARGB());
            }
        // The hard edge of the source is not drawn over the blur.
        EXPECT_LT(target.getPixelAt(8, 3).getAlpha(), 200);
    }
}
} // namespace
