// Knob painter: one paint of an 80 × 80 product knob (pointer and band, both glowing) at display
// scales 1, 2 and 3; beside it, OpenCV's Gaussian blur (radius 2 × scale) of an image the size of
// the knob's off-screen area at that scale.
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "Widgets/DynamicSlider.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace
{
using Orn::Tools::InterfaceBuilder::LambdaSliderPainterModifierVOR4;
using Knob = Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>;

void InitialiseJuceForKnobs()
{
    static juce::ScopedJuceInitialiser_GUI initialiser;
}

void BM_ProductKnobPaint(benchmark::State& state)
{
    InitialiseJuceForKnobs();
    juce::ValueTree tree("LambdaSliderPainterVOR4");
    Knob knob{"Gain"};
    knob.setSize(80, 80);
    knob.setRange(0.0, 1.0);
    knob.setValue(0.7, juce::dontSendNotification);
    LambdaSliderPainterModifierVOR4 painter(tree, nullptr);
    painter.SetWidget(&knob);

    const float scale = static_cast<float>(state.range(0));
    juce::Image image(juce::Image::ARGB, static_cast<int>(80 * scale), static_cast<int>(80 * scale), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        knob.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
    knob.SetPaint({});
    state.SetLabel("us per paint");
}

void BM_OpenCvGaussianBlurKnobArea(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    const int side = static_cast<int>(80 * scale);
    cv::Mat input(side, side, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::circle(input, {side / 2, side / 2}, side * 9 / 20, cv::Scalar(34, 101, 242, 255), std::max(1, side / 40));
    cv::Mat output;
    cv::setNumThreads(1); // one thread, as the painters blur
    for (auto _ : state)
    {
        cv::GaussianBlur(input, output, cv::Size(0, 0), 2.0 * scale);
        benchmark::DoNotOptimize(output.data);
    }
    state.SetLabel("us per blur");
}

BENCHMARK(BM_ProductKnobPaint)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvGaussianBlurKnobArea)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
} // namespace
