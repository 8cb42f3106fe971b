// The gamma context on the virtual display: a component painted with 256 grey levels and six pure
// colours, composited by JUCE's context with the coefficient at 1.0, reads back with glReadPixels
// as it was painted (within one step of eight bits).
#include "Graphics/GammaOpenGLContext.h"
#include "Graphics/OpenGLAvailability.h"
#include "MessageLoop.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
constexpr int kWidth = 512;
constexpr int kHeight = 64;
constexpr int kBand = 32;
constexpr int kColourWidth = kWidth / 6;

const juce::Colour kColours[] = {juce::Colour(255, 0, 0),   juce::Colour(0, 255, 0),   juce::Colour(0, 0, 255),
                                 juce::Colour(0, 255, 255), juce::Colour(255, 0, 255), juce::Colour(255, 255, 0)};

// Grey level i in columns 2i and 2i + 1 of the upper band; the six colours side by side below.
class Pattern : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        for (int i = 0; i < 256; ++i)
        {
            const auto level = static_cast<juce::uint8>(i);
            g.setColour(juce::Colour(level, level, level));
            g.fillRect(2 * i, 0, 2, kBand);
        }
        for (int k = 0; k < 6; ++k)
        {
            g.setColour(kColours[k]);
            g.fillRect(k * kColourWidth, kBand, kColourWidth, kHeight - kBand);
        }
    }
};

// Reads the surface at the start of later frames, before anything is drawn: it still holds the
// previous frame, which only JUCE's composite of the component image drew (this renderer clears
// nothing, and Mesa's software rasteriser keeps the back buffer across the swap).
class FrontBufferReader : public juce::OpenGLRenderer
{
public:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        using namespace juce::gl;
        const int frame = ++mFrames;
        if (frame < 4)
            return;
        auto* context = juce::OpenGLContext::getCurrentContext();
        const auto scale = context != nullptr ? context->getRenderingScale() : 1.0;
        const int width = juce::roundToInt(kWidth * scale);
        const int height = juce::roundToInt(kHeight * scale);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        const std::lock_guard<std::mutex> lock(mLock);
        mPixels = std::move(pixels);
        mWidth = width;
        mHeight = height;
        mScale = scale;
    }

    // The pixel at (x, y) of the component (top-left origin), or false before a read.
    bool Pixel(int x, int y, juce::Colour& colour) const
    {
        const std::lock_guard<std::mutex> lock(mLock);
        if (mPixels.empty())
            return false;
        const int px = juce::roundToInt((x + 0.5) * mScale - 0.5);
        const int py = mHeight - 1 - juce::roundToInt((y + 0.5) * mScale - 0.5);
        const auto* p = mPixels.data() + 4 * (py * mWidth + px);
        colour = juce::Colour(p[0], p[1], p[2]);
        return true;
    }

    bool HasRead() const
    {
        const std::lock_guard<std::mutex> lock(mLock);
        return !mPixels.empty();
    }

private:
    std::atomic<int> mFrames{0};
    mutable std::mutex mLock;
    std::vector<std::uint8_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    double mScale = 1.0;
};

TEST(GammaOpenGLContext, CompositeAtCoefficientOneIsTheIdentity)
{
    ASSERT_TRUE(Orn::Zinc::IsOpenGLUsable()) << "the test display offers GLX";

    Pattern pattern;
    pattern.setOpaque(true);
    pattern.setBounds(40, 40, kWidth, kHeight);
    pattern.addToDesktop(0);
    pattern.setVisible(true);

    FrontBufferReader reader;
    Orn::Zinc::GammaOpenGLContext context;
    EXPECT_EQ(context.GetGammaCoefficient(), 1.0f);
    context.setRenderer(&reader);
    context.setComponentPaintingEnabled(true);
    context.setContinuousRepainting(true);
    context.attachTo(pattern);

    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return reader.HasRead(); }, 20000));
    // One more read, so that the frame read is one composited after the painting settled.
    Orn::Test::RunMessageLoopFor(200);

    int worst = 0;
    for (int i = 0; i < 256; ++i)
    {
        juce::Colour read;
        ASSERT_TRUE(reader.Pixel(2 * i, kBand / 2, read));
        for (const int channel : {read.getRed(), read.getGreen(), read.getBlue()})
        {
            EXPECT_LE(std::abs(channel - i), 1) << "grey " << i << " read as " << read.toDisplayString(false);
            worst = std::max(worst, std::abs(channel - i));
        }
    }
    for (int k = 0; k < 6; ++k)
    {
        juce::Colour read;
        ASSERT_TRUE(reader.Pixel(k * kColourWidth + kColourWidth / 2, kBand + (kHeight - kBand) / 2, read));
        EXPECT_LE(std::abs(read.getRed() - kColours[k].getRed()), 1) << k << " " << read.toDisplayString(false);
        EXPECT_LE(std::abs(read.getGreen() - kColours[k].getGreen()), 1) << k << " " << read.toDisplayString(false);
        EXPECT_LE(std::abs(read.getBlue() - kColours[k].getBlue()), 1) << k << " " << read.toDisplayString(false);
    }
    RecordProperty("WorstGreyDifference", worst);

    context.detach();
    context.setRenderer(nullptr);
}
} // namespace
