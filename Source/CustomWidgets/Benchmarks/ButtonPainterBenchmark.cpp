// Button painters: one paint of a lit 120 × 36 text painter (text rendered off screen with its
// orange glow) and of a lit glow painter, at display scales 1, 2 and 3, with the rendered text
// kept between paints and with a text that changes at every paint; beside them, on the same
// off-screen text image, juce::GlowEffect and OpenCV's Gaussian blur (radius 4 × scale).
#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"

#include "ZincLayout/ResourceManager.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <memory>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Zinc::LambdaButton;

// Resources over the system's Roboto fonts (below "Fonts/Roboto/"), with a font cache.
class BenchResources : public Orn::ZincLayout::ResourceManager
{
public:
    // Makes a fresh temporary folder holding only the Roboto regular face copied from the system
    // fonts, and registers it as a resource path. This lets the painters resolve
    // "Fonts/Roboto/Roboto-Regular.ttf" against it.
    BenchResources()
    {
        // getNonexistentChildFile picks a name that does not exist yet, so parallel runs do not
        // share or delete each other's folder.
        mFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getNonexistentChildFile("customwidgets-bench", "", false);
        const juce::File system("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
        const auto fonts = mFolder.getChildFile("Fonts/Roboto");
        fonts.createDirectory();
        system.getChildFile("Roboto-Regular.ttf").copyFileTo(fonts.getChildFile("Roboto-Regular.ttf"));
        mResources->AddPath(mFolder);
    }
    // Removes the copied font folder when the static instance is destroyed at program exit.
    ~BenchResources() override { mFolder.deleteRecursively(); }

    // Neither an image loader nor an OpenGL converter is provided, so the painters under test must
    // manage with null for both.
    Orn::Zinc::ImageLoader* GetImageLoader() override { return nullptr; }
    Orn::Zinc::Resources::Ptr GetResourcesPtr() override { return mResources; }
    Orn::Zinc::ImageCache* GetImageCache() override { return mImageCache.get(); }
    Orn::Zinc::FontCache* GetFontCache() override { return mFontCache.get(); }
    Orn::ZincLayout::OpenGLImageConverter* GetOpenGLImageConverter() override { return nullptr; }

private:
    juce::File mFolder;
    // Declared before the two caches so it is constructed first; both caches are built from it.
    Orn::Zinc::Resources::Ptr mResources{new Orn::Zinc::Resources()};
    Orn::Zinc::ImageCache::Ptr mImageCache{new Orn::Zinc::ImageCache(mResources)};
    Orn::Zinc::FontCache::Ptr mFontCache{new Orn::Zinc::FontCache(mResources)};
};

// A function-local static: built on first use by any benchmark and shared by all of them, so the
// font is copied once per run.
BenchResources& Resources()
{
    static BenchResources resources;
    return resources;
}

// The image is cleared to transparent; at scale 2 it is 240 × 72 pixels.
juce::Image Target(float scale)
{
    return juce::Image(juce::Image::ARGB, static_cast<int>(120 * scale), static_cast<int>(36 * scale), true,
                       juce::SoftwareImageType());
}

// One lit paint per iteration; with `fresh`, the text changes between paints (five texts, more
// than a painter keeps rendered), so every paint renders and blurs it again.
template <typename Painter>
void PaintLit(benchmark::State& state, const juce::Identifier& type,
              const std::map<juce::String, juce::String>& attributes, bool fresh = false)
{
    // The painter reads its settings from this tree, so every attribute is set before the painter
    // is constructed.
    juce::ValueTree tree(type);
    for (const auto& [name, value] : attributes)
        tree.setProperty(juce::Identifier(name), value, nullptr);
    // The button keeps its 120 × 36 logical size; the transform on each Graphics maps it onto the
    // scaled image.
    LambdaButton button{juce::String()};
    button.setSize(120, 36);
    button.setToggleState(true, juce::dontSendNotification);
    auto painter = std::make_unique<Painter>(tree, &Resources());
    painter->SetWidget(&button);

    // The benchmark argument is the display scale, 1, 2 or 3.
    const float scale = static_cast<float>(state.range(0));
    auto image = Target(scale);
    const juce::String base = tree["Text"].toString();
    int paints = 0;
    for (auto _ : state)
    {
        // Cycles "Monitoring0" to "Monitoring4" (or "Bypass0" to "Bypass4"), so consecutive paints
        // never see the same text.
        if (fresh)
            tree.setProperty("Text", base + juce::String(paints++ % 5), nullptr);
        // A new Graphics each iteration, so the scale transform is applied once and does not
        // compound.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        button.paintEntireComponent(g, false);
        // Reading a pixel keeps the paint from being optimised away.
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
    // The painter is destroyed before the button (reverse declaration order), so the paint
    // callback it set is cleared first.
    button.SetPaint({});
    state.SetLabel("us per paint");
}

void BM_TextPainterLit(benchmark::State& state)
{
    PaintLit<LambdaButtonTextPainterModifier>(
        state, "LambdaButtonTextPainter",
        {{"Text", "Monitoring"}, {"TextFont", "Fonts/Roboto/Roboto-Regular.ttf"}, {"TextFontSize", "14"}});
}

void BM_TextPainterLitUncached(benchmark::State& state)
{
    PaintLit<LambdaButtonTextPainterModifier>(
        state, "LambdaButtonTextPainter",
        {{"Text", "Monitoring"}, {"TextFont", "Fonts/Roboto/Roboto-Regular.ttf"}, {"TextFontSize", "14"}}, true);
}

void BM_GlowPainterLit(benchmark::State& state)
{
    PaintLit<LambdaButtonGlowPainterModifier>(state, "LambdaButtonGlowPainter", {{"Text", "Bypass"}});
}

void BM_GlowPainterLitUncached(benchmark::State& state)
{
    PaintLit<LambdaButtonGlowPainterModifier>(state, "LambdaButtonGlowPainter", {{"Text", "Bypass"}}, true);
}

// The off-screen text image both painters blur: 120 × 36 at the scale, white text.
juce::Image TextImage(float scale)
{
    auto image = Target(scale);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    // There is no transform here, so the font height is scaled directly; 14 becomes 42 at scale 3.
    g.setFont(Resources().GetFontCache()->GetFont("Fonts/Roboto/Roboto-Regular.ttf").withHeight(14.0f * scale));
    g.drawText("Monitoring", image.getBounds(), juce::Justification::centred, true);
    return image;
}

void BM_JuceGlowEffect(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    auto source = TextImage(scale);
    auto target = Target(scale);
    juce::GlowEffect glow;
    // The glow radius follows the scale, for example 12 at scale 3, matching the blur radius used
    // in the OpenCV comparison.
    glow.setGlowProperties(4.0f * scale, juce::Colours::orange);
    for (auto _ : state)
    {
        juce::Graphics g(target);
        glow.applyEffect(source, g, scale, 1.0f);
        benchmark::DoNotOptimize(target.getPixelAt(0, 0));
    }
    state.SetLabel("us per glow");
}

void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    auto source = TextImage(scale);
    // The cv::Mat wraps the image's pixels without copying, with JUCE's line stride as its row
    // step. Both the bitmap data and the image must therefore outlive it. CV_8UC4 matches the four
    // bytes per ARGB pixel.
    juce::Image::BitmapData data(source, juce::Image::BitmapData::readOnly);
    const cv::Mat input(source.getHeight(), source.getWidth(), CV_8UC4, data.data,
                        static_cast<size_t>(data.lineStride));
    cv::Mat output;
    const double sigma = 4.0 * scale;
    cv::setNumThreads(1); // one thread, as the painters blur
    for (auto _ : state)
    {
        // A kernel size of (0, 0) lets OpenCV derive the kernel from sigma.
        cv::GaussianBlur(input, output, cv::Size(0, 0), sigma);
        benchmark::DoNotOptimize(output.data);
    }
    state.SetLabel("us per blur");
}

// Each benchmark runs at scales 1, 2 and 3 and reports microseconds.
BENCHMARK(BM_TextPainterLit)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPainterLitUncached)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlowPainterLit)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlowPainterLitUncached)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JuceGlowEffect)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvGaussianBlur)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
} // namespace
