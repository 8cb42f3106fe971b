// Blur and glow beside the framework's own effects (no Debian library blurs JUCE images):
// BlurEffect::applyEffect on a 200 x 40 ARGB image with 3 passes against juce::GlowEffect and
// juce::DropShadow::drawForImage, and GlowEffect::DrawForPath at scale 2 against
// juce::DropShadow::drawForPath, each for radii 2 to 32. The box blur should cost about the same
// for every radius; the framework's effects grow with it.
#include "Graphics/BlurEffect.h"
#include "Graphics/GlowEffect.h"

#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
using Orn::Zinc::BlurEffect;
using Orn::Zinc::GlowEffect;

constexpr int kWidth = 200;
constexpr int kHeight = 40;

// A button-like label: a rounded outline with a few bars, on transparent ARGB.
juce::Image MakeSource()
{
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.drawRoundedRectangle(4.0f, 4.0f, kWidth - 8.0f, kHeight - 8.0f, 6.0f, 2.0f);
    for (int i = 0; i < 12; ++i)
        g.fillRect(20 + i * 14, 14, 8, 12);
    return image;
}

// The track of a horizontal slider, as the slider painters glow it.
juce::Path MakePath()
{
    juce::Path path;
    path.addRoundedRectangle(10.0f, 16.0f, kWidth - 20.0f, 8.0f, 4.0f);
    return path;
}

void SetRadiusLabel(benchmark::State& state)
{
    state.SetLabel("r=" + std::to_string(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BlurEffect_applyEffect(benchmark::State& state)
{
    auto source = MakeSource();
    juce::Image target(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    BlurEffect blur(static_cast<int>(state.range(0)), BlurEffect::High, 1.0f);
    for (auto _ : state)
    {
        blur.applyEffect(source, g, 1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

// The blur alone, in place (the cost inside applyEffect without the copy and the drawing).
void BM_BlurEffect_BlurImage(benchmark::State& state)
{
    auto image = MakeSource();
    BlurEffect blur(static_cast<int>(state.range(0)), BlurEffect::High, 1.0f);
    for (auto _ : state)
    {
        blur.BlurImage(image);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

void BM_JuceGlowEffect_applyEffect(benchmark::State& state)
{
    auto source = MakeSource();
    juce::Image target(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    juce::GlowEffect glow;
    glow.setGlowProperties(static_cast<float>(state.range(0)), juce::Colours::orange);
    for (auto _ : state)
    {
        glow.applyEffect(source, g, 1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

void BM_JuceDropShadow_drawForImage(benchmark::State& state)
{
    auto source = MakeSource();
    juce::Image target(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    const juce::DropShadow shadow(juce::Colours::orange, static_cast<int>(state.range(0)), {});
    for (auto _ : state)
    {
        shadow.drawForImage(g, source);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

void BM_GlowEffect_DrawForPath_Scale2(benchmark::State& state)
{
    juce::Image target(juce::Image::ARGB, kWidth * 2, kHeight * 2, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    auto path = MakePath();
    GlowEffect glow;
    glow.SetGlowIntensity(0.8f);
    glow.SetGlowProperties(static_cast<int>(state.range(0)), juce::Colours::orange);
    glow.SetGlowSmoothness(BlurEffect::High);
    for (auto _ : state)
    {
        glow.DrawForPath(g, path);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

void BM_JuceDropShadow_drawForPath_Scale2(benchmark::State& state)
{
    juce::Image target(juce::Image::ARGB, kWidth * 2, kHeight * 2, true, juce::SoftwareImageType());
    juce::Graphics g(target);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    const auto path = MakePath();
    const juce::DropShadow shadow(juce::Colours::orange, static_cast<int>(state.range(0)), {});
    for (auto _ : state)
    {
        shadow.drawForPath(g, path);
        benchmark::ClobberMemory();
    }
    SetRadiusLabel(state);
}

#define ORN_RADII RangeMultiplier(2)->Range(2, 32)->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_BlurEffect_applyEffect)->ORN_RADII;
BENCHMARK(BM_BlurEffect_BlurImage)->ORN_RADII;
BENCHMARK(BM_JuceGlowEffect_applyEffect)->ORN_RADII;
BENCHMARK(BM_JuceDropShadow_drawForImage)->ORN_RADII;
BENCHMARK(BM_GlowEffect_DrawForPath_Scale2)->ORN_RADII;
BENCHMARK(BM_JuceDropShadow_drawForPath_Scale2)->ORN_RADII;
} // namespace
