#pragma once

// Repeated box blur of an image in place, with a gain on the alpha channel. Every pass costs the
// same for any radius (running sums); the window tables are kept between calls for the same size
// and radius. Runs on whatever thread paints; one object must not be used by two threads at once.
// Allocates when the image size, radius or channel count changes.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Orn::Zinc
{
class BlurEffect : public juce::ImageEffectFilter
{
public:
    // The number of passes of each box blur.
    enum Quality : int
    {
        Low = 1,
        Medium = 2,
        High = 3
    };

    explicit BlurEffect(int radius = 1, Quality passes = Low, float alphaGain = 1.0f);
    ~BlurEffect() override = default;

    void SetRadius(int newRadius) noexcept { radius = juce::jmax(0, newRadius); }
    int GetRadius() const noexcept { return radius; }
    void SetQuality(Quality newPasses) noexcept { passes = static_cast<int>(newPasses); }
    int GetPasses() const noexcept { return juce::jmax(1, passes); }
    void SetAlphaGain(float gain) noexcept { alphaGain = gain; }
    float GetAlphaGain() const noexcept { return alphaGain; }

    // Blurs an ARGB, RGB or single-channel image in place; other pixel strides are left alone.
    // A radius of 0 does nothing; an axis one pixel long is not blurred along.
    void BlurImage(juce::Image& image);

    // Draws a blurred copy of the source at (0, 0) with the given opacity; the source itself is
    // not drawn.
    void applyEffect(juce::Image& source, juce::Graphics& g, float scale, float alpha) override;

private:
    struct Windows
    {
        std::vector<int> start;
        std::vector<int> end;
        std::vector<float> reciprocal;
    };

    static void BuildWindows(Windows& windows, int length, int r);
    template <int Channels, int GainChannel>
    void Blur(juce::Image::BitmapData& data);

    int passes;
    int radius;
    float alphaGain;
    Windows rows;
    Windows columns;
    int builtRadius = -1;
    int builtWidth = 0;
    int builtHeight = 0;
    int builtChannels = 0;

    std::vector<int32_t> sums; // running sums of one row, or of all rows for the vertical passes
    juce::Image copy;          // reused by applyEffect
};
} // namespace Orn::Zinc
