// Tuner displays: the oscilloscope's blank start, its dimming and fading echoes; the
// seismograph's band pulse, its trace segments and the history length it accepts. Painting is
// off screen.
#include "WidgetTestSupport.h"

#include "Widgets/TunerOscilloscope.h"
#include "Widgets/TunerSeismograph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Orn::Test::AllTransparent;
using Orn::Test::Render;
using Orn::Zinc::TunerOscilloscope;
using Orn::Zinc::TunerSeismograph;

// A green of 200 lets the seismograph test tell the wave colour's core from a brighter glow.
const juce::Colour kWave(0, 200, 0);

// Alpha of the most covered pixel of column x within rows [top, bottom).
int MaxAlphaInColumn(const juce::Image& image, int x, int top, int bottom)
{
    // Takes the maximum rather than a single pixel, because an anti-aliased line at a fractional y
    // spreads over two rows.
    int alpha = 0;
    for (int y = top; y < bottom; ++y)
        alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    return alpha;
}

// Converts 0..1 to a byte alpha, rounding: 0.25 gives 64 (63.75 rounded up).
int Alpha(float alpha)
{
    return juce::roundToInt(alpha * 255.0f);
}

// ---------------------------------------------------------------------------------------------
// Oscilloscope: 60 x 44, one sample per column.

class Oscilloscope : public ::testing::Test
{
protected:
    Oscilloscope()
    {
        // At 60 columns and kWidth samples, each sample maps to one column. The height of 44 with
        // a 2-pixel margin each side puts -1 at y = 2 and +1 at y = 42.
        scope.setSize(kWidth, 44);
        scope.SetWaveColour(kWave);
    }

    // Sends a block of kWidth identical samples, which draws a flat line at the matching height.
    void Feed(float value)
    {
        const std::vector<float> block(kWidth, value);
        scope.SetSamples(block.data(), static_cast<int>(block.size()));
    }

    static constexpr int kWidth = 60;
    TunerOscilloscope scope;
};

TEST_F(Oscilloscope, WithoutSamplesItPaintsNothingAndKeepsItsBrightness)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AllTransparent(Render(scope)));
    EXPECT_EQ(scope.GetBrightness(), 1.0f);

    Feed(0.0f);
    // A null, empty block clears the samples again, so painting returns to drawing nothing and
    // dimming nothing.
    scope.SetSamples(nullptr, 0); // emptied again
    EXPECT_TRUE(AllTransparent(Render(scope)));
    EXPECT_EQ(scope.GetBrightness(), 1.0f);
}

// Each paint with samples divides the brightness by 1.1, so after ten paints it is 1.1^-10 ≈
// 0.3855.
TEST_F(Oscilloscope, EveryPaintWithSamplesDimsItByOnePointOne)
{
    Feed(0.0f);
    for (int i = 0; i < 10; ++i)
        Render(scope);
    EXPECT_NEAR(scope.GetBrightness(), std::pow(1.1f, -10.0f), 1e-5f);
    EXPECT_NEAR(scope.GetBrightness(), 0.3855f, 1e-4f);
}

TEST_F(Oscilloscope, SamplesSpanTheHeightLessTwoPixelsEachSide)
{
    Feed(-1.0f); // y = 2
    auto image = Render(scope);
    EXPECT_EQ(MaxAlphaInColumn(image, 30, 1, 3), 255);
    EXPECT_EQ(MaxAlphaInColumn(image, 30, 8, 44), 0); // beyond the widest glow

    TunerOscilloscope fresh;
    fresh.setSize(kWidth, 44);
    // A value of 5 is clamped to +1, so it lands at y = 42 like a full-scale sample.
    const std::vector<float> block(kWidth, 5.0f); // limited to +1: y = 42
    fresh.SetSamples(block.data(), kWidth);
    image = Render(fresh);
    EXPECT_EQ(MaxAlphaInColumn(image, 30, 41, 43), 255);
    EXPECT_EQ(MaxAlphaInColumn(image, 30, 0, 36), 0);
}

TEST_F(Oscilloscope, AShortBlockIsNotJoinedToTheBlankPoints)
{
    // Only columns 0..29 get samples; column 45 staying empty shows that no segment is drawn to
    // the unfilled points.
    const std::vector<float> block(kWidth / 2, 1.0f); // y = 42 over columns 0..29
    scope.SetSamples(block.data(), static_cast<int>(block.size()));
    const auto image = Render(scope);
    EXPECT_GT(MaxAlphaInColumn(image, 15, 41, 43), 0);
    EXPECT_EQ(MaxAlphaInColumn(image, 15, 0, 36), 0);
    EXPECT_EQ(MaxAlphaInColumn(image, 45, 0, 44), 0);
}

// Each paint keeps its curve as an echo. The k-th previous paint is drawn, without glow, at the
// current brightness / (k + 1), and the brightness is read before the paint that dims it. After
// four echoes (/2 through /5), the first curve is gone.
TEST_F(Oscilloscope, EarlierCurvesFadeAsEchoes)
{
    Feed(-1.0f); // y = 2
    Render(scope);
    Feed(1.0f); // y = 42
    float brightness = scope.GetBrightness();
    auto image = Render(scope);
    EXPECT_GE(MaxAlphaInColumn(image, 30, 41, 43), Alpha(brightness));
    EXPECT_NEAR(MaxAlphaInColumn(image, 30, 1, 3), Alpha(brightness / 2.0f), 2); // first echo, no glow

    brightness = scope.GetBrightness();
    image = Render(scope);
    EXPECT_NEAR(MaxAlphaInColumn(image, 30, 1, 3), Alpha(brightness / 3.0f), 2);
    brightness = scope.GetBrightness();
    image = Render(scope);
    EXPECT_NEAR(MaxAlphaInColumn(image, 30, 1, 3), Alpha(brightness / 4.0f), 2);
    brightness = scope.GetBrightness();
    image = Render(scope);
    EXPECT_NEAR(MaxAlphaInColumn(image, 30, 1, 3), Alpha(brightness / 5.0f), 2);
    image = Render(scope); // aged out
    EXPECT_EQ(MaxAlphaInColumn(image, 30, 1, 3), 0);
}

// ---------------------------------------------------------------------------------------------
// Seismograph: 198 x 40, band over rows 14..26.

class Seismograph : public ::testing::Test
{
protected:
    Seismograph()
    {
        // The width equals kHistoryLength, so each history entry gets one column.
        seismograph.setSize(TunerSeismograph::kHistoryLength, 40);
        seismograph.SetWaveColour(kWave);
    }

    // Alpha of every pixel is that of the band inside it and 0 outside.
    static ::testing::AssertionResult OnlyTheBand(const juce::Image& image, float alpha)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The band covers rows 14 to 26 inclusive, and a difference of 1 in alpha is
                // allowed for rounding.
                const int expected = (y >= 14 && y < 27) ? Alpha(alpha) : 0;
                if (std::abs(image.getPixelAt(x, y).getAlpha() - expected) > 1)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") has alpha " << int(image.getPixelAt(x, y).getAlpha());
            }
        }
        return ::testing::AssertionSuccess();
    }

    TunerSeismograph seismograph;
};

TEST_F(Seismograph, AFreshOneShowsOnlyItsBandAtAQuarterForEver)
{
    // A fresh history is all -1, which draws no trace, and an inactive band stays at 0.25 however
    // often it is painted.
    EXPECT_EQ(seismograph.GetHistory(), std::vector<float>(TunerSeismograph::kHistoryLength, -1.0f));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(OnlyTheBand(Render(seismograph), 0.25f));
        EXPECT_EQ(seismograph.GetBandAlpha(), 0.25f);
    }
}

TEST_F(Seismograph, WhileActiveTheBandClimbsByOnePointTwoToAHalfThenFades)
{
    seismograph.SetActive(true);
    float expected = 0.25f;
    for (int i = 0; i < 6; ++i)
    {
        // While active, the band alpha is multiplied by 1.2 per paint and capped at 0.5: 0.3,
        // 0.36, 0.432, then 0.5184 capped to 0.5. Once inactive it is divided by 1.2 down to a
        // floor of 0.25: 0.417, 0.347, 0.289, then 0.241 raised to 0.25.
        expected = std::min(0.5f, expected * 1.2f);
        const auto image = Render(seismograph);
        EXPECT_NEAR(seismograph.GetBandAlpha(), expected, 1e-6f);
        EXPECT_TRUE(OnlyTheBand(image, seismograph.GetBandAlpha()));
    }
    EXPECT_EQ(seismograph.GetBandAlpha(), 0.5f);

    seismograph.SetActive(false);
    Render(seismograph);
    EXPECT_NEAR(seismograph.GetBandAlpha(), 0.5f / 1.2f, 1e-6f);
    for (int i = 0; i < 5; ++i)
        Render(seismograph);
    EXPECT_EQ(seismograph.GetBandAlpha(), 0.25f);
}

// A trace at -0.9 (y = 3.8) with a gap of 10 entries at 50..59 and one of 2 entries at 100..101.
std::vector<float> TraceWithGaps(std::size_t length)
{
    std::vector<float> history(length, -0.9f);
    // The wide gap alternates -1 and NaN entries, and the trace breaks across all of them.
    for (std::size_t j = 50; j < 60 && j < length; ++j)
        history[j] = j % 2 == 0 ? -1.0f : std::numeric_limits<float>::quiet_NaN();
    // Entries at +1 would sit at y = 38, yet columns 100 and 101 are lit near y = 3.8, so this
    // two-entry run is bridged rather than drawn.
    for (std::size_t j = 100; j < 102 && j < length; ++j)
        history[j] = 1.0f;
    return history;
}

TEST_F(Seismograph, TheTraceBridgesSmallGapsAndBreaksAtWideOnes)
{
    seismograph.SetHistory(TraceWithGaps(TunerSeismograph::kHistoryLength));
    const auto image = Render(seismograph);
    for (const int x : {0, 20, 47, 60, 75, 100, 101, 150, 195})
        EXPECT_GT(MaxAlphaInColumn(image, x, 2, 6), 100) << x;
    // Segments 0..49 and 60..197: the last point of each is never joined.
    for (const int x : {48, 49, 52, 55, 58, 196, 197})
        EXPECT_EQ(MaxAlphaInColumn(image, x, 0, 14), 0) << x;
    // Row 3 is the pixel row nearest the 3.8 trace, where the core is fully opaque and keeps the
    // wave colour's green of 200.
    const auto core = image.getPixelAt(100, 3);
    EXPECT_EQ(core.getAlpha(), 255);
    EXPECT_NEAR(core.getGreen(), kWave.getGreen(), 2); // the core in the wave colour itself
}

TEST_F(Seismograph, AHistoryOfAnotherLengthDrawsTheBandOnly)
{
    // The lengths 0, 197 and 199 differ from kHistoryLength, and each leaves only the resting band
    // at 0.25 with no trace.
    for (const std::size_t length : {std::size_t{0}, std::size_t{197}, std::size_t{199}})
    {
        seismograph.SetHistory(TraceWithGaps(length));
        EXPECT_TRUE(OnlyTheBand(Render(seismograph), 0.25f)) << length;
    }
}
} // namespace
